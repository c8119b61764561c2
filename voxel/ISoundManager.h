#pragma once
// The sound services the world client uses: whether a sound still plays, and moving a
// sound that follows an object. The game's sound manager implements it; DummySoundManager
// plays nothing.
#include <string>
#include "irr_v3d.h"

class ISoundManager {
public:
    virtual ~ISoundManager() = default;
    virtual bool soundExists(int soundId) = 0;
    // Moves a playing sound to a world position (world units).
    virtual void updateSoundPosition(int soundId, v3f pos) = 0;
};

class DummySoundManager : public ISoundManager {
public:
    bool soundExists(int) override { return false; }
    void updateSoundPosition(int, v3f) override {}
};
