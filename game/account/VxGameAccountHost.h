#pragma once
// The game controller's side of the login screens: VxAccountHost over VxAppGame, installed by
// VxAccountHost::get() as soon as the controller exists. The shared flags, the server list and
// the version are the controller's; the sound manager and the frozen picture come from it.
//
// It also plays the controller's part of joining and leaving a world for the login screens
// (connectServer, clientClear): the world client with its definition stores and sources is
// built here and handed to the controller, which drives it every frame; the network client
// connects to the chosen server. And it answers what the connection's end means: the three
// connection-failure observers and the reset of the screens' buttons.
//
// Threads: GL thread only.
#include "VxAccountHost.h"

#include "world/ClientHost.h"

#include <memory>
#include <string>

class VxAppGame;

class VxGameAccountHost : public VxAccountHost, public ClientHost {
public:
    explicit VxGameAccountHost(VxAppGame& game);
    ~VxGameAccountHost() override;

    // The host of the controller that exists now (made on first use), or null without one.
    static VxGameAccountHost* forController();

    // ----- VxAccountHost -----
    void connectServer(const std::string& host, int port, const std::string& accid, const std::string& token) override;
    void clientClear(bool logout) override;
    void recoverUIBtnState() override;
    void setConnectionState(int state) override;
    int getConnectionState() const override;
    bool isInWorld() const override;
    void setInWorld(bool inWorld) override;
    bool getShowStartAni() const override;
    void setShowStartAni(bool show) override;
    bool getAllowEnterGame() const override;
    void setAllowEnterGame(bool allow) override;
    bool getShowSystemNotice() const override;
    void setShowSystemNotice(bool show) override;
    const std::vector<Json::Value>& getServerList() const override;
    void setServerList(std::vector<Json::Value> entries) override;
    const Json::Value& getJsonValueList() const override;
    void setJsonValueList(Json::Value document) override;
    const std::string& getGameCurVersion() const override;
    void setGameCurVersion(const std::string& version) override;
    bool hasSoundManager() const override;
    void playSound(const std::string& name, bool loop, float volume) override;
    void stopSoundByName(const std::string& name) override;
    void pauseAll() override;
    void resumeAll() override;
    bool isHaveSpecialChar(const std::string& text) override;
    std::shared_ptr<e2d::Texture> getScreenShotTexture(std::vector<unsigned char>& png) override;

    // ----- ClientHost (what the world client asks of the controller) -----
    void runNextFrame(std::function<void()> task) override;
    bool getMinimapOnOff() const override;
    bool getMapUpdateOnOff() const override;
    void initCameraMode() override;
    void initHandNode() override {}
    void showBlueprintPreview(const std::string& blueprint) override {}
    bool isReconnecting() const override { return VxAccountHost::isReconnecting(); }
    bool isFishing() const override { return false; }
    void fillCraftDefs(const proto::PROTO_TOCLIENT_CRAFTITEMDEF& message) override {}
    void loadLatestChat() override {}
    std::string getUserFolder() const override;
    double appTotalMemory() override { return 0; }
    std::string systemVersion() override { return std::string(); }
    std::string machineType() override { return std::string(); }
    void reportAccountLogin(const std::string& accountId, const std::string& server) override {}
    void reportAccountType(int type) override {}
    void reportLevel(int level) override {}
    void reportFinishedLevel(const std::string& level) override {}

    // Whether a world connection exists.
    bool connected() const;

private:
    class Connection;
    void onConnectFailed();
    void onExceptClosed();
    void onClosed();

    VxAppGame& m_game;
    std::string m_version;
    Connection* m_connection = nullptr; // owned by the controller's world objects
};
