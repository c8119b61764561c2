/*
 * Decides for a picture name between the sprite-frame cache and the file system, and applies the
 * choice to three kinds of node. The show overloads do not call resolve themselves, so a caller
 * that holds a raw icon name passes it through resolve first.
 */
#include "VxTaskPictures.h"

#include "app/VxAppGame.h"

#include "render/Sprite.h"
#include "render/SpriteFrameCache.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

namespace taskpictures {

namespace {

e2d::ui::Widget::TextureResType kindOf(const std::string& name)
{
    return isFrame(name) ? e2d::ui::Widget::TextureResType::PLIST : e2d::ui::Widget::TextureResType::LOCAL;
}

} // namespace

std::string resolve(const std::string& icon)
{
    return VxAppGame::s_instance ? VxAppGame::s_instance->getIconByIconName(icon) : icon;
}

bool isFrame(const std::string& name)
{
    return !name.empty() && e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr;
}

bool show(e2d::Sprite* sprite, const std::string& name)
{
    if (!sprite || name.empty())
        return false;
    return isFrame(name) ? sprite->setSpriteFrame(name) : sprite->setTexture(name);
}

bool show(e2d::ui::ImageView* image, const std::string& name)
{
    return image && !name.empty() && image->loadTexture(name, kindOf(name));
}

bool show(e2d::ui::Button* button, const std::string& name)
{
    if (!button || name.empty())
        return false;
    // Asked once, so the three states load from the same source; the result reports the normal
    // state only.
    const auto kind = kindOf(name);
    button->loadTextureNormal(name, kind);
    button->loadTexturePressed(name, kind);
    button->loadTextureDisabled(name, kind);
    return button->isNormalTextureLoaded();
}

} // namespace taskpictures
