#include "VxAccountHost.h"

#include "platform/FileUtils.h"
#include "render/SpriteFrameCache.h"

namespace {

VxAccountHost* g_installed = nullptr;

} // namespace

std::string VxAccountHost::getIconByIconName(const std::string& name)
{
    if (e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        return name;
    const std::string path = e2d::FileUtils::getInstance()->fullPathForFilename(name);
    return path.empty() ? std::string("unknown.png") : path;
}

VxAccountHost& VxAccountHost::get()
{
    static VxAccountHost base;
    return g_installed ? *g_installed : base;
}

void VxAccountHost::install(VxAccountHost* host)
{
    g_installed = host;
}
