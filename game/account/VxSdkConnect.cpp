// VxSdkConnect's calls into the Java side, the share result, and the steps that follow what
// the Java side reports (channel logout, the app's version).

#include "VxSdkConnect.h"

#include "JavaSide.h"
#include "VxAccountHost.h"

#include "app/core/VxNotificationCenter.h"
#include "net/clientPacketMgr.h"
#include "social/store/VxChatMgr.h"
#include "world/Client.h"
#include "VxAccountNotes.h"
#include "ui/VxUINotes.h"

#include "services/Log.h"
#include "services/UserDefault.h"

#include <map>
#include <optional>

const char* const VxSdkConnect::kActivityClass = "org/ombrix/Voxelheim2/AppActivity";
const char* const VxSdkConnect::kQHEntryActivity = "org/ombrix/Voxelheim2/qhapi/QHEntryActivity";

namespace {

// Looks the static method up and calls it; nothing when the Java side lacks it. `logName` is
// the name written to the log (the method's own, but for one call).
std::optional<JavaResult> callJava(const char* classPath, const char* method, const char* signature,
                                   std::vector<JavaArg> args, const char* logName = nullptr)
{
    JavaSide* side = JavaSide::getInstance();
    std::optional<JavaResult> result =
        side ? side->callStatic(JavaCall{classPath, method, signature, std::move(args)}) : std::nullopt;
    e2d::logTrace("jni:%s is %s", logName ? logName : method, result ? "ok" : "null");
    return result;
}

std::optional<JavaResult> callActivity(const char* method, const char* signature, std::vector<JavaArg> args = {},
                                       const char* logName = nullptr)
{
    return callJava(VxSdkConnect::kActivityClass, method, signature, std::move(args), logName);
}

JavaArg text(const std::string& value)
{
    return JavaArg::ofText(value);
}

JavaArg bytes(const unsigned char* data, int len)
{
    return JavaArg::ofBytes(data, len);
}

JavaArg number(int value)
{
    return JavaArg::ofInt(value);
}

} // namespace

bool VxSdkConnect::isInstallQH()
{
    const auto result = callActivity("isInstallQH", "()Z");
    return result && result->flag;
}

void VxSdkConnect::QHLoginStart()
{
    callJava(kQHEntryActivity, "QHLoginStart", "()V", {});
}

void VxSdkConnect::OnLogin6172()
{
    callActivity("OnLogin6172", "()V");
}

void VxSdkConnect::RegUMeng()
{
    callActivity("RegUMeng", "()V");
}

void VxSdkConnect::QHShareImage(const unsigned char* data, int len, int scene, const unsigned char* thumb, int thumbLen)
{
    s_platform = scene == QHSceneSession ? "qh:session" : scene == QHSceneTimeline ? "qh:timeline" : "";
    callActivity("QHShareImage", "([BI[B)V", {bytes(data, len), number(scene), bytes(thumb, thumbLen)});
}

void VxSdkConnect::saveImageToPhotos(const unsigned char* data, int len)
{
    callActivity("saveImageToPhotos", "([B)V", {bytes(data, len)});
}

void VxSdkConnect::ShareSDKShare(int type, const unsigned char* data, int len, const std::string& title,
                                 const std::string& description, const std::string& link)
{
    s_platform = "share_type:" + std::to_string(type);
    callActivity("ShareSDKShare", "([BILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                 {bytes(data, len), number(type), text(title), text(description), text(link)});
}

void VxSdkConnect::isNetworkAvailableJni()
{
    callActivity("isNetworkAvailableJni", "()V");
}

bool VxSdkConnect::copytoClipboard(const std::string& value)
{
    const auto result = callActivity("CopyToClipboard", "(Ljava/lang/String;)Z", {text(value)}, "copytoClipboard");
    const bool copied = result && result->flag;
    e2d::log(" VxSdkConnect::CopyToClipboard()_%d", copied ? 1 : 0);
    return copied;
}

void VxSdkConnect::getAppVersion()
{
    callActivity("getAppVersion", "()V");
}

std::string VxSdkConnect::getIDFA()
{
    const auto result = callActivity("getAndroidID", "()Ljava/lang/String;");
    const std::string id = result ? result->text : std::string();
    // The id names the device to the account service; it stays out of the log.
    e2d::logTrace(" VxSdkConnect::getIDFA()_%s", id.empty() ? "" : "<set>");
    return id;
}

void VxSdkConnect::ZSDKLogout()
{
    callActivity("ZSDKLogout", "()V");
}

void VxSdkConnect::ZSDKLoginStart(const std::string& value)
{
    callActivity("ZSDKStart", "(Ljava/lang/String;)V", {text(value)});
}

void VxSdkConnect::UMengAccountLoginInfo(const std::string& a, const std::string& b)
{
    callActivity("UMengAccountLoginInfo", "(Ljava/lang/String;Ljava/lang/String;)V", {text(a), text(b)});
}

void VxSdkConnect::UMengAccountQuit()
{
    callActivity("UMengAccountQuit", "()V");
}

void VxSdkConnect::QHShareUrl(int scene, const unsigned char* thumb, int len, const std::string& title,
                              const std::string& description, const std::string& url)
{
    callActivity("QHShareUrl", "(I[BLjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                 {number(scene), bytes(thumb, len), text(title), text(description), text(url)});
}

void VxSdkConnect::UMengEventValue(const std::string& id, const std::vector<std::string>& pairs)
{
    std::map<std::string, std::string> values;
    for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        values[pairs[i]] = pairs[i + 1];
}

void VxSdkConnect::QHShareToServer()
{
    if (Client::s_instance)
        Client::s_instance->sendQHShareRes(s_platform.c_str());
}

void VxSdkConnect::channelLogout()
{
    e2d::UserDefault::getInstance()->setBoolForKey("GAME_LOGIN_STASION", false);
    clientPacketMgr::getInstance()->clearPacket();
    VxAccountHost& host = VxAccountHost::get();
    host.setConnectionState(0);
    host.setInWorld(false);
    host.setLogoutFlag(true);
    postNotification(notes::uiShow, "login");
    if (Client::s_instance)
        Client::s_instance->sendLogout();
    VxChatMgr::getInstance()->clearAllChatInfo();
    postNotification(notes::uiClearShowMessage);
}

void VxSdkConnect::onVersion(const std::string& version)
{
    VxAccountHost::get().setGameCurVersion(version);
    postNotification(notes::uiLoginVersionUpdate, version);
}
