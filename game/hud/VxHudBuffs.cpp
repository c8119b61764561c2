/*
 * Shows the player's running buffs as list rows and counts them down locally between server
 * updates. updatePlayerBuff joins two saved packets, the player's buffs and the descriptions
 * looked up by id, and starts a one-second schedule that drives tick. The remaining seconds live
 * in the text of each row's "buff_text" widget, which tick reads back, lowers and writes again.
 * Touching a row fills the tips and stores the id that sendCancel later sends.
 */
#include "VxHudBuffs.h"

#include "HudKit.h"

#include "app/core/VxGetStrRes.h"
#include "ui/VxUIBase.h"
#include "world/Client.h"

#include "base/Actions.h"
#include "render/SpriteFrameCache.h"
#include "ui/ImageView.h"
#include "ui/ListView.h"
#include "ui/Text.h"

#include "packet_toclient.pb.h"

#include <cstdlib>

namespace {

const char* const kTimerKey = "schedule_buff_listview";

// A null row or an absent widget gives an empty string, which tick's atoi turns into 0.
std::string childText(e2d::Node* row, const char* name)
{
    auto* text = row ? dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName(name, row)) : nullptr;
    return text ? text->getString() : std::string();
}

void setChildText(e2d::Node* row, const char* name, const std::string& value)
{
    if (auto* text = row ? dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName(name, row)) : nullptr)
        text->setString(value);
}

void showChild(e2d::Node* row, const char* name, bool visible)
{
    if (e2d::Node* child = row ? VxUIBase::_getNodeByName(name, row) : nullptr)
        child->setVisible(visible);
}

void show(VxUIBase& screen, const char* name, bool visible)
{
    if (e2d::Node* node = screen.getNodeByName(name))
        node->setVisible(visible);
}

// The result points into the saved packet, so callers use it at once and do not keep it. Null
// means that the packet or the id is absent.
const proto::PROTO_BUFFER_INFO* infoOf(int id)
{
    const auto* buffs = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_BUFF>();
    if (!buffs)
        return nullptr;
    for (const auto& info : buffs->bufflist())
        if (info.id() == id)
            return &info;
    return nullptr;
}

} // namespace

// Whole units, rounded down: 59 stays 59 seconds, 3599 gives 3599 / 60 = 59 minutes, and 90000
// gives 90000 / 86400 = 1 with the "tian" unit.
std::string VxHudBuffs::timeText(int seconds)
{
    if (seconds < 60)
        return std::to_string(seconds) + getStrData("second");
    if (seconds < 3600)
        return std::to_string(seconds / 60) + getStrData("minute");
    if (seconds < 86400)
        return std::to_string(seconds / 3600) + getStrData("hour");
    return std::to_string(seconds / 86400) + getStrData("tian");
}

void VxHudBuffs::updatePlayerBuff()
{
    auto* list = dynamic_cast<e2d::ui::ListView*>(m_screen.getNodeByName("buff_listview"));
    if (!list)
        return;
    list->setInertiaScrollEnabled(false);
    list->setVisible(true);
    // The old countdown and rows go before the checks below, so an early return leaves an empty
    // column with no timer running on it.
    list->unschedule(kTimerKey);
    list->removeAllItems();
    auto* templ = dynamic_cast<e2d::ui::Widget*>(m_screen.getNodeByName("buff_item"));
    const auto* buffs = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYER_BUFF>();
    if (!templ || !m_screen.getNodeByName("buff_icon") || !m_screen.getNodeByName("buff_tips") ||
        !m_screen.getNodeByName("over_panel_bottom_buff") || !buffs)
        return;
    // All rows are appended first, because the second loop fetches them from the list by the
    // buff's index.
    for (int i = 0; i < buffs->bufflist_size(); ++i) {
        e2d::ui::WidgetPtr row = templ->clone();
        row->setTouchEnabled(true);
        row->addTouchEventListener([this](e2d::ui::Widget* sender, e2d::ui::Widget::TouchEventType type) {
            if (type == e2d::ui::Widget::TouchEventType::BEGAN || type == e2d::ui::Widget::TouchEventType::MOVED)
                touchRow(sender);
        });
        list->pushBackCustomItem(row);
    }
    const bool haveInfo = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_BUFF>() != nullptr;
    for (int i = 0; i < buffs->bufflist_size(); ++i) {
        const auto& buff = buffs->bufflist(i);
        e2d::Node* row = list->getItem(i);
        row->setVisible(true);
        // The text "-1" marks a buff without end: tick reads a negative number and leaves the row
        // alone.
        if (buff.forevery()) {
            setChildText(row, "buff_text", "-1");
            setChildText(row, "buff_text_unit", "-1");
        } else {
            // One second is taken off at once: a lasttime of 10 starts at 9. A lasttime of 0 or 1
            // is held at 0, since a negative number would read as a buff without end; the first
            // tick then removes the row.
            const int s = std::max(0, buff.lasttime() - 1);
            setChildText(row, "buff_text", std::to_string(s));
            setChildText(row, "buff_text_unit", timeText(s));
            showChild(row, "buff_text_unit", false);
        }
        if (!haveInfo)
            return;
        const proto::PROTO_BUFFER_INFO* info = infoOf(buff.id());
        auto* icon = dynamic_cast<e2d::ui::ImageView*>(VxUIBase::_getNodeByName("buff_icon", row));
        // Without a cached frame of that name the row keeps the picture cloned from the template.
        if (info && icon && e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(info->icon()))
            icon->loadTexture(info->icon(), e2d::ui::Widget::TextureResType::PLIST);
    }
    // The named key lets both a rebuild and an emptied list stop this timer.
    list->schedule([this](float) { tick(); }, 1.f, kTimerKey);
}

void VxHudBuffs::tick()
{
    auto* list = dynamic_cast<e2d::ui::ListView*>(m_screen.getNodeByName("buff_listview"));
    if (!list)
        return;
    // The index moves on only when the row stays; after a removal the next row has slid into
    // position i and is handled in the same pass.
    for (ssize_t i = 0; i < static_cast<ssize_t>(list->getItems().size());) {
        e2d::Node* row = list->getItem(i);
        e2d::Node* icon = VxUIBase::_getNodeByName("buff_icon", row);
        if (icon)
            icon->setOpacity(255);
        // "buff_text" holds the bare seconds for this parse, while "buff_text_unit" holds the
        // readable form, which would lose precision: 119 seconds would read back as 1.
        const int v = std::atoi(childText(row, "buff_text").c_str());
        if (v < 0) {
            ++i;
            continue;
        }
        const int s = v - 1;
        // A row at 6 gets s = 5 and starts to blink. The two half-second fades fill the second
        // until the next tick, which stops them and starts them anew.
        if (s <= 5 && icon) {
            icon->stopAllActions();
            icon->setOpacity(122);
            icon->runAction(e2d::Sequence::create(e2d::FadeIn::create(0.5f), e2d::FadeOut::create(0.5f)));
        }
        // At 1 the new value would be 0, so the row goes instead of showing it; the tips panel is
        // closed with it.
        if (v <= 1) {
            list->removeItem(i);
            show(m_screen, "buff_tips", false);
            show(m_screen, "over_panel_bottom_buff", false);
            continue;
        }
        setChildText(row, "buff_text", std::to_string(s));
        setChildText(row, "buff_text_unit", timeText(s));
        ++i;
    }
    if (list->getItems().empty()) {
        list->unschedule(kTimerKey);
        list->setVisible(false);
    }
}

void VxHudBuffs::touchRow(e2d::ui::Widget* row)
{
    const auto* buffs = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYER_BUFF>();
    auto* list = dynamic_cast<e2d::ui::ListView*>(m_screen.getNodeByName("buff_listview"));
    if (!buffs || !list || !VxUIBase::_getNodeByName("buff_text_unit", row))
        return;
    show(m_screen, "over_panel_bottom_buff", true);
    const ssize_t i = list->getIndex(row);
    if (i < 0 || i >= buffs->bufflist_size())
        return;
    show(m_screen, "buff_tips", true);
    const auto& buff = buffs->bufflist(static_cast<int>(i));
    const proto::PROTO_BUFFER_INFO* info = infoOf(buff.id());
    if (!info)
        return;
    // Kept for sendCancel, which runs later from the tips' button and has no row at hand.
    m_selected = info->id();
    m_screen.setValue("tips_name", info->name());
    // The description sent with this buff wins; the general entry's text is used when that one is
    // empty.
    m_screen.setValue("tips_desc", buff.buffdesc().empty() ? info->desc() : buff.buffdesc());
    show(m_screen, "btn_cancel_buff", info->cancel());
    showChild(row, "buff_text_unit", !buff.forevery());
}

void VxHudBuffs::cancelTips()
{
    if (!m_screen.getNodeByName("over_panel_bottom_buff") || !m_screen.getNodeByName("buff_tips"))
        return;
    show(m_screen, "over_panel_bottom_buff", false);
    show(m_screen, "buff_tips", false);
    // touchRow shows the time label of the touched row without hiding that of a row touched
    // earlier, so the labels of all rows are hidden here.
    if (auto* list = dynamic_cast<e2d::ui::ListView*>(m_screen.getNodeByName("buff_listview")))
        for (const auto& row : list->getItems())
            showChild(row.get(), "buff_text_unit", false);
}

// Sends the request and closes the tips. The row itself stays until a new buff packet rebuilds the
// column or its countdown ends.
void VxHudBuffs::sendCancel()
{
    const int id = m_selected;
    hudkit::withClient([id](Client& client) { client.sendCancelBuffId(id); });
    if (m_screen.getNodeByName("buff_tips") && m_screen.getNodeByName("over_panel_bottom_buff")) {
        show(m_screen, "buff_tips", false);
        show(m_screen, "over_panel_bottom_buff", false);
    }
}
