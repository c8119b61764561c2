/*
 * Copies the saved gift packet, computes the luckiest index from the copy, and has a scroll list
 * build one row per grab. Rows and their touch handlers know a grab only by its index, so they all
 * read that same copy; a newer packet arriving meanwhile cannot shift the indexes under them. A
 * touch on a head leads to openChat(), which records the player as a recent chat and then switches
 * to the friends screen.
 */
#include "VxUIRobGift.h"

#include "SocialScreens.h"
#include "social/VxSocialNotes.h"
#include "social/store/VxChatMgr.h"
#include "ui/VxUIMgr.h"

#include "app/core/VxGetStrRes.h"
#include "net/clientPacketMgr.h"

#include "base/Color.h"
#include "ui/ScrollView.h"
#include "ui/Widget.h"

#include "packet_toclient.pb.h"

#include <cstdlib>

namespace {
const VxUIBaseRegisterInstance s_register(VxUIRobGift::kName, vxScreenFactory<VxUIRobGift>);

const std::string& str(const std::string& key)
{
    return VxGetStrRes::getInstance()->getStr(key);
}

const proto::PROTO_TOCLIENT_ROBGIFT_INFO* savedGift()
{
    return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_ROBGIFT_INFO>();
}

const char* const kHeadSprite = "headSprite";
} // namespace

int VxUIRobGift::luckiest(const proto::PROTO_TOCLIENT_ROBGIFT_INFO& gift)
{
    // While the number of grabs differs from the number of parts, a better grab may still come, so
    // there is no winner yet.
    if (gift.allnum() != gift.allroblist_size())
        return -1;
    int best = 0;
    // The strict comparison keeps the earlier of two equal amounts: coins 5, 9, 9 give index 1.
    for (int i = 1; i < gift.allroblist_size(); ++i)
        if (gift.allroblist(i).coin() > gift.allroblist(best).coin())
            best = i;
    return gift.allroblist_size() > 0 ? best : -1;
}

// Division drops the remainder: 59 stays in seconds, 90 becomes 1 minute, 3599 becomes 59 minutes,
// 86399 becomes 23 hours and 86400 becomes 1 day.
std::string VxUIRobGift::grabTime(int seconds)
{
    if (seconds < 60)
        return std::to_string(seconds) + str("second");
    if (seconds < 3600)
        return std::to_string(seconds / 60) + str("minute");
    if (seconds / 3600 < 24)
        return std::to_string(seconds / 3600) + str("hour");
    return std::to_string(seconds / 86400) + str("tian");
}

void VxUIRobGift::onShow()
{
    refreshUI();
}

void VxUIRobGift::refreshUI()
{
    if (!UIisVisible())
        return;
    if (auto* list = find<e2d::ui::ScrollView>("scroll_list")) {
        // Old rows go before the packet is looked up, so with no saved gift the list is left
        // empty.
        list->removeAllChildren();
        list->jumpToTop();
    }
    const proto::PROTO_TOCLIENT_ROBGIFT_INFO* saved = savedGift();
    if (!saved)
        return;
    // The copy is shared and const, and it has to outlive this call because the touch listeners
    // read it later.
    m_gift = std::make_shared<const proto::PROTO_TOCLIENT_ROBGIFT_INFO>(*saved);
    const proto::PROTO_TOCLIENT_ROBGIFT_INFO* gift = m_gift.get();
    m_luckiest = luckiest(*gift);
    setValue("ownername", gift->sendplayer().name() + getValueString("dehongbao"));
    setValue("text_allnum", std::to_string(gift->allcoin()) + str("coin"));
    // Shows the parts taken over the total: 10 parts with 3 left read "7/10".
    setValue("text_hasgetnum",
             std::to_string(gift->allnum() - gift->lastnum()) + "/" + std::to_string(gift->allnum()));
    scheduleScrollListLoad(kListLoadKey, "scroll_list", "panel_member2", 1, gift->allroblist_size(), 0.f, kFirstRows,
                           nullptr, [this](int index, e2d::ui::Widget* row) { fillRow(index, row); }, nullptr,
                           true, nullptr, 0.f, 0.f, false);
}

void VxUIRobGift::fillRow(int index, e2d::ui::Widget* row)
{
    const proto::PROTO_TOCLIENT_ROBGIFT_INFO* gift = m_gift.get();
    if (!row || !gift || index < 0 || index >= gift->allroblist_size())
        return;
    const proto::PLAYER_ROBGIFT& grab = gift->allroblist(index);
    const proto::PROTO_FRIEND_PLAYER_INFO& player = grab.player();
    if (e2d::Node* money = _getNodeByName("text_getmoney", row))
        setNodeValue(money, std::to_string(grab.coin()) + str("coin"));
    e2d::Node* head = _getNodeByName("image_head", row);
    social::placeIcon(head, social::playerHeadIcon(player.headiconurl()), 0.8f, kHeadSprite);
    if (e2d::Node* name = _getNodeByName("text_getname", row)) {
        setNodeValue(name, player.name());
        if (player.friendid() == social::localPlayerId())
            name->setColor(e2d::Color3B::orange());
    }
    if (e2d::Node* time = _getNodeByName("text_time", row))
        setNodeValue(time, grabTime(grab.time()) + str("qian"));
    // Set both ways on each row; while m_luckiest is -1 no index matches and no row shows the
    // mark.
    if (e2d::Node* luck = _getNodeByName("image_luck", row))
        luck->setVisible(index == m_luckiest);
    // The cast also yields null when the row has no head node, so such a row simply gets no
    // listener.
    if (auto* button = dynamic_cast<e2d::ui::Widget*>(head)) {
        button->setTouchEnabled(true);
        // Captures the index and not a reference to the player; openChat() checks it again against
        // the packet held then.
        button->addTouchEventListener([this, index](e2d::ui::Widget*, e2d::ui::Widget::TouchEventType type) {
            if (type == e2d::ui::Widget::TouchEventType::ENDED)
                openChat(index);
        });
    }
}

void VxUIRobGift::openChat(int index)
{
    postNotification(notes::uiLeadCallback);
    const proto::PROTO_TOCLIENT_ROBGIFT_INFO* gift = m_gift.get();
    if (!gift || index < 0 || index >= gift->allroblist_size())
        return;
    const proto::PROTO_FRIEND_PLAYER_INFO& player = gift->allroblist(index).player();
    if (player.friendid() == social::localPlayerId())
        return;
    // The head icon arrives as a string but the chat store takes a number: "12" becomes 12, and a
    // string that does not start with a number becomes 0. The chat is recorded before the friends
    // screen is asked to show.
    VxChatMgr::getInstance()->addLatestChat(player.name(),
                                            static_cast<int16_t>(std::atoi(player.headiconurl().c_str())),
                                            player.friendid());
    postNotification(notes::uiShow, "friends");
    postNotification(notes::uiFriendChat);
    hide();
}
