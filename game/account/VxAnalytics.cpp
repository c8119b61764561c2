#include "VxAnalytics.h"

#include "platform/JniHelper.h"

// One VM for the process: the 2D engine's JNI bridge keeps it, and the analytics reach Java
// through the same one.
void VxAnalytics::setJavaVM(JavaVM* vm)
{
    e2d::JniHelper::setJavaVM(vm);
}

JavaVM* VxAnalytics::getJavaVM()
{
    return e2d::JniHelper::getJavaVM();
}
