#pragma once
// An assembled model: a figure put together from up to three separately loaded skinned meshes
// (parts 0, 1 and 2) that animate as one.
//
// Each part is an Irrlicht animated-mesh node, a child of this node, with a sub layer
// (CSubAnimation). A main action is a further skinned mesh whose keys every part borrows by
// joint name (`useAnimationFrom`); a sub action (a half action such as an upper-body move) is
// laid over it through the parts' sub layers. When a non-looping action ends, the model goes on
// by itself, looping, to the follow-up given with it, else to the looping action it interrupted
// (an action that interrupted none loops itself); a non-looping sub action without a follow-up
// ends the layering. Callers set loop modes and speeds after playing (`setLoopMode`,
// `setAnimationSpeed`, `setSubLoopMode`, `setSubAnimationSpeed`).
//
// The node draws nothing itself; its parts draw as its children. An action or sub action that
// ends inside one part's animation step starts its follow-up on every part at once: the parts
// stepped after it are brought back to its frame in the same step. Part 0's material type is
// copied to the first material of parts 1 and 2 when the scene registers its nodes. Most
// animated-node queries answer for part 0 (the node in slot 0), settings reach every filled
// part, and the rest (frame loops, MD2 animations, joint modes, the end callback of the node
// itself) do nothing. The node holds its parts, the meshes of the actions it plays and, as long
// as the parts borrow keys from it, the mesh they borrow from. Everything runs on the thread
// that draws the scene; the end callbacks run inside the parts' animation steps.

#include "CAssemblyAnimMesh.h"
#include "CSubAnimation.h"

#include <irrlicht.h>

#include <string>

namespace irr {
namespace scene {

class CAssemblyAnimMeshSceneNode;

// One of the model's two end-of-animation callbacks (main or sub): it plays its follow-up,
// looping, on the model.
class AssmblyModelActionCallback : public IAnimationEndCallBack {
public:
    AssmblyModelActionCallback(CAssemblyAnimMeshSceneNode* node, bool sub) : node_(node), sub_(sub) {}
    ~AssmblyModelActionCallback() override;

    void OnAnimationEnd(IAnimatedMeshSceneNode* node) override;

    // The follow-up, the mesh held with a reference.
    void setNext(IAnimatedMesh* mesh, const char* name);
    IAnimatedMesh* getNextMesh() const { return nextMesh_; }
    const std::string& getNextName() const { return nextName_; }
    // The model is gone: a part that outlives it finds a callback that does nothing.
    void detach() { node_ = nullptr; }

private:
    CAssemblyAnimMeshSceneNode* node_; // not held
    bool sub_;
    IAnimatedMesh* nextMesh_ = nullptr;
    std::string nextName_;
};

class CAssemblyAnimMeshSceneNode : public IAnimatedMeshSceneNode, public ISubAnimationControl {
public:
    static constexpr u16 PART_COUNT = 3;

    // `mesh` is not used: the node starts without parts.
    CAssemblyAnimMeshSceneNode(IAnimatedMesh* mesh, ISceneNode* parent, ISceneManager* manager, s32 id,
                               const core::vector3df& position = core::vector3df(0, 0, 0),
                               const core::vector3df& rotation = core::vector3df(0, 0, 0),
                               const core::vector3df& scale = core::vector3df(1, 1, 1));
    ~CAssemblyAnimMeshSceneNode() override;

    // Fills part slot `part` with `mesh` (a skinned mesh) or, with null, takes that part out of
    // the scene; the part's node stays in its slot and comes back with the next mesh. A mesh
    // given while an action plays borrows the action's keys. Parts above 2 are ignored.
    void setMesh(IAnimatedMesh* mesh, u16 part);
    // Plays a main action on every part: `mesh` gives the keys (a skinned mesh; another kind
    // leaves the parts' keys as they are), `name` names it. Playing the action that plays
    // restarts it without taking its keys again. A non-looping action goes on to `nextMesh`
    // and `nextName` when it ends, or to the action it interrupted.
    void playAction(IAnimatedMesh* mesh, const char* name, IAnimatedMesh* nextMesh, const char* nextName,
                    bool loop);
    // Plays a sub action on every part; no mesh and an empty name end the sub action.
    void playSubAction(IAnimatedMesh* mesh, const char* name, IAnimatedMesh* nextMesh, const char* nextName,
                       bool loop);
    // Every vertex of every part's mesh gets `colour` (the meshes themselves change).
    void setColor(video::SColor colour);
    // Material `i` of part `part`'s node; a default material for a part above 2 or an empty one.
    video::SMaterial& getMaterial(u16 part, u32 i);
    // The mesh of part `part`'s node, or null.
    IAnimatedMesh* geteMesh(u16 part);

    IAnimatedMeshSceneNode* getPartNode(u16 part) const { return part < PART_COUNT ? parts_[part].node : nullptr; }
    CSubAnimation* getPartSubAnimation(u16 part) const { return part < PART_COUNT ? parts_[part].sub : nullptr; }
    const std::string& getActionName() const { return actionName_; }
    bool getActionLoop() const { return actionLoop_; }
    IAnimatedMesh* getActionMesh() const { return actionMesh_; }
    const std::string& getPreviousActionName() const { return previousName_; }
    const std::string& getSubActionName() const { return subName_; }
    AssmblyModelActionCallback* getMainCallback() const { return mainCallback_; }
    AssmblyModelActionCallback* getSubCallback() const { return subCallback_; }

    // ISceneNode
    void serializeAttributes(io::IAttributes*, io::SAttributeReadWriteOptions*) const override {}
    void deserializeAttributes(io::IAttributes*, io::SAttributeReadWriteOptions*) override {}
    void OnRegisterSceneNode() override;
    // The parts' animation steps, then, when a follow-up started during them, the parts after
    // the one that ended are put back in step with it (they had run on with the whole step).
    void OnAnimate(u32 timeMs) override;
    void render() override {}
    const core::aabbox3d<f32>& getBoundingBox() const override { return box_; }
    bool removeChild(ISceneNode* child) override;
    video::SMaterial& getMaterial(u32 i) override;
    u32 getMaterialCount() const override { return PART_COUNT; }
    ESCENE_NODE_TYPE getType() const override { return ESNT_ANIMATED_MESH; }
    ISceneNode* clone(ISceneNode* newParent = 0, ISceneManager* newManager = 0) override;

    // IAnimatedMeshSceneNode
    void setCurrentFrame(f32) override {}
    bool setFrameLoop(s32, s32) override { return true; }
    void setAnimationSpeed(f32 framesPerSecond) override;
    f32 getAnimationSpeed() const override;
    IShadowVolumeSceneNode* addShadowVolumeSceneNode(const IMesh* shadowMesh = 0, s32 id = -1,
                                                     bool zfailmethod = true, f32 infinity = 1000.0f) override;
    IBoneSceneNode* getJointNode(const c8* jointName) override;
    IBoneSceneNode* getJointNode(u32 jointID) override;
    u32 getJointCount() const override;
    bool setMD2Animation(EMD2_ANIMATION_TYPE) override { return false; }
    bool setMD2Animation(const c8*) override { return false; }
    f32 getFrameNr() const override;
    s32 getStartFrame() const override;
    s32 getEndFrame() const override;
    void setLoopMode(bool loop) override;
    bool getLoopMode() const override;
    void setAnimationEndCallback(IAnimationEndCallBack* = 0) override {}
    void setReadOnlyMaterials(bool) override {}
    bool isReadOnlyMaterials() const override { return false; }
    void setMesh(IAnimatedMesh*) override {}
    IAnimatedMesh* getMesh() override { return mesh_; }
    const SMD3QuaternionTag* getMD3TagTransformation(const core::stringc& tagname) override;
    void setJointMode(E_JOINT_UPDATE_ON_RENDER) override {}
    void setTransitionTime(f32) override {}
    void animateJoints(bool = true) override {}
    void setRenderFromIdentity(bool) override {}

    // ISubAnimationControl
    bool setSubFrameLoop(s32, s32) override { return true; }
    void setSubAnimationSpeed(f32 framesPerSecond) override;
    void setSubAnimationEndCallback(IAnimationEndCallBack*) override {}
    void setSubLoopMode(bool loop) override;

private:
    friend class AssmblyModelActionCallback;
    struct Part {
        IAnimatedMeshSceneNode* node = nullptr; // held
        CSubAnimation* sub = nullptr;           // held
    };
    // Visits every filled slot that has a mesh, in part order.
    template <typename Fn>
    void forEachPart(Fn fn);
    // The mesh the parts borrow keys from: held while they do.
    void setKeysSource(IAnimatedMesh* mesh);
    void setUpPartMaterials(IAnimatedMeshSceneNode* node);

    CAssemblyAnimMesh* mesh_ = nullptr;
    Part parts_[PART_COUNT];
    std::string actionName_;
    IAnimatedMesh* actionMesh_ = nullptr;
    bool actionLoop_ = false;
    std::string previousName_;
    IAnimatedMesh* previousMesh_ = nullptr;
    std::string subName_;
    IAnimatedMesh* subMesh_ = nullptr;
    IAnimatedMesh* keysSource_ = nullptr;
    // Set when an end callback starts a follow-up inside the parts' animation step.
    bool mainFollowed_ = false;
    bool subFollowed_ = false;
    AssmblyModelActionCallback* mainCallback_;
    AssmblyModelActionCallback* subCallback_;
    core::aabbox3d<f32> box_{-1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
    video::SMaterial spare_; // handed out for empty parts, so writes to it go nowhere
};

} // namespace scene
} // namespace irr
