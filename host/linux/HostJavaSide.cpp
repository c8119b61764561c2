/*
 * Answers calls to the activity by matching class, method and JNI signature together. A match
 * returns a JavaResult, which is empty for void methods, and anything else returns nullopt.
 * Pictures pass through keepPicture, which checks and writes them, while replies to the game are
 * posted to the GlThreadQueue instead of being called from inside callStatic.
 */
#include "HostJavaSide.h"

#include "account/VxSdkConnect.h"

#include "Settings.h"
#include "services/GlThreadQueue.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>

namespace {

bool argsAre(const JavaCall& call, std::initializer_list<JavaArg::Kind> kinds)
{
    // Comparing the counts first keeps the index below in range.
    if (call.args.size() != kinds.size())
        return false;
    size_t i = 0;
    for (JavaArg::Kind kind : kinds)
        if (call.args[i++].kind != kind)
            return false;
    return true;
}

bool isPng(const std::string& bytes)
{
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    // The length 8 is given because the array also holds the literal's closing null; a bare
    // signature with nothing after it is refused.
    return bytes.size() > 8 && bytes.compare(0, 8, kSignature, 8) == 0;
}

} // namespace

std::optional<JavaResult> HostJavaSide::callStatic(const JavaCall& call)
{
    using Kind = JavaArg::Kind;
    // Recorded before any check, so calls that get no answer are listed too.
    m_calls.push_back(call.classPath + "." + call.method + " " + call.signature);
    if (call.classPath != VxSdkConnect::kActivityClass)
        return std::nullopt;
    if (call.method == "getAppVersion" && call.signature == "()V") {
        // The closure holds its own copy of the version, so it does not depend on this object when
        // the queue runs it.
        const std::string version = m_appVersion;
        e2d::GlThreadQueue::instance().post([version] { VxSdkConnect::onVersion(version); });
        return JavaResult();
    }
    if (call.method == "isNetworkAvailableJni" && call.signature == "()V")
        return JavaResult();
    // Without loaded settings the chat app counts as not installed.
    if (call.method == "isInstallQH" && call.signature == "()Z")
        return JavaResult{g_settings && g_settings->getBool(kChatAppSetting), ""};
    if (call.method == "getAndroidID" && call.signature == "()Ljava/lang/String;")
        return JavaResult{false, ""};
    // The check of the argument kinds comes before args[0] is read, since a signature alone does
    // not prove that the arguments are there.
    if (call.method == "CopyToClipboard" && call.signature == "(Ljava/lang/String;)Z" && argsAre(call, {Kind::Text})) {
        m_clipboard = call.args[0].text;
        return JavaResult{true, ""};
    }
    if (call.method == "QHShareImage" && call.signature == "([BI[B)V" &&
        argsAre(call, {Kind::Bytes, Kind::Int, Kind::Bytes})) {
        // The share is reported whatever keepPicture returns.
        keepPicture(call.args[1].number == VxSdkConnect::QHSceneTimeline ? "timeline" : "session", call.args[0].text);
        reportShared();
        return JavaResult();
    }
    if (call.method == "ShareSDKShare" &&
        call.signature == "([BILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V" &&
        argsAre(call, {Kind::Bytes, Kind::Int, Kind::Text, Kind::Text, Kind::Text})) {
        // A link goes without a picture.
        if (!call.args[0].text.empty())
            keepPicture("sharesdk", call.args[0].text);
        reportShared();
        return JavaResult();
    }
    if (call.method == "saveImageToPhotos" && call.signature == "([B)V" && argsAre(call, {Kind::Bytes})) {
        keepPicture("photo", call.args[0].text);
        return JavaResult();
    }
    return std::nullopt;
}

bool HostJavaSide::keepPicture(const std::string& kind, const std::string& bytes)
{
    // Only pictures are written, under names of the host's own making.
    if (m_sharesDir.empty() || !isPng(bytes))
        return false;
    // A folder that already exists is fine. mkdir makes the last part of the path only, so the
    // parent must exist.
    if (::mkdir(m_sharesDir.c_str(), 0755) != 0 && errno != EEXIST)
        return false;
    // The third picture, shared as "session", is named session-TIME-3.png; the counter keeps
    // pictures of the same second apart.
    const std::string path = m_sharesDir + (m_sharesDir.back() == '/' ? "" : "/") + kind + "-" +
                             std::to_string(static_cast<long long>(std::time(nullptr))) + "-" +
                             std::to_string(m_sharedFiles.size() + 1) + ".png";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may fail to reach the disk as late as fclose, so its result counts as well,
    // and a partial file is removed.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::remove(path.c_str());
        return false;
    }
    m_sharedFiles.push_back(path);
    return true;
}

void HostJavaSide::reportShared()
{
    e2d::GlThreadQueue::instance().post([] { VxSdkConnect::QHShareToServer(); });
}
