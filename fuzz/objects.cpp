// Outside bytes as a world object's init data and as the command messages the server sends
// it, through a real client world on the null driver with the game's own models: the object
// reads what the data holds and nothing more, builds its visuals, steps, and leaves the scene
// without a crash, a hang or an allocation the data does not justify.
//
// Input: byte 0 chooses the object's type (101 or one of the engine's two), then a 32-bit
// big-endian length and the init data, then messages, each a 16-bit big-endian length and
// its bytes, until the input ends. A few frames are stepped between the messages.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ClientEnvironment.h"
#include "ClientMap.h"
#include "GenericCAO.h"
#include "LocalPlayer.h"
#include "ObjectWorld.h"
#include "util/serialize.h"

namespace {

struct World {
    World()
    {
        device = vxtest::makeDevice(irr::video::EDT_NULL, 64, 64);
        gamedef = std::make_unique<vxtest::ObjectsGameDef>(device);
        vxtest::fillGameTables(gamedef->objects);
        irr::scene::ISceneManager* smgr = device->getSceneManager();
        auto* map = new ClientMap(gamedef.get(), control, smgr->getRootSceneNode(), smgr, 666);
        env = std::make_unique<ClientEnvironment>(map, smgr, gamedef->getTextureSource(), gamedef.get(), device);
        env->addPlayer(new LocalPlayer(gamedef.get(), "me"));
    }
    irr::IrrlichtDevice* device;
    std::unique_ptr<vxtest::ObjectsGameDef> gamedef;
    MapDrawControl control;
    std::unique_ptr<ClientEnvironment> env;
};

World& world()
{
    static World* w = new World();
    return *w;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& w = world();
    BufReader r(data, size);
    try {
        const u8 pick = r.getU8();
        const u16 type = pick % 3 == 0 ? ACTIVEOBJECT_TYPE_TEST : pick % 3 == 1 ? ACTIVEOBJECT_TYPE_ITEM
                                                                                 : ACTIVEOBJECT_TYPE_GENERIC;
        const std::string init = r.getLongString();
        // A second object first, so attachment and riding messages have someone to name.
        w.env->addActiveObject(2, ACTIVEOBJECT_TYPE_GENERIC,
                               vxtest::wire::init(2, "mob_a:boar", false, 2, v3f(0, 0, 0), 0, 5, 0,
                                                  {vxtest::wire::properties(vxtest::wire::boarProperties())}));
        w.env->addActiveObject(1, static_cast<u8>(type), init);
        int n = 0;
        while (!r.atEnd()) {
            const std::string message = r.getString();
            w.env->processActiveObjectMessage(1, message);
            w.env->processActiveObjectMessage(2, message);
            if (++n % 4 == 0)
                w.env->step(0.05f);
        }
    } catch (const SerializationError&) {
        // The input's own framing ended early.
    }
    w.env->step(0.05f);
    w.env->removeActiveObject(1);
    w.env->removeActiveObject(2);
    return 0;
}
