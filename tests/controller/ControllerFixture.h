#pragma once
// Shared set-up for the game controller tests: a fresh director on a manual clock with a null
// renderer that records draws, a GL view (null driver unless a test asks for another), a
// temporary user folder, the default settings, a recording audio engine, and fakes of the
// world connection's objects that write what is done to them into one log.

#include "app/AppDelegate.h"
#include "app/VxAppGame.h"
#include "app/VxDefaultSettings.h"
#include "app/VxGLState.h"

#include "CItemDefManager.h"
#include "CNodeDefManager.h"
#include "Inventory.h"
#include "Settings.h"
#include "porting.h"

#include "FakeWorld.h"
#include "TempDir.h"

#include "base/Director.h"
#include "base/Scheduler.h"
#include "platform/FileUtils.h"
#include "render/GLView.h"
#include "render/NullRenderer.h"
#include "services/AudioEngine.h"
#include "services/UserDefault.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ctltest {

using namespace vxtest;

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        director = e2d::Director::getInstance();
        director->reset();
        clock = std::make_shared<e2d::ManualClock>();
        director->setClock(clock);
        e2d::FileUtils::getInstance()->setWritablePath(dir.path() + "/");
        e2d::UserDefault::setDirectory(dir.path());
        porting::setPaths(dir.path() + "/data", "assets");
        g_settings->clear();
        set_default_settings(g_settings);
        auto audio = std::make_unique<e2d::SilentAudioEngine>();
        this->audio = audio.get();
        e2d::AudioEngine::setInstance(std::move(audio));
        director->setRenderer(&renderer);
    }
    void TearDown() override {
        game.reset();
        view.reset();
        director->reset();
        e2d::AudioEngine::end();
    }

    // A GL view of the given driver, attached to the director.
    void openView(e2d::GLView::DriverKind kind = e2d::GLView::DriverKind::Null, int w = 1334, int h = 750,
                  bool window = false) {
        e2d::GLView::Options o;
        o.driver = kind;
        o.frameWidth = w;
        o.frameHeight = h;
        o.window = window;
        view = e2d::GLView::create(o);
        ASSERT_TRUE(view);
        view->attachToDirector(director);
    }

    // A controller through init and run, its 3D pass recorded into `log`.
    void startGame() {
        if (!view)
            openView();
        game = std::make_unique<VxAppGame>();
        ASSERT_TRUE(game->init());
        auto gl = std::make_unique<RecordingGL>(log);
        auto cache = std::make_unique<RecordingGL>(log);
        game->setGLState(std::move(gl), std::move(cache));
        game->run();
    }

    // Gives the controller a world connection of fakes in `state`.
    void joinWorld(int state) {
        game->setWorldObjects(world.make());
        game->setState(state);
    }

    size_t count(const std::string& entry) const { return std::count(log.begin(), log.end(), entry); }
    bool has(const std::string& entry) const { return count(entry) > 0; }

    vxtest::TempDir dir{"vxctl-"};
    e2d::Director* director = nullptr;
    std::shared_ptr<e2d::ManualClock> clock;
    e2d::NullRenderer renderer;
    e2d::SilentAudioEngine* audio = nullptr;
    std::unique_ptr<e2d::GLView> view;
    std::unique_ptr<VxAppGame> game;
    Log log;
    FakeWorld world{log};
};

} // namespace ctltest
