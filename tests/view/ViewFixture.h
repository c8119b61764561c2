#pragma once
// What the world view's tests build on: an Irrlicht device (null, or Burnings headless), a
// game definition with real node definitions, a real texture source on that device and media
// meshes by name, node kinds defined in a line each, pictures made in memory, and maps of
// blocks whose build input is filled the way the mesh worker fills it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <irrlicht.h>

#include "CItemDefManager.h"
#include "CNodeDefManager.h"
#include "IGameDef.h"
#include "Map.h"
#include "MapBlock.h"
#include "MeshCollector.h"
#include "MeshMakeData.h"
#include "TextureSource.h"

namespace vxtest {

// A device of that driver; headless Burnings draws into the view's frame target.
irr::IrrlichtDevice* makeDevice(irr::video::E_DRIVER_TYPE type = irr::video::EDT_NULL, unsigned w = 64,
                                unsigned h = 64);

class ViewGameDef : public IGameDef {
public:
    explicit ViewGameDef(irr::IrrlichtDevice* device);
    ~ViewGameDef() override;

    IItemDefManager* getItemDefManager() override { return &idef; }
    INodeDefManager* getNodeDefManager() override { return &ndef; }
    ICraftDefManager* getCraftDefManager() override { return nullptr; }
    ITextureSource* getTextureSource() override { return tsrc.get(); }
    IShaderSource* getShaderSource() override { return nullptr; }
    u16 allocateUnknownNodeId(const std::string&) override { return CONTENT_UNKNOWN; }
    ISoundManager* getSoundManager() override { return nullptr; }
    MtEventManager* getEventManager() override { return nullptr; }
    irr::scene::ISceneManager* getSceneManager() override { return device->getSceneManager(); }
    irr::scene::IMesh* getNodeMesh(const std::string& name) override;

    // A solid picture (or one made by `pixel`) inserted into the texture source under name.
    void addImage(const std::string& name, unsigned w, unsigned h, irr::video::SColor c);
    void addImage(const std::string& name, unsigned w, unsigned h,
                  const std::function<irr::video::SColor(unsigned, unsigned)>& pixel);
    // Defines a node kind (tiles named after the name with ".png", a picture made for it
    // unless one exists) and returns its id. Call finish() before meshing.
    content_t define(const std::string& name, NodeDrawType drawtype, irr::video::SColor colour = {255, 128, 128, 128},
                     const std::function<void(ContentFeatures&)>& tweak = nullptr);
    // Runs the node definitions' texture step (tiles from the texture source).
    void finish();
    // A media mesh for mesh nodes (the game definition keeps one reference).
    void addNodeMesh(const std::string& name, irr::scene::IMesh* mesh);

    irr::IrrlichtDevice* device;
    CNodeDefManager ndef;
    CItemDefManager idef;
    std::unique_ptr<TextureSource> tsrc;
    std::map<std::string, irr::scene::IMesh*> nodeMeshes;
    int nodeMeshRequests = 0;
};

// A map whose blocks are made and filled for a test.
class TestWorld {
public:
    explicit TestWorld(ViewGameDef& gamedef);
    ~TestWorld();
    // Makes the blocks in [from, to] (block positions), every node air with full sunlight.
    void makeBlocks(v3s16 from, v3s16 to);
    void set(v3s16 p, content_t c, u8 param2 = 0, u8 mask = 0);
    // Every node of the loaded blocks with the given light (day and night level).
    void lightAll(u8 day, u8 night);
    MapBlock* block(v3s16 blockpos) { return map->getBlockNoCreateNoEx(blockpos); }
    // The build input of a block, filled from the block and its neighbours into `cache`.
    std::unique_ptr<MeshMakeData> makeData(v3s16 blockpos, MapBlock18Cache& cache, bool smooth = true);

    ViewGameDef& gamedef;
    std::unique_ptr<Map> map;
};

// Quads in the collector whose tile has this texture id (0: every quad).
size_t quadsWithTile(const MeshCollector& collector, u32 textureId = 0);
// Every vertex of the collector (quads appended in order).
std::vector<irr::video::S3DVertex> allVertices(const MeshCollector& collector);

} // namespace vxtest
