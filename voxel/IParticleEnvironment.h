#pragma once
// What the particle manager needs from the world connection it draws in: the world's
// scene manager, the map and its day-night ratio for the particles' light, the camera
// offset and the local player's look for placing and turning particles, textures by name,
// the game controller's real time for spawner lifetimes and its two particle switches.
// The world client implements it over its environment, camera and texture source; tests
// implement it directly.
//
// Threads: GL thread only.
#include <string>
#include "irr_v3d.h"

class Map;
namespace irr {
namespace scene {
class ISceneManager;
}
namespace video {
class ITexture;
}
} // namespace irr

class IParticleEnvironment {
public:
    virtual ~IParticleEnvironment() = default;
    // Particles, their batch and effect carriers are nodes of this scene.
    virtual irr::scene::ISceneManager* getSceneManager() = 0;
    // The map whose nodes light the particles, or null.
    virtual const Map* getMap() = 0;
    // 0 (night) .. 1000 (day).
    virtual u32 getDayNightRatio() = 0;
    // The camera offset in nodes: particles are drawn at their position minus it.
    virtual v3s16 getCameraOffset() = 0;
    // The local player's look in degrees: particles turn as (0, 0, 1) turns by pitch about
    // x and then yaw about y.
    virtual float getPlayerPitch() = 0;
    virtual float getPlayerYaw() = 0;
    // A texture for a mesh by name, or null when it cannot be made.
    virtual irr::video::ITexture* getTextureForMesh(const std::string& name) = 0;
    // The game controller's real time in milliseconds.
    virtual u32 getRealTime() = 0;
    // Whether particles are drawn at all, and whether they are drawn in batches.
    virtual bool getParticleOnOff() = 0;
    virtual bool getParticlesOnOff() = 0;
};
