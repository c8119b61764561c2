/*
 * Builds the emote rows from the saved action list and plays the chosen one on the local player's
 * model. onInit wires each row to choose by index, and choose looks the action up again in the
 * list saved at that time. m_lastEmote carries the time of the last accepted choice, and m_ring
 * points at the effect on the last chosen button until dropRing takes it away.
 */
#include "VxUIPlayerAction.h"

#include "HudKit.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxWallClock.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "GenericCAO.h"
#include "LocalPlayer.h"
#include "base/Director.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "ui/Widget.h"

#include "packet_toclient.pb.h"

#include <string>

namespace {

const VxUIBaseRegisterInstance s_register(VxUIPlayerAction::kName, vxScreenFactory<VxUIPlayerAction>);

constexpr float kDesignHeight = 750.f;

std::string numbered(const char* name, int id) { return name + std::to_string(id); }

void growHeight(e2d::Node* node, float by)
{
    if (!node)
        return;
    const e2d::Size size = node->getContentSize();
    node->setContentSize(e2d::Size(size.width, size.height + by));
}

} // namespace

void VxUIPlayerAction::initResolutionSize()
{
    VxUIBase::initResolutionSize();
    // The layout is drawn for a height of 750, so a window 810 high adds 60 to the list and its
    // backgrounds, and a lower window shrinks them.
    const float grow = e2d::Director::getInstance()->getVisibleSize().height - kDesignHeight;
    e2d::Node* background = getNodeByName("image_listbg");
    growHeight(background, grow);
    growHeight(getNodeByName("scrollview_panel"), grow);
    if (background)
        growHeight(background->getChildByName("image_bg"), grow);
}

void VxUIPlayerAction::onInit()
{
    const auto* saved = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_ACTION_LIST>();
    auto* list = find<e2d::ui::ScrollView>("scrollview_panel");
    if (!saved || !list)
        return;
    // The filler captures a copy of the message, so it does not depend on the saved one staying in
    // place.
    const proto::PROTO_TOCLIENT_ACTION_LIST actions = *saved;
    list->removeAllChildren();
    fillList(
        "scrollview_panel", "item_panel", 1, actions.use_actions_size(), kRowGap, nullptr,
        [this, actions](int index, e2d::ui::Widget* cell) {
            const proto::PLAYER_ACTION& action = actions.use_actions(index);
            cell->setVisible(true);
            // Names get the action's id, so id 7 yields "item_panel7". The children are found by
            // their layout names first and renamed after that.
            cell->setName(numbered("item_panel", action.id()));
            if (auto* text = dynamic_cast<e2d::ui::Text*>(cell->getChildByName("text_item"))) {
                text->setName(numbered("text_item", action.id()));
                text->setString(action.showname());
            }
            if (auto* button = dynamic_cast<e2d::ui::Widget*>(cell->getChildByName("btn_item"))) {
                button->setName(numbered("btn_item", action.id()));
                button->addTouchEventListener([this, index](e2d::ui::Widget* sender, e2d::ui::Widget::TouchEventType type) {
                    if (type == e2d::ui::Widget::TouchEventType::ENDED)
                        choose(index, sender);
                });
            }
        },
        nullptr);
    list->jumpToTop();
}

void VxUIPlayerAction::onHide() { dropRing(); }

void VxUIPlayerAction::dropRing()
{
    if (!m_ring)
        return;
    // The pointer is cleared after removal because the node may be gone by then; a second call
    // then does nothing.
    m_ring->stopAllActions();
    m_ring->removeFromParent(true);
    m_ring = nullptr;
}

void VxUIPlayerAction::choose(int index, e2d::ui::Widget* button)
{
    const auto* saved = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_ACTION_LIST>();
    // The saved list may be shorter than the one the rows were built from, so the index is checked
    // again.
    if (!saved || index >= saved->use_actions_size())
        return;
    const int64_t now = VxWallClock::nowMicroseconds() / 1000000;
    // Whole seconds are compared: after an emote at second 100, choices are refused up to 104 and
    // accepted from 105. Zero means no emote yet. A refusal leaves the time and the ring as they
    // are, so repeated taps do not lengthen the wait.
    if (m_lastEmote != 0 && now - m_lastEmote <= kCalmSeconds) {
        toast(getStrData("operating_too_much"));
        return;
    }
    const std::string name = saved->use_actions(index).name();
    hudkit::withLocalPlayer([&](LocalPlayer& player) {
        if (auto* avatar = dynamic_cast<GenericCAO*>(player.avatar))
            avatar->playActionByName(name, 0);
    });
    m_lastEmote = now;
    // The old ring sits on another button, and m_ring would lose track of it once the new effect
    // is stored.
    dropRing();
    const e2d::Size size = button->getContentSize();
    // Half the button's size puts the effect in its middle: 80 by 40 gives 40,20.
    playEffect("effect_xuanzhong", static_cast<int>(size.width / 2), static_cast<int>(size.height / 2), 1.5f, true,
               button, [this](e2d::Node* node) { m_ring = node; });
}
