#include "VxAnalytics.h"

#include <atomic>

namespace {
std::atomic<JavaVM*> g_vm{nullptr};
}

void VxAnalytics::setJavaVM(JavaVM* vm)
{
    g_vm = vm;
}

JavaVM* VxAnalytics::getJavaVM()
{
    return g_vm;
}
