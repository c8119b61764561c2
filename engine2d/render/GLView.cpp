/*
 * Creates one Irrlicht device, brackets each frame drawn through its driver and reads frames back
 * as pixels. create picks the device and, headless with Burnings, adds the texture that stands in
 * for the screen; drawing then goes between beginFrame and endFrame, which inScene_ keeps paired.
 * A size change runs one chain: frame size and design width give the design size, updateScale
 * derives the pixel scale, and pushToDirector passes the result on. Context attributes count only
 * when set before create.
 */
#include "render/GLView.h"

#include "DrawCalls.h"

#include "base/Director.h"
#include "render/Image.h"
#include "render/Texture.h"
#include "services/Log.h"

#include <irrlicht/irrlicht.h>

#include <cstdlib>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace e2d {

// Example: a 2048 x 1536 frame with design width 1334 gives 1334 x 1000.5. The guard also keeps
// the division away from a zero frame width.
Size GLView::fixedWidthDesignSize(const Size& frame, float designWidth) {
    if (frame.width <= 0.f || frame.height <= 0.f || designWidth <= 0.f) return Size();
    return Size(designWidth, designWidth * frame.height / frame.width);
}

namespace {

// Shared by the whole process and read by makeDevice alone, so a change does not reach a device
// that already exists.
GLView::GLContextAttrs g_contextAttrs;

// The console device writes terminal control sequences (reset, hide cursor) to standard output
// when it starts and ends; the frames never go to the terminal, so neither should those.
class QuietStdout {
public:
    // Points descriptor 1 at /dev/null for the object's lifetime. This holds for the whole
    // process: what other threads print meanwhile is lost too.
    explicit QuietStdout(bool on) {
        if (!on) return;
        // Text buffered earlier must reach the real output before the switch.
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        // On failure standard output is still the original one; saved_ = -1 tells the destructor
        // to restore nothing.
        if (saved_ < 0 || null < 0 || dup2(null, STDOUT_FILENO) < 0) {
            if (null >= 0) close(null);
            if (saved_ >= 0) close(saved_);
            saved_ = -1;
            return;
        }
        close(null);
    }
    ~QuietStdout() {
        if (saved_ < 0) return;
        // Sends what the device left in the buffer to /dev/null; flushed after the dup2 it would
        // reach the terminal.
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int saved_ = -1;
};

irr::IrrlichtDevice* makeDevice(irr::video::E_DRIVER_TYPE driver, irr::E_DEVICE_TYPE type,
                                int width, int height, bool vsync) {
    irr::SIrrlichtCreationParameters p;
    p.DriverType = driver;
    p.DeviceType = type;
    p.WindowSize = irr::core::dimension2du(static_cast<irr::u32>(width), static_cast<irr::u32>(height));
    p.Bits = 32;
    const GLView::GLContextAttrs attrs = GLView::getGLContextAttrs();
    p.ZBufferBits = static_cast<irr::u8>(attrs.depthBits);
    p.Fullscreen = false;
    p.Stencilbuffer = attrs.stencilBits > 0;
    p.Vsync = vsync;
    p.WithAlphaChannel = false;
    p.Doublebuffer = true;
    p.LoggingLevel = irr::ELL_ERROR;
    // Lives until the device has been created, since the return expression is evaluated before
    // locals are destroyed.
    QuietStdout quiet(type == irr::EIDT_CONSOLE);
    return irr::createDeviceEx(p);
}

} // namespace

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) { g_contextAttrs = attrs; }

GLView::GLContextAttrs GLView::getGLContextAttrs() { return g_contextAttrs; }

// Only Auto falls back to another driver; an explicit OpenGL request that fails gives null.
std::unique_ptr<GLView> GLView::create(const Options& options) {
    if (options.frameWidth <= 0 || options.frameHeight <= 0) {
        engineLog("glview: frame %dx%d refused", options.frameWidth, options.frameHeight);
        return nullptr;
    }
    std::unique_ptr<GLView> view(new GLView());
    DriverKind kind = options.driver;
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as none.
    const bool haveDisplay = display && *display;
    if (kind == DriverKind::Auto) kind = options.window && haveDisplay ? DriverKind::OpenGL
                                                                        : DriverKind::Burnings;

    if (kind == DriverKind::OpenGL) {
        view->device_ = makeDevice(irr::video::EDT_OPENGL, irr::EIDT_X11, options.frameWidth,
                                   options.frameHeight, options.vsync);
        if (view->device_) {
            view->headless_ = false;
        } else if (options.driver == DriverKind::Auto) {
            engineLog("glview: no OpenGL window, drawing headless with Burnings");
            kind = DriverKind::Burnings;
        }
    }
    // Not an else of the OpenGL branch: a failed Auto attempt has just changed kind and must come
    // through here.
    if (kind == DriverKind::Burnings) {
        view->device_ = makeDevice(irr::video::EDT_BURNINGSVIDEO, irr::EIDT_CONSOLE,
                                   options.frameWidth, options.frameHeight, false);
        view->headless_ = true;
    } else if (kind == DriverKind::Null) {
        view->device_ = makeDevice(irr::video::EDT_NULL, irr::EIDT_CONSOLE, options.frameWidth,
                                   options.frameHeight, false);
        view->headless_ = true;
    }
    if (!view->device_) {
        engineLog("glview: cannot create the device");
        return nullptr;
    }
    view->kind_ = kind;
    view->driver_ = view->device_->getVideoDriver();
    if (!view->driver_) {
        engineLog("glview: the device has no video driver");
        return nullptr; // the view's destructor drops the device
    }
    if (!view->headless_) view->device_->setWindowCaption(std::wstring(options.title.begin(), options.title.end()).c_str());
    view->frameSize_ = Size(static_cast<float>(options.frameWidth), static_cast<float>(options.frameHeight));
    if (view->headless_ && kind == DriverKind::Burnings) {
        view->frameTarget_ = view->driver_->addRenderTargetTexture(
            irr::core::dimension2du(options.frameWidth, options.frameHeight), "e2d-frame",
            irr::video::ECF_A8R8G8B8);
        if (!view->frameTarget_) {
            engineLog("glview: Burnings gave no frame target");
            return nullptr; // the view's destructor drops the device
        }
    }
    // The order matters: the scale is derived from both the frame size and the design size.
    view->designSize_ = fixedWidthDesignSize(view->frameSize_, view->designWidth_);
    view->updateScale();
    // Done once nothing can fail any more, so a create that gives null leaves another view's
    // binding alone.
    Texture::bindVideoDriver(view->driver_);
    return view;
}

// Lets go of the director and the textures before the device, which takes the driver with it. Both
// are cleared only if they still refer to this view, so a view that has replaced it keeps its
// place. An attached director must outlive the view, as it is called here.
GLView::~GLView() {
    if (director_ && director_->getOpenGLView() == this) director_->setOpenGLView(nullptr);
    if (Texture::boundVideoDriver() == driver_) Texture::bindVideoDriver(nullptr);
    if (device_) {
        QuietStdout quiet(headless_);
        device_->closeDevice();
        device_->drop();
    }
}

// A 667 x 375 frame with a 1334 x 750 design gives 0.5 on both axes. The fallback of 1 keeps
// framePixelToGL from dividing by zero.
void GLView::updateScale() {
    if (designSize_.width > 0.f && designSize_.height > 0.f) {
        scaleX_ = frameSize_.width / designSize_.width;
        scaleY_ = frameSize_.height / designSize_.height;
    } else {
        scaleX_ = scaleY_ = 1.f;
    }
}

void GLView::setFrameSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    frameSize_ = Size(static_cast<float>(width), static_cast<float>(height));
    if (driver_) {
        irr::core::dimension2du dim(static_cast<irr::u32>(width), static_cast<irr::u32>(height));
        if (frameTarget_) {
            // A render target has a fixed size, so it is replaced. Pointers from getFrameTarget
            // must be fetched again, and the new target is first drawn into after the next
            // beginFrame.
            driver_->removeTexture(frameTarget_);
            frameTarget_ = driver_->addRenderTargetTexture(dim, "e2d-frame", irr::video::ECF_A8R8G8B8);
        }
        driver_->OnResize(dim);
    }
    designSize_ = fixedWidthDesignSize(frameSize_, designWidth_);
    updateScale();
    pushToDirector();
}

// Asking for 1000 x 600 on a 2000 x 1000 frame gives a design of 1000 x 500. A width of zero or
// less changes nothing.
void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    (void)height; // the fixed-width policy derives the height from the frame
    (void)policy;
    if (width <= 0.f) return;
    designWidth_ = width;
    designSize_ = fixedWidthDesignSize(frameSize_, designWidth_);
    updateScale();
    pushToDirector();
}

Rect GLView::pointsToPixels(const Rect& r) const {
    return Rect(r.origin.x * scaleX_, r.origin.y * scaleY_, r.size.width * scaleX_,
                r.size.height * scaleY_);
}

// Flips y before scaling: with a 667 x 375 frame at scale 0.5, pixel (100, 75) becomes (200, (375
// - 75) / 0.5) = (200, 600).
Vec2 GLView::framePixelToGL(const Vec2& pixel) const {
    return Vec2(pixel.x / scaleX_, (frameSize_.height - pixel.y) / scaleY_);
}

void GLView::attachToDirector(Director* director) {
    director_ = director;
    pushToDirector();
}

void GLView::pushToDirector() {
    if (!director_) return;
    director_->setOpenGLView(this);
    director_->setWinSize(designSize_);
    director_->setVisibleRect(Rect(getVisibleOrigin(), getVisibleSize()));
}

void GLView::beginFrame() {
    if (!driver_ || inScene_) return;
    // Neither this nor setRenderTarget clears colour or depth; that is left to whatever draws the
    // frame.
    driver_->beginScene(false, false);
    inScene_ = true;
    if (frameTarget_) driver_->setRenderTarget(frameTarget_, false, false);
}

void GLView::endFrame() {
    if (!driver_ || !inScene_) return;
    inScene_ = false;
    // Counted before the copy below, so capturedFrame_ gets the number readFramePixels compares
    // with until the next frame ends.
    ++framesEnded_;
    irrext::endDrawCallFrame();
    if (!headless_) {
        if (capture_ || captureNext_) {
            if (!captured_) captured_ = std::make_unique<Image>();
            // A failed grab keeps the older number, and readFramePixels then refuses the stale
            // picture. The grab must come before endScene swaps the buffers.
            if (grabWindow(*captured_)) capturedFrame_ = framesEnded_;
        }
        driver_->endScene();
    }
    // The request covers one frame, whether or not the copy worked.
    captureNext_ = false;
    // Headless (console device): no endScene, the frame stays in the frame target.
}

bool GLView::pollEvents() { return device_ && device_->run(); }

bool GLView::readFramePixels(Image& out) const {
    if (!driver_) return false;
    using namespace irr;
    if (frameTarget_) {
        const u32* px = static_cast<const u32*>(frameTarget_->lock(video::ETLM_READ_ONLY));
        if (!px) return false;
        // The pitch is in bytes and a row may be longer than the picture, so rows are stepped by
        // it and not by w.
        const u32 pitch = frameTarget_->getPitch() / 4;
        const int w = static_cast<int>(frameSize_.width), h = static_cast<int>(frameSize_.height);
        out.initWithColor(w, h, Color4B(0, 0, 0, 0));
        // A frame is opaque, as on a screen: what blending wrote into the target's alpha is
        // not part of the picture.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Each word is 0xAARRGGBB: 0x80FF4000 becomes red 255, green 64, blue 0, with
                // alpha set to 255.
                u32 c = px[static_cast<size_t>(y) * pitch + x];
                out.setPixel(x, y, Color4B((c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff, 255));
            }
        frameTarget_->unlock();
        return true;
    }
    if (inScene_) return grabWindow(out);
    if (!captured_ || capturedFrame_ != framesEnded_) return false;
    out = *captured_;
    return true;
}

bool GLView::grabWindow(Image& out) const {
    // The driver's own screenshot reads the front buffer, which holds nothing for a window that
    // is not mapped or is composited (Xvfb); the back buffer, read before the swap, always holds
    // the frame. The GL entry points come from the GL library the driver already loaded.
    using ReadBufferFn = void (*)(unsigned);
    using ReadPixelsFn = void (*)(int, int, int, int, unsigned, unsigned, void*);
    // Looked up once for the process and the result kept, even a null one, so the GL library must
    // be loaded before the first call.
    static auto readBuffer = reinterpret_cast<ReadBufferFn>(dlsym(RTLD_DEFAULT, "glReadBuffer"));
    static auto readPixels = reinterpret_cast<ReadPixelsFn>(dlsym(RTLD_DEFAULT, "glReadPixels"));
    if (!readBuffer || !readPixels) return false;
    constexpr unsigned GL_BACK_ = 0x0405, GL_RGBA_ = 0x1908, GL_UNSIGNED_BYTE_ = 0x1401;
    const int w = static_cast<int>(frameSize_.width), h = static_cast<int>(frameSize_.height);
    // Every pixel is read over, so a picture of the right size is only resized, not filled.
    if (out.getWidth() != w || out.getHeight() != h) {
        if (!out.initWithColor(w, h, Color4B(0, 0, 0, 0))) return false;
    }
    readBuffer(GL_BACK_);
    // Rows of four-byte pixels are multiples of 4, so GL's default pack alignment adds no padding
    // and the data fits the image exactly.
    readPixels(0, 0, w, h, GL_RGBA_, GL_UNSIGNED_BYTE_, out.getData().data());
    out.flipVertically(); // GL rows start at the bottom
    // Makes each pixel opaque, as the frame target path does.
    for (size_t i = 3; i < out.getData().size(); i += 4) out.getData()[i] = 255;
    return true;
}

bool GLView::saveFrameToFile(const std::string& fullPath) const {
    Image image;
    return readFramePixels(image) && image.saveToFile(fullPath);
}

} // namespace e2d
