/*
 * Switches GL between the 2D engine's drawing and the 3D pass, and keeps Irrlicht's cached idea of
 * the state in step. VxGLState issues raw calls through VxGLCalls, which either reaches the
 * process's GL library or does nothing, and tells Vx2DStateCache what changed. Both objects are
 * held by reference, so they must outlive it. Each enter3D is meant to be paired with a later
 * leave3D, and both finish with resynchronise, since raw calls bypass the driver's bookkeeping.
 */
#include "VxGLState.h"

#include "base/Director.h"

#include <irrlicht/irrlicht.h>

#include <dlfcn.h>

namespace {

// Stands in where there is no GL state to change, so VxGLState can run the same sequence on any
// driver without testing which one is active.
class NoGLCalls : public VxGLCalls
{
public:
    void disableVertexAttribArray(unsigned) override {}
    void enable(unsigned) override {}
    void disable(unsigned) override {}
    void depthFunc(unsigned) override {}
    void depthMask(bool) override {}
    void frontFace(unsigned) override {}
    void blendFunc(unsigned, unsigned) override {}
    void useProgram(unsigned) override {}
    void bindVertexArray(unsigned) override {}
    void bindTexture(unsigned, unsigned) override {}
};

// Entry points looked up in the GL library already in the process (the OpenGL driver loaded
// it): the GL 1.x ones by symbol, the later ones through glXGetProcAddressARB as well.
class ProcessGLCalls : public VxGLCalls
{
public:
    // Fills the pointers and reports whether the required ones were found. The other methods call
    // them unchecked, so an object whose load returned false must not be used; createProcess
    // discards it.
    bool load()
    {
        using GetProc = void* (*)(const unsigned char*);
        // A null getProc, as when no GLX library is loaded, is allowed: find then relies on dlsym
        // alone.
        auto getProc = reinterpret_cast<GetProc>(dlsym(RTLD_DEFAULT, "glXGetProcAddressARB"));
        auto find = [&](const char* name) -> void* {
            void* fn = getProc ? getProc(reinterpret_cast<const unsigned char*>(name)) : nullptr;
            return fn ? fn : dlsym(RTLD_DEFAULT, name);
        };
        m_enable = reinterpret_cast<void (*)(unsigned)>(find("glEnable"));
        m_disable = reinterpret_cast<void (*)(unsigned)>(find("glDisable"));
        m_depthFunc = reinterpret_cast<void (*)(unsigned)>(find("glDepthFunc"));
        m_depthMask = reinterpret_cast<void (*)(unsigned char)>(find("glDepthMask"));
        m_frontFace = reinterpret_cast<void (*)(unsigned)>(find("glFrontFace"));
        m_blendFunc = reinterpret_cast<void (*)(unsigned, unsigned)>(find("glBlendFunc"));
        m_bindTexture = reinterpret_cast<void (*)(unsigned, unsigned)>(find("glBindTexture"));
        m_disableAttrib = reinterpret_cast<void (*)(unsigned)>(find("glDisableVertexAttribArray"));
        m_useProgram = reinterpret_cast<void (*)(unsigned)>(find("glUseProgram"));
        m_bindVertexArray = reinterpret_cast<void (*)(unsigned)>(find("glBindVertexArray"));
        // m_bindVertexArray is left out of the test because bindVertexArray checks it on each
        // call; without it the other nine still suffice.
        return m_enable && m_disable && m_depthFunc && m_depthMask && m_frontFace && m_blendFunc && m_bindTexture &&
               m_disableAttrib && m_useProgram;
    }

    void disableVertexAttribArray(unsigned index) override { m_disableAttrib(index); }
    void enable(unsigned cap) override { m_enable(cap); }
    void disable(unsigned cap) override { m_disable(cap); }
    void depthFunc(unsigned func) override { m_depthFunc(func); }
    void depthMask(bool on) override { m_depthMask(on ? 1 : 0); }
    void frontFace(unsigned mode) override { m_frontFace(mode); }
    void blendFunc(unsigned src, unsigned dst) override { m_blendFunc(src, dst); }
    void useProgram(unsigned program) override { m_useProgram(program); }
    void bindVertexArray(unsigned array) override
    {
        if (m_bindVertexArray)
            m_bindVertexArray(array);
    }
    void bindTexture(unsigned target, unsigned texture) override { m_bindTexture(target, texture); }

private:
    void (*m_enable)(unsigned) = nullptr;
    void (*m_disable)(unsigned) = nullptr;
    void (*m_depthFunc)(unsigned) = nullptr;
    void (*m_depthMask)(unsigned char) = nullptr;
    void (*m_frontFace)(unsigned) = nullptr;
    void (*m_blendFunc)(unsigned, unsigned) = nullptr;
    void (*m_bindTexture)(unsigned, unsigned) = nullptr;
    void (*m_disableAttrib)(unsigned) = nullptr;
    void (*m_useProgram)(unsigned) = nullptr;
    void (*m_bindVertexArray)(unsigned) = nullptr;
};

// Irrlicht remembers the material it set last and skips whatever a new material leaves
// unchanged. After raw GL calls that memory is wrong, so this makes it forget:
//  - a material without textures unbinds every texture unit in Irrlicht's own bookkeeping
//    (the next textured material binds its textures again);
//  - a 2D draw switches the driver to its 2D mode; coming back to 3D makes it set every
//    render state again;
//  - one degenerate triangle in the 2D renderer's own material then applies that state now,
//    so GL holds what the 2D side expects when the pass returns (depth test off, depth
//    writes off, no culling).
class IrrlichtStateCache : public Vx2DStateCache
{
public:
    // The driver and director are borrowed, and the OpenGL flag is fixed here, so the cache must
    // be rebuilt if the driver changes.
    IrrlichtStateCache(irr::video::IVideoDriver* driver, bool openGL, e2d::Director* director)
        : m_driver(driver), m_openGL(openGL), m_director(director)
    {}

    void forgetAttributesAndProgram() override {}
    void toggleDirectorDepthTest() override
    {
        if (!m_director)
            return;
        m_director->setDepthTest(true);
        m_director->setDepthTest(false);
    }
    void resetBlendState() override {}
    void resynchronise() override
    {
        if (!m_driver || !m_openGL)
            return;
        using namespace irr;
        video::SMaterial plain;
        plain.Lighting = false;
        plain.ZWriteEnable = false;
        plain.ZBuffer = video::ECFN_NEVER;
        plain.BackfaceCulling = false;
        plain.FrontfaceCulling = false;
        plain.FogEnable = false;
        plain.MaterialType = video::EMT_SOLID;
        m_driver->setMaterial(plain);
        // Start and end are the same point and the colour has alpha 0, so the call serves the mode
        // switch and not the picture.
        m_driver->draw2DLine(core::position2di(0, 0), core::position2di(0, 0), video::SColor(0, 0, 0, 0));
        // Copied by value because getTransform returns references into the driver, which would
        // follow any change made by the draws below.
        const core::matrix4 saved[3] = {m_driver->getTransform(video::ETS_WORLD),
                                        m_driver->getTransform(video::ETS_VIEW),
                                        m_driver->getTransform(video::ETS_PROJECTION)};
        // All three corners lie at the origin, so the triangle has zero area and covers no pixel
        // whatever the transforms are.
        const video::S3DVertex v[3] = {
            video::S3DVertex(0, 0, 0, 0, 0, 1, video::SColor(0, 0, 0, 0), 0, 0),
            video::S3DVertex(0, 0, 0, 0, 0, 1, video::SColor(0, 0, 0, 0), 0, 0),
            video::S3DVertex(0, 0, 0, 0, 0, 1, video::SColor(0, 0, 0, 0), 0, 0),
        };
        const u16 idx[3] = {0, 1, 2};
        m_driver->setMaterial(plain);
        m_driver->drawVertexPrimitiveList(v, 3, idx, 1, video::EVT_STANDARD, scene::EPT_TRIANGLES,
                                          video::EIT_16BIT);
        // Put back last, so a caller that set its camera before the resynchronisation still has
        // it.
        m_driver->setTransform(video::ETS_WORLD, saved[0]);
        m_driver->setTransform(video::ETS_VIEW, saved[1]);
        m_driver->setTransform(video::ETS_PROJECTION, saved[2]);
    }

private:
    irr::video::IVideoDriver* m_driver;
    bool m_openGL;
    e2d::Director* m_director;
};

} // namespace

std::unique_ptr<VxGLCalls> VxGLCalls::createProcess()
{
    // dlsym searches what the process has loaded, so call this once the OpenGL driver exists;
    // otherwise the lookups can fail and the result is null.
    auto gl = std::make_unique<ProcessGLCalls>();
    if (!gl->load())
        return nullptr;
    return gl;
}

std::unique_ptr<VxGLCalls> VxGLCalls::createNone()
{
    return std::make_unique<NoGLCalls>();
}

std::unique_ptr<Vx2DStateCache> Vx2DStateCache::createIrrlicht(irr::video::IVideoDriver* driver, bool openGL,
                                                               e2d::Director* director)
{
    return std::make_unique<IrrlichtStateCache>(driver, openGL, director);
}

void VxGLState::enter3D()
{
    for (unsigned i = 0; i < kAttributeCount; ++i)
        m_gl.disableVertexAttribArray(i);
    m_cache.forgetAttributesAndProgram();
    m_gl.enable(GL_DEPTH_TEST_);
    m_gl.depthFunc(GL_LESS_);
    m_gl.frontFace(GL_CW_);
    m_gl.depthMask(true);
    m_gl.blendFunc(GL_SRC_ALPHA_, GL_ONE_MINUS_SRC_ALPHA_);
    // Must stay last: a raw call placed after it would again change GL without Irrlicht knowing.
    m_cache.resynchronise();
}

void VxGLState::leave3D()
{
    m_gl.disable(GL_CULL_FACE_);
    m_gl.frontFace(GL_CCW_);
    m_gl.depthMask(true);
    m_gl.depthFunc(GL_GEQUAL_);
    m_gl.enable(GL_DEPTH_TEST_);
    // Comes after the raw enable above; in the other order that enable would undo the director's
    // switch to off.
    m_cache.toggleDirectorDepthTest();
    for (unsigned i = 0; i < kAttributeCount; ++i)
        m_gl.disableVertexAttribArray(i);
    // Program 0 and array 0 are GL's names for none, so no 3D shader or vertex layout carries over
    // into the widgets.
    m_gl.useProgram(0);
    m_gl.bindVertexArray(0);
    m_cache.resetBlendState();
    m_gl.bindTexture(GL_TEXTURE_2D_, 0);
    m_cache.resynchronise();
}
