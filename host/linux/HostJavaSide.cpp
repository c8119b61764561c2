#include "HostJavaSide.h"

#include "account/VxSdkConnect.h"

#include "services/GlThreadQueue.h"

std::optional<JavaResult> HostJavaSide::callStatic(const JavaCall& call)
{
    m_calls.push_back(call.classPath + "." + call.method + " " + call.signature);
    if (call.classPath != VxSdkConnect::kActivityClass)
        return std::nullopt;
    if (call.method == "getAppVersion" && call.signature == "()V") {
        const std::string version = m_appVersion;
        e2d::GlThreadQueue::instance().post([version] { VxSdkConnect::onVersion(version); });
        return JavaResult();
    }
    if (call.method == "isNetworkAvailableJni" && call.signature == "()V")
        return JavaResult();
    if (call.method == "isInstallQH" && call.signature == "()Z")
        return JavaResult{false, ""};
    if (call.method == "getAndroidID" && call.signature == "()Ljava/lang/String;")
        return JavaResult{false, ""};
    if (call.method == "CopyToClipboard" && call.signature == "(Ljava/lang/String;)Z" && call.args.size() == 1 &&
        call.args[0].kind == JavaArg::Kind::Text) {
        m_clipboard = call.args[0].text;
        return JavaResult{true, ""};
    }
    return std::nullopt;
}
