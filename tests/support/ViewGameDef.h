#pragma once
// The game definition the world view's pieces ask of the world client, for tests and
// benchmarks: real node definitions, a real texture source on an Irrlicht device, media
// meshes by name, node kinds defined in a line each and pictures made in memory.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <irrlicht.h>

#include "CItemDefManager.h"
#include "CNodeDefManager.h"
#include "IGameDef.h"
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

} // namespace vxtest
