#pragma once
// The Java side of the app as the Linux host plays it: the activity's static methods the
// native code calls are answered here. The app version comes back the way the Java side
// answers, later on the GL thread; the network check is accepted; the device has no Android id
// (the login screen then makes its own identity); a text copied to the clipboard is kept as
// the host's clipboard. The chat app counts as installed when the setting "chat_app_installed"
// is true (`--set chat_app_installed=true`). A picture shared to the chat app or through
// ShareSDK, or saved to the photo album, is written as a PNG file into the shares folder (the
// user folder's "shares/"); each finished share (chat app or ShareSDK, with or without a
// picture) is then reported to the game, later on the GL thread, as the Java side does. Every
// other method counts as missing.
//
// Threads: called on the GL thread; answers are posted to the GL thread's queue.
#include "account/JavaSide.h"

#include <string>
#include <vector>

class HostJavaSide : public JavaSide
{
public:
    static constexpr const char* kChatAppSetting = "chat_app_installed";

    // `sharesDir`: the folder shared pictures go to (made when the first one is written); none
    // when empty.
    explicit HostJavaSide(std::string appVersion, std::string sharesDir = "")
        : m_appVersion(std::move(appVersion)), m_sharesDir(std::move(sharesDir))
    {
    }

    std::optional<JavaResult> callStatic(const JavaCall& call) override;

    // Every call made, as "class.method signature".
    const std::vector<std::string>& calls() const { return m_calls; }
    // The last text copied to the clipboard.
    const std::string& clipboard() const { return m_clipboard; }
    // The picture files written so far, full paths, oldest first.
    const std::vector<std::string>& sharedFiles() const { return m_sharedFiles; }

private:
    // Writes a picture of the share `kind` into the shares folder; false when it could not.
    bool keepPicture(const std::string& kind, const std::string& bytes);
    void reportShared();

    std::string m_appVersion;
    std::string m_sharesDir;
    std::vector<std::string> m_calls;
    std::string m_clipboard;
    std::vector<std::string> m_sharedFiles;
};
