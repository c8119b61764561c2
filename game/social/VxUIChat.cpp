/*
 * Moves chat lines from the client into one history per channel and from there into rows of
 * "panel_textlist". RefreshChatMsg drains the client, files each line in m_channelLines and copies
 * those of the current channel to m_pendingLines; refreshUI draws the pending lines, but only
 * while the screen is visible. tabChanged sets m_currentChannel and calls RefreshChatMsg, which
 * sees that m_shownChannel differs and reloads the list from the history. Rows and time bars share
 * the rising tags of m_rowCount, by which trimList finds the oldest, so the counters must be reset
 * together with the rows.
 */
#include "VxUIChat.h"

#include "social/SocialScreens.h"
#include "social/VxSocialNotes.h"
#include "social/store/VxChatMgr.h"

#include "LocalPlayer.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxStringUtil.h"
#include "app/core/VxWallClock.h"
#include "net/VxNetNotes.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "base/Director.h"
#include "packet_toclient.pb.h"
#include "ui/RichText.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

const VxUIBaseRegisterInstance s_register(VxUIChat::kName, vxScreenFactory<VxUIChat>);

struct Tab {
    const char* button;
    int channel;
};
// The order matters: tabChanged uses its tab number as the index here and tests 2, 3 and 4 for the
// system, family and team entries.
const Tab kTabs[] = {
    {"btn_world", proto::CHAT_CHANNEL_WORLD},   {"btn_tonearby", proto::CHAT_CHANNEL_ROUND},
    {"btn_systemchat", proto::CHAT_CHANNEL_SYS}, {"btn_tofamily", proto::CHAT_CHANNEL_FAMILY},
    {"btn_toteam", proto::CHAT_CHANNEL_TEAM},
};

// Folds two channels that have no tab into ones that do. Only the filing changes; the line keeps
// its own channel, which drawLine looks at later.
int filedChannel(int channel)
{
    if (channel == proto::CHAT_CHANNEL_MSGBOXTIP)
        return proto::CHAT_CHANNEL_SYS;
    if (channel == proto::CHAT_CHANNEL_PUBLISH)
        return proto::CHAT_CHANNEL_WORLD;
    return channel;
}

int nowSeconds()
{
    return static_cast<int>(VxWallClock::nowMicroseconds() / 1000000);
}

// A server colour: ARGB, alpha in the top byte (none given reads as opaque).
e2d::Color4B argb(int colour)
{
    // Unsigned, so that a colour with its top bit set shifts without sign extension. For example
    // 0x00FF8000 becomes red 255, green 128, blue 0, and its alpha of 0 turns into 255.
    const auto c = static_cast<uint32_t>(colour);
    const auto alpha = static_cast<uint8_t>(c >> 24);
    return e2d::Color4B(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c),
                        alpha ? alpha : 255);
}

template <class T>
void keepNewest(std::deque<T>& lines, size_t limit)
{
    while (lines.size() > limit)
        lines.pop_front();
}

} // namespace

size_t VxUIChat::channelLineCount(int channel) const
{
    // find instead of operator[], so that asking about a channel does not create an empty history
    // for it.
    auto found = m_channelLines.find(channel);
    return found == m_channelLines.end() ? 0 : found->second.size();
}

e2d::Node* VxUIChat::textList() const
{
    return getNodeByName("panel_textlist");
}

void VxUIChat::onInit()
{
    AddEditBox("textfield_entermsg", 3, 6);
    AddEditBox("textfield_giveme", 3, 6);
    observe(notes::toClientChatMessage, [this] { RefreshChatMsg(); });
    observe(notes::toClientFamilyInfo, [this] { familyChanged(); });
    observe(notes::toClientRobGiftInfo, [] { postNotification(notes::uiShow, "robgift"); });
    observe(notes::adminCommand, [](const char* text) {
        if (text && *text)
            social::withClient([&](Client& client) { client.sendChatMessage(text, proto::CHAT_CHANNEL_ROUND, ""); });
    });
    observe(notes::uiExit, [this] { onExit(); });
    // Takes in the lines that were already waiting in the client before the observer above
    // existed.
    RefreshChatMsg();
    onEvent("sendmsg", [this] {
        postNotification(notes::uiLeadCallback);
        sendchatmsg();
    });
    onEvent("giveme", [this] {
        postNotification(notes::uiLeadCallback);
        giveme();
    });
    onEvent("joinfamily", [] {
        postNotification(notes::uiLeadCallback);
        social::withClient([](Client& client) { client.sendReqFamilyList(); });
        postNotification(notes::uiShow, "familylist");
    });
    std::vector<std::string> names;
    for (const Tab& t : kTabs)
        names.emplace_back(t.button);
    creatTab([this](int tab) { tabChanged(tab); }, names);
    if (auto* view = find<e2d::ui::ScrollView>("ScrollView_chatlist"))
        view->addEventListener(
            [this](e2d::ui::ScrollView*, e2d::ui::ScrollView::EventType type) { onScroll(static_cast<int>(type)); });
}

void VxUIChat::onShow()
{
    bool admin = false;
    // Asked again on each show; admin stays false, and the panel hidden, if the callback does not
    // run.
    social::withClient([&](Client& client) { admin = client.checkLocalPrivilege("admin"); });
    setShown("panel_admin", admin);
    refreshUI();
}

void VxUIChat::onHide()
{
    postNotification(notes::uiShow, "main");
}

// Goes further than clearList: the histories and pending lines are dropped too and the world
// channel becomes current, so no line filed before uiExit is drawn after it.
void VxUIChat::onExit()
{
    m_listHeight = 0.f;
    m_rowCount = 0;
    m_lastLineTime = 0;
    m_currentChannel = proto::CHAT_CHANNEL_WORLD;
    m_shownChannel = 0;
    m_channelLines.clear();
    m_pendingLines.clear();
    if (e2d::Node* list = textList())
        list->removeAllChildren(true);
    m_followNewest = true;
}

void VxUIChat::initResolutionSize()
{
    VxUIScreen::initResolutionSize();
    const float height = e2d::Director::getInstance()->getVisibleSize().height;
    // The layout is adjusted by its difference from a height of 750. At 800, d is 50: the
    // backgrounds and the scroll view grow by 50, the two entry panels move up by 50, and
    // "right_node" goes to 400 - 375 = 25.
    const float d = height - 750.f;
    if (getNodeByName("panelbg")) {
        for (const char* name : {"Image_listbg", "Image_bg_bg", "Image_bg", "ScrollView_chatlist"}) {
            if (auto* w = find<e2d::ui::Widget>(name)) {
                e2d::Size size = w->getContentSize();
                size.height += d;
                w->setContentSize(size);
            }
        }
        if (e2d::Node* buttons = getNodeByName("panel_btnlist"))
            buttons->setPositionY(height);
        for (const char* name : {"panel_textfield_area", "panel_canntsay"})
            if (e2d::Node* n = getNodeByName(name))
                n->setPositionY(n->getPositionY() + d);
    }
    if (auto* back = find<e2d::ui::Widget>("panel_over_bg")) {
        e2d::Size size = back->getContentSize();
        size.height = height;
        back->setContentSize(size);
    }
    if (e2d::Node* right = getNodeByName("right_node"))
        right->setPositionY(height / 2 - 375.f);
}

void VxUIChat::RefreshChatMsg()
{
    ChatStruct line;
    // Runs until the client has no more lines, so one notification may bring in several; the same
    // struct is refilled each round.
    while (Client::s_instance && Client::s_instance->getChatMessage(line)) {
        // The time is that of the draining, by the local clock, and the time bars are worked out
        // from it.
        line.time = nowSeconds();
        // Without a sender these lines can neither pass for the player's own nor open a private
        // chat; icon "0" selects the picture playerheadid_0.png.
        if (line.channel == proto::CHAT_CHANNEL_SYS || line.channel == proto::CHAT_CHANNEL_MSGBOXTIP) {
            line.fromplayer.clear();
            line.icon = "0";
        } else if (line.icon.empty()) {
            line.icon = "0";
        }
        const int filed = filedChannel(line.channel);
        auto& lines = m_channelLines[filed];
        lines.push_back(line);
        keepNewest(lines, kLinesPerChannel);
        // Lines for other channels wait in their history only and are drawn when their tab is
        // chosen.
        if (filed == m_currentChannel) {
            m_pendingLines.push_back(line);
            keepNewest(m_pendingLines, kLinesPerChannel);
        }
    }
    // After a change of channel the whole history replaces the pending lines. It already contains
    // the lines filed just above, so none of them is drawn twice.
    if (m_shownChannel != m_currentChannel) {
        auto found = m_channelLines.find(m_currentChannel);
        m_pendingLines = found == m_channelLines.end() ? std::deque<ChatStruct>() : found->second;
        m_shownChannel = m_currentChannel;
        clearList();
    }
    refreshUI();
}

// Drops the rows but leaves m_pendingLines alone, because both callers go on to draw them. Setting
// m_lastLineTime back to 0 makes the next line look long overdue, which is what puts a time bar
// above it.
void VxUIChat::clearList()
{
    m_listHeight = 0.f;
    m_rowCount = 0;
    m_lastLineTime = 0;
    if (e2d::Node* list = textList())
        list->removeAllChildren(true);
    m_followNewest = true;
}

void VxUIChat::refreshUI()
{
    // While hidden, the lines stay pending, up to kLinesPerChannel, until onShow calls this again.
    if (!UIisVisible() && !(m_pUINode && m_pUINode->isVisible()))
        return;
    // At the cap, older pending lines may already have been pushed out. Starting the list over
    // avoids rows with an unseen hole between them.
    if (m_pendingLines.size() >= kLinesPerChannel)
        clearList();
    // The lines are taken out before drawing; the clear that follows is needed because a
    // moved-from deque has no specified content.
    const std::deque<ChatStruct> lines = std::move(m_pendingLines);
    m_pendingLines.clear();
    for (const ChatStruct& line : lines)
        drawLine(line);
}

void VxUIChat::addTimeBar(int time)
{
    e2d::Node* list = textList();
    auto* templ = find<e2d::ui::Widget>("panel_time");
    if (!list || !templ)
        return;
    e2d::ui::WidgetPtr bar = templ->clone();
    bar->setName("panel_time_clone");
    bar->setVisible(true);
    std::string when;
    VxChatMgr::intTimeToString(time, when);
    if (e2d::Node* text = _getNodeByName("text_time", bar.get()))
        setNodeValue(text, when);
    list->addChild(bar);
    // The height is raised first and then used as the position, as drawLine does for rows. The
    // list's content size is brought up to date by drawLine once it has added its own row.
    m_listHeight += templ->getContentSize().height;
    bar->setPosition(list->getContentSize().width / 2, m_listHeight);
    bar->setTag(m_rowCount++);
    trimList();
}

void VxUIChat::drawLine(const ChatStruct& line)
{
    e2d::Node* list = textList();
    auto* view = find<e2d::ui::ScrollView>("ScrollView_chatlist");
    if (!list || !view)
        return;
    const std::string me = social::localPlayerName();
    // The test for an empty name keeps lines without a sender from counting as the player's own
    // when the local name is not known.
    const bool mine = !me.empty() && line.fromplayer == me;
    auto* templ = find<e2d::ui::Widget>(mine ? "image_myhead" : "image_theirhead");
    if (!templ)
        return;
    const float listWidth = list->getContentSize().width;
    // Measured from the previous line, not from the last bar, so a conversation without pauses
    // gets no further bars however long it runs.
    if (line.time - m_lastLineTime > kTimeBarGap)
        addTimeBar(line.time);
    m_lastLineTime = line.time;

    e2d::ui::WidgetPtr row = templ->clone();
    row->setName(templ->getName() + "copy");
    row->setVisible(true);
    auto* nameText = dynamic_cast<e2d::ui::Text*>(_getNodeByName("text_chatname", row.get()));
    auto* msgText = dynamic_cast<e2d::ui::Text*>(_getNodeByName("text_msg", row.get()));
    e2d::Node* bubble = _getNodeByName("panel_msg", row.get());
    e2d::Node* gift = _getNodeByName("image_randcoin", row.get());
    std::string name;
    if (!line.titlename.empty())
        name = std::string(getStrData("chat_titleleft")) + line.titlename + getStrData("chat_titleright");
    name += line.fromplayer;
    if (nameText) {
        nameText->setString(name);
        if (line.titlecolor != 0)
            nameText->setTextColor(argb(line.titlecolor));
    }
    // With no name to show, the message and its bubble move up by 20 into the free space.
    if (name.empty()) {
        for (e2d::Node* n : {static_cast<e2d::Node*>(msgText), bubble})
            if (n)
                n->setPositionY(n->getPositionY() + 20.f);
    }
    bool rich = false;
    if (msgText) {
        // A gift line leaves this text alone, since its msg is shown as the amount further down. A
        // line with a sender id is set literally. Only lines with id 0 count as rich text: here
        // they get the trimmed text, which serves to measure the bubble, and the formatted one
        // follows once the row is placed.
        if (line.robgift == 0) {
            if (line.frompid != 0) {
                msgText->setString(line.msg);
            } else {
                msgText->setString(trimRichEdit(line.msg));
                rich = true;
            }
        }
        if (line.textcolor != 0)
            msgText->setTextColor(argb(line.textcolor));
        // The text wraps to the room the two head columns leave.
        const float room = std::max(1.f, listWidth - 2.f * templ->getContentSize().width);
        // In a list 600 wide with a template 80 wide, room is 440: a text 300 wide keeps its
        // width, one 900 wide is wrapped at 440. The size must be read after that, since the
        // wrapping decides the height of the bubble.
        const float natural = msgText->getAutoRenderSize().width;
        msgText->setTextAreaSize(e2d::Size(std::min(natural, room), 0.f));
        const e2d::Size size = msgText->getVirtualRendererSize();
        if (bubble)
            bubble->setContentSize(e2d::Size(size.width + 50.f, size.height + 20.f));
    }
    // The head picture, centred on the row.
    const e2d::Size rowSize = row->getContentSize();
    if (e2d::SpritePtr head = VxUIBase::creatSprite(social::iconByIconName("playerheadid_" + line.icon + ".png"))) {
        // The picture takes four fifths of the row's width: a row of 100 and a picture of 160 give
        // scale 0.5.
        const float width = head->getContentSize().width;
        if (width > 0.f)
            head->setScale(rowSize.width * 0.8f / width);
        head->setPosition(rowSize.width / 2, rowSize.height / 2);
        head->setName("chat_head");
        row->addChild(head);
    }
    // Bubble height, a margin of 15 and the distance from the row's top down to the bubble's y. A
    // row 80 high with a bubble 70 high at y 60 needs 70 + 15 + 20 = 105.
    float rowHeight = bubble ? bubble->getContentSize().height + 15.f + (rowSize.height - bubble->getPositionY())
                             : rowSize.height;
    if (line.robgift != 0 && gift) {
        gift->setVisible(true);
        if (e2d::Node* money = _getNodeByName("text_randmoney", gift))
            setNodeValue(money, line.msg);
        if (auto* giftWidget = dynamic_cast<e2d::ui::Widget*>(gift)) {
            // Copied out because the listener outlives `line`.
            const int giftId = line.robgift;
            giftWidget->setTouchEnabled(true);
            giftWidget->addTouchEventListener([giftId](e2d::ui::Widget*, e2d::ui::Widget::TouchEventType type) {
                if (type == e2d::ui::Widget::TouchEventType::ENDED)
                    social::withClient([&](Client& client) { client.sendgetrobgift(giftId); });
            });
        }
        rowHeight = gift->getContentSize().height + 15.f + (rowSize.height - gift->getPositionY());
    }
    list->addChild(row);
    // The list grows upwards, so the newest row has the largest y: after a first row of 105, a
    // second of 90 is placed at 195. The player's own rows go to the right edge.
    row->setPosition(mine ? listWidth : 0.f, m_listHeight + rowHeight);
    m_listHeight += rowHeight;
    list->setContentSize(e2d::Size(listWidth, m_listHeight));
    view->setInnerContainerSize(list->getContentSize());
    // The container's height is read back after being set, because it can come out taller than a
    // short list; the difference lifts the list so that its newest row sits at the top.
    list->setPosition(list->getPositionX(), view->getInnerContainerSize().height - m_listHeight);
    row->setTag(m_rowCount++);
    if (rich && msgText)
        setNodevalueRichText(msgText, line.msg, true);

    const int channel = line.channel;
    // Uses the line's own channel, so a PUBLISH line shown under the world tab opens no chat, nor
    // does a team line.
    const bool opensChat = !mine && (channel == proto::CHAT_CHANNEL_WORLD || channel == proto::CHAT_CHANNEL_ROUND ||
                                     channel == proto::CHAT_CHANNEL_FAMILY);
    const std::string sender = line.fromplayer;
    // atoi yields 0 for an icon that does not start with a number.
    const int16_t headId = static_cast<int16_t>(std::atoi(line.icon.c_str()));
    const int senderId = line.frompid;
    row->setTouchEnabled(true);
    row->addTouchEventListener(
        [opensChat, sender, headId, senderId](e2d::ui::Widget*, e2d::ui::Widget::TouchEventType type) {
            if (type != e2d::ui::Widget::TouchEventType::ENDED)
                return;
            postNotification(notes::uiLeadCallback);
            if (!opensChat || sender.empty())
                return;
            // The sender joins the latest chats before the friends screen is shown, and
            // uiFriendChat is posted last, when both are in place.
            VxChatMgr::getInstance()->addLatestChat(sender, headId, senderId);
            postNotification(notes::uiShow, "friends");
            postNotification(notes::uiFriendChat);
        });
    trimList();
    // The newest row is at the top, so following it means jumping there; a player who has scrolled
    // away keeps the position.
    if (m_followNewest)
        view->jumpToTop();
}

// Removes at most one child per call, which is enough because it is called after each row or bar
// that is added.
void VxUIChat::trimList()
{
    e2d::Node* list = textList();
    if (!list || list->getChildrenCount() <= kMaxChildren)
        return;
    e2d::Node* oldest = nullptr;
    // The lowest tag marks the oldest child, so the order of the child list does not matter.
    for (const e2d::NodePtr& child : list->getChildren())
        if (!oldest || child->getTag() < oldest->getTag())
            oldest = child.get();
    // Tags are handed out without gaps to rows and bars alike, so the next younger child has this
    // tag plus one.
    e2d::Node* next = oldest ? list->getChildByTag(oldest->getTag() + 1) : nullptr;
    if (!oldest)
        return;
    const float gap = next ? std::abs(next->getPositionY() - oldest->getPositionY()) : 0.f;
    oldest->removeFromParent(true);
    m_listHeight -= gap;
    list->setContentSize(e2d::Size(list->getContentSize().width, m_listHeight));
    if (auto* view = find<e2d::ui::ScrollView>("ScrollView_chatlist"))
        view->setInnerContainerSize(list->getContentSize());
    for (const e2d::NodePtr& child : list->getChildren())
        child->setPositionY(child->getPositionY() - gap);
}

void VxUIChat::onScroll(int type)
{
    auto* view = find<e2d::ui::ScrollView>("ScrollView_chatlist");
    if (!view)
        return;
    using E = e2d::ui::ScrollView::EventType;
    if (type == static_cast<int>(E::SCROLL_TO_TOP)) {
        m_followNewest = true;
    } else if (type == static_cast<int>(E::SCROLLING) && m_followNewest) {
        const float content = view->getInnerContainerSize().height;
        const float viewHeight = view->getContentSize().height;
        // How far the view's top lies below the content's top.
        const float fromTop = content - viewHeight + view->getInnerContainerPosition().y;
        // With content 1000, view 400 and the container at y -450, fromTop is 150; that is more
        // than 100, a quarter of the view, so following stops. At y -600 it is 0. Content that
        // fits the view cannot stop it.
        if (content > viewHeight && fromTop > viewHeight / 4)
            m_followNewest = false;
    }
}

void VxUIChat::tabChanged(int tab)
{
    if (tab < 0 || tab >= static_cast<int>(std::size(kTabs)))
        return;
    m_tab = tab;
    // Starts from the state in which the player can write, so that leaving a tab that forbids it
    // brings the entry back.
    setShown("panel_textfield_area", true);
    setShown("panel_canntsay", false);
    auto cannotSay = [this](const char* key, bool family, bool team) {
        setShown("btn_joinfamily", family);
        setShown("btn_jointeam", team);
        setShown("panel_textfield_area", false);
        setShown("panel_canntsay", true);
        setValue("textcantsay", std::string(getStrData(key)));
    };
    // Without a client or player, the family and team tabs are treated as not joined.
    LocalPlayer* player = Client::s_instance ? Client::s_instance->getLocalPlayer() : nullptr;
    if (tab == 2)
        cannotSay("chat_cannotsay", false, false);
    else if (tab == 3 && !(player && player->isJoinFamily()))
        cannotSay("chat_nofamilycantsay", true, false);
    else if (tab == 4 && !(player && player->inTeam))
        cannotSay("chat_noteamcantsay", false, true);
    // Set even when the player cannot write there, since the channel's lines can still be read.
    m_currentChannel = kTabs[tab].channel;
    RefreshChatMsg();
}

void VxUIChat::familyChanged()
{
    // Other tabs need nothing now, because tabChanged checks membership again when the family tab
    // is chosen. Only the entry area changes; the rows stay.
    if (m_currentChannel != proto::CHAT_CHANNEL_FAMILY)
        return;
    setShown("panel_textfield_area", true);
    setShown("panel_canntsay", false);
    LocalPlayer* player = Client::s_instance ? Client::s_instance->getLocalPlayer() : nullptr;
    if (!(player && player->isJoinFamily())) {
        setShown("btn_joinfamily", true);
        setShown("btn_jointeam", false);
        setShown("panel_textfield_area", false);
        setShown("panel_canntsay", true);
        setValue("textcantsay", std::string(getStrData("chat_nofamilycantsay")));
    }
}

void VxUIChat::handleEditBoxReturnEvent(e2d::ui::EditBox* editBox)
{
    // Return in the "textfield_giveme" box sends nothing; that text goes out through its button
    // alone.
    if (editBox && editBox->getName() == "textfield_entermsg_editbox")
        sendchatmsg();
}

void VxUIChat::sendchatmsg()
{
    const std::string text = getValueString("textfield_entermsg");
    if (text.empty())
        return;
    // Goes to the channel of the open tab. Nothing is drawn here; rows come only from lines that
    // RefreshChatMsg takes from the client.
    social::withClient([&](Client& client) { client.sendChatMessage(text, m_currentChannel, ""); });
    setValue("textfield_entermsg", std::string());
}

void VxUIChat::giveme()
{
    const std::string text = getValueString("textfield_giveme");
    if (text.empty())
        return;
    // An entry of "12 3" is sent as "/giveme 12 3", on the ROUND channel whichever tab is open.
    social::withClient([&](Client& client) { client.sendChatMessage("/giveme " + text, proto::CHAT_CHANNEL_ROUND, ""); });
    setValue("textfield_giveme", std::string());
}
