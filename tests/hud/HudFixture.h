#pragma once
// Set-up for the HUD's screens: the UI framework's fixture (director on a manual clock,
// screen manager, recording game services) with the built resource pack as the file tree
// (and tests/hud/fixtures for variant layouts) and the program's own screen registry, the
// user defaults in a temporary folder, and the saved packets cleared. A world client without
// a connection (`offlineClient`) gives the screens a local player; `connectScripted` joins
// one to the scripted server so what it sends can be read.

#include "../ui/UIFixture.h"

#include "BuildPaths.h"
#include "ClientParts.h"
#include "ConnectedWait.h"
#include "ScriptedServer.h"
#include "TempDir.h"

#include "app/core/VxFileUtils.h"
#include "app/core/VxGetStrRes.h"
#include "hud/VxHudArt.h"
#include "net/ClientNet.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "base/Director.h"
#include "base/Scheduler.h"
#include "services/UserDefault.h"

#include "packet_toclient.pb.h"

namespace hudtest {

// The game services with the in-world flag in the test's hand.
class HudServices : public uitest::FakeServices {
public:
    bool isInWorld() const override { return inWorld; }
    bool inWorld = true;
};

class HudFixture : public uitest::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        VxGameServices::install(&hud);
        auto files = std::make_unique<e2d::FileUtils>();
        files->setDefaultResourceRootPath(vxtest::packDir());
        files->setWritablePath(user.path() + "/");
        files->addSearchPath("data");
        files->addSearchPath(vxtest::sourceDir() + "/tests/hud/fixtures");
        e2d::FileUtils::setDelegate(std::move(files));
        VxFileUtils::create(user.path() + "/data");
        e2d::UserDefault::setDirectory(user.path());
        reloadStrRes();
        // As the program does at start-up: the HUD draws its pictures from the shared atlas.
        vxHudPackPictures();
        clientPacketMgr::getInstance()->clearPacket();
        emptyRegistry = mgr()->exchangeModules(std::move(savedModules));
    }
    void TearDown() override {
        ClientNet::getInstance()->doClose();
        director->getScheduler()->unscheduleUpdate(this);
        mgr()->reset();
        savedModules = mgr()->exchangeModules(std::move(emptyRegistry));
        world.reset();
        parts.reset();
        clientPacketMgr::getInstance()->clearPacket();
        e2d::UserDefault::destroyInstance();
        e2d::UserDefault::setDirectory("");
        UIFixture::TearDown();
    }

    // A node of a loaded screen's layout.
    e2d::Node* node(const std::string& screenName, const std::string& name) const {
        const UINodeInfo* entry = mgr()->findLoaded(screenName);
        return entry && entry->pUINode ? VxUIBase::_getNodeByName(name, entry->pUINode) : nullptr;
    }
    // Fires a screen event as the layout's wired button would.
    void press(const std::string& screenName, const std::string& event) {
        mgr()->fireUIBaseEvent(screenName, event, nullptr);
    }

    // Runs frames of no time until `condition` holds (false after ten seconds).
    bool pump(const std::function<bool()>& condition) {
        return waitUntil(condition, std::chrono::milliseconds(10000),
                         [] { e2d::Director::getInstance()->advance(0.f); });
    }

    // A world client with its local player, not connected.
    Client* offlineClient() {
        parts = std::make_unique<vxtest::ClientParts>(user.path());
        world = parts->makeClient("ann", "tok");
        return world.get();
    }
    // A world client connected to the scripted server, the network update running with the
    // frames; false when the connection did not come up.
    bool connectScripted() {
        offlineClient();
        director->getScheduler()->scheduleUpdate([](float dt) { ClientNet::getInstance()->update(dt); }, this, -100,
                                                 false);
        return ClientNet::getInstance()->connectServer("127.0.0.1", server.port()) == 1 && server.waitForClient() &&
               vxtest::pumpUntilConnected([this](const std::function<bool()>& c) { return pump(c); });
    }

    // Saves a PLAYER_UPDATE as the world client's handler would leave it (merged) and posts the
    // dispatcher's notification.
    void playerUpdate(const std::function<void(proto::PROTO_TOCLIENT_PLAYER_UPDATE&)>& fill) {
        proto::PROTO_TOCLIENT_PLAYER_UPDATE update;
        if (auto* saved = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYER_UPDATE>(107))
            update = *saved;
        fill(update);
        clientPacketMgr::getInstance()->addClientSavePacket(107, &update);
        postNotification("TOCLIENT_PLAYER_UPDATE", nullptr);
    }

    HudServices hud;
    vxtest::TempDir user{"hud-user-"};
    VxUIMgr::ModuleMap emptyRegistry;
    ScriptedServer server;
    std::unique_ptr<vxtest::ClientParts> parts;
    std::unique_ptr<Client> world;
};

} // namespace hudtest
