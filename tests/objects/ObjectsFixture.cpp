/*
 * Builds a client world by hand for object tests and takes it down again. Device, game definition,
 * map, environment and local player are made in that order, each from those before it, and close()
 * lets them go from the environment back to the device.
 */
#include "ObjectsFixture.h"

using namespace irr;

namespace vxtest {

void ObjectsTest::open(video::E_DRIVER_TYPE type, unsigned w, unsigned h)
{
    device = makeDevice(type, w, h);
    ASSERT_NE(device, nullptr);
    gamedef = std::make_unique<ObjectsGameDef>(device);
    scene::ISceneManager* smgr = device->getSceneManager();
    auto* map = new ClientMap(gamedef.get(), control, smgr->getRootSceneNode(), smgr, 666);
    env = std::make_unique<ClientEnvironment>(map, smgr, gamedef->getTextureSource(), gamedef.get(), device);
    player = new LocalPlayer(gamedef.get(), "me");
    env->addPlayer(player);
}

void ObjectsTest::close()
{
    // The environment was built on the game definition and the device's scene manager, so it goes
    // while both still exist.
    env.reset();
    gamedef.reset();
    if (device)
        device->drop();
    device = nullptr;
}

GenericCAO* ObjectsTest::add(u16 id, const std::string& initData)
{
    return dynamic_cast<GenericCAO*>(env->addActiveObject(id, ACTIVEOBJECT_TYPE_GENERIC, initData));
}

void ObjectsTest::frame(float dtime)
{
    env->step(dtime);
    // The scene clock counts whole milliseconds and the cast drops the rest: a dtime of 0.0166
    // adds 16.
    clock += static_cast<u32>(dtime * 1000);
    device->getSceneManager()->getRootSceneNode()->OnAnimate(clock);
}

} // namespace vxtest
