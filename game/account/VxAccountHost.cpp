/*
 * Picks the host anew on every get(): the installed one, else the controller's, else the base.
 */
#include "VxAccountHost.h"

#include "platform/FileUtils.h"
#include "render/SpriteFrameCache.h"

namespace {

VxAccountHost* g_installed = nullptr;
VxAccountHost::ControllerSide g_controllerSide = nullptr;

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
    // One base object lives for the whole process, so flags set on it persist; get() does not
    // carry them over to a host that takes its place later.
    static VxAccountHost base;
    if (g_installed)
        return *g_installed;
    // Once the game controller exists, its side.
    if (VxAccountHost* game = g_controllerSide ? g_controllerSide() : nullptr)
        return *game;
    return base;
}

void VxAccountHost::install(VxAccountHost* host)
{
    g_installed = host;
}

void VxAccountHost::setControllerSide(ControllerSide side)
{
    g_controllerSide = side;
}
