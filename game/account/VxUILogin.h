#pragma once
// The login screen "login": the first screen the player sees. It shows either the login
// buttons (nobody logged in) or the logged-in panel with the account kind, the account name,
// the chosen server and the enter button; it keeps the login in the settings and the user
// defaults and restores it at the next start, logs out, logs in as a guest, chooses the server
// it shows (VxUILoginServer.cpp), keeps the device identity and the version text, and starts
// the connection to the chosen server.
//
// Login record: a list of four texts [kind, name, account id, token]; a list of any other
// length is refused. Kinds "vx", "6172", "zsdkkm", "zsdkqh" show "vx_logined" and
// "username_state"; "qh" shows "qh_logined" and "qh_username_state"; "guest" shows
// "guest_logined" without a name; any other kind is stored but changes no icon or label.
//
// Created at start and never released, so its set-up runs once per process. GL thread only.

#include "ui/VxUIBase.h"

#include <json/value.h>

#include <string>
#include <vector>

class VxUILogin : public VxUIBase {
public:
    static constexpr const char* kName = "login";

    void initResolutionSize() override;
    void onInit() override;
    void onShow() override;
    void onHide() override;

    // ----- login state -----
    void OnLoginState(const std::vector<std::string>* record);
    void gameLogout();
    void guestGotoGame();
    void enterGame();
    void setGotoGameTouchEnabled();
    void OnNetworkConnectedOk();

    // ----- server choice, device identity, version (VxUILoginServer.cpp) -----
    void RefreshServerlist();
    void UpdateServe();
    void loadServerList();
    void loadServerFinish();
    void versionUpdate(const std::string& version);
    void initDeviceIdentity();

    bool isAgreementAccepted() const { return m_agreementAccepted; }
    bool isServerListLoading() const { return m_serverListLoading; }
    bool isLoggedIn() const { return m_loggedIn; }

private:
    void restoreSavedLogin();
    void initVersionAndServerList();
    void registerServerObservers();
    void toggleSound();
    void setEnterButton(bool enabled);
    // Shows the entry as the chosen server: label and settings.
    void choose(const Json::Value& entry);

    bool m_agreementAccepted = true;
    bool m_serverListLoading = false;
    bool m_loggedIn = false;
};
