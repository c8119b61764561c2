#pragma once
// Shared set-ups for the Irrlicht addition tests.
//
// Scene3D: a real Irrlicht device, made through the 2D engine's GL view (null driver by
// default; Burnings headless or OpenGL in a window for pictures), whose clock stands still
// until a test moves it; `frame(ms)` moves it and draws one whole frame (animation step,
// registration, render), as the game's frame does. On the null driver the frame is ended, so
// the driver's count of drawn primitives covers it.
//
// makeSkinned: a skinned mesh built in code. Each joint has a local bind position and keys in
// Irrlicht's own terms (a position key is the joint's local position at that frame, a rotation
// key its local rotation, in degrees). With geometry, every joint carries one vertex of its
// own, one unit along +X from its bind position, so a frame's skinned vertices show where each
// joint went.

#include "MS3DWriter.h"
#include "render/GLView.h"
#include "render/Image.h"

#include <irrlicht/irrlicht.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace irrtest {

using namespace irr;

class Scene3D {
public:
    explicit Scene3D(e2d::GLView::DriverKind kind = e2d::GLView::DriverKind::Null, int width = 320,
                     int height = 240);
    Scene3D(const Scene3D&) = delete;
    Scene3D& operator=(const Scene3D&) = delete;

    bool ok() const { return device != nullptr; }
    // Moves the clock on by `ms` and draws a frame on a clear of `clear`.
    void frame(u32 ms, video::SColor clear = video::SColor(255, 0, 0, 0));
    u32 now() const { return device->getTimer()->getTime(); }
    // The last frame as a picture (Burnings or OpenGL), saved at `path` too.
    e2d::Image picture(const std::string& path);

    std::unique_ptr<e2d::GLView> view;
    IrrlichtDevice* device = nullptr;
    video::IVideoDriver* driver = nullptr;
    scene::ISceneManager* smgr = nullptr;
    scene::ICameraSceneNode* camera = nullptr;
};

using NullScene = Scene3D;

struct Key {
    f32 frame;
    core::vector3df value;
};

struct JointSpec {
    std::string name;
    int parent = -1; // index of an earlier joint, -1 for a root
    core::vector3df position;
    std::vector<Key> positionKeys;
    std::vector<Key> rotationKeys; // degrees
};

// A root with "arm" one unit above it and "leg" one below, no keys: the figure the animation
// tests pose.
std::vector<JointSpec> figureJoints();

// Counts how often an animation ended.
struct CountingEnd : scene::IAnimationEndCallBack {
    int calls = 0;
    void OnAnimationEnd(scene::IAnimatedMeshSceneNode*) override { ++calls; }
};

// The mesh comes with one reference for the caller.
scene::ISkinnedMesh* makeSkinned(scene::ISceneManager* smgr, const std::vector<JointSpec>& joints,
                                 bool withGeometry);

// The skinned position of joint `joint`'s own vertex (see makeSkinned) in mesh space.
core::vector3df jointVertex(scene::IAnimatedMesh* mesh, u32 joint);

// A hip with a knee below it: the hip turns over 11 frames, the knee slides and carries a bind
// rotation; a red box (group "thigh") on the hip and a green one ("shin") on the knee.
scene::SMS3DModel legModel();

// Whether two vectors agree within `tol` on every axis.
::testing::AssertionResult near3(const core::vector3df& got, const core::vector3df& want, f32 tol = 1e-3f);

} // namespace irrtest
