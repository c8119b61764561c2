#pragma once
// The dev server's world for the frame benchmarks: its blocks as the server sends them (seed
// 7, 7 x 3 x 7 blocks round the spawn), meshed, with the server's texture set as the atlas,
// drawn by WorldRender at view range 42 on a HeadlessFrame of the given size (OpenGL in a
// window of the virtual X server, Burnings headless), the camera above the trees by the spawn
// looking out over the land. `ok` is false when the driver cannot be had here.
//
// It installs file utilities that find the texture set (and, when given, the resource pack's
// files under their hashed names) and puts back those that were there when it goes.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <irrlicht.h>

#include "ClientMap.h"
#include "EngineFixtures.h"
#include "MapBlock.h"
#include "MapBlockMesh.h"
#include "MapSector.h"
#include "MeshMakeData.h"
#include "ProtoConverters.h"
#include "TempDir.h"
#include "TextureSet.h"
#include "ViewGameDef.h"
#include "WorldGenerator.h"
#include "WorldRender.h"
#include "packet_common.pb.h"
#include "packet_toclient.pb.h"
#include "platform/FileUtils.h"

namespace benchworld {

constexpr int kViewRange = 42;
constexpr int kBlockRadius = 3; // blocks around the player's block, covering the view range

struct DevWorld {
    vxtest::HeadlessFrame frame;
    vxtest::TempDir media{"vxframe-"};
    std::unique_ptr<e2d::FileUtils> previousFiles;
    bool filesInstalled = false;
    std::unique_ptr<vxtest::ViewGameDef> gamedef;
    ClientMap* map = nullptr;
    MapDrawControl control;
    vxtest::StillDrawHost host;
    std::unique_ptr<vxtest::WorldRender> render;
    std::vector<MapBlock*> blocks;
    bool ok = false;

    DevWorld(e2d::GLView::DriverKind driver, int width, int height, const std::string& packDir = "")
    {
        if (!vxtest::HeadlessFrame::unavailableReason(driver).empty() ||
            !frame.open(driver, width, height, driver == e2d::GLView::DriverKind::OpenGL))
            return;
        // The texture set, read through the file utilities as media are.
        std::string plist;
        for (const texgen::TextureFile& f : texgen::makeTextureSet()) {
            media.write(f.name, f.bytes);
            if (f.name == "modtexpak.plist")
                plist = f.bytes;
        }
        auto files = std::make_unique<e2d::FileUtils>();
        if (!packDir.empty()) {
            files->setDefaultResourceRootPath(packDir);
            files->addSearchPath("data");
        }
        files->addSearchPath(media.path());
        previousFiles = e2d::FileUtils::setDelegate(std::move(files));
        filesInstalled = true;
        gamedef = std::make_unique<vxtest::ViewGameDef>(frame.view().getDevice());
        gamedef->tsrc->setModTexturePackPlistData(plist);
        gamedef->tsrc->loadTexturePackPlist();
        // The node kinds under the ids the server gives them.
        proto::PROTO_NODEDEF defs;
        for (const auto& kind : devserver::WorldGenerator::nodeKinds()) {
            proto::PROTO_CONTENTFEATURES* rec = defs.add_nodedefs();
            rec->set_i(kind.first);
            proto_util::fill(rec, &kind.second);
        }
        gamedef->ndef.from(&defs);
        gamedef->finish();

        irr::scene::ISceneManager* smgr = frame.view().getDevice()->getSceneManager();
        map = new ClientMap(gamedef.get(), control, smgr->getRootSceneNode(), smgr, 666);
        host.lightScene = false;
        map->setDrawHost(&host);
        control.wanted_range = kViewRange;
        devserver::WorldGenerator generator(7);
        for (s16 y = -1; y <= 1; ++y)
            for (s16 z = -kBlockRadius; z <= kBlockRadius; ++z)
                for (s16 x = -kBlockRadius; x <= kBlockRadius; ++x) {
                    const v3s16 p(x, y, z);
                    const std::string data = generator.blockData(p, 26);
                    MapSector* sector = map->emergeSector(v2s16(x, z));
                    MapBlock* b = sector->createBlankBlock(y);
                    std::istringstream is(data, std::ios::binary);
                    b->deSerialize(is, 26, false);
                }
        MapBlock18Cache cache;
        map->forEachBlock([&](MapBlock* b) {
            vxtest::meshBlock(*map, gamedef.get(), cache, b);
            if (b->mesh->getMesh()->getMeshBufferCount() == 0) {
                delete b->mesh;
                b->mesh = nullptr;
            }
        });
        render = std::make_unique<vxtest::WorldRender>(frame.view(), *map, &host);
        const int ground = generator.groundHeight(8, 8);
        // Above the trees by the player's spawn, looking out over the land.
        const v3f eye = v3f(8, ground + 12.0f, 8) * BS;
        v3f dir(0, 0, 1);
        dir.rotateYZBy(25);
        dir.rotateXZBy(-30);
        render->lookAt(eye, eye + dir * BS, 1.25f);
        render->frame(0.0f);
        ok = true;
    }
    ~DevWorld()
    {
        render.reset();
        if (map) {
            vxtest::freeMeshes(*map);
            map->remove();
            map->drop();
        }
        gamedef.reset();
        frame.close();
        // The file utilities that were there before come back (none: a plain one is made
        // on next use); this world's go with it.
        if (filesInstalled)
            e2d::FileUtils::setDelegate(std::move(previousFiles));
    }
};

} // namespace benchworld
