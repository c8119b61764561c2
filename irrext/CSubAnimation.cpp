#include "CSubAnimation.h"

#include <algorithm>
#include <cmath>

namespace irr {
namespace scene {

namespace {

// The key at or after `frame` and the one before it, searched from `hint` first as Irrlicht's
// skinned mesh does (animations mostly move forward a key at a time). -1 when every key lies
// before `frame`.
template <typename Key>
s32 findKey(const core::array<Key>& keys, f32 frame, s32& hint) {
    const s32 n = static_cast<s32>(keys.size());
    if (hint >= 0 && hint < n) {
        if (hint > 0 && keys[hint].frame >= frame && keys[hint - 1].frame < frame) return hint;
        if (hint + 1 < n && keys[hint + 1].frame >= frame && keys[hint].frame < frame) return ++hint;
    }
    for (s32 i = 0; i < n; ++i)
        if (keys[i].frame >= frame) return hint = i;
    return -1;
}

// Linear interpolation between the two keys around `frame`; the first key before the first
// frame and the last key after the last one.
template <typename Key, typename Value, typename Mix>
bool sampleTrack(const core::array<Key>& keys, f32 frame, s32& hint, Value& out, Value Key::*field,
                 Mix mix) {
    if (keys.empty()) return false;
    const s32 i = findKey(keys, frame, hint);
    if (i < 0) {
        out = keys.getLast().*field;
    } else if (i == 0) {
        out = keys[0].*field;
    } else {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        const f32 span = b.frame - a.frame;
        const f32 t = span > 0.f ? (frame - a.frame) / span : 1.f;
        out = mix(a.*field, b.*field, t);
    }
    return true;
}

core::vector3df lerp3(const core::vector3df& a, const core::vector3df& b, f32 t) { return a + (b - a) * t; }

core::quaternion slerpq(const core::quaternion& a, const core::quaternion& b, f32 t) {
    core::quaternion q;
    q.slerp(a, b, t);
    return q;
}

s32 clampFrame(s32 v, s32 low, s32 high) { return std::min(std::max(v, low), high); }

} // namespace

CSubAnimation* CSubAnimation::of(ISceneNode* node) {
    if (!node) return nullptr;
    for (ISceneNodeAnimator* a : node->getAnimators())
        if (auto* sub = dynamic_cast<CSubAnimation*>(a)) return sub;
    return nullptr;
}

CSubAnimation* CSubAnimation::attach(IAnimatedMeshSceneNode* node) {
    if (!node || !dynamic_cast<ISkinnedMesh*>(node->getMesh())) return nullptr;
    if (CSubAnimation* existing = of(node)) return existing;
    auto* sub = new CSubAnimation(node);
    node->addAnimator(sub);
    sub->drop();
    return sub;
}

CSubAnimation::CSubAnimation(IAnimatedMeshSceneNode* node) : node_(node) {
    bindMesh();
    pose();
}

CSubAnimation::~CSubAnimation() {
    dropBones();
    if (subMesh_) subMesh_->drop();
    if (callback_) callback_->drop();
}

void CSubAnimation::dropBones() {
    for (IBoneSceneNode* b : bones_)
        if (b) b->drop();
    bones_.clear();
}

void CSubAnimation::bindMesh() {
    dropBones();
    hints_.clear();
    mesh_ = dynamic_cast<ISkinnedMesh*>(node_->getMesh());
    if (!mesh_) {
        subSources_.clear();
        return;
    }
    // Irrlicht remakes the joint nodes and reads them back from the mesh whenever the node
    // gets a mesh; taking control again each time keeps the pose ours.
    node_->setJointMode(EJUOR_CONTROL);
    const core::array<ISkinnedMesh::SJoint*>& joints = mesh_->getAllJoints();
    bones_.resize(joints.size(), nullptr);
    hints_.assign(joints.size(), Hints());
    for (u32 i = 0; i < joints.size(); ++i) {
        bones_[i] = node_->getJointNode(i);
        if (bones_[i]) bones_[i]->grab();
    }
    // The sub keys follow the joints by name, so a new mesh borrows them again.
    const ISkinnedMesh* keep = subMesh_;
    if (keep) keep->grab();
    useSubAnimationFrom(keep);
    if (keep) keep->drop();
}

bool CSubAnimation::useSubAnimationFrom(const ISkinnedMesh* other) {
    active_ = false;
    if (other != subMesh_) {
        if (other) other->grab();
        if (subMesh_) subMesh_->drop();
        subMesh_ = other;
    }
    const u32 count = mesh_ ? mesh_->getJointCount() : 0;
    subSources_.assign(count, nullptr);
    hints_.assign(count, Hints());
    if (!other || !mesh_) return false;

    const core::array<ISkinnedMesh::SJoint*>& mine = mesh_->getAllJoints();
    const core::array<ISkinnedMesh::SJoint*>& theirs = other->getAllJoints();
    for (u32 i = 0; i < mine.size(); ++i) {
        if (mine[i]->Name.empty()) continue;
        for (u32 j = 0; j < theirs.size(); ++j)
            if (theirs[j]->Name == mine[i]->Name) {
                subSources_[i] = theirs[j];
                active_ = true;
                break;
            }
    }
    if (active_) {
        f32 last = 0.f;
        for (const ISkinnedMesh::SJoint* src : subSources_) {
            if (!src) continue;
            if (!src->PositionKeys.empty()) last = std::max(last, src->PositionKeys.getLast().frame);
            if (!src->ScaleKeys.empty()) last = std::max(last, src->ScaleKeys.getLast().frame);
            if (!src->RotationKeys.empty()) last = std::max(last, src->RotationKeys.getLast().frame);
        }
        subFrameCount_ = last;
    }
    return active_;
}

s32 CSubAnimation::getSubFrameCount() const { return static_cast<s32>(std::floor(subFrameCount_)); }

bool CSubAnimation::setSubFrameLoop(s32 begin, s32 end) {
    const s32 maxFrame = getSubFrameCount() - 1;
    if (end < begin) {
        start_ = clampFrame(end, 0, maxFrame);
        end_ = clampFrame(begin, start_, maxFrame);
    } else {
        start_ = clampFrame(begin, 0, maxFrame);
        end_ = clampFrame(end, start_, maxFrame);
    }
    setSubCurrentFrame(static_cast<f32>(speed_ < 0.f ? end_ : start_));
    return true;
}

void CSubAnimation::setSubCurrentFrame(f32 frame) {
    frame_ = core::clamp(frame, static_cast<f32>(start_), static_cast<f32>(end_));
}

void CSubAnimation::setSubAnimationEndCallback(IAnimationEndCallBack* callback) {
    if (callback == callback_) return;
    if (callback) callback->grab();
    if (callback_) callback_->drop();
    callback_ = callback;
}

void CSubAnimation::stepSubFrame(u32 ms) {
    if (start_ == end_) {
        frame_ = static_cast<f32>(start_);
        return;
    }
    frame_ += static_cast<f32>(ms) * speed_;
    const f32 start = static_cast<f32>(start_);
    const f32 end = static_cast<f32>(end_);
    const double span = static_cast<double>(end_ - start_);
    if (looping_) {
        if (speed_ > 0.f) {
            if (frame_ > start) frame_ = static_cast<f32>(start_ + std::fmod(double(frame_) - start_, span));
        } else if (frame_ < start) {
            frame_ = static_cast<f32>(end_ - std::fmod(end_ - double(frame_), span));
        }
        return;
    }
    bool ended = false;
    if (speed_ > 0.f && frame_ > end) {
        frame_ = end;
        ended = true;
    } else if (speed_ <= 0.f && frame_ < start) {
        frame_ = start;
        ended = true;
    }
    if (ended && callback_) {
        // The callback may replace itself; keep it alive while it runs.
        IAnimationEndCallBack* cb = callback_;
        cb->grab();
        cb->OnAnimationEnd(node_);
        cb->drop();
    }
}

void CSubAnimation::pose() {
    if (!mesh_) return;
    const core::array<ISkinnedMesh::SJoint*>& joints = mesh_->getAllJoints();
    if (joints.size() != bones_.size()) return;
    // The main layer: the mesh's own sampling of the keys it borrows, into each joint's local
    // matrix. Under control Irrlicht overwrites those matrices from the joint nodes before it
    // skins, and marks the frame as not yet animated, so they hold the main pose here.
    mesh_->animateMesh(node_->getFrameNr(), 1.f);
    for (u32 i = 0; i < joints.size(); ++i) {
        IBoneSceneNode* bone = bones_[i];
        if (!bone) continue;
        core::matrix4 m = joints[i]->LocalAnimatedMatrix;
        const ISkinnedMesh::SJoint* src = active_ ? subSources_[i] : nullptr;
        if (src && (!src->PositionKeys.empty() || !src->ScaleKeys.empty() || !src->RotationKeys.empty())) {
            // The sub layer replaces what it has keys for and keeps the main pose for the rest.
            core::vector3df position = m.getTranslation();
            core::vector3df scale = m.getScale();
            core::matrix4 unscaled = m;
            unscaled *= core::matrix4().setScale(core::vector3df(1.f / scale.X, 1.f / scale.Y, 1.f / scale.Z));
            core::quaternion rotation(unscaled.getTransposed());
            s32* hint = hints_[i].layer;
            sampleTrack(src->PositionKeys, frame_, hint[0], position, &ISkinnedMesh::SPositionKey::position, lerp3);
            sampleTrack(src->ScaleKeys, frame_, hint[1], scale, &ISkinnedMesh::SScaleKey::scale, lerp3);
            sampleTrack(src->RotationKeys, frame_, hint[2], rotation, &ISkinnedMesh::SRotationKey::rotation, slerpq);
            // The local matrix as Irrlicht builds it from animated values.
            rotation.getMatrix_transposed(m);
            m.setTranslation(position);
            m *= core::matrix4().setScale(scale);
        }
        bone->setPosition(m.getTranslation());
        bone->setRotation(m.getRotationDegrees());
        bone->setScale(m.getScale());
    }
    // Joint nodes are not brought up to date by Irrlicht under control; things hung on them
    // read their absolute transforms.
    node_->updateAbsolutePosition();
    for (IBoneSceneNode* bone : bones_)
        if (bone && bone->getParent() == node_) bone->updateAbsolutePositionOfAllChildren();
}

void CSubAnimation::animateNode(ISceneNode* node, u32 timeMs) {
    if (node != node_) return;
    if (!started_) {
        started_ = true;
        lastTimeMs_ = timeMs;
    }
    IAnimatedMesh* current = node_->getMesh();
    const bool remade = !bones_.empty() && node_->getJointNode(0u) != bones_[0];
    if (current != static_cast<IAnimatedMesh*>(mesh_) || remade) bindMesh();
    stepSubFrame(timeMs - lastTimeMs_);
    lastTimeMs_ = timeMs;
    pose();
}

ISceneNodeAnimator* CSubAnimation::createClone(ISceneNode*, ISceneManager*) {
    // Irrlicht's clone of an animated node shares the original's joint nodes, so a layer on
    // the clone would move the original; clones start without one.
    return nullptr;
}

} // namespace scene
} // namespace irr
