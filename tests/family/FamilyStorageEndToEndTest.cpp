// The family storage against the devserver in this process: a chief of the seeded family sees
// its stored stacks, stores the bag's apples with a threshold, takes two of them back for their
// contribution, and moves coin into the storage and out again at the rate the store set.
#include "../hud/HudFixture.h"
#include "../hud/JoinedFixture.h"

#include "family/VxUIFamilyBag.h"

#include "Inventory.h"
#include "ui/Text.h"
#include "ui/TextField.h"

using namespace hudtest;

namespace {

class FamilyStorageEndToEnd : public JoinedFixture<HudFixture> {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        startManager();
        joinAs("keeper");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(until([&] { return shown("main") && bagSlot(8).count == 12; }));
        // The chief of the seeded "Stonecutters".
        join->client()->sendChatMessage("/familyright 10", 4, "");
        ASSERT_TRUE(until([&] { return info() && info()->myright() == 10; }));
    }
    ItemStack bagSlot(int slot) {
        InventoryList* bag = join && join->client() ? join->client()->getBaglist() : nullptr;
        return bag && static_cast<u32>(slot) < bag->getSize() ? bag->getItem(static_cast<u32>(slot)) : ItemStack();
    }
    int apples() {
        int n = 0;
        InventoryList* bag = join->client()->getBaglist();
        for (u32 i = 0; bag && i < bag->getSize(); ++i)
            if (bag->getItem(i).name == "default:apple") n += bag->getItem(i).count;
        return n;
    }
    const proto::PROTO_TOCLIENT_FAMILY_INFO* info() {
        return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_FAMILY_INFO>();
    }
    const proto::PROTO_TOCLIENT_FAMILY_INVENTORY* storage() {
        return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_FAMILY_INVENTORY>();
    }
    int contribution() { return info() ? info()->mylastexp() : -1; }
    int coin() {
        const auto* status = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYER_UPDATE>();
        return status ? status->coin() : -1;
    }
    std::string text(const std::string& screenName, const std::string& widget) const {
        auto* label = dynamic_cast<e2d::ui::Text*>(node(screenName, widget));
        return label ? label->getString() : "<none>";
    }
    void type(const std::string& screenName, const std::string& widget, const std::string& value) {
        auto* f = dynamic_cast<e2d::ui::TextField*>(node(screenName, widget));
        ASSERT_NE(nullptr, f) << widget;
        f->setString(value);
    }
};

} // namespace

TEST_F(FamilyStorageEndToEnd, AChiefStoresApplesTakesTwoBackAndMovesCoin)
{
    postNotification("game.ui.show", "familybag");
    ASSERT_TRUE(until([&] { return storage() && storage()->itemlist_size() == 3; }));
    auto* bag = screen<VxUIFamilyBag>("familybag");
    ASSERT_NE(nullptr, bag);
    EXPECT_EQ("300", text("familybag", "family_coin"));
    EXPECT_NE(nullptr, node("familybag", "pNode2"));
    const int before = contribution();

    // The twelve apples at 5 a piece: 60 for the stack; they bring 12 x 20 contribution.
    join->client()->setSelectedBagSlot(8);
    postNotification("game.ui.show", "family_saveitem");
    ASSERT_TRUE(shown("family_saveitem"));
    type("family_saveitem", "textfield_saleprice", "5");
    press("family_saveitem", "save");
    ASSERT_TRUE(until([&] { return storage()->itemlist_size() == 4 && contribution() == before + 240; }));
    EXPECT_EQ(0, apples());
    const auto stored = storage()->itemlist(3);
    EXPECT_EQ("default:apple", stored.itemname());
    EXPECT_EQ(12, stored.count());
    EXPECT_EQ(60, stored.needexp());

    // Two of them back for 2 x 5.
    bag->clickCell(3);
    ASSERT_EQ(stored.itemid(), bag->chosenItem());
    type("familybag", "textfield_getnum", "2");
    press("familybag", "itemget");
    ASSERT_TRUE(shown("show_message"));
    press("show_message", "process");
    ASSERT_TRUE(until([&] { return apples() == 2 && contribution() == before + 230; }));
    EXPECT_EQ(10, storage()->itemlist(3).count());
    EXPECT_EQ("10", text("familybag", "family_itemnum"));

    // 100 coin in at 3 a coin, then 10 out for 30.
    const int coinBefore = coin();
    postNotification("game.ui.show", "family_savemoney");
    postNotification("familybag_savecoin", std::string());
    type("family_savemoney", "textfield_savecoin", "100");
    type("family_savemoney", "textfield_coinneedrank", "3");
    press("family_savemoney", "save");
    ASSERT_TRUE(until([&] { return storage()->coin() == 400 && storage()->coin_rate() == 3 && coin() == coinBefore - 100; }));
    EXPECT_EQ("400", text("familybag", "family_coin"));

    postNotification("game.ui.show", "family_getmoney");
    postNotification("familybag_getcoin", std::string());
    EXPECT_EQ("3 contribution per coin", text("family_getmoney", "text_needcoin"));
    type("family_getmoney", "textfield_savecoin", "10");
    press("family_getmoney", "save");
    // The contribution's update follows the coin's and the store's.
    ASSERT_TRUE(until([&] {
        return storage()->coin() == 390 && coin() == coinBefore - 90 && contribution() == before + 200;
    })) << contribution() - before;
}
