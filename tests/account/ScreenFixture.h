#pragma once
// Set-up for the login screens: the UI framework's fixture (director on a manual clock,
// screen manager, recording game services) with the built resource pack as the file tree and
// the program's own screen registry, the account parts (user defaults, the HTTP server behind
// "voxelheim_url", the post recorder) and a recording game controller (FakeAccountHost).
// shoot() draws the scene on the software driver and keeps the PNG under
// <build>/test-shots/account/ for a person to look at.

#include "../ui/UIFixture.h"
#include "AccountFixture.h"

#include "BuildPaths.h"
#include "ClientParts.h"
#include "ConnectedWait.h"
#include "ScriptedServer.h"

#include "account/VxAccountHost.h"
#include "app/core/VxFileUtils.h"
#include "app/core/VxGetStrRes.h"
#include "ui/VxUIMgr.h"
#include "net/ClientNet.h"
#include "world/Client.h"

#include "base/Scheduler.h"
#include "render/TextureCache.h"

#include <sys/stat.h>

#include <set>

namespace accounttest {

class FakeAccountHost : public VxAccountHost {
public:
    struct Connect {
        std::string host;
        int port;
        std::string accid;
        std::string token;
    };
    void connectServer(const std::string& host, int port, const std::string& accid,
                       const std::string& token) override {
        connects.push_back({host, port, accid, token});
        calls.push_back("connectServer");
        // The network client's real connect (its result comes as "net.connected" or
        // "net.connectfailed" once frames run the network update).
        if (realConnect) ClientNet::getInstance()->connectServer(host.c_str(), port);
    }
    void clientClear(bool logout) override { calls.push_back(logout ? "clientClear(true)" : "clientClear(false)"); }
    void recoverUIBtnState() override { calls.push_back("recoverUIBtnState"); }
    bool hasSoundManager() const override { return soundManager; }
    void playSound(const std::string& name, bool loop, float volume) override {
        calls.push_back("play:" + name + (loop ? ":loop:" : ":once:") + std::to_string(volume).substr(0, 3));
    }
    void stopSoundByName(const std::string& name) override { calls.push_back("stop:" + name); }
    void pauseAll() override { calls.push_back("pauseAll"); }
    void resumeAll() override { calls.push_back("resumeAll"); }
    bool isHaveSpecialChar(const std::string& text) override {
        for (const std::string& word : forbidden)
            if (!text.empty() && text.find(word) != std::string::npos) return true;
        return false;
    }
    int count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }

    bool soundManager = true;
    bool realConnect = false;
    std::set<std::string> forbidden{"badword"};
    std::vector<std::string> calls;
    std::vector<Connect> connects;
};

class ScreenFixture : public uitest::UIFixture, public AccountParts {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        setUpAccount();
        auto files = std::make_unique<e2d::FileUtils>();
        files->setDefaultResourceRootPath(vxtest::packDir());
        files->setWritablePath(user.path() + "/");
        files->addSearchPath("data");
        files->addSearchPath(vxtest::sourceDir() + "/tests/account/fixtures");
        e2d::FileUtils::setDelegate(std::move(files));
        VxFileUtils::create(user.path() + "/data");
        // The string tables of this tree (an earlier test may have loaded them from another).
        reloadStrRes();
        // The program's registry: every screen the game library registers.
        emptyRegistry = mgr()->exchangeModules(std::move(savedModules));
        VxAccountHost::install(&host);
    }
    void TearDown() override {
        ClientNet::getInstance()->doClose();
        director->getScheduler()->unscheduleUpdate(this);
        VxAccountHost::install(nullptr);
        mgr()->reset();
        savedModules = mgr()->exchangeModules(std::move(emptyRegistry));
        tearDownAccount();
        UIFixture::TearDown();
    }

    // Frames run the network update first, as the game controller's frame does.
    void runNetwork() {
        director->getScheduler()->scheduleUpdate([](float dt) { ClientNet::getInstance()->update(dt); }, this, -100, false);
    }

    // A world client connected to the scripted game server, the network update running with
    // the frames; false when the connection did not come up.
    struct ScriptedWorld {
        ScriptedServer server;
        std::unique_ptr<vxtest::ClientParts> parts;
        std::unique_ptr<Client> client;
    };
    bool connectWorld(ScriptedWorld& world) {
        world.parts = std::make_unique<vxtest::ClientParts>(user.path());
        world.client = world.parts->makeClient("ann", "tok");
        runNetwork();
        return ClientNet::getInstance()->connectServer("127.0.0.1", world.server.port()) == 1 &&
               world.server.waitForClient() &&
               vxtest::pumpUntilConnected([this](const std::function<bool()>& c) { return pump(c); });
    }

    // Starts the screen manager (which creates the preloaded screens) on the scene.
    void start() { startManager(); }

    // Taps the centre of a named widget of a screen (false when it is missing or hidden).
    bool tapWidget(const std::string& screenName, const std::string& widget) {
        const UINodeInfo* entry = mgr()->findLoaded(screenName);
        if (!entry || !entry->pUINode) return false;
        e2d::Node* node = VxUIBase::_getNodeByName(widget, entry->pUINode);
        if (!node) return false;
        const e2d::Size size = node->getContentSize();
        const e2d::Vec2 centre = node->convertToWorldSpace(e2d::Vec2(size.width / 2, size.height / 2));
        tap(centre);
        return true;
    }

    // Draws the scene on the software driver and saves it as <build>/test-shots/account/<name>.png.
    e2d::Image shoot(const std::string& name) {
        vxtest::HeadlessFrame frame;
        if (!frame.open(e2d::GLView::DriverKind::Burnings, 1334, 750)) return e2d::Image();
        e2d::Renderer* saved = director->getRenderer();
        director->setRenderer(&frame.renderer());
        const std::string dir = vxtest::buildDir() + "/test-shots";
        ::mkdir(dir.c_str(), 0755);
        ::mkdir((dir + "/account").c_str(), 0755);
        frame.draw(*scene, e2d::Color4F(0, 0, 0, 1));
        e2d::Image image = frame.saved(dir + "/account/" + name + ".png");
        director->setRenderer(saved);
        e2d::TextureCache::getInstance()->removeAllTextures();
        frame.close();
        return image;
    }

    FakeAccountHost host;
    VxUIMgr::ModuleMap emptyRegistry;
};

} // namespace accounttest
