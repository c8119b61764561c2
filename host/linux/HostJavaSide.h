#pragma once
// The Java side of the app as the Linux host plays it: the activity's static methods the
// native code calls are answered here. The app version comes back the way the Java side
// answers, later on the GL thread; the network check is accepted; the chat app is not
// installed and the device has no Android id (the login screen then makes its own identity);
// a text copied to the clipboard is kept as the host's clipboard. Every other method counts as
// missing.
//
// Threads: called on the GL thread; answers are posted to the GL thread's queue.
#include "account/JavaSide.h"

#include <string>
#include <vector>

class HostJavaSide : public JavaSide
{
public:
    explicit HostJavaSide(std::string appVersion) : m_appVersion(std::move(appVersion)) {}

    std::optional<JavaResult> callStatic(const JavaCall& call) override;

    // Every call made, as "class.method signature".
    const std::vector<std::string>& calls() const { return m_calls; }
    // The last text copied to the clipboard.
    const std::string& clipboard() const { return m_clipboard; }

private:
    std::string m_appVersion;
    std::vector<std::string> m_calls;
    std::string m_clipboard;
};
