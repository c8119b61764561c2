#pragma once
// The analytics SDK's native side: it reaches its Java half through the Java VM the library
// was loaded into. Reports themselves are recorded by the SDK's own calls where the game
// makes them.
#include <jni.h>

class VxAnalytics
{
public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
};
