#pragma once
// The game's bridge to the Java side of the app and to the account service.
//
// A class of static members only. Calls into Java go through JavaSide (VxSdkConnect.cpp): a
// missing Java method is logged ("jni:<method> is null") and answers false, 0 or an empty text,
// a found one is logged ("jni:<method> is ok") and called. What the Java side reports comes
// back through the JNI exports (VxSdkConnectJni.cpp), which copy their arguments and hand the
// work to the GL thread. Account requests (VxSdkConnectAccount.cpp) go to the account
// service over HTTP: each shows the wait screen "network_bad" until its reply, which comes back
// on the GL thread and is handed to the login and account screens as a login record
// ("game.ui.login.state", "game.ui.login.register.call") or by notification and user defaults.
// A request whose exchange fails is sent again after a pause that doubles each time (1 s, 2 s,
// 4 s); when the last try fails too the wait screen goes and the player sees the text of
// "login_fail_relogin". A reply body over the account replies' size limit is an unreadable
// reply, not a failed exchange: it is not sent again. Replies, tokens, codes and passwords
// are never written to the log.
//
// Threads: every member is called on the GL thread.

#include <string>
#include <vector>

namespace e2d {
class HttpClient;
}

class VxSdkConnect {
public:
    VxSdkConnect() = default;

    // Java class paths: the app activity and the chat app's entry activity.
    static const char* const kActivityClass;
    static const char* const kQHEntryActivity;
    enum QHScene_SDK { QHSceneSession = 0, QHSceneTimeline = 1 };

    // ----- calls into Java (GL thread) -----
    // A method the Java side lacks is logged ("jni:<method> is null") and answers false, 0 or "".
    static bool isInstallQH();
    static void QHLoginStart();
    static void OnLogin6172();
    static void RegUMeng();
    static void QHShareImage(const unsigned char* data, int len, int scene, const unsigned char* thumb,
                             int thumbLen);
    static void saveImageToPhotos(const unsigned char* data, int len);
    static void ShareSDKShare(int type, const unsigned char* data, int len, const std::string& title,
                              const std::string& description, const std::string& link);
    static void isNetworkAvailableJni();
    static bool copytoClipboard(const std::string& text);
    static void getAppVersion();
    static std::string getIDFA();
    static void ZSDKLogout();
    static void ZSDKLoginStart(const std::string& text);
    static void UMengAccountLoginInfo(const std::string& a, const std::string& b);
    static void UMengAccountQuit();
    static void QHShareUrl(int scene, const unsigned char* thumb, int len, const std::string& title,
                           const std::string& description, const std::string& url);

    // ----- answered natively on this platform -----
    static bool isInstallKM() { return false; }
    static bool isInstallWB() { return false; }
    static void QHJumpToBizProfile() {}
    static void Wbshare(const unsigned char*, int, const std::string&, const std::string&) {}
    static void screenCapture() {}
    static void UMengEvent(const std::string& id, const std::string& value) {}
    static void UMengLv(int level) {}
    static void UMengStartLevel(const std::string& name) {}
    static void UMengFinishLevel(const std::string& name) {}
    // Takes count texts as key, value pairs and reports nothing.
    static void UMengEventValue(const std::string& id, const std::vector<std::string>& pairs);
    static double appUsedMemory() { return 0; }
    static double appAvailableMemory() { return 0; }
    static double appTotalMemory() { return 0; }
    static void systemVersion(std::string& out) { out.clear(); }
    static void machineType(std::string& out) { out.clear(); }
    static std::string GetSystemVersion() { return std::string(); }

    // Reports a finished share to the game server with the platform recorded last.
    static void QHShareToServer();

    // ----- what the Java side reports (through the JNI exports, on the GL thread) -----
    // The channel logout steps: back to the login screen with the caches emptied.
    static void channelLogout();
    static void onVersion(const std::string& version);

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
