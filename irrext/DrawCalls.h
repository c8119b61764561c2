#pragma once
// A count of the draw calls handed to the video driver, by frame: Irrlicht counts primitives
// but not calls. Every place of ours that calls the driver's mesh-buffer or vertex-list draw
// counts itself; the frame's end (the 2D engine's view) moves the count to the last frame's.
// Irrlicht's own scene nodes (plain meshes, animated meshes) draw without being counted.
//
// Threads: the thread that draws the scene.

namespace irrext {

// One call (or `calls`) of this frame.
void countDrawCall(unsigned calls = 1);
// Ends the frame: its count becomes drawCallsLastFrame() and the next frame starts at 0.
void endDrawCallFrame();
// The calls of the last ended frame.
unsigned drawCallsLastFrame();
// The calls of the frame in progress.
unsigned drawCallsThisFrame();

} // namespace irrext
