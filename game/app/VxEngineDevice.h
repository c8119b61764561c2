#pragma once
// The game's 3D device: the Irrlicht device that backs the 2D engine's GL view, so the 3D
// world and the screens share one context and one frame. Irrlicht 1.8 cannot make a device
// that waits for another engine's context, so the game controller records the device it
// wants before any GL exists and takes the GL view's device over on the GL thread:
//
//   VxEngineDevice()      (before any GL context) the creation record the game asks for;
//                         nothing touches GL.
//   attach(view, receiver) (GL thread) takes the view's device, driver and scene manager,
//                         installs the event receiver, lets the device's logger produce
//                         every message (the receiver drops them), hands the device to the
//                         voxel engine's platform layer and mounts the resource archive.
//   queryFeature(4097)    completes the driver now that the context is current: the
//                         driver's own set-up already ran when the GL view made it, so this
//                         counts the completion and answers true. Irrlicht's own feature
//                         table is never asked about 4097; every other value goes to it.
//
// Sizes: the render size is the design resolution (what the 3D side lays out in, set by
// resize); the screen size is the GL view's frame in pixels (setScreenSize). The driver's own
// viewport follows the GL view's frame, which owns the real surface.
//
// Threads: construction on any thread; everything else on the GL thread.
#include "irr_v3d.h"

#include <SIrrCreationParameters.h>

namespace irr {
class IEventReceiver;
class IrrlichtDevice;
namespace scene {
class ISceneManager;
}
namespace video {
class IVideoDriver;
}
} // namespace irr

namespace e2d {
class GLView;
}

class VxEngineDevice
{
public:
    // GL context attributes the device works with (depth 24, stencil 8).
    static constexpr int kDepthBits = 24;
    static constexpr int kStencilBits = 8;

    VxEngineDevice();

    // The parameters the game asks for, as Irrlicht's creation record.
    const irr::SIrrlichtCreationParameters& getCreationParameters() const { return m_params; }

    // False (nothing changes) without a view or when the view has no device.
    bool attach(e2d::GLView* view, irr::IEventReceiver* receiver);
    bool isAttached() const { return m_device != nullptr; }

    // 4097 completes the driver and answers true; other values are Irrlicht's features.
    bool queryFeature(int feature);
    int getDeferredSetupCount() const { return m_deferredSetups; }

    void resize(u32 width, u32 height);
    void setScreenSize(u32 width, u32 height);
    v2u32 getRenderSize() const { return m_renderSize; }
    v2u32 getScreenSize() const { return m_screenSize; }

    irr::IrrlichtDevice* getDevice() const { return m_device; }
    irr::video::IVideoDriver* getVideoDriver() const { return m_driver; }
    irr::scene::ISceneManager* getSceneManager() const { return m_smgr; }
    e2d::GLView* getView() const { return m_view; }
    // Whether the driver draws with OpenGL (and so has GL state of its own).
    bool isOpenGL() const;

private:
    irr::SIrrlichtCreationParameters m_params;
    e2d::GLView* m_view = nullptr;
    irr::IrrlichtDevice* m_device = nullptr;
    irr::video::IVideoDriver* m_driver = nullptr;
    irr::scene::ISceneManager* m_smgr = nullptr;
    int m_deferredSetups = 0;
    v2u32 m_renderSize{1334, 750};
    v2u32 m_screenSize{1334, 750};
};
