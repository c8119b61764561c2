#pragma once
// The GL view: owns the one Irrlicht device whose video driver both the 3D world and the 2D
// renderer draw through, and the design resolution the scenes are laid out in.
//
// Drivers: OpenGL on an X11 window when a display exists and a window is asked for; the
// Burnings software driver on the console device when headless; the null driver for logic
// tests. Headless frames are drawn into a render-target texture of the frame size and read
// back from it: the console device's endScene would try to show the frame on the terminal, so
// it is never called there.
//
// Design resolution, fixed-width policy: the design width is kept (1334 by default) and the
// design height follows the frame's aspect ratio, so one point is frame width / design width
// pixels on both axes and the whole design area is visible (origin (0, 0)).
//
// Threads: GL thread only.

#include "base/Geometry.h"

#include <memory>
#include <string>

namespace irr {
class IrrlichtDevice;
namespace video {
class IVideoDriver;
class ITexture;
} // namespace video
} // namespace irr

namespace e2d {

class Director;
class Image;

enum class ResolutionPolicy { FixedWidth };

class GLView {
public:
    enum class DriverKind { Auto, OpenGL, Burnings, Null };

    struct Options {
        DriverKind driver = DriverKind::Auto;
        int frameWidth = 1334;
        int frameHeight = 750;
        // Auto with a window and a display picks OpenGL on X11; otherwise Burnings headless.
        bool window = false;
        std::string title = "Voxelheim";
        bool vsync = false;
    };

    static constexpr float DESIGN_WIDTH = 1334.f;

    // Bits of the GL context's buffers. The application sets them before its GL view is made;
    // the depth and stencil bits go to the device (colour is always 8 bits a channel here).
    struct GLContextAttrs {
        int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
        int depthBits = 16;
        int stencilBits = 0;
    };
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // The design size under the fixed-width policy: `designWidth` wide, as high as the frame's
    // aspect ratio makes it. A frame without area gives a zero size.
    static Size fixedWidthDesignSize(const Size& frame, float designWidth = DESIGN_WIDTH);

    // Creates the device; null (logged) when no driver could be made.
    static std::unique_ptr<GLView> create(const Options& options);
    ~GLView();
    GLView(const GLView&) = delete;
    GLView& operator=(const GLView&) = delete;

    irr::IrrlichtDevice* getDevice() const { return device_; }
    irr::video::IVideoDriver* getVideoDriver() const { return driver_; }
    DriverKind getDriverKind() const { return kind_; }
    bool isHeadless() const { return headless_; }

    // ----- sizes -----
    Size getFrameSize() const { return frameSize_; }
    // Resizes the frame (window resize); the design size follows the policy.
    void setFrameSize(int width, int height);
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    Size getVisibleSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return Vec2(); }
    // Pixels per design point on each axis.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The whole frame in pixels (origin bottom left).
    Rect getViewPortRect() const { return Rect(0, 0, frameSize_.width, frameSize_.height); }
    // A length or rectangle in points as pixels of the frame.
    float pointsToPixels(float points) const { return points * scaleX_; }
    Rect pointsToPixels(const Rect& points) const;
    // A window pixel (origin top left, y down, as input arrives) to GL design points.
    Vec2 framePixelToGL(const Vec2& pixel) const;

    // Sets the director's window size, visible rectangle and view (and keeps them in step
    // with later size changes).
    void attachToDirector(Director* director);

    // ----- frames -----
    // Starts drawing a frame: begins the driver's scene and, headless, directs it into the
    // frame target.
    void beginFrame();
    // Ends it: shows the frame in the window; headless, the frame stays in the frame target.
    void endFrame();
    // Pumps the device's events; false once the window was closed.
    bool pollEvents();
    // The render target headless frames are drawn into (null with a window or the null driver).
    irr::video::ITexture* getFrameTarget() const { return frameTarget_; }
    // With a window, copies each frame before it is shown so readFramePixels can give it (a
    // read-back per frame, for tests that look at every frame). Headless frames need no copy.
    void setFrameCapture(bool on) { capture_ = on; }
    // With a window, copies only the next frame that ends (a screenshot): the read-back costs
    // a frame its fill, the pixel read and a flip, so a run reads back no frame it does not
    // keep. Headless frames need no copy.
    void captureNextFrame() { captureNext_ = true; }
    // The frame's pixels, top row first. Headless, the frame target's (the frame being drawn,
    // or the last one). With a window: while a frame is being drawn, what it holds so far (the
    // back buffer); between frames, the last frame when it was copied (frame capture on, or
    // asked for with captureNextFrame). False otherwise and with the null driver.
    bool readFramePixels(Image& out) const;
    // Writes the last frame as a PNG file.
    bool saveFrameToFile(const std::string& fullPath) const;

private:
    GLView() = default;
    void updateScale();
    bool grabWindow(Image& out) const;
    void pushToDirector();

    irr::IrrlichtDevice* device_ = nullptr;
    irr::video::IVideoDriver* driver_ = nullptr;
    irr::video::ITexture* frameTarget_ = nullptr;
    DriverKind kind_ = DriverKind::Null;
    bool headless_ = true;
    bool inScene_ = false;
    bool capture_ = false;
    bool captureNext_ = false;
    std::unique_ptr<Image> captured_;
    // Frames ended, and the one captured_ holds: an older copy is never handed out.
    unsigned long framesEnded_ = 0;
    unsigned long capturedFrame_ = 0;

    Size frameSize_;
    Size designSize_;
    float designWidth_ = DESIGN_WIDTH;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    Director* director_ = nullptr;
};

} // namespace e2d
