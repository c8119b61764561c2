#include "JavaSide.h"

#include "platform/JniHelper.h"

#include <atomic>

namespace {
std::atomic<JavaSide*> g_side{nullptr};
}

JavaSide* JavaSide::getInstance()
{
    return g_side;
}

void JavaSide::setInstance(JavaSide* side)
{
    g_side = side;
}

bool JniJavaSide::callStaticVoidMethod(const std::string& classPath, const std::string& method,
                                       const std::string& signature)
{
    e2d::JniMethodInfo info;
    if (!e2d::JniHelper::getStaticMethodInfo(info, classPath, method, signature))
        return false;
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    if (info.env->ExceptionCheck())
        info.env->ExceptionClear();
    info.env->DeleteLocalRef(info.classID);
    return true;
}
