/*
 * Routes the latest saved chat message to one of three places on the HUD. RefreshChatMsg drops
 * tips, message boxes and blacklisted senders, then hands the rest to the horn panel, the unread
 * mark for private messages or the ticker. The ticker keeps two line widgets that swap names with
 * each message, so one moves in while the other moves out. m_richTextName carries the name of the
 * last line's rich text to the next call, which removes it.
 */
#include "VxHudChat.h"

#include "HudKit.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxStringUtil.h"
#include "social/store/VxChatMgr.h"
#include "ui/VxUIBase.h"
#include "ui/VxUIMgr.h"

#include "LocalPlayer.h"
#include "base/Actions.h"
#include "ui/RichText.h"
#include "ui/Text.h"
#include "ui/Widget.h"

#include "packet_toclient.pb.h"

namespace {

// kLine is the template. The other two names are roles rather than fixed widgets: kNewLine is the
// line to fill next and kShownLine the one last brought in, and tickerLine exchanges them.
const char* const kLine = "node_chat";
const char* const kNewLine = "node_chat_copy1";
const char* const kShownLine = "node_chat_copy";

struct ChannelLook {
    int channel;
    const char* label; // string key, null for none
    uint8_t r, g, b;
};
// This table also decides what the ticker accepts: a channel without an entry is not shown there.
// A null label means a colour but no channel prefix.
const ChannelLook kTickerChannels[] = {
    {proto::CHAT_CHANNEL_NONE, nullptr, 255, 255, 255},   {proto::CHAT_CHANNEL_SYS, nullptr, 255, 0, 0},
    {proto::CHAT_CHANNEL_WORLD, "chat_world", 255, 127, 0}, {proto::CHAT_CHANNEL_ROUND, "chat_round", 255, 255, 0},
    {proto::CHAT_CHANNEL_FAMILY, "chat_family", 0, 0, 255}, {proto::CHAT_CHANNEL_TEAM, "chat_team", 165, 42, 42},
};

const ChannelLook* lookOf(int channel)
{
    for (const ChannelLook& look : kTickerChannels)
        if (look.channel == channel)
            return &look;
    return nullptr;
}

// A server colour: ARGB with the alpha in the top byte; none given reads as opaque.
e2d::Color4B argb(int colour)
{
    // For example 0x00FF8000 gives red 255, green 128, blue 0, and its alpha of 0 becomes 255. The
    // cast to unsigned comes first because an alpha of 0x80 or more makes the int negative.
    const auto c = static_cast<uint32_t>(colour);
    const auto alpha = static_cast<uint8_t>(c >> 24);
    return e2d::Color4B(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c),
                        alpha ? alpha : 255);
}

e2d::ui::Text* label(e2d::Node* parent, const char* name)
{
    return parent ? dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName(name, parent)) : nullptr;
}

} // namespace

// Gives an empty string rather than null for a channel without a label, so lineText can test the
// first character directly.
const char* VxHudChat::channelLabel(int channel)
{
    const ChannelLook* look = lookOf(channel);
    return look && look->label ? look->label : "";
}

bool VxHudChat::isTickerChannel(int channel)
{
    return lookOf(channel) != nullptr;
}

std::string VxHudChat::lineText(const proto::PROTO_TOCLIENT_CHAT_MESSAGE& message, const std::string& self,
                                bool hasPlayer, std::string* title)
{
    const char* key = channelLabel(message.channel());
    std::string line = *key ? getStrData(key) : "";
    // Without a local player the line is the channel label alone, and `title` is left untouched.
    if (!hasPlayer)
        return line;
    const std::string& from = message.fromplayer();
    if (!message.titlename().empty()) {
        if (!from.empty())
            line += std::string(getStrData("chat_titleleft")) + message.titlename() + getStrData("chat_titleright") +
                    (from == self ? std::string(getStrData("mine")) : from) + ":";
        // Taken before the gift text and the message are added, so the title holds exactly the
        // leading part of the whole line.
        if (title)
            *title = line;
    } else {
        if (!from.empty())
            line += from + ":";
        // The title widget is reused between messages, so an untitled message has to clear what
        // the last one left.
        if (title)
            title->clear();
    }
    if (message.robgift() != 0)
        line += getStrData("robgift_text");
    return line + message.msg();
}

void VxHudChat::RefreshChatMsg()
{
    const auto* message = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_CHAT_MESSAGE>();
    if (!message)
        return;
    const int channel = message->channel();
    if (channel == proto::CHAT_CHANNEL_TIP || channel == proto::CHAT_CHANNEL_MSGBOX)
        return;
    // Blacklisted players are silent everywhere on the HUD, the horn panel included.
    if (VxChatMgr::getInstance()->isBlackPlayer(message->fromplayer()))
        return;
    if (channel == proto::CHAT_CHANNEL_PUBLISH) {
        showHornChat(*message);
        return;
    }
    if (channel == proto::CHAT_CHANNEL_PRIV) {
        privateLine();
        return;
    }
    if (isTickerChannel(channel))
        tickerLine(*message);
}

void VxHudChat::privateLine()
{
    // With the "friends" screen open the mark is neither shown nor changed.
    if (VxUIMgr::getInstance()->isShow("friends"))
        return;
    // Summed afresh from the store each time: partners with 2 and 3 unread messages show 5.
    int unread = 0;
    for (const UnreadMsgStruct& partner : VxChatMgr::getInstance()->getUnreadMsgList())
        unread += partner.count;
    if (e2d::Node* mark = m_screen.getNodeByName("redpoint_friend")) {
        mark->setVisible(unread >= 1);
        if (unread >= 1)
            m_screen.setValue("text_newfriend", unread);
    }
    if (m_relayout)
        m_relayout();
}

void VxHudChat::tickerLine(const proto::PROTO_TOCLIENT_CHAT_MESSAGE& message)
{
    e2d::Node* background = m_screen.getNodeByName("panel_worldchatbg");
    e2d::Node* area = m_screen.getNodeByName("panel_chatarea");
    if (!background || !area)
        return;
    background->setVisible(true);
    const e2d::Size a = area->getContentSize();

    e2d::Node* fresh = m_screen.getNodeByName(kNewLine);
    // The two lines are cloned from the template on first use; later calls find them by name and
    // reuse them.
    if (!fresh) {
        auto* templ = dynamic_cast<e2d::ui::Widget*>(m_screen.getNodeByName(kLine));
        if (!templ)
            return;
        e2d::ui::WidgetPtr first = templ->clone();
        first->setName(kNewLine);
        // The clones start out of view below the area. With a height of 40 they wait at y = -20, a
        // line comes to rest at 20, and a leaving one goes to 60.
        first->setPosition(0.f, -a.height / 2);
        if (!m_screen.getNodeByName(kShownLine)) {
            e2d::ui::WidgetPtr second = templ->clone();
            second->setName(kShownLine);
            second->setPosition(0.f, -a.height / 2);
            area->addChild(second);
        }
        area->addChild(first);
        fresh = first.get();
    }
    e2d::Node* shown = m_screen.getNodeByName(kShownLine);

    e2d::ui::Text* whole = label(fresh, "text_chatmsg");
    e2d::ui::Text* title = label(fresh, "text_title");
    e2d::ui::Text* channelText = label(fresh, "text_chat");
    if (!whole || !title || !channelText)
        return;
    // Not null as long as the caller has checked isTickerChannel, as RefreshChatMsg does; any new
    // caller has to do the same.
    const ChannelLook* look = lookOf(message.channel());
    channelText->setTextColor(e2d::Color4B(look->r, look->g, look->b, 255));
    channelText->setString(look->label ? getStrData(look->label) : "");

    std::string self;
    const bool hasPlayer = hudkit::withLocalPlayer([&](LocalPlayer& player) { self = player.getName(); });
    std::string titleText = title->getString();
    const std::string line = lineText(message, self, hasPlayer, &titleText);
    if (hasPlayer) {
        if (!message.titlename().empty() && message.titlecolor() != 0)
            title->setTextColor(argb(message.titlecolor()));
        title->setString(titleText);
    }
    // A player's own words are shown as written; the server's lines may colour their runs.
    const bool spoken = message.frompid() != 0;
    // The width for scrolling is measured on this text, while the rich text below is built from
    // the untrimmed line.
    whole->setString(spoken ? line : trimRichEdit(line));
    const float width = whole->getContentSize().width;
    // A text 500 wide in an area of 300 overflows by 200 and scrolls left by that much, taking 200
    // / kScrollSpeed seconds. A text that fits gives 0, and the scroll step takes no time.
    const float overflow = width > a.width ? width - a.width : 0.f;

    // The stored name belongs to the previous message, whose line is now `shown`. It has to be
    // used before it is cleared below, or the old rich text would still be there when that line is
    // filled again.
    if (!m_richTextName.empty() && shown)
        if (e2d::Node* old = VxUIBase::_getNodeByName(m_richTextName, shown))
            old->removeFromParent();
    whole->setVisible(true);
    m_richTextName.clear();
    if (!spoken)
        if (e2d::Node* rich = m_screen.createRichText(whole, line, false))
            m_richTextName = rich->getName();

    // The older line may still be waiting to run its closing step, which hides the background;
    // left running, it would blank the panel under the new message.
    fresh->stopAllActions();
    if (shown)
        shown->stopAllActions();
    // The roles change here: the filled line becomes the shown one, and the leaving line takes
    // kNewLine below and is filled by the next message. Both pointers were fetched earlier,
    // because a lookup by name between the two renames would find two nodes under kShownLine.
    fresh->setName(kShownLine);
    fresh->setVisible(true);
    fresh->runAction(e2d::Sequence::create(
        e2d::MoveTo::create(kEnterSeconds, e2d::Vec2(0.f, a.height / 2)),
        e2d::MoveTo::create(overflow / kScrollSpeed, e2d::Vec2(-overflow, a.height / 2)),
        e2d::DelayTime::create(kStaySeconds), e2d::CallFuncN::create([background](e2d::Node* node) {
            node->setVisible(false);
            background->setVisible(false);
        })));
    if (shown) {
        shown->setName(kNewLine);
        shown->runAction(e2d::MoveTo::create(kEnterSeconds, e2d::Vec2(shown->getPositionX(), a.height * 1.5f)));
    }
}

void VxHudChat::showHornChat(const proto::PROTO_TOCLIENT_CHAT_MESSAGE& message)
{
    e2d::Node* panel = m_screen.getNodeByName("Panel_chatmsg");
    if (!panel)
        return;
    panel->setVisible(true);
    e2d::ui::Text* name = label(panel, "text_hornname");
    e2d::ui::Text* value = label(panel, "text_hornvalue");
    if (!name || !value)
        return;
    // A colour of 0 counts as none given, and the label keeps the colour it has.
    if (message.titlecolor() != 0)
        name->setTextColor(argb(message.titlecolor()));
    name->setString(message.fromplayer());
    if (message.textcolor() != 0)
        value->setTextColor(argb(message.textcolor()));
    value->setString(message.msg());
    // Stops the timer of an earlier horn message, which would otherwise hide the panel before this
    // one has had its full kHornSeconds.
    panel->stopAllActions();
    panel->runAction(e2d::Sequence::create(e2d::DelayTime::create(kHornSeconds),
                                           e2d::CallFuncN::create([](e2d::Node* node) { node->setVisible(false); })));
}
