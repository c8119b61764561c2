#pragma once
// The world's particle-universe effects, kept in step with the Irrlicht scene nodes that
// carry them. One per particle manager.
//
// It owns a perspective camera of the 2D engine (72 degrees, the GL view's aspect, near
// 1, far 20000) with flag USER1, added to the 2D engine's scene that was running when it
// was made; every effect is a PUSystem3D of that scene with camera mask 2, so only this
// camera draws it. Each step the camera takes the world camera's place, target and up
// vector with z negated (the 2D engine's 3D space is right-handed), and each effect
// follows its carrier node's absolute position, z negated, shown while the node's own
// visibility flag is set and hidden otherwise. An effect's rotation and scale are its
// script's. Destroying the system removes its effects and its camera from the scene.
//
// Carrier nodes are grabbed while filed.
//
// Threads: GL thread only.
#include <map>
#include <memory>
#include <string>
#include "irr_v3d.h"

namespace irr {
namespace scene {
class ICameraSceneNode;
class ISceneNode;
} // namespace scene
} // namespace irr
namespace e2d {
class Camera;
class Node;
class PUSystem3D;
} // namespace e2d

class VxPUSystem {
public:
    // The material list every effect is made with.
    static constexpr const char* MATERIAL_LIST = "vx_pu_matlst.material";

    VxPUSystem();
    ~VxPUSystem();
    VxPUSystem(const VxPUSystem&) = delete;
    VxPUSystem& operator=(const VxPUSystem&) = delete;

    // Makes the effect of the script file for the node, starts it, places it at the node
    // and files it (replacing an effect the node had). The position is not used. False
    // when the node is null, the effect cannot be made or there is no 2D scene.
    bool addPuEffect(const std::string& file, irr::scene::ISceneNode* node, v3f position);
    // Takes the node's effect out of the scene; nothing when it has none.
    void removePuEffect(irr::scene::ISceneNode* node);
    // Once a playing frame, after the world camera has moved.
    void step(irr::scene::ICameraSceneNode* worldCamera);

    e2d::Camera* getCamera() const { return m_camera.get(); }
    e2d::PUSystem3D* getEffect(irr::scene::ISceneNode* node) const;
    size_t getEffectCount() const { return m_effects.size(); }

private:
    std::weak_ptr<e2d::Node> m_scene;
    std::shared_ptr<e2d::Camera> m_camera;
    std::map<irr::scene::ISceneNode*, std::shared_ptr<e2d::PUSystem3D>> m_effects;
};
