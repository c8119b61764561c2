#pragma once
// Shared set-ups for the 2D engine tests.
//
// DirectorFixture: the director in a fresh state on a manual clock with a running scene, and back
// again afterwards, so tests in one process do not see each other's nodes, timers or listeners.
//
// HeadlessFrame: a GL view (Burnings on the console device by default, or OpenGL in a window)
// with an Irrlicht renderer; draws one frame of a node tree and gives the frame back as an image
// read from the PNG it was saved as. Pixel helpers count from the bottom left, like GL points.
//
// recordDraws: one frame of a node tree through the NullRenderer, for checking quads.

#include "base/Color.h"
#include "base/Director.h"
#include "base/Geometry.h"
#include "base/Node.h"
#include "render/GLView.h"
#include "render/Image.h"
#include "render/IrrlichtRenderer.h"
#include "render/NullRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vxtest {

class DirectorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        director = e2d::Director::getInstance();
        director->reset();
        clock = std::make_shared<e2d::ManualClock>();
        director->setClock(clock);
        scene = e2d::Scene::create();
        director->runWithScene(scene);
    }
    void TearDown() override { director->reset(); }

    // Runs `count` frames of `dt` seconds each.
    void frames(int count, float dt = 1.f / 30.f) {
        for (int i = 0; i < count; ++i) director->advance(dt);
    }

    e2d::Director* director = nullptr;
    std::shared_ptr<e2d::ManualClock> clock;
    std::shared_ptr<e2d::Scene> scene;
};

class HeadlessFrame {
public:
    // Why frames on `driver` cannot be made here ("" when they can): OpenGL needs a display,
    // and is left out of sanitizer builds (the system GL library is not instrumented).
    static std::string unavailableReason(e2d::GLView::DriverKind driver);

    // Makes the view (with frame capture, which only a window needs) and its renderer. False
    // (logged by the view) when the device could not be made.
    bool open(e2d::GLView::DriverKind driver, int frameWidth, int frameHeight,
              bool window = false);
    void close();

    e2d::GLView& view() { return *view_; }
    e2d::IrrlichtRenderer& renderer() { return *renderer_; }

    // One frame: clear to `clear`, visit `root`, flush.
    void draw(e2d::Node& root, const e2d::Color4F& clear);
    // The frame saved as a PNG at `path` and decoded again; empty when either step fails.
    e2d::Image saved(const std::string& path);

private:
    std::unique_ptr<e2d::GLView> view_;
    std::unique_ptr<e2d::IrrlichtRenderer> renderer_;
};

// A test run once per driver (DriverFrameTest::kDrivers: Burnings, and OpenGL in a window
// when a display exists), with a HeadlessFrame of the size given to the constructor. SetUp
// skips the test where the driver is not available; a subclass's SetUp calls it first and
// returns when IsSkipped() or HasFatalFailure().
class DriverFrameTest : public ::testing::TestWithParam<e2d::GLView::DriverKind> {
protected:
    explicit DriverFrameTest(int frameWidth = 400, int frameHeight = 300)
        : frameWidth_(frameWidth), frameHeight_(frameHeight) {}
    void SetUp() override {
        const std::string why = HeadlessFrame::unavailableReason(GetParam());
        if (!why.empty()) GTEST_SKIP() << why;
        ASSERT_TRUE(headless.open(GetParam(), frameWidth_, frameHeight_,
                                  GetParam() == e2d::GLView::DriverKind::OpenGL));
    }
    void TearDown() override { headless.close(); }
    // "burnings" or "opengl" (for the names of pictures a test keeps).
    std::string driverName() const {
        return GetParam() == e2d::GLView::DriverKind::OpenGL ? "opengl" : "burnings";
    }

    HeadlessFrame headless;

public:
    static inline const auto kDrivers =
        ::testing::Values(e2d::GLView::DriverKind::Burnings, e2d::GLView::DriverKind::OpenGL);
    static std::string testName(const ::testing::TestParamInfo<e2d::GLView::DriverKind>& info) {
        return info.param == e2d::GLView::DriverKind::OpenGL ? "OpenGL" : "Burnings";
    }

private:
    int frameWidth_, frameHeight_;
};

// One frame of `root` alone through a recording renderer: the backend draws it made.
inline std::vector<e2d::NullRenderer::Draw> recordDraws(e2d::Node& root) {
    e2d::NullRenderer r;
    r.beginFrame();
    root.visit(r, e2d::AffineTransform::identity());
    r.endFrame();
    return r.draws();
}

// The pixel at (x, y) counted from the bottom-left corner of the picture.
inline e2d::Color4B pixelFromBottom(const e2d::Image& image, int x, int y) {
    return image.getPixel(x, image.getHeight() - 1 - y);
}

// How many pixels of `box` (picture pixels from the bottom left) satisfy `match`.
int countPixels(const e2d::Image& image, const e2d::Rect& box,
                const std::function<bool(const e2d::Color4B&)>& match);

// Whether two colours match within `tol` per channel (alpha ignored unless asked).
inline ::testing::AssertionResult colourNear(const e2d::Color4B& got, const e2d::Color4B& want,
                                             int tol, bool alpha = false) {
    auto d = [](int a, int b) { return std::abs(a - b); };
    if (d(got.r, want.r) <= tol && d(got.g, want.g) <= tol && d(got.b, want.b) <= tol &&
        (!alpha || d(got.a, want.a) <= tol))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a)
           << ") want (" << int(want.r) << "," << int(want.g) << "," << int(want.b) << ","
           << int(want.a) << ") tol " << tol;
}

} // namespace vxtest
