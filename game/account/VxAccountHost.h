#pragma once
// What the account and login screens ask of the game controller: the world connection
// (connect, leave, reset the screens after a loss), the flags the login screens share with it
// (in the world, logging out, the start animation, automatic entry, the system notice), the
// server list it keeps for the login screen, the app's version text, its sound manager,
// the forbidden-word check, icon names and the frozen picture of the world.
//
// The base class keeps the shared state itself (flags, lists, version) and does nothing for
// the actions, so the screens work before a controller exists and tests can install a
// recorder. The game controller derives from it, overrides the actions and installs itself.
//
// Threads: GL thread only.

#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

namespace e2d {
class Texture;
}

class VxAccountHost {
public:
    virtual ~VxAccountHost() = default;

    // ----- the world connection -----
    // Starts a connection (the result arrives as "net.connected" or "net.connectfailed").
    virtual void connectServer(const std::string& host, int port, const std::string& accid,
                               const std::string& token) {}
    // Ends the world connection; with `logout` also logs out and shows the login screen.
    virtual void clientClear(bool logout) {}
    // Puts the screens' buttons back after a lost connection.
    virtual void recoverUIBtnState() {}
    // The controller's connection state (0 none, 2 connecting, ..., 7 playing).
    virtual void setConnectionState(int state) { m_state = state; }
    virtual int getConnectionState() const { return m_state; }

    // ----- flags -----
    virtual bool isInWorld() const { return m_inWorld; }
    virtual void setInWorld(bool inWorld) { m_inWorld = inWorld; }
    // While set, the next connection failure outside the world opens no dialog.
    virtual bool getLogoutFlag() const { return m_logout; }
    virtual void setLogoutFlag(bool logout) { m_logout = logout; }
    virtual bool isReconnecting() const { return m_reconnecting; }
    virtual void setReconnecting(bool reconnecting) { m_reconnecting = reconnecting; }
    // The start animation has still to play (true at start).
    virtual bool getShowStartAni() const { return m_showStartAni; }
    virtual void setShowStartAni(bool show) { m_showStartAni = show; }
    // The login screen wants to enter the game once the start animation ends.
    virtual bool getAllowEnterGame() const { return m_allowEnter; }
    virtual void setAllowEnterGame(bool allow) { m_allowEnter = allow; }
    // A server list arrived while the start animation played: the notice is due at its end.
    virtual bool getShowSystemNotice() const { return m_showSystemNotice; }
    virtual void setShowSystemNotice(bool show) { m_showSystemNotice = show; }

    // ----- the server list -----
    // The entries of the last server list (JSON objects), empty until one was loaded.
    virtual const std::vector<Json::Value>& getServerList() const { return m_serverList; }
    virtual void setServerList(std::vector<Json::Value> entries) { m_serverList = std::move(entries); }
    // The whole document of the last server list (its "news2" is the system notice).
    virtual const Json::Value& getJsonValueList() const { return m_document; }
    virtual void setJsonValueList(Json::Value document) { m_document = std::move(document); }

    // ----- version -----
    virtual const std::string& getGameCurVersion() const { return m_version; }
    virtual void setGameCurVersion(const std::string& version) { m_version = version; }

    // ----- sounds (nothing plays without a sound manager) -----
    virtual bool hasSoundManager() const { return false; }
    virtual void playSound(const std::string& name, bool loop, float volume) {}
    virtual void stopSoundByName(const std::string& name) {}
    virtual void pauseAll() {}
    virtual void resumeAll() {}

    // ----- checks and pictures -----
    // True when the text holds a forbidden word.
    virtual bool isHaveSpecialChar(const std::string& text) { return false; }
    // The name when a sprite frame of that name is loaded, else the icon's resource path,
    // else "unknown.png".
    virtual std::string getIconByIconName(const std::string& name);
    // The world as last drawn, as a texture, with its PNG bytes in `png`; null when there is
    // no picture.
    virtual std::shared_ptr<e2d::Texture> getScreenShotTexture(std::vector<unsigned char>& png) { return nullptr; }

    // The installed controller, or the base kept for the time before one exists.
    static VxAccountHost& get();
    // Installs `host` (not owned; it must outlive its installation). Null puts the base back.
    static void install(VxAccountHost* host);
    // The game controller's side: get() asks it for the host of the controller that exists
    // now (null without one). The controller's folder sets it at start-up, so these screens
    // never look up at the controller.
    using ControllerSide = VxAccountHost* (*)();
    static void setControllerSide(ControllerSide side);

private:
    int m_state = 0;
    bool m_inWorld = false;
    bool m_logout = false;
    bool m_reconnecting = false;
    bool m_showStartAni = true;
    bool m_allowEnter = false;
    bool m_showSystemNotice = false;
    std::vector<Json::Value> m_serverList;
    Json::Value m_document;
    std::string m_version;
};
