#include "platform/JniHelper.h"

#include <atomic>

namespace e2d {

namespace {
std::atomic<JavaVM*> g_vm{nullptr};
}

void JniHelper::setJavaVM(JavaVM* vm)
{
    g_vm = vm;
}

JavaVM* JniHelper::getJavaVM()
{
    return g_vm;
}

JNIEnv* JniHelper::getEnv()
{
    JavaVM* vm = g_vm;
    if (!vm)
        return nullptr;
    JNIEnv* env = nullptr;
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (got == JNI_OK)
        return env;
    if (got == JNI_EDETACHED && vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK)
        return env;
    return nullptr;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const std::string& classPath,
                                    const std::string& method, const std::string& signature)
{
    JNIEnv* env = getEnv();
    if (!env)
        return false;
    jclass cls = env->FindClass(classPath.c_str());
    if (!cls) {
        env->ExceptionClear();
        return false;
    }
    jmethodID id = env->GetStaticMethodID(cls, method.c_str(), signature.c_str());
    if (!id) {
        env->ExceptionClear();
        env->DeleteLocalRef(cls);
        return false;
    }
    info.env = env;
    info.classID = cls;
    info.methodID = id;
    return true;
}

} // namespace e2d
