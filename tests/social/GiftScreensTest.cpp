// The gift screens: the grab list of a gift packet (amounts, times, the luck mark, a private
// chat from a grabber's head) and the giving of a bag item, against a world client connected to
// the scripted server (what the client sends is read there) with the bag and the item
// definitions delivered through the client's own receive path.
#include "../inventory/InventoryFixture.h"

#include "social/VxUIRobGift.h"
#include "social/VxUISendGift.h"
#include "social/store/VxChatMgr.h"

#include "LocalPlayer.h"
#include "porting.h"
#include "ui/LoadingBar.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

using namespace invtest;

namespace {

class GiftScreens : public InventoryFixture {
protected:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        porting::setPaths(user.path(), user.path());
        VxChatMgr::destroyInstance();
        for (const char* name : {"game.ui.show", "game.ui.hide", "game.ui.message", "game.ui.friend.chat",
                                 "game.ui.lead.callback"})
            watch(name);
    }
    void TearDown() override
    {
        VxChatMgr::destroyInstance();
        InventoryFixture::TearDown();
    }
    std::string text(e2d::Node* parent, const std::string& name) const
    {
        auto* label = dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName(name, parent));
        return label ? label->getString() : "<none>";
    }
    bool wasPosted(const std::string& name, const std::string& value) const
    {
        for (const auto& p : posted)
            if (p.first == name && p.second == value)
                return true;
        return false;
    }
    std::string label(const std::string& screenName, const std::string& name) const
    {
        auto* text = dynamic_cast<e2d::ui::Text*>(node(screenName, name));
        return text ? text->getString() : "<none>";
    }
    std::vector<e2d::Node*> cells(const std::string& screenName, const std::string& list) const
    {
        std::vector<e2d::Node*> out;
        if (auto* view = dynamic_cast<e2d::ui::ScrollView*>(node(screenName, list)))
            for (const auto& child : view->getInnerContainer()->getChildren())
                out.push_back(child.get());
        return out;
    }
    // A packet of `parts` parts with one grab per (coin, seconds ago) pair; the second grabber
    // is the local player.
    proto::PROTO_TOCLIENT_ROBGIFT_INFO packet(int parts, const std::vector<std::pair<int, int>>& grabs)
    {
        proto::PROTO_TOCLIENT_ROBGIFT_INFO gift;
        gift.mutable_sendplayer()->set_name("owen");
        gift.mutable_sendplayer()->set_friendid(900);
        gift.set_allcoin(600);
        gift.set_allnum(parts);
        gift.set_lastnum(parts - static_cast<int>(grabs.size()));
        int n = 0;
        for (const auto& g : grabs) {
            auto* row = gift.add_allroblist();
            row->set_coin(g.first);
            row->set_time(g.second);
            const bool self = n == 1;
            row->mutable_player()->set_name(self ? world->getLocalPlayer()->getName() : "grabber" + std::to_string(n));
            row->mutable_player()->set_friendid(self ? world->getLocalPlayer()->id : 500 + n);
            row->mutable_player()->set_headiconurl(std::to_string(n % 5));
            ++n;
        }
        return gift;
    }
    void showGrabs(const proto::PROTO_TOCLIENT_ROBGIFT_INFO& gift)
    {
        deliver(gift);
        mgr()->show("robgift");
        // The rows load over the list's ticks.
        run(1.5f);
        ASSERT_EQ(static_cast<size_t>(gift.allroblist_size()), cells("robgift", "scroll_list").size());
    }
};

TEST_F(GiftScreens, GrabRowsTellAmountsAndTimesAndOnlyAFinishedPacketMarksTheEarliestTopGrab)
{
    offlineWorld();
    world->getLocalPlayer()->id = 777;
    // Two grabs of the top amount: the earlier one (in the list's order) is the luckiest.
    const std::vector<std::pair<int, int>> grabs = {{90, 59}, {150, 60}, {150, 3599}, {40, 3600}, {80, 86399},
                                                    {90, 86400}};
    showGrabs(packet(6, grabs));
    EXPECT_EQ("owen's gift packet", label("robgift", "ownername"));
    EXPECT_EQ("600\u00a0coins", label("robgift", "text_allnum"));
    EXPECT_EQ("6/6", label("robgift", "text_hasgetnum"));
    // The count and unit, then " ago" (its space a no-break one in the table).
    const char* times[] = {"59s\u00a0ago", "1min\u00a0ago", "59min\u00a0ago", "1h\u00a0ago", "23h\u00a0ago", "1d\u00a0ago"};
    const auto rows = cells("robgift", "scroll_list");
    ASSERT_EQ(6u, rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(times[i], text(rows[i], "text_time"));
        EXPECT_EQ(std::to_string(grabs[i].first) + "\u00a0coins", text(rows[i], "text_getmoney"));
        EXPECT_EQ(i == 1, VxUIBase::_getNodeByName("image_luck", rows[i])->isVisible());
        // The player's own name in orange.
        const e2d::Color3B colour = VxUIBase::_getNodeByName("text_getname", rows[i])->getColor();
        EXPECT_EQ(i == 1, colour == e2d::Color3B::orange());
    }

    // With a part left nobody is the luckiest.
    mgr()->hide("robgift");
    run(0.5f);
    showGrabs(packet(7, grabs));
    EXPECT_EQ("6/7", label("robgift", "text_hasgetnum"));
    for (e2d::Node* row : cells("robgift", "scroll_list"))
        EXPECT_FALSE(VxUIBase::_getNodeByName("image_luck", row)->isVisible());
}

TEST_F(GiftScreens, AGrabbersHeadOpensAPrivateChatButTheOwnHeadOnlyAdvancesTheGuide)
{
    offlineWorld();
    world->getLocalPlayer()->id = 777;
    VxChatMgr::getInstance()->load();
    showGrabs(packet(3, {{10, 5}, {20, 6}, {30, 7}}));
    const auto rows = cells("robgift", "scroll_list");
    const auto touchHead = [&](e2d::Node* row) {
        auto* head = dynamic_cast<e2d::ui::Widget*>(VxUIBase::_getNodeByName("image_head", row));
        ASSERT_TRUE(head);
        head->getTouchEventListener()(head, e2d::ui::Widget::TouchEventType::ENDED);
    };
    posted.clear();
    touchHead(rows[1]);
    EXPECT_EQ(1, postsOf("game.ui.lead.callback"));
    EXPECT_EQ(0, postsOf("game.ui.friend.chat"));
    EXPECT_TRUE(VxChatMgr::getInstance()->getLastChatList().empty());
    EXPECT_TRUE(shown("robgift"));

    touchHead(rows[2]);
    ASSERT_FALSE(VxChatMgr::getInstance()->getLastChatList().empty());
    const ChatdbStruct partner = VxChatMgr::getInstance()->getLastChatList().front();
    EXPECT_EQ("grabber2", partner.playername);
    EXPECT_EQ(502, partner.friendpid);
    EXPECT_EQ(2, partner.headid);
    EXPECT_TRUE(wasPosted("game.ui.show", "friends"));
    EXPECT_EQ(1, postsOf("game.ui.friend.chat"));
    run(0.5f);
    EXPECT_FALSE(shown("robgift"));
}

class GiftGiving : public GiftScreens {
protected:
    void SetUp() override
    {
        GiftScreens::SetUp();
        ASSERT_TRUE(connectedWorld());
        ItemDefinition timed;
        timed.type = ITEM_CRAFT;
        timed.name = "default:torch_timed";
        timed.effecttime = 600;
        parts->itemdef.registerItem(timed);
    }
    // GIFT_TOPLAYER naming the receiver, as the server opens the screen with it.
    void offer()
    {
        proto::PROTO_TOCLIENT_GIFT_TOPLAYER gift;
        gift.mutable_sendplayer()->set_name("rita");
        gift.mutable_sendplayer()->set_friendid(4242);
        gift.mutable_sendplayer()->set_headiconurl("3");
        gift.set_rules("One stack for rita");
        gift.set_confirm("Give it to rita?");
        deliver(gift);
        ASSERT_TRUE(pump([&] { return shown("giftgiving"); }));
    }
    VxUISendGift* giving() { return screen<VxUISendGift>("giftgiving"); }
    void answerConfirm(bool ok)
    {
        ASSERT_TRUE(pump([&] { return shown("show_message"); }));
        press("show_message", ok ? "process" : "cancel");
    }
};

TEST_F(GiftGiving, OnlyUnboundTimelessStacksAreOfferedSevenToARow)
{
    // Eight giftable stacks between a bound gem and a timed torch.
    inventory(30, 0,
              {{0, "default:dirt", 5}, {1, "default:gem_bound", 2}, {2, "default:stone", 9}, {3, "default:apple", 4},
               {4, "default:shears", 1, 32768}, {5, "default:sand", 7}, {6, "default:torch_timed", 3},
               {8, "default:dirt", 1}, {9, "default:stone", 2}, {11, "default:apple", 1}});
    offer();
    EXPECT_EQ((std::vector<int>{0, 2, 3, 4, 5, 8, 9, 11}), giving()->giftSlots());
    // Two rows of seven: the six places past the last item are taken away.
    const auto grid = cells("giftgiving", "GiftItemList");
    ASSERT_EQ(8u, grid.size());
    EXPECT_EQ("5", text(grid[0], "Text_itemnum"));
    EXPECT_EQ("1", text(grid[7], "Text_itemnum"));
    // The receiver, the rules; the shears' wear bar at about half, none on unworn items.
    EXPECT_EQ("rita", label("giftgiving", "text_name"));
    EXPECT_EQ("One stack for rita", label("giftgiving", "text_showrule"));
    for (size_t i = 0; i < grid.size(); ++i) {
        auto* bar = dynamic_cast<e2d::ui::LoadingBar*>(VxUIBase::_getNodeByName("loadingbar_wear_copy", grid[i]));
        if (i == 3) {
            ASSERT_TRUE(bar);
            EXPECT_NEAR(50.f, bar->getPercent(), 1.f);
        } else {
            EXPECT_FALSE(bar) << i;
        }
        EXPECT_FALSE(VxUIBase::_getNodeByName("image_itembindclone", grid[i])) << i;
    }
}

TEST_F(GiftGiving, AGiftGoesWithAMessageAfterTheConfirmationAndOnlyWhileTheSlotHoldsTheChosenItem)
{
    inventory(30, 0, {{0, "default:dirt", 5}, {1, "default:apple", 4}, {2, "default:stone", 9}});
    offer();
    VxUISendGift* screen = giving();
    screen->selectidx(1);
    EXPECT_EQ("Apple", label("giftgiving", "text_itemname"));
    EXPECT_TRUE(VxUIBase::_getNodeByName("iconSprite", node("giftgiving", "item_gift")));

    // No message: a note, no confirmation.
    press("giftgiving", "send");
    EXPECT_TRUE(wasPosted("game.ui.message", getStrData("giftsend_nomsg")));
    run(0.3f);
    EXPECT_FALSE(shown("show_message"));

    // The slot's apples go while the box asks (the bag is redrawn, the choice stays): the
    // stone now in the slot is not given.
    screen->setValue("textfield_entermsg", "for your kitchen");
    press("giftgiving", "send");
    inventory(30, 0, {{0, "default:dirt", 5}, {1, "default:stone", 3}, {2, "default:stone", 9}});
    EXPECT_EQ(1, screen->selectedSlot());
    answerConfirm(true);
    EXPECT_TRUE(shown("giftgiving"));

    // Chosen again, confirmed: GIFT_TOPLAYER with the receiver, the slot and the message.
    screen->selectidx(2);
    press("giftgiving", "send");
    answerConfirm(true);
    const auto sent = received<proto::PROTO_TOSERVER_GIFT_TOPLAYER>(1);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(4242, sent[0].toplayer());
    EXPECT_EQ(2, sent[0].itemidx());
    EXPECT_EQ("for your kitchen", sent[0].msg());
    run(0.6f);
    EXPECT_FALSE(shown("giftgiving"));
    int gifts = 0;
    for (const auto& f : server.frames())
        gifts += f.command == proto::toServerCommand<proto::PROTO_TOSERVER_GIFT_TOPLAYER>();
    EXPECT_EQ(1, gifts);
}

} // namespace
