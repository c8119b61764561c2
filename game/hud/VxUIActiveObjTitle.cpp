/*
 * Composes the name tag of one object from up to three text lines and sets it above the object's
 * bars. bindClone caches the text widgets and the title's initial colour under the clone's index,
 * and fillClone depends on that having succeeded. A fill takes one of two paths: a display name
 * with a level, or the plain name with a family line. The title follows in both, and the summed
 * height sizes the tag before it is placed. Blinking is a tagged action on the name widget that
 * outlives a single fill, so each path either keeps it or stops it.
 */
#include "VxUIActiveObjTitle.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "GenericCAO.h"
#include "LocalPlayer.h"
#include "base/Actions.h"
#include "ui/Text.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIActiveObjTitle::kName, vxScreenFactory<VxUIActiveObjTitle>, false);

// 0xAARRGGBB as an opaque text colour (the line's opacity is set on its own).
e2d::Color4B opaque(u32 argb)
{
    // The top byte is dropped: 0x80FF0000 becomes fully opaque red.
    return e2d::Color4B(static_cast<uint8_t>((argb >> 16) & 0xFF), static_cast<uint8_t>((argb >> 8) & 0xFF),
                        static_cast<uint8_t>(argb & 0xFF), 255);
}

} // namespace

const e2d::Color4B VxUIActiveObjTitle::kWeaker{90, 170, 255, 255};
const e2d::Color4B VxUIActiveObjTitle::kStronger{255, 70, 60, 255};
const e2d::Color4B VxUIActiveObjTitle::kPlain{255, 255, 255, 255};

e2d::Color4B VxUIActiveObjTitle::levelColour(int playerLevel, int objectLevel)
{
    // For a player of level 10, an object of level 7 or less is kWeaker, 13 or more is kStronger,
    // and 8 to 12 stays kPlain.
    const int difference = playerLevel - objectLevel;
    if (difference >= 3)
        return kWeaker;
    if (difference <= -3)
        return kStronger;
    return kPlain;
}

bool VxUIActiveObjTitle::bindClone(int index, e2d::Node* clone)
{
    if (static_cast<int>(m_widgets.size()) <= index)
        m_widgets.resize(index + 1);
    Widgets& w = m_widgets[index];
    e2d::Node* backdrop = _getNodeByName(kBackdrop, clone);
    w.tag = backdrop ? _getNodeByName("active_obj_title", backdrop) : nullptr;
    if (!w.tag)
        return false;
    w.name = dynamic_cast<e2d::ui::Text*>(_getNodeByName("active_obj_player_name", w.tag));
    w.family = dynamic_cast<e2d::ui::Text*>(_getNodeByName("active_obj_family_name", w.tag));
    w.title = dynamic_cast<e2d::ui::Text*>(_getNodeByName("active_obj_title_name", w.tag));
    // Kept because fillClone overwrites the widget's colour with an object's own, and needs this
    // one again for a title without a colour.
    if (w.title)
        w.titleColour = w.title->getTextColor();
    return w.name && w.family && w.title;
}

void VxUIActiveObjTitle::stack(e2d::Node* line, float& height)
{
    line->setVisible(true);
    line->setPosition(line->getPositionX(), height);
    height += line->getContentSize().height;
}

// The opacity is reset because the fade can be stopped halfway, which would leave the line partly
// transparent.
void VxUIActiveObjTitle::stopBlink(e2d::ui::Text* line)
{
    line->stopAllActionsByTag(kBlinkTag);
    line->setOpacity(255);
}

bool VxUIActiveObjTitle::fillClone(int index, GenericCAO& object, float distance, Client& client)
{
    if (object.isLocalPlayer())
        return false;
    if ((object.getVisualdata() & kTrueeyeFlag) && !client.checkLocalPrivilege("trueeye"))
        return false;
    Widgets& w = m_widgets[index];
    float height = 0;

    // A display name replaces both the plain name and the family line.
    if (!object.getDisplayName().empty()) {
        const int level = object.getLevel();
        w.name->setString(level >= 1 ? formatPrintf("%s.Lv.%d", {object.getDisplayName(), level})
                                     : object.getDisplayName());
        LocalPlayer* player = client.getLocalPlayer();
        // Without a local player the own level counts as 0, so objects from level 3 up come out as
        // kStronger.
        const int own = player ? player->level : 0;
        // The object's own colour wins only at level exactly 0; otherwise the level difference
        // decides.
        w.name->setTextColor(object.getNameColor() != 0 && level == 0 ? opaque(object.getNameColor())
                                                                       : levelColour(own, level));
        // An earlier fill of this clone may have left the name blinking.
        stopBlink(w.name);
        stack(w.name, height);
        w.family->setVisible(false);
    } else {
        if (!object.getName().empty()) {
            if (object.getNameColor() != 0) {
                w.name->setTextColor(opaque(object.getNameColor()));
                if (object.getNameBlink()) {
                    // A running blink is left alone, since restarting it on every fill would hold
                    // the fade near its start. One cycle is 0.3 s in and 0.3 s out.
                    if (!w.name->getActionByTag(kBlinkTag)) {
                        w.name->setOpacity(kBlinkOpacity);
                        auto blink = e2d::RepeatForever::create(
                            e2d::Sequence::create(e2d::FadeIn::create(kBlinkFade), e2d::FadeOut::create(kBlinkFade)));
                        blink->setTag(kBlinkTag);
                        w.name->runAction(blink);
                    }
                } else {
                    stopBlink(w.name);
                }
            } else {
                w.name->setTextColor(kPlain);
                stopBlink(w.name);
            }
            w.name->setString(object.getName());
            stack(w.name, height);
        } else {
            stopBlink(w.name);
            w.name->setVisible(false);
        }
        if (!object.getFamilyName().empty()) {
            w.family->setString(formatPrintf(getStrData("family_name"), {object.getFamilyName()}, kFamilyBytes));
            stack(w.family, height);
        } else {
            w.family->setVisible(false);
        }
    }

    if (!object.getTitle().empty()) {
        w.title->setTextColor(object.getTitleColor() != 0 ? opaque(object.getTitleColor()) : w.titleColour);
        w.title->setString(object.getTitle());
        stack(w.title, height);
    } else {
        w.title->setVisible(false);
    }

    w.tag->setContentSize(e2d::Size(w.tag->getContentSize().width, height));
    // bar_height is the value VxUIActiveObjHP last wrote, so its fill has to come before this one
    // for the tag to match the bars. With a height of 40 the lift is 40 for a player and 105 for
    // another object.
    const float lift = static_cast<float>(object.bar_height) + (object.isPlayer() ? 0.f : kObjectLift);
    // When the tag can't be placed its lines are hidden one by one; the next fill shows them again
    // through stack.
    if (!place(w.tag, object.getHeadHungPointScreenPos(), distance, lift)) {
        w.name->setVisible(false);
        w.family->setVisible(false);
        w.title->setVisible(false);
    }
    return true;
}
