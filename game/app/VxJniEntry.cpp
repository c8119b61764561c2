// The library's JNI entry: the Java VM calls it when the library is loaded.
#include "account/JavaSide.h"
#include "account/VxAnalytics.h"

#include "platform/JniHelper.h"

#include <jni.h>

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved)
{
    (void)reserved;
    e2d::JniHelper::setJavaVM(vm);
    VxAnalytics::setJavaVM(vm);
    // Loaded by a Java VM, the Java side is that VM's, unless a host installed its own.
    static JniJavaSide jniSide;
    if (!JavaSide::getInstance())
        JavaSide::setInstance(&jniSide);
    return JNI_VERSION_1_4;
}
