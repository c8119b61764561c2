#include "WieldMeshSceneNode.h"

#include <algorithm>

using namespace irr;

namespace {

constexpr u32 MAX_STRIPS = 256;

// One quad, corners clockwise seen from the side its normal points to.
void addQuad(scene::SMeshBuffer& mb, const core::vector3df (&corner)[4], const core::vector2df (&uv)[4],
             const core::vector3df& normal) {
    const u16 base = static_cast<u16>(mb.Vertices.size());
    const video::SColor white(255, 255, 255, 255);
    for (int i = 0; i < 4; ++i) mb.Vertices.push_back(video::S3DVertex(corner[i], normal, white, uv[i]));
    for (u16 i : {0, 1, 2, 0, 2, 3}) mb.Indices.push_back(static_cast<u16>(base + i));
}

// The transform from `node`'s space to the world as the scene's relative transforms stand now,
// without waiting for the next animation step to bring absolute transforms up to date.
core::matrix4 currentAbsolute(const scene::ISceneNode* node) {
    core::matrix4 m = node->getRelativeTransformation();
    for (const scene::ISceneNode* p = node->getParent(); p; p = p->getParent())
        m = p->getRelativeTransformation() * m;
    return m;
}

} // namespace

scene::SMesh* createExtrudedImageMesh(u32 width, u32 height) {
    const u32 w = std::min(std::max(width, 1u), MAX_STRIPS);
    const u32 h = std::min(std::max(height, 1u), MAX_STRIPS);
    const f32 t = 0.5f / static_cast<f32>(std::max(w, h)); // half the thickness
    auto* mb = new scene::SMeshBuffer();
    mb->Vertices.reallocate(4 * (2 + 2 * w + 2 * h));
    mb->Indices.reallocate(6 * (2 + 2 * w + 2 * h));

    addQuad(*mb, {{-0.5f, 0.5f, -t}, {0.5f, 0.5f, -t}, {0.5f, -0.5f, -t}, {-0.5f, -0.5f, -t}},
            {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 0, -1});
    addQuad(*mb, {{0.5f, 0.5f, t}, {-0.5f, 0.5f, t}, {-0.5f, -0.5f, t}, {0.5f, -0.5f, t}},
            {{1, 0}, {0, 0}, {0, 1}, {1, 1}}, {0, 0, 1});
    // Side strips sample their own column or row, so the alpha test keeps them exactly where it
    // is opaque. They sample just inside its first edge rather than its middle: nearest
    // filtering (what wield items use) picks that column either way, and a rasteriser that
    // filters bilinearly with texel centres on whole coordinates (Burnings) then reads that
    // column rather than half of it and half of its neighbour (or, at the image's edge, of the
    // column it wraps round to).
    constexpr f32 INSET = 0.1f;
    for (u32 i = 0; i < w; ++i) {
        const f32 x0 = -0.5f + static_cast<f32>(i) / w, x1 = x0 + 1.f / w, u = (i + INSET) / w;
        addQuad(*mb, {{x0, 0.5f, t}, {x0, 0.5f, -t}, {x0, -0.5f, -t}, {x0, -0.5f, t}},
                {{u, 0}, {u, 0}, {u, 1}, {u, 1}}, {-1, 0, 0});
        addQuad(*mb, {{x1, 0.5f, -t}, {x1, 0.5f, t}, {x1, -0.5f, t}, {x1, -0.5f, -t}},
                {{u, 0}, {u, 0}, {u, 1}, {u, 1}}, {1, 0, 0});
    }
    for (u32 r = 0; r < h; ++r) {
        const f32 y1 = 0.5f - static_cast<f32>(r) / h, y0 = y1 - 1.f / h, v = (r + INSET) / h;
        addQuad(*mb, {{-0.5f, y1, t}, {0.5f, y1, t}, {0.5f, y1, -t}, {-0.5f, y1, -t}},
                {{0, v}, {1, v}, {1, v}, {0, v}}, {0, 1, 0});
        addQuad(*mb, {{-0.5f, y0, -t}, {0.5f, y0, -t}, {0.5f, y0, t}, {-0.5f, y0, t}},
                {{0, v}, {1, v}, {1, v}, {0, v}}, {0, -1, 0});
    }
    mb->recalculateBoundingBox();
    auto* mesh = new scene::SMesh();
    mesh->addMeshBuffer(mb);
    mb->drop();
    mesh->recalculateBoundingBox();
    return mesh;
}

WieldMeshSceneNode::WieldMeshSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
                                       bool lighting)
    : scene::ISceneNode(parent, manager, id), lighting_(lighting) {
    subNode_ = manager->addEmptySceneNode(this);
    meshNode_ = manager->addMeshSceneNode(nullptr, subNode_, -1, core::vector3df(0, 0, 0),
                                          core::vector3df(0, 0, 0), core::vector3df(1, 1, 1), true);
    topPoint_ = manager->addEmptySceneNode(meshNode_);
    meshNode_->setVisible(false);
}

WieldMeshSceneNode::~WieldMeshSceneNode() = default; // the children go with the node

void WieldMeshSceneNode::setItem(const std::string& itemName, IWieldItemSource& source) {
    setVisual(itemName.empty() ? WieldVisual() : source.getWieldVisual(itemName));
}

void WieldMeshSceneNode::setVisual(const WieldVisual& visual) {
    if (visual.kind == WieldVisual::Kind::Mesh && visual.mesh) {
        scene::SMesh* copy = SceneManager->getMeshManipulator()->createMeshCopy(visual.mesh);
        const core::aabbox3df& b = copy->getBoundingBox();
        showMesh(copy, visual.scale * MESH_SCALE, core::vector3df(b.getCenter().X, b.MaxEdge.Y, b.getCenter().Z));
        copy->drop();
        return;
    }
    if (visual.kind == WieldVisual::Kind::Image && visual.texture) {
        const core::dimension2du size = visual.texture->getOriginalSize();
        scene::SMesh* slab = createExtrudedImageMesh(size.Width, size.Height);
        slab->getMeshBuffer(0)->getMaterial().setTexture(0, visual.texture);
        showMesh(slab, visual.scale * IMAGE_SCALE, core::vector3df(0.5f, 0.5f, 0.f));
        slab->drop();
        return;
    }
    hasItem_ = false;
    meshNode_->setVisible(false);
    updateBox();
}

void WieldMeshSceneNode::showMesh(scene::IMesh* mesh, const core::vector3df& scale, const core::vector3df& top) {
    meshNode_->setMesh(mesh);
    meshNode_->setScale(scale);
    meshNode_->setMaterialFlag(video::EMF_LIGHTING, lighting_);
    meshNode_->setMaterialFlag(video::EMF_BILINEAR_FILTER, false);
    meshNode_->setMaterialFlag(video::EMF_TRILINEAR_FILTER, false);
    meshNode_->setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF);
    meshNode_->setVisible(true);
    topPoint_->setPosition(top);
    hasItem_ = true;
    updateBox();
}

void WieldMeshSceneNode::setColor(video::SColor colour) {
    if (!hasItem_) return;
    scene::IMesh* mesh = meshNode_->getMesh();
    SceneManager->getMeshManipulator()->setVertexColors(mesh, colour);
    mesh->setDirty(scene::EBT_VERTEX);
}

void WieldMeshSceneNode::setWMMaterialType(video::E_MATERIAL_TYPE type) {
    if (meshNode_->getMaterialCount() > 0) meshNode_->getMaterial(0).MaterialType = type;
}

void WieldMeshSceneNode::setSubNodePos(const core::vector3df& position) {
    subNode_->setPosition(position);
    updateBox();
}

core::vector3df WieldMeshSceneNode::getTopPointWorldPos() const {
    if (!hasItem_) return core::vector3df(0, 0, 0);
    return currentAbsolute(topPoint_).getTranslation();
}

scene::ISceneCollisionManager* WieldMeshSceneNode::getTopPointSceneCollMgr() const {
    return hasItem_ ? SceneManager->getSceneCollisionManager() : nullptr;
}

void WieldMeshSceneNode::updateBox() {
    if (!hasItem_) {
        box_ = core::aabbox3d<f32>(-1.f, -1.f, -1.f, 1.f, 1.f, 1.f);
        return;
    }
    box_ = meshNode_->getMesh()->getBoundingBox();
    core::matrix4 m = subNode_->getRelativeTransformation() * meshNode_->getRelativeTransformation();
    m.transformBoxEx(box_);
}
