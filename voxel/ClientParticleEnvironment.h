#pragma once
// The particle manager's view of a world connection: the client environment's scene, map
// and day-night ratio, the client map's camera offset and the local player's look, with
// the real time from the platform's time getter. Textures by name come through a getter
// the world client installs (its texture source; none until then: particles get no
// texture) and the game controller's two particle switches are set here by the world
// client's step (both on until set).
//
// Threads: GL thread only.
#include <functional>
#include "IParticleEnvironment.h"

class ClientEnvironment;

class ClientParticleEnvironment : public IParticleEnvironment {
public:
    using TextureGetter = std::function<irr::video::ITexture*(const std::string& name)>;

    explicit ClientParticleEnvironment(ClientEnvironment* env) : m_env(env) {}

    void setTextureGetter(TextureGetter getter) { m_textures = std::move(getter); }
    void setSwitches(bool particleOn, bool batched)
    {
        m_particleOn = particleOn;
        m_batched = batched;
    }

    irr::scene::ISceneManager* getSceneManager() override;
    const Map* getMap() override;
    u32 getDayNightRatio() override;
    v3s16 getCameraOffset() override;
    float getPlayerPitch() override;
    float getPlayerYaw() override;
    irr::video::ITexture* getTextureForMesh(const std::string& name) override;
    u32 getRealTime() override;
    bool getParticleOnOff() override { return m_particleOn; }
    bool getParticlesOnOff() override { return m_batched; }

private:
    ClientEnvironment* m_env;
    TextureGetter m_textures;
    bool m_particleOn = true;
    bool m_batched = true;
};
