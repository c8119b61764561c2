/*
 * Runs up to three animated mesh nodes as one model. playAction gives the parts that have a mesh
 * the keys of the action's mesh and restarts them; playSubAction does the same for a second
 * animation through the parts' CSubAnimation. A one-shot hangs a callback on a single part. When
 * it ends during OnAnimate, the callback plays the follow-up as a loop on all these parts, and
 * OnAnimate then lines up their frames. Questions with one answer, such as frame, speed or joint,
 * go to part 0.
 */
#include "CAssemblyAnimMeshSceneNode.h"

namespace irr {
namespace scene {

namespace {

// Replaces a held reference, taking the new one before letting the old one go.
template <typename T>
void hold(T*& slot, T* value) {
    if (slot == value) return;
    if (value) value->grab();
    if (slot) slot->drop();
    slot = value;
}

// Keeps a mesh alive for the length of a call that may let go of its other holders.
class MeshGuard {
public:
    explicit MeshGuard(IAnimatedMesh* m) : m_(m) {
        if (m_) m_->grab();
    }
    ~MeshGuard() {
        if (m_) m_->drop();
    }
    // A copy would drop the same reference a second time.
    MeshGuard(const MeshGuard&) = delete;
    MeshGuard& operator=(const MeshGuard&) = delete;

private:
    IAnimatedMesh* m_;
};

} // namespace

// --- AssmblyModelActionCallback ---

AssmblyModelActionCallback::~AssmblyModelActionCallback() {
    if (nextMesh_) nextMesh_->drop();
}

void AssmblyModelActionCallback::setNext(IAnimatedMesh* mesh, const char* name) {
    hold(nextMesh_, mesh);
    nextName_ = name ? name : "";
}

void AssmblyModelActionCallback::OnAnimationEnd(IAnimatedMeshSceneNode*) {
    if (!node_) return;
    // Playing may hand this callback a new follow-up; play a copy of the current one.
    IAnimatedMesh* mesh = nextMesh_;
    MeshGuard guard(mesh);
    const std::string name = nextName_;
    // Playing a loop sets the part's end callback to null, which lets go of a reference to this
    // object while its own method is still running. This reference keeps it alive until the end.
    grab();
    if (sub_) {
        node_->playSubAction(mesh, name.c_str(), nullptr, "", true);
        node_->setSubLoopMode(true);
        node_->subFollowed_ = true;
    } else {
        node_->playAction(mesh, name.c_str(), nullptr, "", true);
        // playAction does not touch the loop mode. Irrlicht calls the end callback only on a node
        // that is not looping, so the part stands at non-looping here, and the follow-up would
        // stop at its last frame without this.
        node_->setLoopMode(true);
        node_->mainFollowed_ = true;
    }
    drop();
}

// --- CAssemblyAnimMeshSceneNode ---

CAssemblyAnimMeshSceneNode::CAssemblyAnimMeshSceneNode(IAnimatedMesh*, ISceneNode* parent,
                                                       ISceneManager* manager, s32 id,
                                                       const core::vector3df& position,
                                                       const core::vector3df& rotation,
                                                       const core::vector3df& scale)
    : IAnimatedMeshSceneNode(parent, manager, id, position, rotation, scale),
      mainCallback_(new AssmblyModelActionCallback(this, false)),
      subCallback_(new AssmblyModelActionCallback(this, true)) {}

CAssemblyAnimMeshSceneNode::~CAssemblyAnimMeshSceneNode() {
    // First of all, since a part node held elsewhere can outlive this node and still hold the
    // callback, which must not reach back into a destroyed object.
    mainCallback_->detach();
    subCallback_->detach();
    if (mesh_) mesh_->drop();
    for (Part& p : parts_) {
        if (p.sub) p.sub->drop();
        if (p.node) p.node->drop();
    }
    for (IAnimatedMesh* m : {actionMesh_, previousMesh_, subMesh_, keysSource_})
        if (m) m->drop();
    mainCallback_->drop();
    subCallback_->drop();
}

template <typename Fn>
void CAssemblyAnimMeshSceneNode::forEachPart(Fn fn) {
    // A part taken off with setMesh(nullptr) keeps its node and mesh, so it is still visited here
    // and keeps up with actions and speeds while it is off the tree.
    for (Part& p : parts_)
        if (p.node && p.node->getMesh()) fn(p);
}

void CAssemblyAnimMeshSceneNode::setKeysSource(IAnimatedMesh* mesh) { hold(keysSource_, mesh); }

void CAssemblyAnimMeshSceneNode::setUpPartMaterials(IAnimatedMeshSceneNode* node) {
    node->setMaterialFlag(video::EMF_LIGHTING, false);
    node->setMaterialFlag(video::EMF_BILINEAR_FILTER, false);
    // This type writes or drops a whole pixel by its alpha and does not blend, so the parts need
    // no sorting by depth among themselves.
    node->setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF);
    node->setMaterialFlag(video::EMF_FOG_ENABLE, true);
}

void CAssemblyAnimMeshSceneNode::setMesh(IAnimatedMesh* mesh, u16 part) {
    if (part >= PART_COUNT) return;
    MeshGuard guard(mesh);
    if (!mesh_) mesh_ = new CAssemblyAnimMesh();
    if (mesh) mesh_->setMeshBuffer(part, mesh->getMeshBuffer(0));

    Part& p = parts_[part];
    if (p.node) {
        if (mesh) {
            p.node->setMesh(mesh);
            // An earlier null mesh may have unhung the node; this puts it back under the model.
            p.node->setParent(this);
            // A new mesh brings its own materials; the part keeps the set-up it was made with.
            setUpPartMaterials(p.node);
        } else {
            p.node->remove();
        }
    } else if (mesh) {
        p.node = SceneManager->addAnimatedMeshSceneNode(mesh, this, -1);
        if (!p.node) return;
        // The parent's reference goes away with remove(). This one is the part's own, so a part
        // that was taken off can be fitted again with the same node.
        p.node->grab();
        setUpPartMaterials(p.node);
        p.sub = CSubAnimation::attach(p.node);
        if (p.sub) p.sub->grab();
    }

    if (mesh && actionMesh_) {
        if (auto* partMesh = dynamic_cast<ISkinnedMesh*>(mesh)) {
            // A part fitted in the middle of an action joins it. The static cast holds because
            // playAction stores only skinned meshes, or null, in actionMesh_.
            partMesh->useAnimationFrom(static_cast<ISkinnedMesh*>(actionMesh_));
            if (p.sub) p.sub->invalidatePose();
        }
        p.node->setFrameLoop(0, static_cast<s32>(mesh->getFrameCount()));
    }
}

void CAssemblyAnimMeshSceneNode::playAction(IAnimatedMesh* mesh, const char* name, IAnimatedMesh* nextMesh,
                                            const char* nextName, bool loop) {
    // The mesh may be held by nothing but previousMesh_ or the callback, and both can be replaced
    // below before the last use of the pointer.
    MeshGuard keepMesh(mesh), keepNext(nextMesh);
    const std::string actionName = name ? name : "";
    ISkinnedMesh* skinned = dynamic_cast<ISkinnedMesh*>(mesh);
    // The name alone decides. Playing "walk" while "walk" is current starts it over, but leaves
    // the keys and the held meshes as they are.
    const bool newAction = actionName != actionName_;

    bool calledBack = false;
    forEachPart([&](Part& p) {
        IAnimatedMesh* partMesh = p.node->getMesh();
        if (skinned && newAction)
            if (auto* partSkinned = dynamic_cast<ISkinnedMesh*>(partMesh)) {
                partSkinned->useAnimationFrom(skinned);
                if (p.sub) p.sub->invalidatePose();
            }
        // Read after the keys are switched, since the length can change with them.
        p.node->setFrameLoop(0, static_cast<s32>(partMesh->getFrameCount()));
        if (!loop && !calledBack) {
            // The follow-up is the one asked for, else the loop being interrupted, else the last
            // loop interrupted. With "stand" looping, a one-shot "hit" returns to "stand"; a
            // one-shot "fall" started during "hit" finds actionLoop_ false and takes "stand" from
            // previousMesh_. This must run before the fields below change, while they still
            // describe the old action.
            if (nextMesh)
                mainCallback_->setNext(nextMesh, nextName);
            else if (actionLoop_)
                mainCallback_->setNext(actionMesh_, actionName_.c_str());
            else
                mainCallback_->setNext(previousMesh_, previousName_.c_str());
            // On one part only, so that the end is answered once and not once per part.
            p.node->setAnimationEndCallback(mainCallback_);
            calledBack = true;
        } else if (loop) {
            p.node->setAnimationEndCallback(nullptr);
        }
    });
    if (skinned && newAction) setKeysSource(skinned);

    if (newAction) {
        // Only a loop is remembered. A one-shot that interrupts another leaves the older loop in
        // place as the action to return to.
        if (!loop && actionLoop_) {
            hold(previousMesh_, static_cast<IAnimatedMesh*>(nullptr));
            previousName_.clear();
            if (actionMesh_) {
                hold(previousMesh_, actionMesh_);
                previousName_ = actionName_;
            }
        }
        // A mesh that is not skinned is stored as null, so setMesh has no keys to pass on to new
        // parts.
        hold(actionMesh_, static_cast<IAnimatedMesh*>(skinned));
    }
    actionName_ = actionName;
    actionLoop_ = loop;
}

void CAssemblyAnimMeshSceneNode::playSubAction(IAnimatedMesh* mesh, const char* name, IAnimatedMesh* nextMesh,
                                               const char* nextName, bool loop) {
    MeshGuard keepMesh(mesh), keepNext(nextMesh);
    const std::string subName = name ? name : "";
    const bool newAction = subName != subName_;
    const ISkinnedMesh* skinned = dynamic_cast<const ISkinnedMesh*>(mesh);

    bool calledBack = false;
    forEachPart([&](Part& p) {
        if (!p.sub) return;
        if (newAction) p.sub->useSubAnimationFrom(skinned);
        p.sub->setSubFrameLoop(0, p.sub->getSubFrameCount());
        if (!loop && !calledBack) {
            // There is no falling back to an earlier sub action here. Without a nextMesh the
            // callback plays a null mesh, and with an empty name that counts as new, so the parts
            // get useSubAnimationFrom(nullptr).
            subCallback_->setNext(nextMesh, nextName);
            // Parts without a CSubAnimation have already returned, so this is the first part that
            // can report the end.
            p.sub->setSubAnimationEndCallback(subCallback_);
            calledBack = true;
        } else if (loop) {
            p.sub->setSubAnimationEndCallback(nullptr);
        }
    });
    if (newAction) hold(subMesh_, mesh);
    subName_ = subName;
}

void CAssemblyAnimMeshSceneNode::setColor(video::SColor colour) {
    IMeshManipulator* manipulator = SceneManager->getMeshManipulator();
    forEachPart([&](Part& p) {
        IAnimatedMesh* m = p.node->getMesh();
        manipulator->setVertexColors(m, colour);
        // The colours are written into the mesh itself, so another node sharing it shows them too.
        // Marking it dirty makes the driver upload the vertices again if they are in a hardware
        // buffer.
        m->setDirty(EBT_VERTEX);
    });
}

video::SMaterial& CAssemblyAnimMeshSceneNode::getMaterial(u16 part, u32 i) {
    if (part < PART_COUNT && parts_[part].node && i < parts_[part].node->getMaterialCount())
        return parts_[part].node->getMaterial(i);
    // Reset on each miss, so what a caller wrote into the spare material does not show up in the
    // next answer.
    spare_ = video::SMaterial();
    return spare_;
}

IAnimatedMesh* CAssemblyAnimMeshSceneNode::geteMesh(u16 part) {
    return part < PART_COUNT && parts_[part].node ? parts_[part].node->getMesh() : nullptr;
}

void CAssemblyAnimMeshSceneNode::OnRegisterSceneNode() {
    if (!IsVisible) return;
    // Before the parts choose their render pass, so they choose it with the shared type.
    if (IAnimatedMeshSceneNode* first = parts_[0].node) {
        // Part 0 sets the type for the whole model: changing it there is enough, and a different
        // type set on part 1 or 2 lasts only until the next registration.
        const video::E_MATERIAL_TYPE type = first->getMaterial(0).MaterialType;
        for (u16 i = 1; i < PART_COUNT; ++i) {
            IAnimatedMeshSceneNode* n = parts_[i].node;
            if (n && n->getMaterialCount() > 0 && n->getMaterial(0).MaterialType != type)
                n->getMaterial(0).MaterialType = type;
        }
    }
    ISceneNode::OnRegisterSceneNode();
}

void CAssemblyAnimMeshSceneNode::OnAnimate(u32 timeMs) {
    // Cleared before the parts animate, because the callbacks set these flags from inside the base
    // call below.
    mainFollowed_ = subFollowed_ = false;
    // Each part's pose for this step is made and skinned before the part steps, so the part
    // finds it ready and skins no more (unless the step goes elsewhere, say to a follow-up).
    if (IsVisible)
        forEachPart([&](Part& p) {
            // A part that is off the tree is not stepped by the base call, so it needs no pose.
            if (p.sub && p.node->getParent() == this) p.sub->prepare(timeMs);
        });
    IAnimatedMeshSceneNode::OnAnimate(timeMs);
    if (!mainFollowed_ && !subFollowed_) return;
    // The callbacks sit on the first part with a mesh; the follow-up restarted every part, and
    // the parts animated after that one then ran on by the whole step.
    Part* lead = nullptr;
    forEachPart([&](Part& p) {
        if (!lead) {
            lead = &p;
            return;
        }
        // At 25 frames a second and a 40 ms step, a part animated after the lead would otherwise
        // stay 1 frame ahead of it for the whole loop.
        if (mainFollowed_) p.node->setCurrentFrame(lead->node->getFrameNr());
        if (subFollowed_ && p.sub && lead->sub) p.sub->setSubCurrentFrame(lead->sub->getSubFrameNr());
        // After both frame changes, so that the pose is made from the aligned frames.
        if (p.sub) p.sub->pose();
    });
}

bool CAssemblyAnimMeshSceneNode::removeChild(ISceneNode* child) {
    // Parts and anything else hung directly on this node leave as children do.
    if (ISceneNode::removeChild(child)) return true;
    // A part that no longer hangs here is not to be looked for under part 0.
    for (const Part& p : parts_)
        if (p.node == child) return false;
    // Joint nodes and shadows are made by part 0, so a child unknown here may be one of its
    // children.
    return parts_[0].node ? parts_[0].node->removeChild(child) : false;
}

video::SMaterial& CAssemblyAnimMeshSceneNode::getMaterial(u32 i) {
    // Here the index picks the part, and the answer is that part's first material; the
    // two-argument form picks both.
    if (i < PART_COUNT && parts_[i].node && parts_[i].node->getMaterialCount() > 0)
        return parts_[i].node->getMaterial(0);
    spare_ = video::SMaterial();
    return spare_;
}

ISceneNode* CAssemblyAnimMeshSceneNode::clone(ISceneNode* newParent, ISceneManager* newManager) {
    if (!newParent) newParent = Parent;
    if (!newManager) newManager = SceneManager;
    auto* copy = new CAssemblyAnimMeshSceneNode(nullptr, nullptr, newManager, ID, RelativeTranslation,
                                                RelativeRotation, RelativeScale);
    if (newParent) {
        // The parent takes its own reference, so the one from `new` is dropped and the caller gets
        // a borrowed pointer. Without a parent the caller owns the copy and has to drop it.
        copy->setParent(newParent);
        copy->drop();
    }
    return copy;
}

void CAssemblyAnimMeshSceneNode::setAnimationSpeed(f32 framesPerSecond) {
    forEachPart([&](Part& p) {
        // A part with a CSubAnimation takes its main speed through that object, not straight on
        // the node.
        if (p.sub)
            p.sub->setMainAnimationSpeed(framesPerSecond);
        else
            p.node->setAnimationSpeed(framesPerSecond);
    });
}

f32 CAssemblyAnimMeshSceneNode::getAnimationSpeed() const {
    return parts_[0].node ? parts_[0].node->getAnimationSpeed() : 25.f;
}

IShadowVolumeSceneNode* CAssemblyAnimMeshSceneNode::addShadowVolumeSceneNode(const IMesh* shadowMesh, s32 id,
                                                                           bool zfailmethod, f32 infinity) {
    return parts_[0].node ? parts_[0].node->addShadowVolumeSceneNode(shadowMesh, id, zfailmethod, infinity)
                          : nullptr;
}

IBoneSceneNode* CAssemblyAnimMeshSceneNode::getJointNode(const c8* jointName) {
    return parts_[0].node ? parts_[0].node->getJointNode(jointName) : nullptr;
}

IBoneSceneNode* CAssemblyAnimMeshSceneNode::getJointNode(u32 jointID) {
    return parts_[0].node ? parts_[0].node->getJointNode(jointID) : nullptr;
}

u32 CAssemblyAnimMeshSceneNode::getJointCount() const {
    return parts_[0].node ? parts_[0].node->getJointCount() : 0;
}

f32 CAssemblyAnimMeshSceneNode::getFrameNr() const { return parts_[0].node ? parts_[0].node->getFrameNr() : 0.f; }

s32 CAssemblyAnimMeshSceneNode::getStartFrame() const {
    return parts_[0].node ? parts_[0].node->getStartFrame() : 0;
}

s32 CAssemblyAnimMeshSceneNode::getEndFrame() const { return parts_[0].node ? parts_[0].node->getEndFrame() : 0; }

void CAssemblyAnimMeshSceneNode::setLoopMode(bool loop) {
    // Loop modes and speeds are not stored in this node; they go straight to the parts that have a
    // mesh at the time of the call.
    forEachPart([&](Part& p) { p.node->setLoopMode(loop); });
}

bool CAssemblyAnimMeshSceneNode::getLoopMode() const {
    return parts_[0].node ? parts_[0].node->getLoopMode() : true;
}

const SMD3QuaternionTag* CAssemblyAnimMeshSceneNode::getMD3TagTransformation(const core::stringc& tagname) {
    return parts_[0].node ? parts_[0].node->getMD3TagTransformation(tagname) : nullptr;
}

void CAssemblyAnimMeshSceneNode::setSubAnimationSpeed(f32 framesPerSecond) {
    forEachPart([&](Part& p) {
        if (p.sub) p.sub->setSubAnimationSpeed(framesPerSecond);
    });
}

void CAssemblyAnimMeshSceneNode::setSubLoopMode(bool loop) {
    forEachPart([&](Part& p) {
        // playSubAction leaves this mode alone, so the callback calls here after starting a
        // follow-up.
        if (p.sub) p.sub->setSubLoopMode(loop);
    });
}

} // namespace scene
} // namespace irr
