// The library's JNI entry inside a real Java VM (JDK 17): the version it answers, the VM it
// hands to the 2D engine and the analytics SDK, and the Java bridge calling the activity's
// static methods through that VM, found or missing.

#include "TempDir.h"

#include "account/JavaSide.h"
#include "account/VxAccountHost.h"
#include "account/VxAnalytics.h"
#include "account/VxSdkConnect.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"

#include "platform/JniHelper.h"
#include "services/GlThreadQueue.h"
#include "services/Log.h"
#include "services/UserDefault.h"

#include <thread>

#include <gtest/gtest.h>

#include <jni.h>

#include <string>
#include <vector>

// A VM calls this itself when it loads a library. Here the entry is linked into the program, so
// the tests call it directly, and each does so before using the bridge, without depending on
// another test having run.
extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);

namespace {

// One VM for the whole program: a process can create only one.
JavaVM* theVM()
{
    // The static initialiser runs once, and a failed creation is kept as null without another try,
    // which the tests catch with ASSERT_NE.
    static JavaVM* vm = [] {
        JavaVM* made = nullptr;
        JNIEnv* env = nullptr;
        // cp has to live until JNI_CreateJavaVM returns, because the option holds a pointer into
        // it.
        std::string cp = std::string("-Djava.class.path=") + VX_JNI_CLASSES;
        JavaVMOption options[2];
        options[0].optionString = const_cast<char*>(cp.c_str());
        options[1].optionString = const_cast<char*>("-Xrs"); // leave the process's signals alone
        JavaVMInitArgs args;
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        // An option the VM does not know makes creation fail instead of being dropped silently.
        args.ignoreUnrecognized = JNI_FALSE;
        // Creation also attaches the calling thread, and env belongs to that thread alone, so it
        // is not kept; the tests obtain theirs through JniHelper.
        if (JNI_CreateJavaVM(&made, reinterpret_cast<void**>(&env), &args) != JNI_OK)
            return static_cast<JavaVM*>(nullptr);
        return made;
    }();
    return vm;
}

// Reads a static int of the activity, which the tests use as a call counter or a record of the
// last call. -1 means that the class or the field was not found.
int staticInt(JNIEnv* env, const char* field)
{
    jclass cls = env->FindClass("org/ombrix/Voxelheim2/AppActivity");
    if (!cls)
        return -1;
    jfieldID id = env->GetStaticFieldID(cls, field, "I");
    const int v = id ? env->GetStaticIntField(cls, id) : -1;
    // A native thread that does not return to Java keeps its local references until it detaches,
    // so they are released by hand.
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
    // The sink captures the local lines by reference, so it has to be removed before the test
    // returns.
    e2d::setLogSink([&](const std::string& line) { lines.push_back(line); });
    VxSdkConnect::getAppVersion();
    VxSdkConnect::isNetworkAvailableJni();
    VxSdkConnect::isNetworkAvailableJni();
    JniJavaSide side;
    EXPECT_FALSE(side.callStaticVoidMethod(VxSdkConnect::kActivityClass, "noSuchMethod", "()V"));
    EXPECT_FALSE(side.callStaticVoidMethod("org/ombrix/NoSuchClass", "getAppVersion", "()V"));
    // The method exists, but as ()V. The signature is part of the lookup, so (I)V finds nothing
    // and the counter below stays at 1.
    EXPECT_FALSE(side.callStaticVoidMethod(VxSdkConnect::kActivityClass, "getAppVersion", "(I)V"));
    // Without a Java side every method counts as missing.
    JavaSide* saved = JavaSide::getInstance();
    JavaSide::setInstance(nullptr);
    VxSdkConnect::getAppVersion();
    JavaSide::setInstance(saved);
    e2d::setLogSink(nullptr);

    JNIEnv* env = e2d::JniHelper::getEnv();
    ASSERT_NE(env, nullptr);
    // These are running totals in the one VM, not differences, so an earlier call to either method
    // in this process would change them. The second getAppVersion had no Java side and does not
    // count.
    EXPECT_EQ(staticInt(env, "appVersionCalls"), 1);
    EXPECT_EQ(staticInt(env, "networkCalls"), 2);
    EXPECT_FALSE(env->ExceptionCheck()); // the failed lookups left nothing pending
    // The direct calls through side add no lines; these four come from VxSdkConnect, the last one
    // from the call without a Java side.
    EXPECT_EQ(lines, (std::vector<std::string>{"jni:getAppVersion is ok", "jni:isNetworkAvailableJni is ok",
                                               "jni:isNetworkAvailableJni is ok", "jni:getAppVersion is null"}));
}

// ---- the bridge's calls with arguments and results, and the exports' hop to the GL thread ----

extern "C" {
// The names spell out package, class and method as JNI requires, so a rename on the Java side has
// to be followed here.
void Java_org_ombrix_Voxelheim2_AppActivity_getVersion(JNIEnv*, jclass, jstring);
void Java_org_ombrix_Voxelheim2_AppActivity_SaveOpenIdOpenKey(JNIEnv*, jclass, jstring, jstring);
void Java_org_ombrix_Voxelheim2_AppActivity_isLogin6172(JNIEnv*, jclass, jboolean);
void Java_org_ombrix_Voxelheim2_AppActivity_OmbrixOnPause(JNIEnv*, jclass);
void Java_org_ombrix_Voxelheim2_AppActivity_OmbrixOnResume(JNIEnv*, jclass);
void Java_org_ombrix_Voxelheim2_AppActivity_saveImageToPhotosOk(JNIEnv*, jclass);
void Java_org_ombrix_Voxelheim2_qhapi_QHEntryActivity_QHShareToServer(JNIEnv*, jclass);
}

namespace {

// Records the controller's sound calls with the thread they ran on.
class ThreadHost : public VxAccountHost {
public:
    bool hasSoundManager() const override { return true; }
    void pauseAll() override { calls.push_back({"pauseAll", std::this_thread::get_id()}); }
    void resumeAll() override { calls.push_back({"resumeAll", std::this_thread::get_id()}); }
    std::vector<std::pair<std::string, std::thread::id>> calls;
};

// Binds the Java natives to the exports linked into this program (the VM finds a loaded
// library's exports by name itself; here they live in the test program).
bool registerExports(JNIEnv* env) {
    jclass activity = env->FindClass("org/ombrix/Voxelheim2/AppActivity");
    jclass chat = env->FindClass("org/ombrix/Voxelheim2/qhapi/QHEntryActivity");
    if (!activity || !chat) return false;
    // The casts to void* remove the type check, so the signature text has to agree by hand with
    // both the Java declaration and the C++ parameters.
    const JNINativeMethod methods[] = {
        {const_cast<char*>("getVersion"), const_cast<char*>("(Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&Java_org_ombrix_Voxelheim2_AppActivity_getVersion)},
        {const_cast<char*>("SaveOpenIdOpenKey"), const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&Java_org_ombrix_Voxelheim2_AppActivity_SaveOpenIdOpenKey)},
        {const_cast<char*>("isLogin6172"), const_cast<char*>("(Z)V"),
         reinterpret_cast<void*>(&Java_org_ombrix_Voxelheim2_AppActivity_isLogin6172)},
        {const_cast<char*>("OmbrixOnPause"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&Java_org_ombrix_Voxelheim2_AppActivity_OmbrixOnPause)},
        {const_cast<char*>("OmbrixOnResume"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&Java_org_ombrix_Voxelheim2_AppActivity_OmbrixOnResume)},
        {const_cast<char*>("saveImageToPhotosOk"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&Java_org_ombrix_Voxelheim2_AppActivity_saveImageToPhotosOk)},
    };
    const JNINativeMethod chatMethods[] = {
        {const_cast<char*>("QHShareToServer"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&Java_org_ombrix_Voxelheim2_qhapi_QHEntryActivity_QHShareToServer)},
    };
    // 6 and 1 are the array lengths; an entry added above without raising the number would stay
    // unbound.
    const bool ok = env->RegisterNatives(activity, methods, 6) == JNI_OK && env->RegisterNatives(chat, chatMethods, 1) == JNI_OK;
    env->DeleteLocalRef(activity);
    env->DeleteLocalRef(chat);
    return ok;
}

} // namespace

TEST(JniEntry, CallsCarryTextsBytesAndNumbersAndBringBackFlagsAndTexts) {
    JavaVM* vm = theVM();
    ASSERT_NE(vm, nullptr);
    JNI_OnLoad(vm, nullptr);
    JNIEnv* env = e2d::JniHelper::getEnv();
    ASSERT_NE(env, nullptr);
    EXPECT_TRUE(VxSdkConnect::isInstallQH());
    EXPECT_EQ(VxSdkConnect::getIDFA(), "android-id-42");
    EXPECT_TRUE(VxSdkConnect::copytoClipboard("copied \xe4\xb8\xad"));
    // The lengths 5 and 2 differ, so swapping image and thumbnail would show in the recorded byte
    // counts.
    const unsigned char image[5] = {1, 2, 3, 4, 5}, thumb[2] = {9, 9};
    VxSdkConnect::QHShareImage(image, 5, 1, thumb, 2);
    EXPECT_EQ(VxSdkConnect::s_platform, "qh:timeline");
    EXPECT_EQ(staticInt(env, "lastShareBytes"), 5);
    EXPECT_EQ(staticInt(env, "lastShareScene"), 1);
    EXPECT_EQ(staticInt(env, "lastThumbBytes"), 2);
    // Passes 3 of the array's 5 bytes: the length argument decides how much reaches Java.
    VxSdkConnect::ShareSDKShare(2, image, 3, "title", "text", "https://example.org/");
    EXPECT_EQ(VxSdkConnect::s_platform, "share_type:2") << "the later share's platform is reported";
    EXPECT_EQ(staticInt(env, "lastShareBytes"), 3);
    VxSdkConnect::QHLoginStart();
    jclass chat = env->FindClass("org/ombrix/Voxelheim2/qhapi/QHEntryActivity");
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(env->GetStaticIntField(chat, env->GetStaticFieldID(chat, "loginStarts", "I")), 1);
    env->DeleteLocalRef(chat);
    // A missing method gives the neutral answers.
    JniJavaSide side;
    // JNI looks a method up by name and whole signature, return type included, so asking for
    // isInstallQH with an int result finds nothing although the call above succeeded.
    EXPECT_FALSE(side.callStatic(JavaCall{VxSdkConnect::kActivityClass, "isInstallQH", "()I", {}}).has_value());
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST(JniEntry, ExportsCalledOnAJavaThreadRunTheirWorkOnTheGLThread) {
    JavaVM* vm = theVM();
    ASSERT_NE(vm, nullptr);
    JNI_OnLoad(vm, nullptr);
    JNIEnv* env = e2d::JniHelper::getEnv();
    ASSERT_NE(env, nullptr);
    // Without this binding, a native method called from Java would end in an UnsatisfiedLinkError.
    ASSERT_TRUE(registerExports(env));
    vxtest::TempDir user("jni-user-");
    // The old instance goes first, so that the next getInstance works in the temporary directory
    // and not with values loaded earlier.
    e2d::UserDefault::destroyInstance();
    e2d::UserDefault::setDirectory(user.path());
    ThreadHost host;
    VxAccountHost::install(&host);
    // Work left over from before would spoil the exact count of 7 below.
    e2d::GlThreadQueue::instance().clear();
    // This thread drains the queue later and so plays the GL thread.
    const std::thread::id glThread = std::this_thread::get_id();
    std::vector<std::pair<std::string, std::thread::id>> posts;
    for (const char* name : {"game.ui.login.version.update", "game.ui.itemdefmessage"})
        addObserver(name, [&posts, name](void* a) {
            posts.push_back({std::string(name) + " " + (a ? static_cast<const char*>(a) : ""), std::this_thread::get_id()});
        }, &posts);

    jclass activity = env->FindClass("org/ombrix/Voxelheim2/AppActivity");
    ASSERT_NE(activity, nullptr);
    // The Java method must return only after its thread has finished queuing, because the count is
    // checked straight afterwards.
    env->CallStaticVoidMethod(activity, env->GetStaticMethodID(activity, "callExportsOnAThread", "()V"));
    ASSERT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(activity);
    // The Java thread only handed work over: nothing has happened yet.
    EXPECT_TRUE(posts.empty());
    EXPECT_TRUE(host.calls.empty()) << "pause and resume wait for the GL thread too";
    EXPECT_EQ(e2d::UserDefault::getInstance()->getStringForKey("zsdk_openid"), "");
    // One piece of work for each bound export, 6 + 1. For QHShareToServer this count is the only
    // check.
    EXPECT_EQ(e2d::GlThreadQueue::instance().pending(), 7u);

    e2d::GlThreadQueue::instance().drain();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].first, "game.ui.login.version.update 2.3.14.153");
    EXPECT_EQ(posts[0].second, glThread);
    EXPECT_EQ(posts[1].first, "game.ui.itemdefmessage " + std::string(getStrData("save_img_ok")));
    EXPECT_EQ(host.getGameCurVersion(), "2.3.14.153");
    EXPECT_EQ(e2d::UserDefault::getInstance()->getStringForKey("zsdk_openid"), "open-id");
    EXPECT_EQ(e2d::UserDefault::getInstance()->getStringForKey("zsdk_openkey"), "open-key");
    EXPECT_TRUE(e2d::UserDefault::getInstance()->getBoolForKey("6172_islogined", false));
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0].first, "pauseAll");
    EXPECT_EQ(host.calls[0].second, glThread);
    EXPECT_EQ(host.calls[1].first, "resumeAll");

    // The observers hold a reference to posts and the host is a local object, so both are taken
    // out before the test returns. The UserDefault instance likewise goes before the temporary
    // directory's object is destroyed.
    removeObserver(&posts);
    VxAccountHost::install(nullptr);
    e2d::UserDefault::destroyInstance();
    e2d::UserDefault::setDirectory("");
}
