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
// mesh from outside: `CSubAnimation` is an animator of the node that poses the main keys at the
// node's frame (the mesh's own `animateMesh`, into each joint's local matrix), samples the sub
// keys at the sub frame itself over them and skins the mesh once from that pose. The node
// leaves its joints to the mesh (`EJUOR_NONE`), so when it asks the mesh for the same frame it
// finds the pose made and skinned and does neither again; the joint nodes are written from the
// pose for what hangs on them (while nothing does, they are hidden and left as they are, so
// the scene's passes do not walk them). Under joint control Irrlicht would skin twice a step (in its
// animation step and again when drawing) and rebuild every joint from its node each time.
//
// The node steps its frame inside its own animation step, just before it asks for the mesh;
// `prepare` (called by the owner before that step, as the assembled model does) works out the
// frames that step will reach and poses them ahead, so the step finds its pose ready. When the
// step reached other frames (an end callback that started another action, a speed the layer
// was not told, a transition), the animator poses again after it, at the frames it did reach:
// the picture is the same either way, only slower. A pose whose frames and keys have not changed
// is not made again. The sub sources live here, one set per node (the mesh cannot carry them);
// give each node its own mesh instance. The pose follows both frames: a sub layer playing over a
// main animation that stands still still moves.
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
    // Poses and skins the mesh for the node's current main frame and the sub frame, and writes
    // the pose to its joints.
    void pose();

    // Sets the node's main animation speed and remembers it, so `prepare` can work out the
    // frames of the node's next step.
    void setMainAnimationSpeed(f32 framesPerSecond);
    // Before the node's animation step at `timeMs`: poses and skins the mesh at the frames that
    // step will reach, when they can be worked out (the main speed was given through
    // setMainAnimationSpeed and the node has stepped with the layer before).
    void prepare(u32 timeMs);
    // The main keys of the node's mesh changed (`useAnimationFrom`): the next pose samples them
    // again even at the same frame.
    void invalidatePose();
    // How many steps found their pose not ready and posed it again after the node's step
    // (the slower way), since the layer was attached.
    u32 getLatePoseCount() const { return latePoses_; }

    // ISceneNodeAnimator: steps the sub frame by the time since the last step, then poses.
    void animateNode(ISceneNode* node, u32 timeMs) override;
    ISceneNodeAnimator* createClone(ISceneNode* node, ISceneManager* newManager = 0) override;

private:
    explicit CSubAnimation(IAnimatedMeshSceneNode* node);
    // Takes the node's current mesh: joints left to the mesh, joint nodes and sampling state.
    void bindMesh();
    void dropBones();
    // The frame the node's own step to `timeMs` will reach, as Irrlicht's animated node steps
    // it (no transition); false when it cannot be known.
    bool predictMainFrame(u32 timeMs, f32& frame) const;
    // The sub frame after `ms`, without stepping it.
    f32 peekSubFrame(u32 ms) const;
    // Makes the mesh hold the skinned pose of main frame `main` and sub frame `sub`; nothing
    // when it already does. Says whether the pose changed.
    bool poseAt(f32 main, f32 sub);
    // Joint nodes from the pose, and the absolute transforms of what hangs on them, while
    // anything does.
    void updateBones();
    // Whether anything other than the joint nodes themselves hangs on the joint nodes.
    bool carriesNodes() const;

    // Where the last sub key search ended for a joint: position, scale, rotation.
    struct Hints {
        s32 layer[3] = {-1, -1, -1};
    };

    IAnimatedMeshSceneNode* node_; // not held: the node holds this
    ISkinnedMesh* mesh_ = nullptr; // the node's mesh when last bound (the node holds it)
    std::vector<IBoneSceneNode*> bones_; // held
    u32 boneChildren_ = 0;               // children the joint nodes have of each other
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

    // What the layer knows of the mesh: when `known_`, the mesh was last animated at
    // `animatedFrame_` (so a call for another frame samples the keys again); when also
    // `poseValid_`, it holds the skinned pose of that frame and sub frame `posedSub_`.
    bool known_ = false;
    bool poseValid_ = false;
    f32 animatedFrame_ = 0.f;
    f32 posedSub_ = 0.f;
    // The node's main speed in frames per millisecond as the node holds it, when given.
    bool mainSpeedKnown_ = false;
    f32 mainSpeed_ = 0.f;
    // The time of the node's last animation step, as the node keeps it.
    u32 nodeLastTimeMs_ = 0;
    u32 latePoses_ = 0;
};

} // namespace scene
} // namespace irr
