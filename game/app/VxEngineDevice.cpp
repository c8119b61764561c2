/*
 * Records the Irrlicht parameters the game wants, then takes over the device, driver and scene
 * manager that the 2D engine's view already has, without creating a device here. The constructor
 * reads g_settings, so the defaults must be in place before it runs. attach supplies the pointers
 * that queryFeature and isOpenGL depend on; until it succeeds both answer false, apart from the
 * special feature 4097.
 */
#include "VxEngineDevice.h"

#include "VxFileArchive.h"

#include "Settings.h"
#include "log.h"
#include "porting.h"

#include "render/GLView.h"

#include <irrlicht/irrlicht.h>

VxEngineDevice::VxEngineDevice()
{
    using namespace irr;
    m_params.DriverType = video::EDT_OPENGL;
    m_params.WindowSize = core::dimension2du(1334, 750);
    m_params.Bits = static_cast<u8>(g_settings->getU16("fullscreen_bpp"));
    m_params.ZBufferBits = kDepthBits;
    m_params.Fullscreen = false;
    m_params.Stencilbuffer = true;
    m_params.Vsync = g_settings->getBool("vsync");
    m_params.AntiAlias = static_cast<u8>(g_settings->getU16("fsaa"));
    m_params.WithAlphaChannel = false;
    m_params.Doublebuffer = true;
    m_params.IgnoreInput = false;
    m_params.Stereobuffer = false;
    m_params.HighPrecisionFPU = g_settings->getBool("high_precision_fpu");
    m_params.LoggingLevel = ELL_INFORMATION;
    m_params.DisplayAdapter = 0;
    m_params.DriverMultithreaded = false;
    m_params.UsePerformanceTimer = true;
}

bool VxEngineDevice::attach(e2d::GLView* view, irr::IEventReceiver* receiver)
{
    // Both checks come before any assignment, so a refused call leaves an earlier attachment as it
    // was.
    if (!view || !view->getDevice())
        return false;
    m_view = view;
    m_device = view->getDevice();
    m_driver = view->getVideoDriver();
    m_smgr = m_device->getSceneManager();
    m_params.EventReceiver = receiver;
    m_device->setEventReceiver(receiver);
    if (irr::ILogger* logger = m_device->getLogger())
        logger->setLogLevel(irr::ELL_DEBUG);
    porting::initIrrlicht(m_device);
    irr::io::IFileSystem* fs = m_device->getFileSystem();
    bool mounted = false;
    // A repeated attach on the same file system finds the archive from the first one and mounts no
    // second; with a null fs the loop does not run.
    for (irr::u32 i = 0; fs && i < fs->getFileArchiveCount(); ++i)
        mounted = mounted || dynamic_cast<VxFileArchive*>(fs->getFileArchive(i)) != nullptr;
    if (fs && !mounted) {
        // Irrlicht 1.8's addFileArchive takes over the reference it is given.
        auto* archive = new VxFileArchive();
        // On refusal the reference from new is still held here, so it is dropped to free the
        // archive.
        if (!fs->addFileArchive(archive))
            archive->drop();
    }
    const e2d::Size frame = view->getFrameSize();
    m_screenSize = v2u32(static_cast<u32>(frame.width), static_cast<u32>(frame.height));
    return true;
}

bool VxEngineDevice::queryFeature(int feature)
{
    // Tested before the range check, which would reject 4097 as past EVDF_COUNT.
    if (feature == 4097) {
        ++m_deferredSetups;
        infostream << "Irrlicht: driver set-up completed on the GL thread" << std::endl;
        return true;
    }
    if (!m_driver || feature < 0 || feature >= irr::video::EVDF_COUNT)
        return false;
    return m_driver->queryFeature(static_cast<irr::video::E_VIDEO_DRIVER_FEATURE>(feature));
}

void VxEngineDevice::resize(u32 width, u32 height)
{
    m_renderSize = v2u32(width, height);
}

void VxEngineDevice::setScreenSize(u32 width, u32 height)
{
    m_screenSize = v2u32(width, height);
}

bool VxEngineDevice::isOpenGL() const
{
    return m_driver && m_driver->getDriverType() == irr::video::EDT_OPENGL;
}
