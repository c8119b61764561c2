#pragma once
// Nodes of the 2D engine's 3D space, drawn by a 3D camera (Camera.h) instead of the 2D pass.
//
// The 3D space is right-handed like GL's: x to the right, y up, z toward the viewer; a
// camera looks down its own -z. A world placed in Irrlicht's left-handed space appears
// here with z negated, so a 3D node at (x, y, -z) is drawn where Irrlicht draws (x, y, z)
// when the camera sits at the Irrlicht camera's place with z negated and looks at its
// target with z negated.
//
// A Node3D keeps its 3D position beside the 2D node properties (which it does not use for
// drawing). Its draw3D() is called by every camera pass that reaches it: the node and its
// ancestors visible, and every mask on the way holding the camera's flag.
//
// Threads: GL thread only.

#include "base/Node.h"

#include <irrlicht/vector3d.h>

namespace irr::video {
class IVideoDriver;
}

namespace e2d {

class Camera;
using Vec3f = irr::core::vector3df;

// What a camera pass hands the nodes it draws.
struct Pass3D {
    // Null when no video driver is bound (logic tests): nodes then only count.
    irr::video::IVideoDriver* driver = nullptr;
    const Camera* camera = nullptr;
    // Unit vectors of the camera's view in world space, for camera-facing quads.
    Vec3f right{1, 0, 0};
    Vec3f up{0, 1, 0};
    // Filled by the nodes: how many of them drew and how many particles.
    size_t nodesDrawn = 0;
    size_t particlesDrawn = 0;
};

class Node3D : public Node {
public:
    void setPosition3D(const Vec3f& p) { position3D_ = p; }
    const Vec3f& getPosition3D() const { return position3D_; }

    // Draws this node (not its children) in a camera's pass. Nothing here.
    virtual void draw3D(Pass3D& /*pass*/) {}

protected:
    void copySpecialProperties(const Node& source) override;
    NodePtr createCloneInstance() const override { return std::make_shared<Node3D>(); }

private:
    Vec3f position3D_;
};

} // namespace e2d
