#include "HostJavaSide.h"

#include "account/VxSdkConnect.h"
#include "app/VxAppGame.h"
#include "app/VxNotificationCenter.h"

#include "services/GlThreadQueue.h"

bool HostJavaSide::callStaticVoidMethod(const std::string& classPath, const std::string& method,
                                        const std::string& signature)
{
    m_calls.push_back(classPath + "." + method + " " + signature);
    if (classPath != VxSdkConnect::kActivityClass || signature != "()V")
        return false;
    if (method == "getAppVersion") {
        const std::string version = m_appVersion;
        e2d::GlThreadQueue::instance().post([version] {
            if (VxAppGame::s_instance)
                VxAppGame::s_instance->setGameCurVersion(version);
            postNotification("game.ui.login.version.update", version);
        });
        return true;
    }
    return method == "isNetworkAvailableJni";
}
