// JNI exports of the app activity that the Java side calls on its own threads.
#include "app/VxGetStrRes.h"

#include "services/Log.h"

#include <jni.h>

#include <string>

// The localised text of a string-table key, for the Java side's own views (the key itself
// when the table has no such key). Runs on the calling Java thread.
extern "C" JNIEXPORT jstring JNICALL Java_org_ombrix_Voxelheim2_AppActivity_androidGetStrRes(JNIEnv* env, jclass,
                                                                                          jstring key)
{
    e2d::log("Java_org_ombrix_Voxelheim2_AppActivity_androidGetStrRes");
    std::string text;
    if (key) {
        const char* chars = env->GetStringUTFChars(key, nullptr);
        if (chars) {
            text = chars;
            env->ReleaseStringUTFChars(key, chars);
        }
    }
    return env->NewStringUTF(getStrData(text));
}
