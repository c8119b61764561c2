#pragma once
// The application delegate: how the library comes to life inside the 2D engine and hands
// over to the login screen. One per process; it owns the game controller
// (VxAppGame::s_instance) and deletes it when it is destroyed at exit.
//
//   vxAppInit()                     the first native step of the activity's GL set-up:
//                                   creates the delegate
//   initGLContextAttrs()            before any GL surface exists: creates and pre-initialises
//                                   the game controller, then gives the GL view class the
//                                   context attributes (8/8/8/8 colour, depth 24, stencil 8)
//   applicationDidFinishLaunching() on the GL thread once the GL view exists: the resource
//                                   search paths, the design resolution, the controller's
//                                   init and run, the frame interval (1/30 s), the root scene
//   applicationDidEnterBackground() / applicationWillEnterForeground(): stop and restart
//                                   the frame loop; nothing else changes
//
// The root scene's layer (VxRootLayer) is the parent of every screen. Its start-up loads the
// login sprite sheet, stores the server-list address, loads the chat store, the screen
// manager, the shared UI data and the string tables, and posts "game.ui.show" with "login".
//
// Threads: initGLContextAttrs on the activity's UI thread; everything else on the GL thread.
#include "base/Node.h"
#include "render/GLView.h"

#include <memory>
#include <string>
#include <vector>

// Start-up's calls into the UI framework: the screen manager, given the root layer as the
// parent of all screens, and the shared UI data.
class VxStartupUI
{
public:
    virtual ~VxStartupUI() = default;
    virtual void initScreenManager(e2d::Layer* rootLayer) = 0;
    virtual void initUIData() = 0;
};

class VxRootLayer : public e2d::Layer
{
public:
    // Null when the layer's start-up fails.
    static std::shared_ptr<VxRootLayer> create();
    bool init();
};

class AppDelegate
{
public:
    // Client version and channel sent to the server-list address.
    static constexpr int kClientVersion = 153;
    static constexpr int kChannel = 6172;
    static const char* const kLoginSpriteSheet;
    static const char* const kGLViewName;
    // The resource search paths before the media cache, and the one after it.
    static std::vector<std::string> searchPaths(const std::string& userFolder);

    AppDelegate();
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    static AppDelegate* getInstance();

    void initGLContextAttrs();
    bool applicationDidFinishLaunching();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();

    // The root scene with its root layer (the layer is missing when its start-up failed).
    static std::shared_ptr<e2d::Scene> createRootScene();

    // Replaces start-up's calls into the UI framework (not owned; null: the screen manager and
    // the shared UI data themselves).
    static void setStartupUI(VxStartupUI* ui);
    static VxStartupUI* getStartupUI();

    // The GL view this delegate made when none existed at launch (null otherwise).
    e2d::GLView* getOwnGLView() const { return m_ownView.get(); }

private:
    std::unique_ptr<e2d::GLView> m_ownView;
};

// The activity's first native call: logs one line and creates the delegate (once).
AppDelegate* vxAppInit();
// Deletes the delegate and with it the game controller (exit, tests).
void vxAppShutdown();
