#pragma once
// The 2D engine's JNI helper: the Java VM the library was loaded into, the calling thread's
// JNI environment, and static Java method lookup by class path, name and signature.
//
// Threads: setJavaVM once, from the loading thread (JNI_OnLoad); the rest from any thread
// (getEnv attaches a thread that is not yet attached).

#include <jni.h>

#include <string>

namespace e2d {

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr; // a local reference, released by the caller
    jmethodID methodID = nullptr;
};

class JniHelper {
public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // Null without a VM or when the thread cannot be attached.
    static JNIEnv* getEnv();
    // Finds a static method; false (with any pending Java exception cleared) when the class or
    // the method is missing.
    static bool getStaticMethodInfo(JniMethodInfo& info, const std::string& classPath,
                                    const std::string& method, const std::string& signature);
};

} // namespace e2d
