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
    // Irrlicht remakes the joint nodes whenever the node gets a mesh (and reads them back from
    // it until told otherwise); the joints are left to the mesh, which the layer poses.
    node_->setJointMode(EJUOR_NONE);
    known_ = false;
    poseValid_ = false;
    const core::array<ISkinnedMesh::SJoint*>& joints = mesh_->getAllJoints();
    bones_.resize(joints.size(), nullptr);
    hints_.assign(joints.size(), Hints());
    boneChildren_ = 0;
    for (u32 i = 0; i < joints.size(); ++i) {
        bones_[i] = node_->getJointNode(i);
        if (bones_[i]) bones_[i]->grab();
    }
    // The joint nodes hang on each other as the joints do (the roots on the node): any more
    // children of theirs hang from outside.
    for (IBoneSceneNode* bone : bones_)
        if (bone && bone->getParent() && bone->getParent() != node_) ++boneChildren_;
    // The sub keys follow the joints by name, so a new mesh borrows them again.
    const ISkinnedMesh* keep = subMesh_;
    if (keep) keep->grab();
    useSubAnimationFrom(keep);
    if (keep) keep->drop();
}

bool CSubAnimation::useSubAnimationFrom(const ISkinnedMesh* other) {
    active_ = false;
    poseValid_ = false;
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

namespace {

// One step of a frame over [start, end] at `speed` frames per millisecond, as Irrlicht's
// animated node steps its own; `ended` says a non-looping frame ran out of its range.
f32 advanceFrame(f32 frame, u32 ms, f32 speed, s32 start, s32 end, bool looping, bool& ended) {
    ended = false;
    if (start == end) return static_cast<f32>(start);
    frame += static_cast<f32>(ms) * speed;
    const f32 first = static_cast<f32>(start);
    const f32 last = static_cast<f32>(end);
    const double span = static_cast<double>(end - start);
    if (looping) {
        if (speed > 0.f) {
            if (frame > last) frame = static_cast<f32>(start + std::fmod(double(frame) - start, span));
        } else if (frame < first) {
            frame = static_cast<f32>(end - std::fmod(end - double(frame), span));
        }
        return frame;
    }
    if (speed > 0.f && frame > last) {
        frame = last;
        ended = true;
    } else if (speed <= 0.f && frame < first) {
        frame = first;
        ended = true;
    }
    return frame;
}

} // namespace

f32 CSubAnimation::peekSubFrame(u32 ms) const {
    bool ended = false;
    return advanceFrame(frame_, ms, speed_, start_, end_, looping_, ended);
}

void CSubAnimation::stepSubFrame(u32 ms) {
    bool ended = false;
    frame_ = advanceFrame(frame_, ms, speed_, start_, end_, looping_, ended);
    if (ended && callback_) {
        // The callback may replace itself; keep it alive while it runs.
        IAnimationEndCallBack* cb = callback_;
        cb->grab();
        cb->OnAnimationEnd(node_);
        cb->drop();
    }
}

bool CSubAnimation::poseAt(f32 main, f32 sub) {
    if (!mesh_) return false;
    const core::array<ISkinnedMesh::SJoint*>& joints = mesh_->getAllJoints();
    if (joints.size() != bones_.size()) return false;
    if (known_ && poseValid_ && animatedFrame_ == main && posedSub_ == sub) return false;
    // The main layer: the mesh's own sampling of the keys it borrows, into each joint's local
    // matrix. The mesh samples only for a frame other than the one it last sampled, and skins
    // again only after sampling, so when it may hold that frame already (or a pose of ours over
    // it) it is first taken to another frame.
    if (!known_ || animatedFrame_ == main) mesh_->animateMesh(main + 1.f, 1.f);
    mesh_->animateMesh(main, 1.f);
    known_ = true;
    animatedFrame_ = main;
    if (active_) {
        for (u32 i = 0; i < joints.size(); ++i) {
            const ISkinnedMesh::SJoint* src = subSources_[i];
            if (!src || (src->PositionKeys.empty() && src->ScaleKeys.empty() && src->RotationKeys.empty()))
                continue;
            // The sub layer replaces what it has keys for and keeps the main pose for the rest.
            core::matrix4& m = joints[i]->LocalAnimatedMatrix;
            core::vector3df position = m.getTranslation();
            core::vector3df scale = m.getScale();
            core::matrix4 unscaled = m;
            unscaled *= core::matrix4().setScale(core::vector3df(1.f / scale.X, 1.f / scale.Y, 1.f / scale.Z));
            core::quaternion rotation(unscaled.getTransposed());
            s32* hint = hints_[i].layer;
            sampleTrack(src->PositionKeys, sub, hint[0], position, &ISkinnedMesh::SPositionKey::position, lerp3);
            sampleTrack(src->ScaleKeys, sub, hint[1], scale, &ISkinnedMesh::SScaleKey::scale, lerp3);
            sampleTrack(src->RotationKeys, sub, hint[2], rotation, &ISkinnedMesh::SRotationKey::rotation, slerpq);
            // The local matrix as Irrlicht builds it from animated values.
            rotation.getMatrix_transposed(m);
            m.setTranslation(position);
            m *= core::matrix4().setScale(scale);
        }
    }
    // Skins from the joints' local matrices; the node, asking for this frame, skins no more.
    mesh_->skinMesh();
    posedSub_ = sub;
    poseValid_ = true;
    return true;
}

bool CSubAnimation::carriesNodes() const {
    u32 children = 0;
    for (IBoneSceneNode* bone : bones_)
        if (bone) children += bone->getChildren().getSize();
    return children != boneChildren_;
}

void CSubAnimation::updateBones() {
    // The joint nodes matter only to what hangs on them. While nothing does, they are left
    // as they are and hidden, so the scene's animation and registration passes do not walk
    // them; they show again, brought up to date, once something hangs on them.
    const bool carries = carriesNodes();
    for (IBoneSceneNode* bone : bones_)
        if (bone && bone->getParent() == node_ && bone->isVisible() != carries) bone->setVisible(carries);
    if (!carries) return;
    const core::array<ISkinnedMesh::SJoint*>& joints = mesh_->getAllJoints();
    for (u32 i = 0; i < joints.size(); ++i) {
        IBoneSceneNode* bone = bones_[i];
        if (!bone) continue;
        const core::matrix4& m = joints[i]->LocalAnimatedMatrix;
        bone->setPosition(m.getTranslation());
        bone->setRotation(m.getRotationDegrees());
        bone->setScale(m.getScale());
    }
    // Joint nodes are not brought up to date by Irrlicht when the mesh has the joints; things
    // hung on them read their absolute transforms.
    node_->updateAbsolutePosition();
    for (IBoneSceneNode* bone : bones_)
        if (bone && bone->getParent() == node_) bone->updateAbsolutePositionOfAllChildren();
}

void CSubAnimation::pose() {
    if (!mesh_ || mesh_->getAllJoints().size() != bones_.size()) return;
    poseAt(node_->getFrameNr(), frame_);
    updateBones();
}

void CSubAnimation::invalidatePose() {
    known_ = false;
    poseValid_ = false;
}

void CSubAnimation::setMainAnimationSpeed(f32 framesPerSecond) {
    node_->setAnimationSpeed(framesPerSecond);
    // The node keeps frames per millisecond, worked out just so.
    mainSpeed_ = framesPerSecond * 0.001f;
    mainSpeedKnown_ = true;
}

bool CSubAnimation::predictMainFrame(u32 timeMs, f32& frame) const {
    if (!mainSpeedKnown_ || !started_) return false;
    // The node takes its first step (no time kept yet) as one of no time.
    const u32 ms = nodeLastTimeMs_ == 0 ? 0 : timeMs - nodeLastTimeMs_;
    bool ended = false;
    frame = advanceFrame(node_->getFrameNr(), ms, mainSpeed_, node_->getStartFrame(), node_->getEndFrame(),
                         node_->getLoopMode(), ended);
    return true;
}

void CSubAnimation::prepare(u32 timeMs) {
    if (!mesh_ || node_->getMesh() != static_cast<IAnimatedMesh*>(mesh_)) return;
    if (bones_.empty() || node_->getJointNode(0u) != bones_[0]) return;
    f32 main = 0.f;
    if (!predictMainFrame(timeMs, main)) return;
    poseAt(main, peekSubFrame(timeMs - lastTimeMs_));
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
    nodeLastTimeMs_ = timeMs;
    if (!mesh_ || mesh_->getAllJoints().size() != bones_.size()) return;
    // The node's step asked the mesh for its frame: when that is not the frame the mesh held,
    // the mesh sampled and skinned the main keys alone.
    const f32 main = node_->getFrameNr();
    if (known_ && animatedFrame_ != main) known_ = false;
    if (poseAt(main, frame_)) ++latePoses_;
    updateBones();
}

ISceneNodeAnimator* CSubAnimation::createClone(ISceneNode*, ISceneManager*) {
    // Irrlicht's clone of an animated node shares the original's joint nodes, so a layer on
    // the clone would move the original; clones start without one.
    return nullptr;
}

} // namespace scene
} // namespace irr
