// The character sheet and the profession choice against the devserver in this process: the
// offer of "/profess 0" and the choice, wearing the bag's helmet and the values it brings,
// refused moves into a slot of another type, the titles and wearing one, and learning skills.
#include "../hud/HudFixture.h"

#include "inventory/VxUIRole.h"
#include "ui/VxUINotes.h"

#include "ClientJoin.h"
#include "DevServer.h"
#include "InProcessDevServer.h"
#include "../hud/JoinedFixture.h"
#include "Inventory.h"

#include "ui/Text.h"

using namespace hudtest;

namespace {

class RoleEndToEnd : public JoinedFixture<HudFixture> {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        startManager();
        joinAs("roland");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(until([&] { return shown("main") && VxUIRole::getequipmentlist(); }));
    }
    std::string text(const std::string& widget) const {
        auto* label = dynamic_cast<e2d::ui::Text*>(node("role", widget));
        return label ? label->getString() : "<none>";
    }
    void chat(const std::string& line) { join->client()->sendChatMessage(line, 4, ""); }
    std::string worn(int slot) {
        InventoryList* equipment = VxUIRole::getequipmentlist();
        return equipment ? equipment->getItem(static_cast<u32>(slot)).name : "<none>";
    }
    VxUIRole* openSheet() {
        mgr()->show("role");
        postNotification(notes::uiRoleUpdate, "");
        return screen<VxUIRole>("role");
    }
};

} // namespace

TEST_F(RoleEndToEnd, TheOfferedProfessionIsTakenWithItsSkillsAndPointsAreLearned)
{
    chat("/profess 0");
    ASSERT_TRUE(until([&] { return shown("profession") && node("profession", "profess_item_panel_5"); }));
    ASSERT_NE(nullptr, node("profession", "profess_bg_3"));
    tap(node("profession", "profess_bg_3")->convertToWorldSpace(e2d::Vec2(20, 20)));
    ASSERT_TRUE(shown("show_message"));
    press("show_message", "process");
    ASSERT_TRUE(until([&] {
        const auto* update = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYER_UPDATE>(107);
        return !shown("profession") && update && update->profess() == 3;
    }));

    VxUIRole* role = openSheet();
    ASSERT_TRUE(until([&] { return node("role", "btn_skill_plus101") != nullptr; }));
    EXPECT_EQ("1/3", text("skill_text_lev_101"));
    EXPECT_EQ("3", text("skil_cur_lev_text"));
    role->skillPlus(0);
    role->skillPlus(0);
    press("role", "skill_save");
    press("show_message", "process");
    ASSERT_TRUE(until([&] { return text("skill_text_lev_101") == "3/3" && text("skil_cur_lev_text") == "1"; }));
}

TEST_F(RoleEndToEnd, TheBagsHelmetIsWornWithItsValuesAndATitleIsWorn)
{
    VxUIRole* role = openSheet();
    ASSERT_TRUE(until([&] { return text("attack_value") == "3"; }));
    EXPECT_EQ("5", text("life_value"));
    EXPECT_EQ("2", text("defense_value"));
    // The iron helmet (bag slot 6) is the column's only wearable item.
    ASSERT_EQ(std::vector<int>{6}, role->listedSlots());
    role->touchBagCell(0);
    role->touchBagCell(0);
    ASSERT_TRUE(until([&] { return worn(1) == "default:helmet_iron" && text("attack_value") == "11"; }));
    EXPECT_EQ("6", text("defense_value"));
    EXPECT_TRUE(role->listedSlots().empty());
    EXPECT_FALSE(node("role", "panel_armet_")->isVisible());

    // Titles: the owned ones first, the hidden one left out; wearing the second.
    EXPECT_EQ((std::vector<int>{5, 9, 2}), role->titleIds());
    ASSERT_NE(nullptr, node("role", "temptitleitem1"));
    tap(node("role", "temptitleitem1")->convertToWorldSpace(e2d::Vec2(20, 20)));
    ASSERT_EQ(9, role->selectedTitleId());
    press("role", "addwear");
    ASSERT_TRUE(until([&] { return text("nowtitle") == "Stonebreaker"; }));
}

TEST_F(RoleEndToEnd, TheServerRefusesAnItemInASlotOfAnotherType)
{
    VxUIRole* role = openSheet();
    ASSERT_TRUE(until([&] { return role->listedSlots() == std::vector<int>{6}; }));
    // The apple of bag slot 8 into the helmet slot, then the helmet, which goes through.
    role->exchangeItem(ItemSpec::currentPlayer("main", 8), ItemSpec::currentPlayer("equipment", 1));
    role->exchangeItem(ItemSpec::currentPlayer("main", 6), ItemSpec::currentPlayer("equipment", 2));
    role->exchangeItem(ItemSpec::currentPlayer("main", 6), ItemSpec::currentPlayer("equipment", 1));
    ASSERT_TRUE(until([&] { return worn(1) == "default:helmet_iron"; }));
    EXPECT_EQ("", worn(2));
    EXPECT_EQ("default:apple", join->client()->getBaglist()->getItem(8).name);
}
