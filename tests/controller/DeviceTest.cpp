// The 3D device behind the GL view: the creation record, the deferred set-up query, driver
// sizing and the window size in design units; the game's vertex layouts; and the GL state the
// 3D pass hands back, read with glGet on Mesa (OpenGL under a display) and checked by drawing
// widgets after it.

#include "ControllerFixture.h"
#include "EngineFixtures.h"

#include "app/VxEngineDevice.h"

#include "VxVertex.h"

#include "base/Scheduler.h"
#include "render/IrrlichtRenderer.h"
#include "render/Sprite.h"
#include "render/Texture.h"

#include <irrlicht/irrlicht.h>

#include <dlfcn.h>

using namespace ctltest;

// GL calls made on each thread. This program defines the entry points through which anything
// that makes, finds or asks a GL context goes (context creation and binding, the entry-point
// lookup, the first queries a driver makes): the dynamic linker binds the 3D library's and the
// game's calls to these definitions, which count and forward to the GL library's own.
namespace {
thread_local int t_glCalls = 0;

template <class Fn>
Fn nextGL(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}
} // namespace

#define VX_COUNTED_GL(ret, name, params, args)                  \
    extern "C" ret name params {                                \
        ++t_glCalls;                                            \
        static const auto real = nextGL<ret(*) params>(#name);  \
        return real args;                                       \
    }
VX_COUNTED_GL(void*, glXGetProcAddress, (const unsigned char* n), (n))
VX_COUNTED_GL(void*, glXGetProcAddressARB, (const unsigned char* n), (n))
VX_COUNTED_GL(int, glXQueryExtension, (void* d, int* e, int* v), (d, e, v))
VX_COUNTED_GL(int, glXQueryVersion, (void* d, int* major, int* minor), (d, major, minor))
VX_COUNTED_GL(void*, glXChooseVisual, (void* d, int screen, int* attributes), (d, screen, attributes))
VX_COUNTED_GL(void*, glXCreateContext, (void* d, void* visual, void* share, int direct), (d, visual, share, direct))
VX_COUNTED_GL(void*, glXCreateNewContext, (void* d, void* config, int type, void* share, int direct),
              (d, config, type, share, direct))
VX_COUNTED_GL(int, glXMakeCurrent, (void* d, unsigned long drawable, void* context), (d, drawable, context))
VX_COUNTED_GL(int, glXMakeContextCurrent, (void* d, unsigned long draw, unsigned long read, void* context),
              (d, draw, read, context))
VX_COUNTED_GL(const unsigned char*, glGetString, (unsigned name), (name))
VX_COUNTED_GL(void, glGetIntegerv, (unsigned name, int* value), (name, value))
#undef VX_COUNTED_GL

// The creation record is made before any GL context exists, so building it asks nothing of
// GL. Fails when the constructor makes a device of its own (`irr::createDeviceEx(m_params)`)
// or looks up GL entry points (`VxGLCalls::createProcess()`); the counter's own check is that
// an OpenGL view opened on the same thread is counted.
TEST_F(ControllerTest, DeviceRecordAsksForDepth24AndStencilAndTouchesNoGL) {
    t_glCalls = 0;
    VxEngineDevice device;
    const irr::SIrrlichtCreationParameters& p = device.getCreationParameters();
    EXPECT_EQ(p.ZBufferBits, 24);
    EXPECT_TRUE(p.Stencilbuffer);
    EXPECT_EQ(p.WindowSize, irr::core::dimension2du(1334, 750));
    EXPECT_EQ(p.Bits, 24); // "fullscreen_bpp"
    EXPECT_FALSE(device.isAttached());
    EXPECT_EQ(device.getDevice(), nullptr);
    // The completion query answers true each time it is asked; nothing else is known yet.
    EXPECT_TRUE(device.queryFeature(VxAppGame::kDeferredSetupFeature));
    EXPECT_FALSE(device.queryFeature(irr::video::EVDF_RENDER_TO_TARGET));
    EXPECT_FALSE(device.queryFeature(-1));
    EXPECT_EQ(t_glCalls, 0) << "the device record made GL calls";

    const std::string why = vxtest::HeadlessFrame::unavailableReason(e2d::GLView::DriverKind::OpenGL);
    if (!why.empty())
        GTEST_SKIP() << "the GL call counter is not checked: " << why;
    openView(e2d::GLView::DriverKind::OpenGL, 64, 64, true);
    EXPECT_GT(t_glCalls, 0) << "an OpenGL view's calls went past the counter";
}

TEST_F(ControllerTest, DeviceTakesTheGLViewsDriverAndSizesFromDesignAndFrame) {
    openView(e2d::GLView::DriverKind::Null, 1920, 1080);
    view->setDesignResolutionSize(1334, 750, e2d::ResolutionPolicy::FixedWidth);
    startGame();
    VxEngineDevice* device = game->getEngineDevice();
    EXPECT_EQ(device->getVideoDriver(), view->getVideoDriver());
    EXPECT_EQ(porting::getDevice(), view->getDevice());
    EXPECT_EQ(device->getRenderSize(), v2u32(1334, 750));
    EXPECT_EQ(device->getScreenSize(), v2u32(1920, 1080));
    // The window in design units is 1334 wide whatever the pixels.
    EXPECT_EQ(porting::getWindowSize(), v2u32(1334, 750));
    // Feature values other than the completion reach Irrlicht's table.
    EXPECT_EQ(device->queryFeature(irr::video::EVDF_RENDER_TO_TARGET),
              view->getVideoDriver()->queryFeature(irr::video::EVDF_RENDER_TO_TARGET));
    EXPECT_TRUE(device->queryFeature(VxAppGame::kDeferredSetupFeature));
    EXPECT_EQ(device->getDeferredSetupCount(), 2); // once by init, once here
    // The log receiver swallows the 3D library's log lines.
    irr::SEvent logEvent;
    logEvent.EventType = irr::EET_LOG_TEXT_EVENT;
    EXPECT_TRUE(view->getDevice()->postEventFromUser(logEvent));
}

TEST(VertexLayouts, ConvertWithThePositionInTheNormalAndDrawOnBurnings) {
    using irrext::VxVertex;
    const irr::video::SColor red(255, 255, 0, 0);
    const VxVertex tri[3] = {VxVertex(-1, -1, 0, red, 0, 0), VxVertex(0, 1, 0, red, 0, 1), VxVertex(1, -1, 0, red, 1, 0)};
    const irr::video::S3DVertex v = irrext::toIrr(tri[1]);
    EXPECT_EQ(v.Normal, v.Pos);
    EXPECT_EQ(v.Color, red);
    irrext::VxVertexTangents t;
    t.Pos = irr::core::vector3df(1, 2, 3);
    t.Tangent = irr::core::vector3df(4, 5, 6);
    EXPECT_EQ(irrext::toIrr(t).Normal, t.Pos);
    EXPECT_EQ(irrext::toIrr(t).Tangent, t.Tangent);

    vxtest::HeadlessFrame frame;
    ASSERT_TRUE(frame.open(e2d::GLView::DriverKind::Burnings, 64, 64));
    irr::video::IVideoDriver* driver = frame.view().getVideoDriver();
    frame.view().beginFrame();
    driver->setRenderTarget(frame.view().getFrameTarget(), true, true, irr::video::SColor(255, 0, 0, 0));
    irr::video::SMaterial m;
    m.Lighting = false;
    m.BackfaceCulling = false;
    driver->setMaterial(m);
    driver->setTransform(irr::video::ETS_WORLD, irr::core::IdentityMatrix);
    driver->setTransform(irr::video::ETS_VIEW, irr::core::IdentityMatrix);
    driver->setTransform(irr::video::ETS_PROJECTION, irr::core::IdentityMatrix);
    std::vector<irr::video::S3DVertex> scratch;
    const irr::u16 idx[3] = {0, 1, 2};
    EXPECT_FALSE(irrext::drawVxVertexPrimitiveList(driver, tri, 3, idx, 1, irr::scene::EPT_QUADS, scratch));
    EXPECT_FALSE(irrext::drawVxVertexPrimitiveList(driver, tri, 3, idx, 0, irr::scene::EPT_TRIANGLES, scratch));
    EXPECT_TRUE(irrext::drawVxVertexPrimitiveList(driver, tri, 3, idx, 1, irr::scene::EPT_TRIANGLES, scratch));
    frame.view().endFrame();
    e2d::Image image;
    ASSERT_TRUE(frame.view().readFramePixels(image));
    EXPECT_TRUE(vxtest::colourNear(image.getPixel(32, 40), e2d::Color4B(255, 0, 0, 255), 8));
    EXPECT_TRUE(vxtest::colourNear(image.getPixel(2, 2), e2d::Color4B(0, 0, 0, 255), 8));
}

namespace {

// glGet entry points of the GL library the OpenGL driver loaded.
struct GLQuery {
    using GetProc = void* (*)(const unsigned char*);
    void* find(const char* name) {
        auto getProc = reinterpret_cast<GetProc>(dlsym(RTLD_DEFAULT, "glXGetProcAddressARB"));
        void* fn = getProc ? getProc(reinterpret_cast<const unsigned char*>(name)) : nullptr;
        return fn ? fn : dlsym(RTLD_DEFAULT, name);
    }
    int integer(unsigned pname) {
        auto fn = reinterpret_cast<void (*)(unsigned, int*)>(find("glGetIntegerv"));
        int v = -1;
        fn(pname, &v);
        return v;
    }
    bool enabled(unsigned cap) { return reinterpret_cast<unsigned char (*)(unsigned)>(find("glIsEnabled"))(cap) != 0; }
    int attribEnabled(unsigned index) {
        auto fn = reinterpret_cast<void (*)(unsigned, unsigned, int*)>(find("glGetVertexAttribiv"));
        int v = -1;
        fn(index, 0x8622 /* GL_VERTEX_ATTRIB_ARRAY_ENABLED */, &v);
        return v;
    }
};

} // namespace

class GLStateOnMesa : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        const std::string why = vxtest::HeadlessFrame::unavailableReason(e2d::GLView::DriverKind::OpenGL);
        if (!why.empty())
            GTEST_SKIP() << why;
        openView(e2d::GLView::DriverKind::OpenGL, 320, 180, true);
        view->setFrameCapture(true);
        irr = std::make_unique<e2d::IrrlichtRenderer>(*view);
        director->setRenderer(irr.get());
        gl = VxGLCalls::createProcess();
        ASSERT_TRUE(gl);
        cache = Vx2DStateCache::createIrrlicht(view->getVideoDriver(), true, director);
        state = std::make_unique<VxGLState>(*gl, *cache);
    }
    void TearDown() override {
        director->setRenderer(&renderer);
        irr.reset();
        ControllerTest::TearDown();
    }

    // A 3D pass the way the controller makes one: enter, a textured triangle through Irrlicht
    // with culling and depth writes as the world draws, leave.
    void threeDPass(irr::video::ITexture* texture) {
        state->enter3D();
        irr::video::IVideoDriver* driver = view->getVideoDriver();
        irr::video::SMaterial m;
        m.Lighting = false;
        m.setTexture(0, texture);
        driver->setMaterial(m);
        driver->setTransform(irr::video::ETS_WORLD, irr::core::IdentityMatrix);
        driver->setTransform(irr::video::ETS_VIEW, irr::core::IdentityMatrix);
        driver->setTransform(irr::video::ETS_PROJECTION, irr::core::IdentityMatrix);
        const irr::video::S3DVertex v[3] = {
            irr::video::S3DVertex(-1, -1, 0.5f, 0, 0, -1, irr::video::SColor(255, 255, 255, 255), 0, 1),
            irr::video::S3DVertex(-1, -0.5f, 0.5f, 0, 0, -1, irr::video::SColor(255, 255, 255, 255), 0, 0),
            irr::video::S3DVertex(-0.5f, -1, 0.5f, 0, 0, -1, irr::video::SColor(255, 255, 255, 255), 1, 1)};
        const irr::u16 idx[3] = {0, 1, 2};
        driver->drawVertexPrimitiveList(v, 3, idx, 1, irr::video::EVT_STANDARD, irr::scene::EPT_TRIANGLES,
                                        irr::video::EIT_16BIT);
        state->leave3D();
    }

    std::unique_ptr<e2d::IrrlichtRenderer> irr;
    std::unique_ptr<VxGLCalls> gl;
    std::unique_ptr<Vx2DStateCache> cache;
    std::unique_ptr<VxGLState> state;
};

TEST_F(GLStateOnMesa, LeavingHandsBackTheStateThe2DRendererExpects) {
    director->runWithScene(e2d::Scene::create());
    int target = 0;
    GLQuery q;
    bool checked = false;
    director->getScheduler()->scheduleUpdate(
        [&](float) {
            threeDPass(nullptr);
            EXPECT_EQ(q.integer(0x8B8D /* GL_CURRENT_PROGRAM */), 0);
            EXPECT_EQ(q.integer(0x85B5 /* GL_VERTEX_ARRAY_BINDING */), 0);
            EXPECT_EQ(q.integer(0x8069 /* GL_TEXTURE_BINDING_2D */), 0);
            EXPECT_EQ(q.integer(0x0B46 /* GL_FRONT_FACE */), 0x0901 /* GL_CCW */);
            EXPECT_FALSE(q.enabled(0x0B44 /* GL_CULL_FACE */));
            EXPECT_FALSE(q.enabled(0x0B71 /* GL_DEPTH_TEST */));
            for (unsigned i = 0; i < 16; ++i)
                EXPECT_EQ(q.attribEnabled(i), 0) << i;
            checked = true;
        },
        &target, 0, false);
    director->advance(1.f / 30);
    director->getScheduler()->unscheduleUpdate(&target);
    EXPECT_TRUE(checked);
}

TEST_F(GLStateOnMesa, WidgetsDrawnAfterThe3DPassKeepTheirTextureAndShow) {
    // Two green sprites: one before and one after the custom command (global z -1 and 1) in
    // the 2D render pass. The update draws a red triangle in its 3D pass; the custom command
    // enters and leaves the 3D state without drawing, so Irrlicht's memory of the sprites'
    // material would be stale without the resynchronisation.
    auto green = e2d::Texture::create();
    const unsigned char g[4] = {0, 255, 0, 255};
    green->initWithData(g, 4, e2d::Texture::PixelFormat::RGBA8888, 1, 1);
    auto red = e2d::Texture::create();
    const unsigned char r[4] = {255, 0, 0, 255};
    red->initWithData(r, 4, e2d::Texture::PixelFormat::RGBA8888, 1, 1);
    auto scene = e2d::Scene::create();
    for (float x : {467.f, 867.f}) {
        auto sprite = e2d::Sprite::createWithTexture(green);
        sprite->setScale(100);
        sprite->setPosition(e2d::Vec2(x, 375));
        sprite->setGlobalZOrder(x < 667 ? -1.f : 1.f);
        scene->addChild(sprite);
    }
    director->runWithScene(scene);
    director->setClearColor(e2d::Color4F(0, 0, 1, 1));

    int target = 0;
    director->getScheduler()->scheduleUpdate(
        [&](float) {
            threeDPass(red->getDeviceTexture());
            director->getRenderer()->addCustomCommand(0.f, [&] {
                state->enter3D();
                state->leave3D();
            });
        },
        &target, 0, false);
    director->advance(1.f / 30);
    director->advance(1.f / 30);
    director->getScheduler()->unscheduleUpdate(&target);
    e2d::Image frame;
    ASSERT_TRUE(view->readFramePixels(frame));
    frame.saveToFile(dir.file("after-3d.png"));
    if (const char* keep = std::getenv("VX_KEEP_PNG"))
        frame.saveToFile(std::string(keep) + "/after-3d.png");
    // Both sprites, the 3D triangle at the bottom left, the clear colour elsewhere.
    EXPECT_TRUE(vxtest::colourNear(frame.getPixel(112, 90), e2d::Color4B(0, 255, 0, 255), 10));
    EXPECT_TRUE(vxtest::colourNear(frame.getPixel(208, 90), e2d::Color4B(0, 255, 0, 255), 10));
    EXPECT_TRUE(vxtest::colourNear(frame.getPixel(10, 175), e2d::Color4B(255, 0, 0, 255), 10));
    EXPECT_TRUE(vxtest::colourNear(frame.getPixel(300, 10), e2d::Color4B(0, 0, 255, 255), 10));
}
