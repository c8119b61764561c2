#pragma once
// The game controller's side of the login screens: VxAccountHost over VxAppGame, which
// VxAccountHost::get() answers with as soon as the controller exists (this file sets itself
// as the controller's side at start-up). The shared flags, the server list and
// the version are the controller's; the sound manager and the frozen picture come from it.
//
// Joining and leaving a world (connectServer, clientClear), the reactions to the connection's
// end and the reset of the screens' buttons are the controller's own; this host passes them
// on.
//
// Threads: GL thread only.
#include "account/VxAccountHost.h"

#include <memory>
#include <string>

class VxAppGame;

class VxGameAccountHost : public VxAccountHost {
public:
    explicit VxGameAccountHost(VxAppGame& game);
    ~VxGameAccountHost() override;

    // The host of the controller that exists now (made on first use), or null without one.
    static VxGameAccountHost* forController();

    // ----- VxAccountHost -----
    void connectServer(const std::string& host, int port, const std::string& accid, const std::string& token) override;
    void clientClear(bool logout) override;
    void recoverUIBtnState() override;
    bool getLogoutFlag() const override;
    void setLogoutFlag(bool logout) override;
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

private:
    VxAppGame& m_game;
    std::string m_version;
};
