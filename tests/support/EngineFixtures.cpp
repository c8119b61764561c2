/*
 * Opens a view and renderer for one driver, draws node trees with them and reads frames back
 * through an image file. open() must have succeeded before draw() or saved(), which use the view
 * and renderer without a null check.
 */
#include "EngineFixtures.h"

namespace vxtest {

namespace {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Compilers without the macros above are asked through __has_feature. The test is nested because a
// preprocessor lacking it could not parse the call in the same condition.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif
} // namespace

std::string HeadlessFrame::unavailableReason(e2d::GLView::DriverKind driver) {
    if (driver != e2d::GLView::DriverKind::OpenGL) return "";
    const char* display = std::getenv("DISPLAY");
    if (!(display && *display)) return "no display for an OpenGL window";
    // Its own allocations and threads would be reported as ours.
    if (kSanitized) return "the system GL library is not instrumented";
    return "";
}

bool HeadlessFrame::open(e2d::GLView::DriverKind driver, int frameWidth, int frameHeight,
                         bool window) {
    close();
    e2d::GLView::Options o;
    o.driver = driver;
    o.frameWidth = frameWidth;
    o.frameHeight = frameHeight;
    o.window = window;
    view_ = e2d::GLView::create(o);
    if (!view_) return false;
    view_->setFrameCapture(true);
    renderer_ = std::make_unique<e2d::IrrlichtRenderer>(*view_);
    return true;
}

void HeadlessFrame::close() {
    // The renderer was built on a reference to the view, so it goes first.
    renderer_.reset();
    view_.reset();
}

void HeadlessFrame::draw(e2d::Node& root, const e2d::Color4F& clear) {
    renderer_->beginFrame();
    renderer_->clear(clear);
    root.visit(*renderer_, e2d::AffineTransform::identity());
    renderer_->endFrame();
}

e2d::Image HeadlessFrame::saved(const std::string& path) {
    e2d::Image image;
    if (view_->saveFrameToFile(path)) image.initWithImageFile(path);
    return image;
}

int countPixels(const e2d::Image& image, const e2d::Rect& box,
                const std::function<bool(const e2d::Color4B&)>& match) {
    int n = 0;
    // The upper edges are left out and fractions are cut off: a box from x 2 to 5 covers columns
    // 2, 3 and 4.
    for (int y = static_cast<int>(box.getMinY()); y < static_cast<int>(box.getMaxY()); ++y)
        for (int x = static_cast<int>(box.getMinX()); x < static_cast<int>(box.getMaxX()); ++x)
            if (match(pixelFromBottom(image, x, y))) ++n;
    return n;
}

} // namespace vxtest
