// The library's JNI entry inside a real Java VM (JDK 17): the version it answers, the VM it
// hands to the 2D engine and the analytics SDK, and the Java bridge calling the activity's
// static methods through that VM, found or missing.

#include "account/JavaSide.h"
#include "account/VxAnalytics.h"
#include "account/VxSdkConnect.h"

#include "platform/JniHelper.h"
#include "services/Log.h"

#include <gtest/gtest.h>

#include <jni.h>

#include <string>
#include <vector>

extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);

namespace {

// One VM for the whole program: a process can create only one.
JavaVM* theVM()
{
    static JavaVM* vm = [] {
        JavaVM* made = nullptr;
        JNIEnv* env = nullptr;
        std::string cp = std::string("-Djava.class.path=") + VX_JNI_CLASSES;
        JavaVMOption options[2];
        options[0].optionString = const_cast<char*>(cp.c_str());
        options[1].optionString = const_cast<char*>("-Xrs"); // leave the process's signals alone
        JavaVMInitArgs args;
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        if (JNI_CreateJavaVM(&made, reinterpret_cast<void**>(&env), &args) != JNI_OK)
            return static_cast<JavaVM*>(nullptr);
        return made;
    }();
    return vm;
}

int staticInt(JNIEnv* env, const char* field)
{
    jclass cls = env->FindClass("org/ombrix/Voxelheim2/AppActivity");
    if (!cls)
        return -1;
    jfieldID id = env->GetStaticFieldID(cls, field, "I");
    const int v = id ? env->GetStaticIntField(cls, id) : -1;
    env->DeleteLocalRef(cls);
    return v;
}

} // namespace

TEST(JniEntry, OnLoadAnswersVersion14AndHandsTheVMOn) {
    JavaVM* vm = theVM();
    ASSERT_NE(vm, nullptr);
    EXPECT_EQ(JNI_OnLoad(vm, nullptr), JNI_VERSION_1_4);
    EXPECT_EQ(e2d::JniHelper::getJavaVM(), vm);
    EXPECT_EQ(VxAnalytics::getJavaVM(), vm);
    EXPECT_NE(dynamic_cast<JniJavaSide*>(JavaSide::getInstance()), nullptr);
    EXPECT_NE(e2d::JniHelper::getEnv(), nullptr);
}

TEST(JniEntry, TheBridgeCallsTheActivitysStaticMethodsThroughTheVM) {
    JavaVM* vm = theVM();
    ASSERT_NE(vm, nullptr);
    JNI_OnLoad(vm, nullptr);
    std::vector<std::string> lines;
    e2d::setLogSink([&](const std::string& line) { lines.push_back(line); });
    VxSdkConnect::getAppVersion();
    VxSdkConnect::isNetworkAvailableJni();
    VxSdkConnect::isNetworkAvailableJni();
    JniJavaSide side;
    EXPECT_FALSE(side.callStaticVoidMethod(VxSdkConnect::kActivityClass, "noSuchMethod", "()V"));
    EXPECT_FALSE(side.callStaticVoidMethod("org/ombrix/NoSuchClass", "getAppVersion", "()V"));
    EXPECT_FALSE(side.callStaticVoidMethod(VxSdkConnect::kActivityClass, "getAppVersion", "(I)V"));
    // Without a Java side every method counts as missing.
    JavaSide* saved = JavaSide::getInstance();
    JavaSide::setInstance(nullptr);
    VxSdkConnect::getAppVersion();
    JavaSide::setInstance(saved);
    e2d::setLogSink(nullptr);

    JNIEnv* env = e2d::JniHelper::getEnv();
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(staticInt(env, "appVersionCalls"), 1);
    EXPECT_EQ(staticInt(env, "networkCalls"), 2);
    EXPECT_FALSE(env->ExceptionCheck()); // the failed lookups left nothing pending
    EXPECT_EQ(lines, (std::vector<std::string>{"jni:getAppVersion is ok", "jni:isNetworkAvailableJni is ok",
                                               "jni:isNetworkAvailableJni is ok", "jni:getAppVersion is null"}));
}
