#pragma once
// The particle manager's world for tests: an Irrlicht device (the null driver unless a
// test brings its own), a map of one block with a chosen light, the look, the camera
// offset, a manual real-time clock, the two switches, and textures made on demand by name.
#include <map>
#include <memory>
#include <string>

#include <irrlicht/irrlicht.h>

#include "CNodeDefManager.h"
#include "EngineFixtures.h"
#include "IParticleEnvironment.h"
#include "Map.h"
#include "MapBlock.h"

namespace particletest {

class TestEnvironment : public IParticleEnvironment {
public:
    // Node (0..15, 0..15, 0..15) is in the one loaded block (0, 0, 0), filled with air.
    explicit TestEnvironment(irr::scene::ISceneManager* smgr = nullptr)
        : m_own(smgr ? nullptr : irr::createDevice(irr::video::EDT_NULL)),
          m_smgr(smgr ? smgr : m_own->getSceneManager()), m_map(nullptr, &ndef, nullptr)
    {
        MapBlock* block = m_map.createBlock(v3s16(0, 0, 0));
        for (s16 z = 0; z < 16; z++)
            for (s16 y = 0; y < 16; y++)
                for (s16 x = 0; x < 16; x++)
                    block->setNode(v3s16(x, y, z), MapNode(CONTENT_AIR));
    }
    ~TestEnvironment() override
    {
        if (m_own)
            m_own->drop();
    }

    // Day light and night light of the air node at p.
    void setLight(v3s16 p, u8 day, u8 night)
    {
        MapNode n = m_map.getNode(p);
        n.setLight(LIGHTBANK_DAY, day, &ndef);
        n.setLight(LIGHTBANK_NIGHT, night, &ndef);
        m_map.setNode(p, n);
    }

    irr::scene::ISceneManager* getSceneManager() override { return m_smgr; }
    const Map* getMap() override { return &m_map; }
    u32 getDayNightRatio() override { return ratio; }
    v3s16 getCameraOffset() override { return cameraOffset; }
    float getPlayerPitch() override { return pitch; }
    float getPlayerYaw() override { return yaw; }
    irr::video::ITexture* getTextureForMesh(const std::string& name) override
    {
        requested.push_back(name);
        irr::video::IVideoDriver* driver = m_smgr->getVideoDriver();
        if (irr::video::ITexture* t = driver->findTexture(name.c_str()))
            return t;
        irr::video::IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(4, 4));
        image->fill(colour);
        irr::video::ITexture* t = driver->addTexture(name.c_str(), image);
        image->drop();
        return t;
    }
    u32 getRealTime() override { return realTime; }
    bool getParticleOnOff() override { return particleOn; }
    bool getParticlesOnOff() override { return batched; }

    CNodeDefManager ndef;
    u32 ratio = 1000;
    v3s16 cameraOffset;
    float pitch = 0, yaw = 0;
    u32 realTime = 5000;
    bool particleOn = true, batched = true;
    irr::video::SColor colour{255, 255, 255, 255};
    std::vector<std::string> requested;

private:
    irr::IrrlichtDevice* m_own;
    irr::scene::ISceneManager* m_smgr;
    Map m_map;
};

} // namespace particletest
