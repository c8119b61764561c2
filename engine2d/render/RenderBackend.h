#pragma once
// What the render layer's backends add to the renderer interface: drawing into a render
// target (render textures) between the frame's draws.
//
// pushRenderTarget directs the draws that follow (a nested pass flushed inside it) into
// `target` until popRenderTarget; the previous target, clip and projection come back on pop.
// Coordinates inside a target are its own points, origin at its bottom left.
//
// Threads: GL thread only.

#include "base/Color.h"
#include "base/Renderer.h"

namespace e2d {

class Texture;

class RenderBackend : public Renderer {
public:
    // `clear` (optional) clears the target's colour (and depth) first. When `target` is not a
    // render target this backend can draw into, the draws until the matching pop are dropped
    // (never sent to the target underneath) and the result is false. Always pop what was pushed.
    virtual bool pushRenderTarget(Texture* target, const Color4F* clear) = 0;
    virtual void popRenderTarget() = 0;
};

} // namespace e2d
