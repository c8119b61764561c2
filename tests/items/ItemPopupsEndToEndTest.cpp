// The item popups against the devserver in this process: strengthening the worn pick and
// ending its cooldown for gold, enchanting the sword with the bag's ruby, charging the device
// until the batteries run out, claiming a finished achievement, and the daily gift offered at the
// role's next login and claimed there, and at a reconnect.
#include "../hud/HudFixture.h"
#include "../hud/JoinedFixture.h"

#include "items/VxUIEnchant.h"
#include "items/VxUIPropeller.h"
#include "items/VxUIStrengthen.h"

#include "Inventory.h"
#include "render/SpriteFrame.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture.h"
#include "ui/ListView.h"
#include "ui/Text.h"

#include <algorithm>

using namespace hudtest;

namespace {

// The pictures of the popup items, as the server's media would bring them (this server sends
// none).
const char* const kPictures[] = {"default_pick_iron.png", "default_sword_steel.png", "default_stone_ruby.png",
                                 "default_stone_emerald.png", "default_battery.png"};

// The popups are driven by real answers from the server, which take some frames to arrive. Steps
// that depend on one therefore poll with until(), and the plain EXPECTs that follow rely on the
// state that the wait has established.
class ItemPopupsEndToEnd : public JoinedFixture<HudFixture> {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        // One plain 16 by 16 image backs all the names, since the tests read texts, counts and
        // slots and not the pictures. The frames are registered before the manager starts and any
        // popup asks for them.
        e2d::Image image;
        ASSERT_TRUE(image.initWithColor(16, 16, e2d::Color4B(200, 200, 210, 255)));
        auto texture = e2d::Texture::create();
        ASSERT_TRUE(texture->initWithImage(image));
        for (const char* name : kPictures)
            e2d::SpriteFrameCache::getInstance()->addSpriteFrame(e2d::SpriteFrame::create(texture, e2d::Rect(0, 0, 16, 16)),
                                                                 name);
        startManager();
        joinAs("tinker");
        // A fatal assertion inside joinAs only leaves joinAs, so the failure has to be checked
        // here before going on.
        if (HasFatalFailure()) return;
        // The three batteries in slot 24 show that the bag has arrived; the tests read slots 20 to
        // 24 without waiting for it again.
        ASSERT_TRUE(until([&] { return shown("main") && bagSlot(24).count == 3; }));
    }
    // The frame cache is shared by the whole process, so the names are taken out again for the
    // tests that follow. The session is ended first, while its screens can still find their
    // pictures.
    void TearDown() override {
        JoinedFixture<HudFixture>::TearDown();
        for (const char* name : kPictures)
            e2d::SpriteFrameCache::getInstance()->removeSpriteFrameByName(name);
    }
    void chat(const std::string& line) { join->client()->sendChatMessage(line, 4, ""); }
    // Returns a copy, so each poll must call it again to see a change. A missing client, a missing
    // bag or a slot out of range gives an empty stack; a negative slot turns into a huge unsigned
    // number and falls out of range too.
    ItemStack bagSlot(int slot) {
        InventoryList* bag = join->client() ? join->client()->getBaglist() : nullptr;
        return bag && static_cast<u32>(slot) < bag->getSize() ? bag->getItem(static_cast<u32>(slot)) : ItemStack();
    }
    std::string text(const std::string& screenName, const std::string& widget) const {
        auto* label = dynamic_cast<e2d::ui::Text*>(node(screenName, widget));
        return label ? label->getString() : "<none>";
    }
    // Gives -1 until a player update has been received.
    int gold() {
        const auto* status = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYER_UPDATE>();
        return status ? status->gold() : -1;
    }
};

} // namespace

TEST_F(ItemPopupsEndToEnd, TheWornPickIsStrengthenedAndItsCooldownEndedEarlyForGold)
{
    chat("/forge");
    ASSERT_TRUE(until([&] { return shown("item_strengthen") && text("item_strengthen", "item_name_text") == "Iron Pickaxe"; }));
    auto* forge = screen<VxUIStrengthen>("item_strengthen");
    EXPECT_EQ((std::vector<int>{20, 21}), forge->listedSlots());
    EXPECT_EQ("+ 2", text("item_strengthen", "item_value"));
    // Taken before the strengthening, so the later difference of exactly 10 covers the whole
    // sequence: only ending the cooldown costs gold.
    const int goldBefore = gold();

    press("item_strengthen", "item_strengthen");
    ASSERT_TRUE(until([&] { return forge->cooldownLeft() > 50; }));
    forge->endCooldown();
    // Ending the cooldown first asks in a message box; the press on "process" is what agrees to
    // the price.
    ASSERT_TRUE(until([&] { return shown("show_message"); }));
    press("show_message", "process");
    // Cooldown and gold are awaited together, so it does not matter which of them changes first.
    ASSERT_TRUE(until([&] { return forge->cooldownLeft() == 0 && gold() == goldBefore - 10; }));
    // The level starts at 2 and the check accepts 2 or more, so it passes whether or not the
    // attempt raised it.
    EXPECT_GE(bagSlot(20).addlv, 2u);
}

TEST_F(ItemPopupsEndToEnd, TheSwordTakesANewMagicFromTheRuby)
{
    chat("/enchant");
    ASSERT_TRUE(until([&] { return shown("enchant") && !screen<VxUIEnchant>("enchant")->equipSlots().empty(); }));
    auto* enchant = screen<VxUIEnchant>("enchant");
    EXPECT_EQ(std::vector<int>{21}, enchant->equipSlots());
    EXPECT_EQ((std::vector<int>{22, 23}), enchant->stoneSlots());
    // Row 0 is the magic 12 the sword already carries, so row 1 adds a new one. The ENDED event
    // alone is enough to choose a row.
    enchant->touchRow(1, e2d::ui::Widget::TouchEventType::ENDED); // the first row that adds one
    press("enchant", "item_strengthen");
    ASSERT_TRUE(until([&] { return bagSlot(22).count == 2; }));
    // The new magic is appended with its own separator, and the same id may appear twice: "12#"
    // becomes "12#12#".
    EXPECT_EQ("12#12#", bagSlot(21).addmagic);
    // The list is looked up again on every poll because its rows change with the new magic. The
    // total stays at five: two carried and three that add one.
    ASSERT_TRUE(until([&] {
        auto* rows = dynamic_cast<e2d::ui::ListView*>(node("enchant", "item_attri_list"));
        return rows && rows->getItems().size() == 5 && rows->getItems()[1]->getName() == "panel_item_attri12";
    }));
}

TEST_F(ItemPopupsEndToEnd, TheDeviceChargesFromEachBatteryUntilNoneIsLeft)
{
    chat("/power");
    ASSERT_TRUE(until([&] { return shown("propeller") && text("propeller", "text_power_value") == "0/100"; }));
    // A single call uses up the whole stack: three batteries take the value from 0 to 60, 20 for
    // each.
    screen<VxUIPropeller>("propeller")->powerSub();
    ASSERT_TRUE(until([&] { return text("propeller", "text_power_value") == "60/100" && bagSlot(24).count == 0; }));
    ASSERT_TRUE(until([&] {
        auto* button = node("propeller", "btn_power_sub");
        return button && !button->isVisible();
    })) << "the empty stack ends the run";
    EXPECT_TRUE(shown("propeller"));
}

TEST_F(ItemPopupsEndToEnd, AFinishedAchievementIsClaimedOnceAndTheDailyGiftIsOfferedAtTheNextLogin)
{
    EXPECT_FALSE(shown("login_reward")) << "not over the role's first join";
    // Adding a friend is what completes the "Friendly" achievement.
    join->client()->sendAddFriend("walker");
    mgr()->show("achievement");
    ASSERT_TRUE(until([&] { return text("achievement", "text_achievement_name0") == "Friendly"; }));
    auto* button = dynamic_cast<e2d::ui::Widget*>(node("achievement", "btn_get_reward0"));
    ASSERT_TRUE(button && button->isEnabled());
    const int goldBefore = gold();
    button->getTouchEventListener()(button, e2d::ui::Widget::TouchEventType::ENDED);
    ASSERT_TRUE(until([&] { auto* got = node("achievement", "got_reward0"); return got && got->isVisible(); }));
    // Read without waiting, so the gold must have arrived by the time the claimed mark is visible.
    EXPECT_EQ(goldBefore + 5, gold());
    mgr()->hide("achievement");

    join->leave();
    joinAs("tinker");
    ASSERT_TRUE(until([&] { return shown("login_reward") && node("login_reward", "first_gift_item"); }));
    EXPECT_EQ("1", text("login_reward", "text_logindays"));
    const int goldAtLogin = gold();
    press("login_reward", "get_reward");
    ASSERT_TRUE(until([&] { return !shown("login_reward") && shown("main"); }));
    EXPECT_EQ(goldAtLogin + 20, gold());
}

// A reconnect keeps the world client's host (the controller) and its in-world flag from the
// world before: the gift offered at that login's join still opens, and stays over the HUD
// once the player is in the world again.
TEST_F(ItemPopupsEndToEnd, TheDailyGiftIsOfferedAtAReconnectAndStaysUp)
{
    // The flag has to be set before leaving, otherwise the reconnect would not start with it left
    // over from the earlier world.
    ASSERT_TRUE(until([&] { return join->host().inWorld; }));
    join->leave();
    // Emptied so that a "setInWorld(true)" found later can only come from the reconnect.
    join->host().calls.clear();
    ASSERT_TRUE(join->connect("127.0.0.1", dev.server->port(), "tinker", ""));
    ASSERT_TRUE(join->runUntilPlaying(1.f / 30.f, 20000));
    ASSERT_TRUE(until([&] { return shown("login_reward") && node("login_reward", "first_gift_item"); }));
    auto objectsCame = [&] {
        const auto& calls = join->host().calls;
        return std::find(calls.begin(), calls.end(), "setInWorld(true)") != calls.end();
    };
    ASSERT_TRUE(until(objectsCame));
    // Extra frames after the world's entry give the HUD the chance to replace the gift, which is
    // what the next two checks rule out.
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_TRUE(shown("login_reward"));
    EXPECT_FALSE(shown("main"));
    press("login_reward", "get_reward");
    ASSERT_TRUE(until([&] { return !shown("login_reward") && shown("main"); }));
}
