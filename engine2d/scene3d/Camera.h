#pragma once
// The 2D engine's 3D perspective camera, a node of the scene it draws.
//
// A camera with a user flag draws, in its own pass, the 3D nodes (Node3D) of its scene
// whose camera masks hold its flag (the scene at the root is not tested), through the bound Irrlicht driver with its own view
// (right-handed, looking from its 3D position at its target) and projection, over the
// whole frame. The pass is queued when the 2D pass visits the camera and runs at the
// camera's global z in the frame's flush: by default the lowest, so effects are drawn over
// the 3D world and under every screen. Depth is neither tested nor written by default, so
// effects are not hidden by the world they sit in.
//
// Threads: GL thread only.

#include "base/CameraFlag.h"
#include "scene3d/Node3D.h"

#include <irrlicht/matrix4.h>

#include <memory>

namespace e2d {

class Camera : public Node3D {
public:
    // A camera looking from the origin down -z with up +y.
    static std::shared_ptr<Camera> createPerspective(float fieldOfViewDegrees, float aspectRatio, float nearPlane,
                                                     float farPlane);

    Camera();

    void setCameraFlag(CameraFlag flag) { flag_ = flag; }
    CameraFlag getCameraFlag() const { return flag_; }

    void lookAt(const Vec3f& target, const Vec3f& up = Vec3f(0, 1, 0));
    const Vec3f& getTarget() const { return target_; }
    const Vec3f& getUp() const { return up_; }

    float getFieldOfView() const { return fovDegrees_; }
    float getAspectRatio() const { return aspect_; }
    float getNearPlane() const { return near_; }
    float getFarPlane() const { return far_; }

    irr::core::matrix4 getViewMatrix() const;
    irr::core::matrix4 getProjectionMatrix() const;
    // Where a point of the 3D space lands, in fractions of the frame from its bottom left
    // (0..1 inside it); false when the point is behind the camera.
    bool project(const Vec3f& point, float* fx, float* fy) const;

    // Queues the pass (at the camera's global z); the camera itself draws nothing in 2D.
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    // Runs the pass now through `driver` (may be null: the nodes only count).
    void renderPass(irr::video::IVideoDriver* driver);
    // What the last pass drew.
    const Pass3D& getLastPass() const { return lastPass_; }

protected:
    NodePtr createCloneInstance() const override { return std::make_shared<Camera>(); }
    void copySpecialProperties(const Node& source) override;

private:
    void visit3D(Node* node, Pass3D& pass);

    CameraFlag flag_ = CameraFlag::DEFAULT;
    Vec3f target_{0, 0, -1};
    Vec3f up_{0, 1, 0};
    float fovDegrees_ = 60.f;
    float aspect_ = 1334.f / 750.f;
    float near_ = 1.f;
    float far_ = 1000.f;
    Pass3D lastPass_;
};

} // namespace e2d
