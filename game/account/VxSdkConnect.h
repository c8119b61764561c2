#pragma once
// The bridge to the Java side of the app and its SDKs (static members only). The calls into
// Java go through JavaSide; a missing Java method is logged ("jni:<method> is null") and
// skipped, a found one logged ("jni:<method> is ok") and called.
//
// Threads: GL thread.
#include <string>

class VxSdkConnect
{
public:
    // The app activity's class path.
    static const char* const kActivityClass;

    // Asks the Java side for the app version; it answers later through the activity's native
    // version method, which stores the text with VxAppGame::setGameCurVersion.
    static void getAppVersion();
    // Asks the Java side to check the network; logs whether the method was found.
    static void isNetworkAvailableJni();

    // Device facts this platform does not give: 0 and empty texts.
    static double appTotalMemory() { return 0.0; }
    static void machineType(std::string& out) { out.clear(); }
    static void systemVersion(std::string& out) { out.clear(); }
    // The analytics report of a finished level: nothing is reported on this platform.
    static void UMengFinishLevel(const std::string& level) {}

private:
    static bool callVoid(const char* method);
};
