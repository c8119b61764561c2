#pragma once
// The scene node that shows a held or dropped item: the hand's item in the first-person view,
// items held on a figure's bone, an object shown as an item.
//
// The node draws nothing itself. Below it sit the sub node, which `setSubNodePos` moves, the
// item's mesh node inside it, and a top-point node on the mesh at the item's top (the top-right
// corner of an item image, where a tool's tip is; the middle of a mesh's top face), whose world
// position `getTopPointWorldPos` gives (a fishing line starts there).
//
// What an item looks like is the world view's business (item definitions, the texture source,
// node meshes): it answers through `IWieldItemSource` with a `WieldVisual`, either a mesh
// (a node's cube, copied so that colouring one node never colours another) or an image,
// extruded here into a slab one texel thick whose sides follow the image's opaque texels under
// the alpha-tested material. A unit mesh shows `MESH_SCALE` units tall and an image
// `IMAGE_SCALE` units, times the item's wield scale. Everything runs on the thread that draws
// the scene.

#include <irrlicht.h>

#include <string>

// What a wield node shows for one item.
struct WieldVisual {
    enum class Kind { None, Mesh, Image };
    Kind kind = Kind::None;
    irr::scene::IMesh* mesh = nullptr;        // Kind::Mesh: not taken over, copied
    irr::video::ITexture* texture = nullptr;  // Kind::Image: the picture to extrude
    irr::core::vector3df scale{1.f, 1.f, 1.f}; // the item's wield scale
};

// Answers what an item (by name) looks like in the hand.
class IWieldItemSource {
public:
    virtual ~IWieldItemSource() = default;
    virtual WieldVisual getWieldVisual(const std::string& itemName) = 0;
};

class WieldMeshSceneNode : public irr::scene::ISceneNode {
public:
    static constexpr irr::f32 MESH_SCALE = 30.f;
    static constexpr irr::f32 IMAGE_SCALE = 40.f;

    WieldMeshSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager, irr::s32 id = -1,
                       bool lighting = false);
    ~WieldMeshSceneNode() override;

    // Shows the item named `itemName` as `source` describes it; nothing for an empty name or
    // an item without a visual.
    void setItem(const std::string& itemName, IWieldItemSource& source);
    void setVisual(const WieldVisual& visual);
    // Every vertex of the shown mesh gets `colour`.
    void setColor(irr::video::SColor colour);
    // The material type of the mesh node's first material.
    void setWMMaterialType(irr::video::E_MATERIAL_TYPE type);

    // Moves the sub node (and the item with it) relative to this node.
    void setSubNodePos(const irr::core::vector3df& position);
    // The top point's world position as the scene stands now, (0, 0, 0) without an item.
    irr::core::vector3df getTopPointWorldPos() const;
    // The collision manager of the top point's scene, null without an item.
    irr::scene::ISceneCollisionManager* getTopPointSceneCollMgr() const;

    irr::scene::ISceneNode* getSubNode() const { return subNode_; }
    irr::scene::IMeshSceneNode* getMeshNode() const { return meshNode_; }
    irr::scene::ISceneNode* getTopPointNode() const { return hasItem_ ? topPoint_ : nullptr; }
    bool hasItem() const { return hasItem_; }

    void render() override {}
    const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override { return box_; }

private:
    void showMesh(irr::scene::IMesh* mesh, const irr::core::vector3df& scale, const irr::core::vector3df& top);
    void updateBox();

    bool lighting_;
    bool hasItem_ = false;
    irr::scene::ISceneNode* subNode_ = nullptr;      // child of this node
    irr::scene::IMeshSceneNode* meshNode_ = nullptr; // child of the sub node
    irr::scene::ISceneNode* topPoint_ = nullptr;     // child of the mesh node
    irr::core::aabbox3d<irr::f32> box_{-1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
};

// A w x h image as a slab in the unit square (X and Y from -0.5 to 0.5, top row at +Y), one
// texel thick, front face toward -Z, with one side strip per column and per row. Sizes above
// 256 are drawn with 256 strips. The mesh comes with one reference for the caller.
irr::scene::SMesh* createExtrudedImageMesh(irr::u32 width, irr::u32 height);
