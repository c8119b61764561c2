#pragma once
// The GL state the 3D drawing enters and hands back, inside the 2D engine's frame.
//
// The 2D renderer draws through the same Irrlicht driver as the 3D world, so the GL state the
// 2D side keeps track of is Irrlicht's own cache of what it last set. The 3D pass changes GL
// state directly (enter and leave), behind that cache's back; every such change is followed
// by a resynchronisation that makes Irrlicht set every state again, so neither the world nor
// the widgets drawn after it see a stale cache.
//
// Entering:  vertex attribute arrays 0 to 15 off; the 2D cache told that no attributes are
//            enabled and no program is in use; depth test on with GL_LESS; front faces
//            clockwise; depth writes on; blending GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA;
//            then the resynchronisation.
// Leaving:   face culling off; front faces counter-clockwise; depth writes on; depth
//            function GL_GEQUAL; depth test on; the director's depth test switched on and off
//            again (its renderer's depth state consistent, the depth test off); vertex
//            attribute arrays 0 to 15 off; no program; no vertex array object; the 2D cache's
//            blend state reset; no 2D texture bound; then the resynchronisation.
//
// Only the OpenGL driver has GL state: with Burnings and the null driver the calls go to a
// GL wrapper that does nothing, and the resynchronisation is empty.
//
// Threads: GL thread only.

#include <memory>

namespace irr::video {
class IVideoDriver;
}
namespace e2d {
class Director;
}

// The raw GL entry points the 3D pass calls. Values are GL's own enums.
class VxGLCalls
{
public:
    virtual ~VxGLCalls() = default;
    virtual void disableVertexAttribArray(unsigned index) = 0;
    virtual void enable(unsigned cap) = 0;
    virtual void disable(unsigned cap) = 0;
    virtual void depthFunc(unsigned func) = 0;
    virtual void depthMask(bool on) = 0;
    virtual void frontFace(unsigned mode) = 0;
    virtual void blendFunc(unsigned src, unsigned dst) = 0;
    virtual void useProgram(unsigned program) = 0;
    virtual void bindVertexArray(unsigned array) = 0;
    virtual void bindTexture(unsigned target, unsigned texture) = 0;

    // The entry points of the GL library the OpenGL driver loaded (null when a needed one is
    // missing); a missing optional one (vertex array objects) is skipped.
    static std::unique_ptr<VxGLCalls> createProcess();
    // Does nothing (Burnings, null driver).
    static std::unique_ptr<VxGLCalls> createNone();
};

// What the 3D pass tells the 2D side. The real one works on the Irrlicht driver and the
// director; tests record.
class Vx2DStateCache
{
public:
    virtual ~Vx2DStateCache() = default;
    // No vertex attribute array is enabled and no program is in use.
    virtual void forgetAttributesAndProgram() = 0;
    // The director's depth test on, then off.
    virtual void toggleDirectorDepthTest() = 0;
    virtual void resetBlendState() = 0;
    // Makes the driver set every piece of GL state again at its next draw, and at once the
    // state the 2D renderer draws with.
    virtual void resynchronise() = 0;

    // The 2D side of this program: Irrlicht's cache (resynchronised only on OpenGL) and the
    // director.
    static std::unique_ptr<Vx2DStateCache> createIrrlicht(irr::video::IVideoDriver* driver, bool openGL,
                                                          e2d::Director* director);
};

class VxGLState
{
public:
    // GL enums used by the pass (values from GL's headers).
    enum : unsigned {
        GL_DEPTH_TEST_ = 0x0B71,
        GL_CULL_FACE_ = 0x0B44,
        GL_LESS_ = 0x0201,
        GL_GEQUAL_ = 0x0206,
        GL_CW_ = 0x0900,
        GL_CCW_ = 0x0901,
        GL_SRC_ALPHA_ = 0x0302,
        GL_ONE_MINUS_SRC_ALPHA_ = 0x0303,
        GL_TEXTURE_2D_ = 0x0DE1,
    };
    static constexpr unsigned kAttributeCount = 16;

    VxGLState(VxGLCalls& gl, Vx2DStateCache& cache) : m_gl(gl), m_cache(cache) {}

    void enter3D();
    void leave3D();

private:
    VxGLCalls& m_gl;
    Vx2DStateCache& m_cache;
};
