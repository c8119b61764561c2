/*
 * Fills a scroll list with one row for each profession in the saved offer and turns a released
 * touch into a question and, once confirmed, a request to the server. onShow schedules the rows,
 * fillRow names each row's parts by the profession's id, and touchRow finds them again by those
 * names. The offer is read anew at each step; only the id passes from touch to request.
 */
#include "VxUIProfession.h"

#include "VxInventoryKit.h"

#include "app/VxAppGame.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "render/Sprite.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

#include "packet_toclient.pb.h"

#include <cstdio>

namespace {

const VxUIBaseRegisterInstance s_register(VxUIProfession::kName, vxScreenFactory<VxUIProfession>);

std::string named(const char* pattern, int id)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, id);
    return text;
}

// At most `limit` bytes of `text`, never cutting a UTF-8 character in two.
std::string clipped(const std::string& text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    // text[end] is the first byte to be dropped; while it is a continuation byte, the cut moves
    // back. With limit 255 and a three-byte character at bytes 254 to 256, end goes to 254 and the
    // whole character is left out.
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

e2d::SpritePtr iconSprite(const std::string& icon)
{
    const std::string name = VxAppGame::s_instance ? VxAppGame::s_instance->getIconByIconName(icon) : icon;
    return VxUIBase::creatSpriteIfFound(name);
}

const proto::PROFESS_INFO* offered(int id)
{
    const auto* offer = invkit::saved<proto::PROTO_TOCLIENT_SELECT_PROFESS>();
    if (!offer)
        return nullptr;
    // The result points into the saved message, so touchRow uses it at once and choose keeps only
    // the id.
    for (const proto::PROFESS_INFO& p : offer->allprofess())
        if (p.id() == id)
            return &p;
    return nullptr;
}

} // namespace

void VxUIProfession::onShow()
{
    const auto* offer = invkit::saved<proto::PROTO_TOCLIENT_SELECT_PROFESS>();
    auto* list = dynamic_cast<e2d::ui::ScrollView*>(getNodeByName("profess_list"));
    if (!offer || offer->allprofess_size() == 0 || !list)
        return;
    list->removeAllChildren();
    list->jumpToTop();
    scheduleScrollListLoad(key("onShow"), "profess_list", "profess_item_panel", 1, offer->allprofess_size(), 20.f, 4,
                           nullptr, [this](int r, e2d::ui::Widget* row) { fillRow(r, row); }, nullptr, false);
}

void VxUIProfession::fillRow(int r, e2d::ui::Widget* row)
{
    const auto* offer = invkit::saved<proto::PROTO_TOCLIENT_SELECT_PROFESS>();
    if (!offer || r < 0 || r >= offer->allprofess_size())
        return;
    const proto::PROFESS_INFO& p = offer->allprofess(r);
    row->setName(named("profess_item_panel_%d", p.id()));
    row->setVisible(true);
    if (auto* desc = dynamic_cast<e2d::ui::Text*>(_getNodeByName("profess_desc", row))) {
        desc->setName(named("profess_desc_%d", p.id()));
        desc->setString(p.desc());
    }
    if (e2d::Node* light = _getNodeByName("panel_highlight", row))
        light->setName(named("panel_highlight_%d", p.id()));
    e2d::Node* frame = _getNodeByName("profess_icon_bg", row);
    if (!frame)
        return;
    frame->setName(named("profess_icon_bg_%d", p.id()));
    e2d::SpritePtr icon = iconSprite(p.icon());
    if (!icon)
        return;
    const e2d::Size area = frame->getContentSize();
    const e2d::Size own = icon->getContentSize();
    icon->setPosition(e2d::Vec2(area.width * 0.5f, area.height * 0.5f + 3.f));
    // Each axis is scaled on its own, so the icon takes the frame's shape: 50 x 50 in a 100 x 80
    // frame gets 1.6 and 1.28. The test prevents a division by zero.
    if (own.width > 0 && own.height > 0)
        icon->setScale(0.8f * area.width / own.width, 0.8f * area.height / own.height);
    frame->addChild(icon);
    auto* touchArea = dynamic_cast<e2d::ui::ImageView*>(_getNodeByName("profess_bg", row));
    if (!touchArea)
        return;
    // This name is given only once the icon is in place; touchRow takes its presence as the sign
    // that the row can be chosen.
    touchArea->setName(named("profess_bg_%d", p.id()));
    touchArea->setTouchEnabled(true);
    const int id = p.id();
    touchArea->addTouchEventListener(
        [this, id](e2d::ui::Widget*, e2d::ui::Widget::TouchEventType type) { touchRow(id, type); });
}

void VxUIProfession::touchRow(int id, e2d::ui::Widget::TouchEventType type)
{
    e2d::Node* light = getNodeByName(named("panel_highlight_%d", id));
    // Only a row that got its touch area can be chosen.
    if (!getNodeByName(named("profess_bg_%d", id)))
        return;
    if (type != e2d::ui::Widget::TouchEventType::ENDED) {
        if (light)
            light->setVisible(true);
        return;
    }
    if (light)
        light->setVisible(false);
    if (const proto::PROFESS_INFO* p = offered(id))
        choose(*p);
}

void VxUIProfession::choose(const proto::PROFESS_INFO& profession)
{
    // The id is copied because the answer comes through a callback, which must not rely on the
    // reference. A null answer leaves the screen open.
    const int id = profession.id();
    showMessageProcess(clipped(profession.name(), kMaxQuestion), [this, id](void* answer) {
        if (!answer)
            return;
        if (Client::s_instance)
            Client::s_instance->sendSelectProfess(id);
        hide();
    });
}
