#pragma once
// Sub-animation: a second animation layer on a skinned, animated mesh node.
//
// A node plays its main animation (the keys its mesh borrows with `useAnimationFrom`, frames
// stepped by Irrlicht's own animated-mesh node) and, over it, the keys of a second skinned mesh
// borrowed by joint name, with a frame range, speed, loop mode and end callback of their own.
// Where both layers have keys for a joint the sub layer wins; joints the sub layer does not
// reach keep the main animation. An upper-body move over a walk is played this way.
//
// Irrlicht 1.8 has no hook inside its skinned mesh for a second layer, so the layer drives the
// node from outside: `CSubAnimation` is an animator of the node that puts the node's joints
// under control (`EJUOR_CONTROL`) and, every animation step, poses the main keys at the node's
// frame (through the mesh's own `animateMesh`), samples the sub keys at the sub frame itself
// over them and writes the result to the joint nodes, which the node then skins from. The sub
// sources live here, one set per node (the mesh cannot carry them); give each node its own mesh
// instance. The pose follows both frames: a sub layer playing over a main animation that stands
// still still moves.
//
// The node holds the animator (as it holds any animator); the animator holds the sub mesh
// while it borrows its keys. `removeAnimators()` on the node ends the layer and leaves the
// joints where they were. Everything runs on the thread that draws the scene.

#include <irrlicht.h>

#include <vector>

namespace irr {
namespace scene {

// The sub-animation operations of an animated node (ours and the assembled model's).
class ISubAnimationControl {
public:
    virtual ~ISubAnimationControl() = default;
    // Frames played by the sub layer; reversed bounds are swapped. Always true.
    virtual bool setSubFrameLoop(s32 begin, s32 end) = 0;
    virtual void setSubAnimationSpeed(f32 framesPerSecond) = 0;
    // Told when a non-looping sub layer reaches its end (and on every step after, until it
    // loops again); held with a reference. Null removes it.
    virtual void setSubAnimationEndCallback(IAnimationEndCallBack* callback) = 0;
    virtual void setSubLoopMode(bool loop) = 0;
};

class CSubAnimation : public ISceneNodeAnimator, public ISubAnimationControl {
public:
    // Gives `node` a sub layer (or returns the one it has): joints under control, posed at
    // once. Null when the node's mesh is not a skinned mesh. The node holds the layer.
    static CSubAnimation* attach(IAnimatedMeshSceneNode* node);
    // The layer of `node`, or null.
    static CSubAnimation* of(ISceneNode* node);

    ~CSubAnimation() override;

    // Borrows the keys of `mesh` by joint name: each joint of the node's mesh takes the first
    // joint of `mesh` with its exact name (joints without a name are skipped). Answers whether
    // any joint found one; with none, or a null mesh, the layer plays nothing.
    bool useSubAnimationFrom(const ISkinnedMesh* mesh);
    bool hasSubAnimation() const { return active_; }
    // The largest whole frame not above the last sub key (kept from the last borrowing that
    // found keys).
    s32 getSubFrameCount() const;

    bool setSubFrameLoop(s32 begin, s32 end) override;
    void setSubAnimationSpeed(f32 framesPerSecond) override { speed_ = framesPerSecond * 0.001f; }
    void setSubAnimationEndCallback(IAnimationEndCallBack* callback) override;
    void setSubLoopMode(bool loop) override { looping_ = loop; }

    // Clamped to the sub frame range.
    void setSubCurrentFrame(f32 frame);
    f32 getSubFrameNr() const { return frame_; }
    s32 getSubStartFrame() const { return start_; }
    s32 getSubEndFrame() const { return end_; }
    f32 getSubAnimationSpeed() const { return speed_ * 1000.f; }
    bool getSubLoopMode() const { return looping_; }

    // Advances the sub frame by `ms` as one animation step does (the end callback included).
    void stepSubFrame(u32 ms);
    // Writes the pose for the node's current main frame and the sub frame to its joints.
    void pose();

    // ISceneNodeAnimator: steps the sub frame by the time since the last step, then poses.
    void animateNode(ISceneNode* node, u32 timeMs) override;
    ISceneNodeAnimator* createClone(ISceneNode* node, ISceneManager* newManager = 0) override;

private:
    explicit CSubAnimation(IAnimatedMeshSceneNode* node);
    // Takes the node's current mesh: joints under control, joint nodes and sampling state.
    void bindMesh();
    void dropBones();

    // Where the last sub key search ended for a joint: position, scale, rotation.
    struct Hints {
        s32 layer[3] = {-1, -1, -1};
    };

    IAnimatedMeshSceneNode* node_; // not held: the node holds this
    ISkinnedMesh* mesh_ = nullptr; // the node's mesh when last bound (the node holds it)
    std::vector<IBoneSceneNode*> bones_; // held
    std::vector<Hints> hints_;
    std::vector<const ISkinnedMesh::SJoint*> subSources_;
    const ISkinnedMesh* subMesh_ = nullptr; // held while borrowed
    bool active_ = false;
    f32 subFrameCount_ = 0.f;

    s32 start_ = 0;
    s32 end_ = 0;
    f32 speed_ = 0.025f; // frames per millisecond
    f32 frame_ = 0.f;
    bool looping_ = false;
    IAnimationEndCallBack* callback_ = nullptr; // held
    u32 lastTimeMs_ = 0;
    bool started_ = false;
};

} // namespace scene
} // namespace irr
