#pragma once
// The analytics SDK's native side: it reaches its Java half through the Java VM the library
// was loaded into, the one the 2D engine's JNI bridge keeps (setting either sets both).
// Reports themselves are recorded by the SDK's own calls where the game makes them.
#include <jni.h>

class VxAnalytics
{
public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
};
