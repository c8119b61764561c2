#pragma once
// The game's bridge to the Java side of the app and to the account service.
//
// A class of static members only. Account requests (VxSdkConnectAccount.cpp) go to the account
// service over HTTP: each shows the wait screen "network_bad" until its reply, which comes back
// on the GL thread and is handed to the login and account screens as a login record
// ("game.ui.login.state", "game.ui.login.register.call") or by notification and user defaults.
// A request whose exchange fails is sent again after a pause that doubles each time (1 s, 2 s,
// 4 s); when the last try fails too the wait screen goes and the player sees the text of
// "login_fail_relogin". Replies, tokens, codes and passwords are never written to the log.
//
// Threads: every member is called on the GL thread.

#include <string>

namespace e2d {
class HttpClient;
}

class VxSdkConnect {
public:
    VxSdkConnect() = default;

    // ----- account service -----
    // Own-account login; `code` is the digest of the password digest.
    static void VXLoginStart(const std::string& user, const std::string& code);
    // Registration of a named account (guest 0, `pwd` the password digest) or of a guest
    // account (guest 1, empty user and password).
    static void VXRegister(const std::string& user, const std::string& pwd, int guest);
    // The portal's login code to a game account.
    static void GetLoginId6172(const std::string& code, const std::string& user);
    // A channel's login code to a game account: a null user sends the code as user, a null
    // platform sends "qh" (the chat app); the publisher SDKs pass "zsdkkm" or "zsdkqh".
    static void QHGetLoginId(const char* code, const char* user, const char* platform);
    static void GameLogout();
    // Password change of the logged-in account (nothing is sent without a login name).
    static void gamePwdModify(const std::string& code, const std::string& newpwd);
    // Binds the guest account of the settings "login_accid" and "login_token" to a named one
    // (nothing is sent while either is empty).
    static void gameAccountBinding(const std::string& user, const std::string& pwd);

    // The HTTP client the requests go through (the process-wide one unless a test sets its
    // own; null puts the process-wide one back).
    static void setHttpClient(e2d::HttpClient* client);
    static e2d::HttpClient* httpClient();
    // Pauses before the resends of a failed exchange (seconds); the number of resends is the
    // number of pauses.
    static constexpr float kRetryPauses[] = {1.f, 2.f, 4.f};

    // The share target of the latest share request and the chat-app device token.
    static std::string s_platform;
    static std::string s_devtoken;
};
