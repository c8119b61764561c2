#pragma once
// A client world for objects: a null (or software) Irrlicht device, the object world of
// tests/support, a client map and a local player named "me".
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <irrlicht.h>

#include "ClientEnvironment.h"
#include "ClientMap.h"
#include "GenericCAO.h"
#include "LocalPlayer.h"
#include "ObjectWorld.h"

namespace vxtest {

class ObjectsTest : public ::testing::Test {
protected:
    void SetUp() override { open(irr::video::EDT_NULL, 64, 64); }
    void TearDown() override { close(); }
    void open(irr::video::E_DRIVER_TYPE type, unsigned w, unsigned h);
    void close();
    // The local player's own object and others are added as the client world adds them.
    GenericCAO* add(u16 id, const std::string& initData);
    GenericCAO* object(u16 id) { return dynamic_cast<GenericCAO*>(env->getActiveObject(id)); }
    // One frame: objects step, then the scene animates by dtime.
    void frame(float dtime);

    irr::IrrlichtDevice* device = nullptr;
    std::unique_ptr<ObjectsGameDef> gamedef;
    std::unique_ptr<ClientEnvironment> env;
    MapDrawControl control;
    LocalPlayer* player = nullptr;
    irr::u32 clock = 0;
};

} // namespace vxtest
