/*
 * Turns a mesh into a camera-facing figure by rewriting its vertex positions on the CPU at each
 * render. Setting a mesh takes a reference and snapshots its materials; the offset lists are
 * filled separately and stay when the mesh changes. Rendering joins the three by buffer index, so
 * lists must be added in buffer order.
 */
#include "CMeshFaceCameraSceneNode.h"
#include "DrawCalls.h"

namespace irr {
namespace scene {

CMeshFaceCameraSceneNode::CMeshFaceCameraSceneNode(IMesh* mesh, ISceneNode* parent, ISceneManager* manager,
                                                   s32 id, const core::vector3df& position,
                                                   const core::vector3df& rotation,
                                                   const core::vector3df& scale)
    : IMeshSceneNode(parent, manager, id, position, rotation, scale) {
    setMesh(mesh);
}

CMeshFaceCameraSceneNode::~CMeshFaceCameraSceneNode() {
    lists_.clear();
    materials_.clear();
    if (mesh_) mesh_->drop();
}

// The new mesh is grabbed before the old one is dropped, so setting the current mesh again cannot
// destroy it; doing so also refreshes the copied materials.
void CMeshFaceCameraSceneNode::setMesh(IMesh* mesh) {
    if (!mesh) return;
    mesh->grab();
    if (mesh_) mesh_->drop();
    mesh_ = mesh;
    copyMaterials();
}

void CMeshFaceCameraSceneNode::copyMaterials() {
    materials_.clear();
    for (u32 i = 0; i < mesh_->getMeshBufferCount(); ++i) {
        IMeshBuffer* mb = mesh_->getMeshBuffer(i);
        // A null buffer still takes a slot, keeping material indices equal to buffer indices.
        materials_.push_back(mb ? mb->getMaterial() : video::SMaterial());
    }
}

const core::aabbox3d<f32>& CMeshFaceCameraSceneNode::getBoundingBox() const {
    return mesh_ ? mesh_->getBoundingBox() : box_;
}

// Null offsets or a negative count append an empty list, which still uses up an index, so later
// lists keep matching their buffers.
void CMeshFaceCameraSceneNode::addVerticesList(const core::vector2df* offsets, s32 count) {
    if (!offsets || count < 0) count = 0;
    lists_.emplace_back(offsets, offsets + count);
}

void CMeshFaceCameraSceneNode::setVerticesList(s32 index, const core::vector2df* offsets, s32 count) {
    if (index < 0 || static_cast<size_t>(index) >= lists_.size()) return;
    if (!offsets || count < 0) count = 0;
    lists_[static_cast<size_t>(index)].assign(offsets, offsets + count);
}

void CMeshFaceCameraSceneNode::OnRegisterSceneNode() {
    if (IsVisible) SceneManager->registerNodeForRendering(this, ESNRP_TRANSPARENT);
    ISceneNode::OnRegisterSceneNode();
}

void CMeshFaceCameraSceneNode::render() {
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    ICameraSceneNode* camera = SceneManager->getActiveCamera();
    if (!camera || !mesh_ || !driver) return;

    driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
    box_ = mesh_->getBoundingBox();

    const core::vector3df p = getAbsolutePosition();
    const core::vector3df c = camera->getAbsolutePosition();
    const core::vector3df up = camera->getUpVector();
    const core::vector3df view = (camera->getTarget() - c).normalize();
    // Growing with distance cancels perspective shrinking: at distance 400, k is 2, so offset (10,
    // 10) lands 20 units right and 10 down.
    const f32 k = (c - p).getLength() / 200.f;

    core::vector3df right = up.crossProduct(view);
    // Looking straight along the up vector gives a zero cross product; swapping X and Y turns up
    // (0, 1, 0) into right (1, 0, 0).
    if (right.getLength() == 0.f) right = core::vector3df(up.Y, up.X, up.Z);
    right.normalize();
    // Normalizing cancels the first 0.5; the last one sets the length, making a vertical unit half
    // a horizontal one.
    const core::vector3df down = (right * 0.5f).crossProduct(view).normalize() * 0.5f;

    for (u32 i = 0; i < mesh_->getMeshBufferCount(); ++i) {
        IMeshBuffer* mb = mesh_->getMeshBuffer(i);
        // A buffer is placed only when every vertex has an offset; anything less would leave
        // vertices in mesh coordinates inside a world-space draw.
        if (!mb || i >= lists_.size() || lists_[i].size() < mb->getVertexCount()) continue;
        const std::vector<core::vector2df>& offsets = lists_[i];
        for (u32 j = 0; j < mb->getVertexCount(); ++j)
            mb->getPosition(j) = p + (right * offsets[j].X + down * offsets[j].Y) * k;
        // Without this, a vertex buffer kept on the graphics card would go on showing the old
        // positions.
        mb->setDirty(EBT_VERTEX);
        driver->setMaterial(i < materials_.size() ? materials_[i] : mb->getMaterial());
        irrext::countDrawCall();
        driver->drawMeshBuffer(mb);
    }
}

CMeshFaceCameraSceneNode* addMeshFaceCameraSceneNode(ISceneManager* manager, IMesh* mesh, ISceneNode* parent,
                                                     s32 id, const core::vector3df& position,
                                                     const core::vector3df& rotation,
                                                     const core::vector3df& scale, bool alsoAddIfMeshPointerZero) {
    if (!manager || (!mesh && !alsoAddIfMeshPointerZero)) return nullptr;
    if (!parent) parent = manager->getRootSceneNode();
    auto* node = new CMeshFaceCameraSceneNode(mesh, parent, manager, id, position, rotation, scale);
    // The parent took its own reference during construction, so the returned pointer is borrowed:
    // callers must grab it to outlast removal from the scene.
    node->drop();
    return node;
}

} // namespace scene
} // namespace irr
