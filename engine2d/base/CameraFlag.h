#pragma once
// Cameras and masks: every node has a camera mask (1 by default) and every camera a flag;
// a camera's pass visits only the nodes whose mask holds its flag, skipping the subtree of
// a node that does not. The 2D pass of the scene graph is the DEFAULT camera's, so a node
// masked for user cameras only (mask 2, USER1) is left out of the screens and drawn by the
// 3D camera with that flag (scene3d/Camera.h).
//
// Threads: GL thread only.

namespace e2d {

enum class CameraFlag : unsigned {
    DEFAULT = 1,
    USER1 = 1u << 1,
    USER2 = 1u << 2,
    USER3 = 1u << 3,
    USER4 = 1u << 4,
    USER5 = 1u << 5,
    USER6 = 1u << 6,
    USER7 = 1u << 7,
    USER8 = 1u << 8,
};

// The flag of the camera whose pass is visiting the tree: DEFAULT outside every camera's
// own pass.
unsigned visitingCameraFlag();

// Makes `flag` the visiting camera's flag while it lives (passes may nest).
class CameraPassScope {
public:
    explicit CameraPassScope(CameraFlag flag);
    ~CameraPassScope();
    CameraPassScope(const CameraPassScope&) = delete;
    CameraPassScope& operator=(const CameraPassScope&) = delete;

private:
    unsigned saved_;
};

} // namespace e2d
