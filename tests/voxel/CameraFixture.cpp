/*
 * Builds and tears down the small world that camera tests run in. CameraGameDef serves meshes from
 * bytes held in meshFiles, so a name not put there yields null, which lets tests run without a
 * hand model. CameraWorld defines its nodes first, then creates the map, the environment, the
 * player and the camera, each relying on what came before. Tests lay down air with blocks(), shape
 * it with fill() and advance the view with update().
 */
#include "CameraFixture.h"

#include "GameModels.h"
#include "MapBlock.h"
#include "MapBlockMesh.h"
#include "ViewFixture.h"

using namespace irr;

namespace vxtest {

CameraGameDef::CameraGameDef(IrrlichtDevice* d) : ViewGameDef(d) {}

void CameraGameDef::addGameModels()
{
    for (const vxmodels::ModelFile& f : vxmodels::buildGameModels())
        meshFiles[f.name] = f.bytes;
}

scene::IAnimatedMesh* CameraGameDef::getMesh(const std::string& name)
{
    auto it = meshFiles.find(name);
    if (it == meshFiles.end())
        return nullptr;
    scene::ISceneManager* smgr = device->getSceneManager();
    if (scene::IAnimatedMesh* cached = smgr->getMeshCache()->getMeshByName(name.c_str())) {
        // Both paths add a reference, so the caller must drop the mesh whether it came from the
        // cache or was just loaded.
        cached->grab();
        return cached;
    }
    // The file reads directly from the vector in meshFiles; the false argument leaves those bytes
    // owned by the map.
    io::IReadFile* file = device->getFileSystem()->createMemoryReadFile(
        it->second.data(), static_cast<s32>(it->second.size()), name.c_str(), false);
    scene::IAnimatedMesh* mesh = smgr->getMesh(file);
    file->drop();
    if (mesh)
        mesh->grab();
    return mesh;
}

CameraWorld::CameraWorld(IrrlichtDevice* d) : device(d ? d : makeDevice()), ownDevice(!d)
{
    gamedef = std::make_unique<CameraGameDef>(device);
    stone = gamedef->define("stone", NDT_NORMAL, video::SColor(255, 128, 128, 128));
    water = gamedef->define("water", NDT_LIQUID, video::SColor(255, 40, 60, 200), [](ContentFeatures& f) {
        f.walkable = false;
        f.liquid_type = LIQUID_SOURCE;
        f.drowning = 1;
    });
    ladder = gamedef->define("ladder", NDT_NORMAL, video::SColor(255, 150, 100, 50), [](ContentFeatures& f) {
        f.walkable = false;
        f.climbable = true;
    });
    spikes = gamedef->define("spikes", NDT_NORMAL, video::SColor(255, 200, 20, 20), [](ContentFeatures& f) {
        f.walkable = false;
        f.damage_per_second = 3;
    });
    gamedef->finish();
    scene::ISceneManager* smgr = device->getSceneManager();
    map = new ClientMap(gamedef.get(), control, smgr->getRootSceneNode(), smgr, 666);
    env = std::make_unique<ClientEnvironment>(map, smgr, gamedef->tsrc.get(), gamedef.get(), device);
    player = new LocalPlayer(gamedef.get(), "painter");
    env->addPlayer(player);
    camera = std::make_unique<Camera>(smgr, control, gamedef.get());
}

CameraWorld::~CameraWorld()
{
    camera.reset();
    // Block meshes are deleted here while the environment and device still exist, and the pointers
    // are cleared so none is left dangling.
    if (map)
        map->forEachBlock([](MapBlock* b) {
            delete b->mesh;
            b->mesh = nullptr;
        });
    env.reset();
    gamedef.reset();
    // A device passed in belongs to the caller and outlives this world.
    if (ownDevice)
        device->drop();
}

void CameraWorld::blocks(v3s16 from, v3s16 to)
{
    makeAirBlocks(*map, from, to);
}

void CameraWorld::fill(v3s16 from, v3s16 to, content_t c, u8 mask)
{
    for (s16 z = from.Z; z <= to.Z; ++z)
        for (s16 y = from.Y; y <= to.Y; ++y)
            for (s16 x = from.X; x <= to.X; ++x) {
                map->setNode(v3s16(x, y, z), MapNode(c));
                // The mask is written even when it is 0, so refilling a masked wall makes it plain
                // again.
                map->setNodeMask(v3s16(x, y, z), mask);
            }
}

void CameraWorld::update(float dtime)
{
    camera->update(player, dtime, 0, 0, *env, false);
}

} // namespace vxtest
