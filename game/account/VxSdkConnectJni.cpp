// JNI exports of the app's Java classes. They arrive on Java threads: each copies its
// arguments into a closure and hands it to the GL thread's queue, returning at once, so every
// account request, notification, user-default change and sound call happens on the GL thread.
// Only the string-resource query answers at once (the string tables take their own lock).
// Login codes, user ids, open keys and tokens are never written to the log.
#include "VxAccountHost.h"
#include "VxSdkConnect.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "VxAccountNotes.h"
#include "ui/VxUINotes.h"

#include "services/GlThreadQueue.h"
#include "services/Log.h"
#include "services/UserDefault.h"

#include <jni.h>

#include <string>

#define VX_EXPORT extern "C" JNIEXPORT

namespace {

std::string toText(JNIEnv* env, jstring value)
{
    std::string text;
    if (!env || !value)
        return text;
    if (const char* chars = env->GetStringUTFChars(value, nullptr)) {
        text = chars;
        env->ReleaseStringUTFChars(value, chars);
    }
    return text;
}

void onGlThread(e2d::GlThreadQueue::Task task)
{
    e2d::GlThreadQueue::instance().post(std::move(task));
}

void chatLogin(const std::string& code)
{
    onGlThread([code] { VxSdkConnect::QHGetLoginId(code.c_str(), nullptr, nullptr); });
}

void chatShareDone()
{
    onGlThread([] { VxSdkConnect::QHShareToServer(); });
}

} // namespace

VX_EXPORT jstring JNICALL Java_org_ombrix_Voxelheim2_AppActivity_androidGetStrRes(JNIEnv* env, jclass, jstring key)
{
    e2d::log("Java_org_ombrix_Voxelheim2_AppActivity_androidGetStrRes");
    return env->NewStringUTF(getStrData(toText(env, key)));
}

VX_EXPORT void JNICALL Java_org_ombrix_Voxelheim2_AppActivity_getVersion(JNIEnv* env, jclass, jstring version)
{
    const std::string text = toText(env, version);
    e2d::log("Java_org_ombrix_Voxelheim2_AppActivity_getVersion");
    e2d::log(":%s\n", text.c_str());
    onGlThread([text] { VxSdkConnect::onVersion(text); });
}

VX_EXPORT void JNICALL Java_org_ombrix_Voxelheim2_qhapi_QHEntryActivity_QHGetLoginId(JNIEnv* env, jclass, jstring code)
{
    e2d::log("Java_org_ombrix_Voxelheim2_qhapi_QHEntryActivity_QHGetLoginId");
    chatLogin(toText(env, code));
}

VX_EXPORT void JNICALL Java_com_halvaro_rudvik_Voxelheim_qhapi_QHEntryActivity_QHGetLoginId(JNIEnv* env, jclass, jstring code)
{
    e2d::log("Java_com_halvaro_rudvik_Voxelheim_qhapi_QHEntryActivity_QHGetLoginId");
    chatLogin(toText(env, code));
}

VX_EXPORT void JNICALL Java_org_ombrix_Voxelheim2_AppActivity_sendToServerZSDK(JNIEnv* env, jclass, jstring code,
                                                                               jstring user, jstring platform)
{
    e2d::log("Java_org_ombrix_Voxelheim2_AppActivity_sendToServerZSDK");
    const std::string c = toText(env, code), u = toText(env, user), p = toText(env, platform);
    onGlThread([c, u, p] { VxSdkConnect::QHGetLoginId(c.c_str(), u.c_str(), p.c_str()); });
}

VX_EXPORT void JNICALL Java_org_ombrix_Voxelheim2_AppActivity_onLogined6172(JNIEnv* env, jclass, jstring code,
                                                                            jstring user)
{
    e2d::log("Java_org_ombrix_Voxelheim2_AppActivity_onLogined6172");
    const std::string c = toText(env, code), u = toText(env, user);
    onGlThread([c, u] { VxSdkConnect::GetLoginId6172(c, u); });
}

VX_EXPORT void JNICALL Java_org_ombrix_Voxelheim2_AppActivity_SwitchUserAccount6172(JNIEnv* env, jclass, jstring code,
                                                                                    jstring user)
{
    const std::string c = toText(env, code), u = toText(env, user);
    onGlThread([c, u] {
        VxSdkConnect::channelLogout();
        VxSdkConnect::GetLoginId6172(c, u);
    });
}

VX_EXPORT void JNICALL Java_org_ombrix_Voxelheim2_AppActivity_Logout6172(JNIEnv*, jclass)
{
    onGlThread([] {
        VxSdkConnect::channelLogout();
        postNotification(notes::loginGameLogout);
    });
}

VX_EXPORT void JNICALL Java_org_ombrix_Voxelheim2_AppActivity_SaveOpenIdOpenKey(JNIEnv* env, jclass, jstring openId,
                                                                                jstring openKey)
{
    e2d::log("Java_org_ombrix_Voxelheim2_AppActivity_SaveOpenIdOpenKey");
    const std::string id = toText(env, openId), key = toText(env, openKey);
    onGlThread([id, key] {
        e2d::UserDefault::getInstance()->setStringForKey("zsdk_openid", id);
        e2d::UserDefault::getInstance()->setStringForKey("zsdk_openkey", key);
    });
}

VX_EXPORT void JNICALL Java_org_ombrix_Voxelheim2_AppActivity_ZsdkDelUserDefault(JNIEnv*, jclass)
{
    e2d::log("Java_org_ombrix_Voxelheim2_AppActivity_ZsdkDelUserDefault");
    onGlThread([] {
        for (const char* key : {"login_model", "login_name", "login_state", "login_accid", "login_token",
                                "zsdk_openid", "zsdk_openkey"})
            e2d::UserDefault::getInstance()->setStringForKey(key, "");
        VxSdkConnect::GameLogout();
    });
}

VX_EXPORT void JNICALL Java_org_ombrix_Voxelheim2_AppActivity_isLogin6172(JNIEnv*, jclass, jboolean flag)
{
    e2d::log("Java_org_ombrix_Voxelheim2_AppActivity_isLogin6172");
    const bool loggedIn = flag == JNI_TRUE;
    onGlThread([loggedIn] { e2d::UserDefault::getInstance()->setBoolForKey("6172_islogined", loggedIn); });
}

VX_EXPORT void JNICALL Java_org_ombrix_Voxelheim2_qhapi_QHEntryActivity_QHShareToServer(JNIEnv*, jclass)
{
    chatShareDone();
}

VX_EXPORT void JNICALL Java_com_halvaro_rudvik_Voxelheim_qhapi_QHEntryActivity_QHShareToServer(JNIEnv*, jclass)
{
    chatShareDone();
}

// Pause and resume come from the activity's thread: the sound manager belongs to the GL
// thread, so they are handed over like every other export.
VX_EXPORT void JNICALL Java_org_ombrix_Voxelheim2_AppActivity_OmbrixOnResume(JNIEnv*, jclass)
{
    e2d::log("Java_org_ombrix_Voxelheim2_AppActivity_OmbrixOnResume");
    onGlThread([] {
        if (VxAccountHost::get().hasSoundManager())
            VxAccountHost::get().resumeAll();
    });
}

VX_EXPORT void JNICALL Java_org_ombrix_Voxelheim2_AppActivity_OmbrixOnPause(JNIEnv*, jclass)
{
    e2d::log("Java_org_ombrix_Voxelheim2_AppActivity_OmbrixOnPause");
    onGlThread([] {
        if (VxAccountHost::get().hasSoundManager())
            VxAccountHost::get().pauseAll();
    });
}

VX_EXPORT void JNICALL Java_org_ombrix_Voxelheim2_AppActivity_saveImageToPhotosOk(JNIEnv*, jclass)
{
    onGlThread([] { postNotification(notes::uiItemDefMessage, std::string(getStrData("save_img_ok"))); });
}
