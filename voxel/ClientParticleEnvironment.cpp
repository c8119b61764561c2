/*
 * Answers each question from the client environment or the platform at call time and keeps no
 * copy, so m_env must point to a live environment whenever a getter runs.
 */
#include "ClientParticleEnvironment.h"

#include "ClientEnvironment.h"
#include "ClientMap.h"
#include "LocalPlayer.h"
#include "porting.h"

irr::scene::ISceneManager* ClientParticleEnvironment::getSceneManager()
{
    return m_env->getSceneManager();
}

const Map* ClientParticleEnvironment::getMap()
{
    return &m_env->getClientMap();
}

u32 ClientParticleEnvironment::getDayNightRatio()
{
    return m_env->getDayNightRatio();
}

v3s16 ClientParticleEnvironment::getCameraOffset()
{
    return m_env->getClientMap().getCameraOffset();
}

float ClientParticleEnvironment::getPlayerPitch()
{
    // There may be no local player; the look angles are then 0.
    const LocalPlayer* player = m_env->getLocalPlayer();
    return player ? player->getPitch() : 0;
}

float ClientParticleEnvironment::getPlayerYaw()
{
    const LocalPlayer* player = m_env->getLocalPlayer();
    return player ? player->getYaw() : 0;
}

irr::video::ITexture* ClientParticleEnvironment::getTextureForMesh(const std::string& name)
{
    // Calling an empty std::function throws, hence the test first.
    return m_textures ? m_textures(name) : nullptr;
}

u32 ClientParticleEnvironment::getRealTime()
{
    return porting::getTimeMs();
}
