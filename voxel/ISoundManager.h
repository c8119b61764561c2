#pragma once
// The voxel engine's sound-manager interface: the world client, the controller and the screens
// ask for sounds by name through it. Positions are in world units (10 to a node).
//
// Threads: GL thread only.
#include "SimpleSound.h"
#include "irr_v3d.h"

#include <string>

class ISoundManager
{
public:
    virtual ~ISoundManager() = default;

    // Sound data is found by name when a sound plays; these accept nothing in this game.
    virtual bool loadSoundFile(const std::string& name, const std::string& filepath) = 0;
    virtual bool loadSoundData(const std::string& name, const std::string& filedata) = 0;

    virtual void updateListener(v3f pos, v3f vel, v3f at, v3f up) = 0;
    virtual void setListenerGain(float gain) = 0;
    // Sets the volume of the first playing sound of that name (lowest id).
    virtual void setVolumeByName(const std::string& name, float volume) = 0;
    // Stops the first playing sound of that name (lowest id).
    virtual void stopSoundByName(const std::string& name) = 0;

    // Both return the sound's id, or -1 when nothing plays.
    virtual int playSound(const std::string& name, bool loop, float volume) = 0;
    virtual int playSoundAt(const std::string& name, bool loop, float volume, v3f pos) = 0;
    virtual void stopSound(int sound) = 0;
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    virtual bool soundExists(int sound) = 0;
    virtual void updateSoundPosition(int sound, v3f pos) = 0;

    int playSound(const SimpleSoundSpec& spec, bool loop)
    {
        return playSound(spec.name, loop, spec.gain);
    }
    int playSoundAt(const SimpleSoundSpec& spec, bool loop, v3f pos)
    {
        return playSoundAt(spec.name, loop, spec.gain, pos);
    }
};

// Serves when sound is off or no real manager could be made: accepts every call, plays nothing.
class DummySoundManager : public ISoundManager
{
public:
    using ISoundManager::playSound;
    using ISoundManager::playSoundAt;

    bool loadSoundFile(const std::string&, const std::string&) override { return true; }
    bool loadSoundData(const std::string&, const std::string&) override { return true; }
    void updateListener(v3f, v3f, v3f, v3f) override {}
    void setListenerGain(float) override {}
    void setVolumeByName(const std::string&, float) override {}
    void stopSoundByName(const std::string&) override {}
    int playSound(const std::string&, bool, float) override { return 0; }
    int playSoundAt(const std::string&, bool, float, v3f) override { return 0; }
    void stopSound(int) override {}
    void pauseAll() override {}
    void resumeAll() override {}
    bool soundExists(int) override { return false; }
    void updateSoundPosition(int, v3f) override {}
};
