#include "VxSdkConnect.h"

#include "JavaSide.h"

#include "services/Log.h"

const char* const VxSdkConnect::kActivityClass = "org/ombrix/Voxelheim2/AppActivity";

bool VxSdkConnect::callVoid(const char* method)
{
    JavaSide* side = JavaSide::getInstance();
    const bool found = side && side->callStaticVoidMethod(kActivityClass, method, "()V");
    e2d::log("jni:%s is %s", method, found ? "ok" : "null");
    return found;
}

void VxSdkConnect::getAppVersion()
{
    callVoid("getAppVersion");
}

void VxSdkConnect::isNetworkAvailableJni()
{
    callVoid("isNetworkAvailableJni");
}
