/*
 * Builds a bar stack for one object from the bottom up and publishes its height for the name tag.
 * bindClone stores the widgets and the sprite frames of the hidden carriers under the clone's
 * index; fillClone then uses them without null checks, so it relies on a successful bind. Each row
 * with a maximum goes through stack, which advances a running height. That height finally sizes
 * the bar, decides whether it shows and goes into the object's bar_height.
 */
#include "VxUIActiveObjHP.h"

#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "GenericCAO.h"
#include "render/Sprite.h"
#include "ui/LoadingBar.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIActiveObjHP::kName, vxScreenFactory<VxUIActiveObjHP>, false);

// The frame a carrier sprite shows, or null when it shows none.
e2d::SpriteFramePtr frameOf(e2d::Node* node)
{
    // A missing node, a node that is no sprite and a sprite without a texture all give null, which
    // fillClone checks before using a frame.
    auto* sprite = dynamic_cast<e2d::Sprite*>(node);
    if (!sprite || !sprite->getTexture())
        return nullptr;
    return sprite->getSpriteFrame();
}

} // namespace

const e2d::Color3B VxUIActiveObjHP::kDefaultBarColour{255, 0, 0};

bool VxUIActiveObjHP::bindClone(int index, e2d::Node* clone)
{
    if (static_cast<int>(m_widgets.size()) <= index)
        m_widgets.resize(index + 1);
    Widgets& w = m_widgets[index];
    e2d::Node* backdrop = _getNodeByName(kBackdrop, clone);
    if (!backdrop)
        return false;
    w.bar = _getNodeByName("panel_active_bar", backdrop);
    w.full = frameOf(_getNodeByName("img_obj_love_full", backdrop));
    w.empty = frameOf(_getNodeByName("img_obj_love_empty", backdrop));
    w.skull = frameOf(_getNodeByName("img_obj_kulou", backdrop));
    if (!w.bar)
        return false;
    w.hpRow = _getNodeByName("panel_obj_hp", w.bar);
    e2d::Node* hpBg = w.hpRow ? _getNodeByName("active_obj_hp_bg", w.hpRow) : nullptr;
    w.hp = hpBg ? dynamic_cast<e2d::ui::LoadingBar*>(_getNodeByName("active_obj_hp", hpBg)) : nullptr;
    w.hpIcon = w.hpRow ? _getNodeByName("img_obj_hp", w.hpRow) : nullptr;
    w.eatRow = _getNodeByName("panel_obj_eatfull", w.bar);
    e2d::Node* eatBg = w.eatRow ? _getNodeByName("active_obj_eatfull_bg", w.eatRow) : nullptr;
    w.eat = eatBg ? dynamic_cast<e2d::ui::LoadingBar*>(_getNodeByName("active_obj_eatfull", eatBg)) : nullptr;
    w.loveRow = _getNodeByName("panel_obj_love", w.bar);
    bool hearts = w.loveRow != nullptr;
    // The node names count from 1 while the array counts from 0. The first missing heart ends the
    // loop and fails the bind.
    for (int i = 0; i < 5 && hearts; ++i) {
        w.hearts[i] = dynamic_cast<e2d::Sprite*>(_getNodeByName("img_obj_love_" + std::to_string(i + 1), w.loveRow));
        hearts = w.hearts[i] != nullptr;
    }
    return w.hp && w.hpIcon && w.eat && hearts;
}

// Rows of height 20 and 15 land at 0 and 20 and leave height at 35, so the call order is the order
// from bottom to top.
void VxUIActiveObjHP::stack(e2d::Node* row, float& height)
{
    row->setVisible(true);
    row->setPosition(row->getPositionX(), height);
    height += row->getContentSize().height;
}

bool VxUIActiveObjHP::fillClone(int index, GenericCAO& object, float distance, Client& client)
{
    if (object.isLocalPlayer())
        return false;
    if ((object.getVisualdata() & kTrueeyeFlag) && !client.checkLocalPrivilege("trueeye"))
        return false;
    Widgets& w = m_widgets[index];
    // Hearts from an earlier fill must go first, because the skull case below turns on only the
    // middle one.
    for (e2d::Sprite* heart : w.hearts)
        heart->setVisible(false);
    float height = 0;
    const ObjectProperties& prop = object.getProperties();

    if (prop.hp_max != 0) {
        const u32 c = prop.hpbar_color;
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        // The top byte is ignored. 0x010100 sums to 2 and gives the default red, while 0x010101
        // sums to 3 and is used as it is.
        w.hp->setColor(r + g + b < 3 ? kDefaultBarColour
                                     : e2d::Color3B(static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                                                    static_cast<uint8_t>(b)));
        w.hp->setPercent(static_cast<float>(object.getHpBar()));
        stack(w.hpRow, height);
    } else {
        w.hpRow->setVisible(false);
    }

    const bool eat = prop.eatfull_max != 0;
    if (eat) {
        w.eat->setPercent(static_cast<float>(object.getEatFullBar()));
        stack(w.eatRow, height);
    } else {
        w.eatRow->setVisible(false);
    }
    // The health icon appears only beside a satiety row, even when the health row itself shows.
    w.hpIcon->setVisible(eat);

    if (prop.love_max != 0) {
        stack(w.loveRow, height);
        const int love = object.getEatloveBar();
        if (love >= 0 && w.full && w.empty) {
            // Integer division counts whole hearts: 59 gives 2 full and 3 empty. A love of 0 to 19
            // gives 0 and one of 120 or more gives 6, and both hide the row.
            const int full = love / 20;
            if (full >= 1 && full <= 5) {
                for (int i = 0; i < 5; ++i) {
                    w.hearts[i]->setSpriteFrame(i < full ? w.full : w.empty);
                    w.hearts[i]->setVisible(true);
                }
            } else {
                w.loveRow->setVisible(false);
                // The row was already stacked, so its height is taken back to leave no gap in the
                // total.
                height -= w.loveRow->getContentSize().height;
            }
        } else if (love >= 0) {
            w.loveRow->setVisible(false);
            height -= w.loveRow->getContentSize().height;
        } else if (w.skull) {
            w.hearts[2]->setSpriteFrame(w.skull);
            w.hearts[2]->setVisible(true);
        }
    } else {
        w.loveRow->setVisible(false);
    }

    w.bar->setContentSize(e2d::Size(w.bar->getContentSize().width, height));
    if (height != 0)
        place(w.bar, object.getHeadHungPointScreenPos(), distance, object.isPlayer() ? 0.f : kObjectLift);
    else
        w.bar->setVisible(false);
    // Written even when it is 0, so that the name tag drops back to the head once no row is left.
    object.bar_height = static_cast<int>(height);
    return true;
}
