/*
 * Takes the guide_girl.png frame as proof that the whole sheet is cached, so repeated calls return
 * true without looking up the file again.
 */
#include "VxGuideArt.h"

#include "platform/FileUtils.h"
#include "render/SpriteFrameCache.h"

#include <string>

namespace guideart {

bool loadPortraits()
{
    e2d::SpriteFrameCache* frames = e2d::SpriteFrameCache::getInstance();
    if (frames->hasSpriteFrame("guide_girl.png"))
        return true;
    const std::string sheet = e2d::FileUtils::getInstance()->fullPathForFilename("icon/guideicon.plist");
    return !sheet.empty() && frames->addSpriteFramesWithFile(sheet);
}

} // namespace guideart
