/*
 * Brings the application up and takes it down again. initGLContextAttrs creates the game object
 * and sets the context attributes, then applicationDidFinishLaunching prepares the view, runs the
 * game's start-up and builds the root scene. VxRootLayer::init starts the screens on that scene
 * and asks for "login". The delegate, the game and the optional start-up UI are process-wide
 * pointers, so the order of these calls matters.
 */
#include "AppDelegate.h"

#include "VxAppGame.h"
#include "app/core/VxFileUtils.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"

#include "account/VxSdkConnect.h"
#include "hud/VxHudArt.h"
#include "social/store/VxChatMgr.h"
#include "ui/VxUIDataMgr.h"
#include "ui/VxUIMgr.h"
#include "ui/VxUINotes.h"

#include "Settings.h"
#include "log.h"
#include "porting.h"

#include "base/Director.h"
#include "platform/FileUtils.h"
#include "render/SpriteFrameCache.h"

const char* const AppDelegate::kLoginSpriteSheet = "icon/loginicon.plist";
const char* const AppDelegate::kGLViewName = "My Game";

namespace {

AppDelegate* g_delegate = nullptr;
// Null selects the built-in UIFrameworkStartup. The pointer is not owned: nothing here deletes it,
// so the caller must keep the object alive through start-up.
VxStartupUI* g_startupUI = nullptr;

// The screen manager with the root layer as the parent of every screen, and the shared UI data.
class UIFrameworkStartup : public VxStartupUI
{
public:
    void initScreenManager(e2d::Layer* root) override
    {
        // The HUD's layouts draw their pictures from the shared atlas.
        vxHudPackPictures();
        VxUIMgr::getInstance()->init(root);
    }
    void initUIData() override { VxUIDataMgr::getInstance()->init(); }
};

VxStartupUI& startupUI()
{
    static UIFrameworkStartup framework;
    return g_startupUI ? *g_startupUI : framework;
}

// The server-list address: the configured endpoint (without any query it already carries)
// with the client version and the channel.
std::string serverListAddress(const std::string& configured)
{
    // Cutting at '?' keeps parameters from piling up when the stored address was already extended:
    // "list?ver=1" becomes "list" before the new query is added. Without a '?' find returns npos
    // and substr keeps the whole text.
    const std::string base = configured.substr(0, configured.find('?'));
    return base + "?ver=" + std::to_string(AppDelegate::kClientVersion) + "&p=" + std::to_string(AppDelegate::kChannel);
}

} // namespace

AppDelegate* vxAppInit()
{
    android_log_write("main", "vxAppInit: creating the application delegate");
    // Further calls return the same delegate. The constructor also sets g_delegate, so one created
    // elsewhere is found here too.
    if (!g_delegate)
        g_delegate = new AppDelegate();
    return g_delegate;
}

void vxAppShutdown()
{
    delete g_delegate;
    g_delegate = nullptr;
}

AppDelegate::AppDelegate()
{
    g_delegate = this;
}

AppDelegate::~AppDelegate()
{
    // The game is deleted first, while the file utilities and the director's view are still in
    // place.
    delete VxAppGame::s_instance;
    VxAppGame::s_instance = nullptr;
    // The hashed-name lookup installed at launch goes too, handing the engine's own file
    // utilities back.
    if (dynamic_cast<VxFileUtils*>(e2d::FileUtils::peekInstance()))
        e2d::FileUtils::destroyInstance();
    e2d::Director* director = e2d::Director::getInstance();
    // Only a view made by this delegate is taken from the director; one supplied by the platform
    // stays.
    if (m_ownView && director->getOpenGLView() == m_ownView.get())
        director->setOpenGLView(nullptr);
    if (g_delegate == this)
        g_delegate = nullptr;
}

AppDelegate* AppDelegate::getInstance()
{
    return g_delegate;
}

// Has to be called before applicationDidFinishLaunching, since VxRootLayer::init asks for the
// start-up UI while the root scene is being built.
void AppDelegate::setStartupUI(VxStartupUI* ui)
{
    g_startupUI = ui;
}

VxStartupUI* AppDelegate::getStartupUI()
{
    return g_startupUI;
}

std::vector<std::string> AppDelegate::searchPaths(const std::string& userFolder)
{
    return {"ui/ui", "ui", "ui/res", "data", "textures", "ui/effects", "ui/newbie_guidance", "videos",
            userFolder + "/cache/media", "sound"};
}

void AppDelegate::initGLContextAttrs()
{
    if (!VxAppGame::s_instance)
        new VxAppGame();
    if (VxAppGame::s_instance)
        VxAppGame::s_instance->pre_init();
    e2d::GLView::GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    // The attributes apply to a context created later, so this has to run before
    // applicationDidFinishLaunching makes a view.
    e2d::GLView::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching()
{
    e2d::FileUtils* fu = e2d::FileUtils::getInstance();
    for (const std::string& path : searchPaths(porting::get_path_user()))
        fu->addSearchPath(path);

    e2d::Director* director = e2d::Director::getInstance();
    // A view the platform has already given the director is used as it is; a window is created
    // only when there is none.
    if (!director->getOpenGLView()) {
        e2d::GLView::Options options;
        options.title = kGLViewName;
        options.window = true;
        m_ownView = e2d::GLView::create(options);
        if (m_ownView)
            m_ownView->attachToDirector(director);
    }
    auto designResolution = [director] {
        if (e2d::GLView* view = director->getOpenGLView())
            view->setDesignResolutionSize(1334, 750, e2d::ResolutionPolicy::FixedWidth);
    };
    designResolution();

    if (VxAppGame* game = VxAppGame::s_instance) {
        game->initVxFileUtils();
        game->init();
        game->run();
        VxSdkConnect::isNetworkAvailableJni();
    }
    // Applied a second time so the 1334 by 750 design size holds whatever the game's start-up did
    // to the view. Without a view the lambda does nothing.
    designResolution();

    director->setDisplayStats(false);
    // 1/30 of a second per frame; the game is then told the interval the director reports, so both
    // use the same value.
    director->setAnimationInterval(1.0 / 30.0);
    if (VxAppGame::s_instance)
        VxAppGame::s_instance->setStartupAnimationInterval(director->getAnimationInterval());

    // Building the scene already runs VxRootLayer::init, so the screen manager is set up and
    // "login" requested before the director runs the scene.
    std::shared_ptr<e2d::Scene> scene = createRootScene();
    director->runWithScene(scene);
    if (VxAppGame::s_instance)
        VxAppGame::s_instance->resetGLStateCache();
    scene->addChild(e2d::Layer::create(), 0);
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    e2d::Director::getInstance()->stopAnimation();
}

void AppDelegate::applicationWillEnterForeground()
{
    e2d::Director::getInstance()->startAnimation();
}

std::shared_ptr<e2d::Scene> AppDelegate::createRootScene()
{
    std::shared_ptr<e2d::Scene> scene = e2d::Scene::create();
    if (std::shared_ptr<VxRootLayer> layer = VxRootLayer::create())
        scene->addChild(layer);
    return scene;
}

std::shared_ptr<VxRootLayer> VxRootLayer::create()
{
    auto layer = std::make_shared<VxRootLayer>();
    // init hands this layer to the screen manager as the parent of the screens, so it runs on a
    // finished object and not in the constructor.
    if (!layer->init())
        return nullptr;
    return layer;
}

bool VxRootLayer::init()
{
    const std::string sheet = e2d::FileUtils::getInstance()->fullPathForFilename(AppDelegate::kLoginSpriteSheet);
    if (!sheet.empty())
        e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    else
        errorstream << "Start-up: no login sprite sheet " << AppDelegate::kLoginSpriteSheet << std::endl;

    // Rewritten before any screen is requested, because the server window reads this setting when
    // it starts its fetch.
    g_settings->set("serverlist_url", serverListAddress(g_settings->get("serverlist_url")));

    VxChatMgr::getInstance()->load();
    startupUI().initScreenManager(this);
    startupUI().initUIData();
    getStrData("");
    // Comes last: the screen manager must have its root layer and the UI data must be initialised
    // before a screen is requested.
    postNotification(notes::uiShow, "login");
    return true;
}
