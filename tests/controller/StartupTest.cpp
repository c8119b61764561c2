// Start-up inside the 2D engine, headless on the null driver: the delegate's three callbacks
// in order, the resource search paths, the frame interval, the root scene and the hand-over to
// the login screen by notification.

#include "ControllerFixture.h"
#include "ResourceTree.h"

#include "account/JavaSide.h"
#include "app/core/VxNotificationCenter.h"
#include "social/store/VxChatMgr.h"
#include "ui/VxUIMgr.h"

#include "render/SpriteFrameCache.h"

#include <sys/stat.h>

using namespace ctltest;

namespace {

struct RecordingJava : JavaSide {
    Log& log;
    explicit RecordingJava(Log& l) : log(l) {}
    std::optional<JavaResult> callStatic(const JavaCall& call) override {
        log.push_back("java " + call.classPath + "." + call.method + call.signature);
        return JavaResult();
    }
};

struct RecordingUI : VxStartupUI {
    Log& log;
    e2d::Layer* parent = nullptr;
    explicit RecordingUI(Log& l) : log(l) {}
    void initScreenManager(e2d::Layer* root) override {
        parent = root;
        log.push_back("ui.initScreenManager");
    }
    void initUIData() override { log.push_back("ui.initUIData"); }
};

const char* const kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>login_qq.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>loginicon.png</string></dict>
</dict></plist>)";

class StartupTest : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        res = dir.path() + "/res/";
        dir.write("res/ui/icon/loginicon.plist", kSheet);
        dir.write("res/ui/icon/loginicon.png", vxtest::ResourceTree::makePng(4, 4, 255, 255, 255));
        e2d::FileUtils::getInstance()->setDefaultResourceRootPath(res);
        e2d::FileUtils::getInstance()->setSearchPaths({});
        JavaSide::setInstance(&java);
        AppDelegate::setStartupUI(&ui);
        addObserver("game.ui.show", [this](void* p) { log.push_back(std::string("post game.ui.show ") + static_cast<char*>(p)); },
                    this);
    }
    void TearDown() override {
        removeObserver(this);
        vxAppShutdown();
        AppDelegate::setStartupUI(nullptr);
        JavaSide::setInstance(nullptr);
        VxChatMgr::destroyInstance();
        ControllerTest::TearDown();
    }

    // The activity's steps up to a running root scene, with the host's GL view made between
    // the attributes and the launch the way the Linux host makes it.
    void launch(bool makeView = true) {
        AppDelegate* app = vxAppInit();
        app->initGLContextAttrs();
        if (makeView)
            openView(e2d::GLView::DriverKind::Null, 1920, 1080);
        ASSERT_TRUE(app->applicationDidFinishLaunching());
    }

    std::string res;
    RecordingJava java{log};
    RecordingUI ui{log};
};

} // namespace

TEST_F(StartupTest, HeadlessStartUpRunsInOrderAndEndsWithTheLoginScreenByNotification) {
    director->setAnimationInterval(1.0 / 60);
    launch();
    const std::string activity = "java org/ombrix/Voxelheim2/AppActivity.";
    EXPECT_EQ(log, (Log{activity + "getAppVersion()V", activity + "isNetworkAvailableJni()V", "ui.initScreenManager",
                        "ui.initUIData", "post game.ui.show login"}));

    // Attributes first: the controller exists, pre-initialised, and the view took depth 24 and stencil 8.
    VxAppGame* controller = VxAppGame::s_instance;
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(e2d::GLView::getGLContextAttrs().depthBits, 24);
    EXPECT_EQ(e2d::GLView::getGLContextAttrs().stencilBits, 8);
    struct stat st;
    EXPECT_EQ(stat((dir.path() + "/data/cache/media").c_str(), &st), 0);
    EXPECT_EQ(controller->getState(), 1);
    EXPECT_EQ(controller->getDevice(), view->getDevice());

    // The frame interval is the game's own, and the controller keeps it for energy saving.
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);
    EXPECT_DOUBLE_EQ(controller->getStartupAnimationInterval(), 1.0 / 30);
    EXPECT_FALSE(director->isDisplayStats());
    // The existing view was kept and given the fixed-width design resolution.
    EXPECT_EQ(director->getOpenGLView(), view.get());
    EXPECT_FLOAT_EQ(view->getDesignResolutionSize().width, 1334.f);
    EXPECT_NEAR(view->getDesignResolutionSize().height, 750.375f, 1e-3);

    // The root scene: the root layer the screens go under, then an empty layer at z 0.
    e2d::Scene* scene = director->getRunningScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildren().size(), 2u);
    EXPECT_NE(dynamic_cast<VxRootLayer*>(scene->getChildren()[0].get()), nullptr);
    EXPECT_EQ(ui.parent, scene->getChildren()[0].get());
    EXPECT_EQ(scene->getChildren()[1]->getLocalZOrder(), 0);

    // What the root layer loaded on the way.
    EXPECT_TRUE(e2d::SpriteFrameCache::getInstance()->hasSpriteFrame("login_qq.png"));
    EXPECT_EQ(g_settings->get("serverlist_url"), "https://serverlist.voxelheim.example/serverlist/?ver=153&p=6172");
    EXPECT_TRUE(VxChatMgr::getInstance()->isOpen());
    EXPECT_EQ(stat((dir.path() + "/data/client/chatdb/w_data.db").c_str(), &st), 0);
    // Frames run the controller's update from now on.
    EXPECT_TRUE(director->advance(1.f / 30));
}

TEST_F(StartupTest, SearchPathsDecideWhichOfTwoFilesOfOneNameWins) {
    for (const char* file : {"ui/ui/same.png", "ui/same.png", "videos/clip.txt", "sound/clip.txt", "sound/late.txt"})
        dir.write(std::string("res/") + file, file);
    dir.write("data/cache/media/clip.txt", "media");
    dir.write("data/cache/media/late.txt", "media");
    launch();
    const std::vector<std::string> paths = e2d::FileUtils::getInstance()->getSearchPaths();
    // The resource root (the 2D engine's own entry), then the ten, in order, at the back.
    std::vector<std::string> want{res};
    for (const char* p : {"ui/ui", "ui", "ui/res", "data", "textures", "ui/effects", "ui/newbie_guidance", "videos"})
        want.push_back(res + p + "/");
    want.push_back(dir.path() + "/data/cache/media/");
    want.push_back(res + "sound/");
    EXPECT_EQ(paths, want);
    e2d::FileUtils* fu = e2d::FileUtils::getInstance();
    EXPECT_EQ(fu->getStringFromFile("same.png"), "ui/ui/same.png");
    EXPECT_EQ(fu->getStringFromFile("clip.txt"), "videos/clip.txt"); // shipped folders before the cache
    EXPECT_EQ(fu->getStringFromFile("late.txt"), "media");           // the cache before "sound"
}

TEST_F(StartupTest, WithoutAViewLaunchMakesItsOwnAndTheBackgroundOnlyStopsFrames) {
    // Headless here: "My Game" on the software driver.
    unsetenv("DISPLAY");
    launch(false);
    AppDelegate* app = AppDelegate::getInstance();
    ASSERT_NE(app->getOwnGLView(), nullptr);
    EXPECT_EQ(director->getOpenGLView(), app->getOwnGLView());
    VxAppGame* controller = VxAppGame::s_instance;
    const int state = controller->getState();
    e2d::Scene* scene = director->getRunningScene();

    app->applicationDidEnterBackground();
    EXPECT_FALSE(director->advance(1.f / 30));
    app->applicationWillEnterForeground();
    EXPECT_TRUE(director->advance(1.f / 30));
    EXPECT_EQ(VxAppGame::s_instance, controller);
    EXPECT_EQ(controller->getState(), state);
    EXPECT_EQ(director->getRunningScene(), scene);
}

TEST_F(StartupTest, WithoutASeamTheRootLayerBecomesTheScreenManagersParent) {
    AppDelegate::setStartupUI(nullptr);
    launch();
    e2d::Scene* scene = director->getRunningScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(VxUIMgr::getInstance()->isInitialised());
    EXPECT_EQ(VxUIMgr::getInstance()->getUILayer()->getParent(), scene->getChildren()[0].get());
    VxUIMgr::getInstance()->reset();
}
