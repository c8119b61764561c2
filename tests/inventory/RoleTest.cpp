// The character sheet on its layout from the pack, fed through the world client's receive
// path: the slot count taken from the equipment list each time, the bag column's rows, the two
// tap tables and their moves as the scripted server receives them, automatic equipping by
// score, the full bag, the values' fields, the titles' order, pick and colours, and the skill
// plan with its bounds, confirmation and rebuilds.
#include "InventoryFixture.h"

#include "inventory/VxInventoryNotes.h"
#include "inventory/VxUIRole.h"
#include "ui/VxUIDataMgr.h"
#include "ui/VxUINotes.h"

#include "ItemDefinition.h"
#include "packet_toserver.pb.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

using namespace invtest;

namespace {

// One wearable item. `type` doubles as the index in the equipment list the item is worn in, so a
// helmet (1) goes to equipment 1 and wings (6) to equipment 6. The score compared in automatic
// equipping fits ap + hp + dp: helmet_c gives 8 + 10 + 10 = 28.
struct Gear {
    const char* name;
    int type;
    int ap, hp, dp;
};
// Wearable kinds of every slot; the three helmets score 30, 30 and 28.
const Gear kGear[] = {
    {"t:helmet_a", 1, 10, 10, 10}, {"t:helmet_b", 1, 0, 30, 0}, {"t:helmet_c", 1, 8, 10, 10},
    {"t:jacket", 2, 0, 5, 5},      {"t:legs", 3, 0, 4, 4},      {"t:shoes", 4, 0, 3, 3},
    {"t:fashion", 5, 0, 0, 0},     {"t:wings", 6, 5, 0, 0},
};

// A test first starts a world with offline() or connected(), then sends lists(), then calls
// open(). The connected start is for tests that read what the server received; the others only
// look at the sheet.
class Role : public InventoryFixture {
protected:
    void SetUp() override {
        InventoryFixture::SetUp();
        watch("game.ui.itemdefmessage");
        watch("game.ui.show.tips.skill", false);
    }
    // Both world starters call this after the world is up and before a test sends lists that name
    // these items. The equipmenttype set here decides which slot a move goes to and whether the
    // bag column lists the item.
    void defineGear() {
        for (const Gear& g : kGear) {
            ItemDefinition def;
            def.type = ITEM_CRAFT;
            def.name = g.name;
            def.equipmenttype = g.type;
            def.ap = g.ap;
            def.hp = g.hp;
            def.dp = g.dp;
            def.stack_max = 1;
            def.inventory_image = "ui/skin/skin_check_mark.png";
            def.cantoolstack = false;
            parts->itemdef.registerItem(def);
        }
    }
    void offline() {
        offlineWorld();
        defineGear();
    }
    // Returns false instead of failing by itself, so callers wrap it in ASSERT_TRUE; the gear is
    // registered only once the connection stands.
    bool connected() {
        if (!connectedWorld())
            return false;
        defineGear();
        return true;
    }
    // The bag and an equipment list of `slots` slots.
    void lists(int bagSize, const std::vector<Slot>& bagSlots, int slots, const std::vector<Slot>& worn = {}) {
        // `slots` is the list's size, one more than the slots the sheet counts: a list of 7 gives
        // six, worn at indices 1 to 6. Index 0 is no slot of the sheet.
        inventory(bagSize, 0, bagSlots, "equipment", slots, worn);
    }
    // Shows the sheet as its opener does: the show, then the role update.
    VxUIRole* open() {
        // The order matters: a show alone keeps the lists of the last refresh, and the role update
        // after it makes the sheet read the current ones.
        mgr()->show("role");
        postNotification(notes::uiRoleUpdate, "");
        return screen<VxUIRole>("role");
    }
    // Counts the column's cells, empty ones included, so the result is four times the rows. A
    // missing column gives -1, which can't be mistaken for a column with no cells.
    int bagCells() {
        auto* column = dynamic_cast<e2d::ui::ScrollView*>(node("role", "BagItemList"));
        return column ? static_cast<int>(column->getChildren().size()) : -1;
    }
    std::string text(const std::string& name) {
        auto* label = dynamic_cast<e2d::ui::Text*>(node("role", name));
        return label ? label->getString() : "<none>";
    }
    // Gives the move texts in the order the server got them. Tests compare the whole vector, so an
    // extra, missing or reordered move fails as well as a wrong one.
    std::vector<std::string> moves(size_t count) {
        std::vector<std::string> out;
        for (const auto& m : received<proto::PROTO_TOSERVER_INVENTORY_ACTION>(count))
            out.push_back(m.s());
        return out;
    }
    // A move that is always sent (the dirt in slot 0, 3 of it): once the server has it,
    // anything sent before it is there too.
    void barrier(VxUIRole* role) {
        role->exchangeItem(ItemSpec::currentPlayer("main", 0), ItemSpec::currentPlayer("main", 1));
    }
    // Counts the frames that are there now and waits for nothing. To prove that something was not
    // sent, first wait for a later message, as the cancelled skill save does.
    size_t countOf(int command) {
        size_t n = 0;
        for (const auto& f : server.frames())
            n += f.command == command;
        return n;
    }
    // Has to match barrier(): the 3 is the whole stack moved, so a test that uses it puts 3 dirt
    // in bag slot 0 and keeps that slot unchanged.
    const std::string kBarrier = "Move 3 current_player main 0 current_player main 1";
};

} // namespace

TEST_F(Role, TheSlotCountFollowsTheEquipmentListAtEachRefresh)
{
    offline();
    const std::vector<Slot> bag = {{0, "t:helmet_a", 1}, {1, "t:fashion", 1}, {2, "t:wings", 1}};
    struct Case {
        int listSize;
        int slots;
        std::vector<int> listed;
    };
    // A shorter list hides fashion and wings; a later longer one brings them back.
    for (const Case& c : {Case{7, 6, {0, 1, 2}}, Case{5, 4, {0}}, Case{7, 6, {0, 1, 2}}}) {
        SCOPED_TRACE(c.listSize);
        // The jacket fills the last index of the list, 6 or 4. With 7 entries this gives slot 6 an
        // item, which the selection below needs, since touching an empty slot selects nothing when
        // nothing else is selected.
        lists(10, bag, c.listSize, {{1, "t:helmet_b", 1}, {c.listSize - 1, "t:jacket", 1}});
        VxUIRole* role = open();
        ASSERT_TRUE(role);
        EXPECT_EQ(c.slots, VxUIRole::slotCount());
        // With a list of 5 there are four slots, so fashion (type 5) and wings (type 6) have
        // nowhere to go and only the helmet in bag slot 0 is listed.
        EXPECT_EQ(c.listed, role->listedSlots());
        // The helmet slot shows its item as cell 0; the first bag cell comes after the slots.
        EXPECT_NE(nullptr, node("role", "nodeitem0"));
        // Cells are numbered through both areas: with six slots the worn items take 0 to 5 and the
        // bag starts at nodeitem6; with four slots it starts at nodeitem4.
        EXPECT_NE(nullptr, node("role", "nodeitem" + std::to_string(c.slots)));
        EXPECT_FALSE(node("role", "panel_armet_")->isVisible());
        // Slot 6 exists only with the longer list. With four slots the call must be ignored and
        // leave the index at -1 rather than select past the end.
        role->selectcallback(6);
        EXPECT_EQ(c.slots == 6 ? 6 : -1, role->selection().index);
        mgr()->hide("role");
    }
}

TEST_F(Role, TheBagColumnHasARowMoreThanItsItemsNeedAndAtLeastFive)
{
    offline();
    // Pairs of wearable items and expected rows: the items divided by 4, rounded up, plus one, and
    // at least 5. So 16 items need 4 rows and get 5, 17 need 5 and get 6, 21 need 6 and get 7.
    for (const auto& c : std::vector<std::pair<int, int>>{{0, 5}, {4, 5}, {16, 5}, {17, 6}, {21, 7}}) {
        SCOPED_TRACE(c.first);
        std::vector<Slot> bag;
        for (int i = 0; i < c.first; ++i)
            bag.push_back({i, "t:jacket", 1});
        bag.push_back({c.first, "default:dirt", 5}); // not wearable: not listed
        lists(30, bag, 7);
        VxUIRole* role = open();
        EXPECT_EQ(static_cast<size_t>(c.first), role->listedSlots().size());
        EXPECT_EQ(c.second * 4, bagCells());
        mgr()->hide("role");
    }
}

TEST_F(Role, TappingABagItemTwiceWearsOnlyHelmetsJacketsLegsAndShoes)
{
    ASSERT_TRUE(connected());
    lists(10, {{0, "default:dirt", 3}, {2, "t:helmet_a", 1}, {3, "t:jacket", 1}, {4, "t:legs", 1},
               {5, "t:shoes", 1}, {6, "t:fashion", 1}, {7, "t:wings", 1}},
          7);
    VxUIRole* role = open();
    ASSERT_EQ((std::vector<int>{2, 3, 4, 5, 6, 7}), role->listedSlots());
    // The first tap selects the cell and the second sends the move and clears the selection. No
    // move is applied on the client, so the column keeps its six entries and the cell numbers stay
    // valid through the loop.
    for (int cell = 0; cell < 6; ++cell) {
        role->touchBagCell(cell);
        EXPECT_EQ(role->listedSlots()[static_cast<size_t>(cell)], role->selection().index);
        EXPECT_NE(nullptr, node("role", "bag_hightlight_copy"));
        role->touchBagCell(cell);
        EXPECT_FALSE(role->selection().selected()) << cell;
        EXPECT_EQ(nullptr, node("role", "bag_hightlight_copy"));
    }
    // Fashion and wings come last in the loop, so a move for them would arrive between the shoes'
    // move and this one and break the comparison.
    barrier(role);
    EXPECT_EQ((std::vector<std::string>{"Move 1 current_player main 2 current_player equipment 1",
                                        "Move 1 current_player main 3 current_player equipment 2",
                                        "Move 1 current_player main 4 current_player equipment 3",
                                        "Move 1 current_player main 5 current_player equipment 4", kBarrier}),
              moves(5));
}

TEST_F(Role, ABagItemGoesToItsOwnSlotWhicheverSlotIsTouched)
{
    ASSERT_TRUE(connected());
    lists(10, {{0, "default:dirt", 3}, {3, "t:wings", 1}, {4, "t:shoes", 1}}, 7, {{2, "t:jacket", 1}});
    VxUIRole* role = open();
    // A bag item, then any slot.
    role->touchBagCell(0);
    // Cell 0 holds the wings of bag slot 3. The helmet slot is touched, yet the move names
    // equipment 6. Touching a slot thus wears an item that a second tap on its cell would not.
    press("role", "armet");
    // An equipment slot, then a bag item of another slot: the item goes to its own slot.
    press("role", "jacket");
    EXPECT_EQ("equipment", role->selection().listName);
    EXPECT_NE(nullptr, node("role", "short_hightlightt_copy"));
    // Cell 1 holds the shoes, type 4, while the jacket slot is selected: the move goes to
    // equipment 4 and the jacket stays where it is. The selection is cleared afterwards.
    role->touchBagCell(1);
    EXPECT_FALSE(role->selection().selected());
    // "equi_call" wears the selected bag item too.
    role->touchBagCell(0);
    press("role", "equi_call");
    EXPECT_EQ((std::vector<std::string>{"Move 1 current_player main 3 current_player equipment 6",
                                        "Move 1 current_player main 4 current_player equipment 4",
                                        "Move 1 current_player main 3 current_player equipment 6"}),
              moves(3));
}

TEST_F(Role, EmptySlotsSelectOnlyWhenAnotherSlotIsSelected)
{
    offline();
    lists(10, {}, 7, {{1, "t:helmet_a", 1}});
    VxUIRole* role = open();
    // Nothing is selected yet and the jacket slot is empty, so the press has no effect. The same
    // press below, with the helmet selected, does move the selection.
    press("role", "jacket");
    EXPECT_FALSE(role->selection().selected());
    press("role", "armet");
    EXPECT_EQ(1, role->selection().index);
    // The jacket slot never showed an item: selected, without a highlight.
    press("role", "jacket");
    EXPECT_EQ(2, role->selection().index);
    EXPECT_EQ(nullptr, node("role", "short_hightlightt_copy"));
    // A second press on the slot that is already selected drops the selection, even though the
    // slot is empty.
    press("role", "jacket");
    EXPECT_FALSE(role->selection().selected());
}

TEST_F(Role, AutomaticEquippingNeedsAStrictlyBetterScore)
{
    ASSERT_TRUE(connected());
    VxUIRole* role = nullptr;
    // Empty helmet slot, two helmets of 30: the first in list order.
    lists(10, {{0, "default:dirt", 3}, {4, "t:helmet_a", 1}, {6, "t:helmet_b", 1}}, 7);
    role = open();
    // Both helmets score 30 (10 + 10 + 10 and 0 + 30 + 0), so the tie goes to the one listed
    // first, in bag slot 4.
    press("role", "exchange");
    // Worn 30 against 30 in the bag: nothing; worn 28 against 30: the better one.
    lists(10, {{0, "default:dirt", 3}, {4, "t:helmet_b", 1}}, 7, {{1, "t:helmet_a", 1}});
    press("role", "exchange");
    // The sheet stays open while the lists change. The move expected from bag slot 5, which was
    // empty at the start, shows that the press works from the new lists. Here 30 beats the worn
    // 28.
    lists(10, {{0, "default:dirt", 3}, {5, "t:helmet_a", 1}}, 7, {{1, "t:helmet_c", 1}});
    press("role", "exchange");
    barrier(role);
    EXPECT_EQ((std::vector<std::string>{"Move 1 current_player main 4 current_player equipment 1",
                                        "Move 1 current_player main 5 current_player equipment 1", kBarrier}),
              moves(3));
}

TEST_F(Role, AnEquipmentItemGoesToTheFirstEmptyBagSlotOrTheBagIsFull)
{
    ASSERT_TRUE(connected());
    // Bag slot 17 is the only gap, so the target of the move can't be confused with the first or
    // the last slot.
    std::vector<Slot> bag;
    for (int i = 0; i < 20; ++i)
        if (i != 17)
            bag.push_back({i, "default:dirt", 3});
    lists(20, bag, 7, {{1, "t:helmet_a", 1}});
    VxUIRole* role = open();
    press("role", "armet");
    // Dirt is not wearable, so the column lists nothing and cell 0 is empty. Tapping an empty cell
    // while a worn item is selected takes that item off.
    role->touchBagCell(0);
    EXPECT_EQ((std::vector<std::string>{"Move 1 current_player equipment 1 current_player main 17"}), moves(1));

    // Closes the gap. The same two touches now post the message instead of a move, and the helmet
    // slot stays selected.
    bag.push_back({17, "default:stone", 3});
    lists(20, bag, 7, {{1, "t:helmet_a", 1}});
    press("role", "armet");
    role->touchBagCell(0);
    EXPECT_EQ(1, postsOf("game.ui.itemdefmessage"));
    EXPECT_EQ("equipment", role->selection().listName);
    EXPECT_EQ(1, role->selection().index);
}

TEST_F(Role, TheValuesShowApDpAndPkAndAShowAloneRebuildsNothing)
{
    offline();
    lists(10, {{0, "t:helmet_a", 1}}, 7);
    // Four different numbers show which field each widget reads: life_value has ap, attack_value
    // dp and defense_value pk. The hp of 11 appears in none of them.
    playerUpdate([](proto::PROTO_TOCLIENT_PLAYER_UPDATE& u) {
        u.set_hp(11);
        u.set_ap(22);
        u.set_dp(33);
        u.set_pk(44);
    });
    VxUIRole* role = open();
    EXPECT_EQ("22", text("life_value"));
    EXPECT_EQ("33", text("attack_value"));
    EXPECT_EQ("44", text("defense_value"));
    mgr()->hide("role");
    // The bag changes while the sheet is hidden, so the show that follows still lists slot 0
    // alone; the jacket in slot 1 appears with the role update.
    lists(10, {{0, "t:helmet_a", 1}, {1, "t:jacket", 1}}, 7);
    mgr()->show("role");
    EXPECT_EQ(std::vector<int>{0}, role->listedSlots());
    postNotification(notes::uiRoleUpdate, "");
    EXPECT_EQ((std::vector<int>{0, 1}), role->listedSlots());
}

// ---------------------------------------------------------------------------------------
// Titles

namespace {

class Titles : public Role {
protected:
    // Replaces the whole title state: `list` is each title known to the server, in message order,
    // and `owned` the ids the player has. The order of rows on the sheet doesn't follow the
    // message.
    void titles(const std::vector<std::tuple<int, uint32_t, bool>>& list, const std::vector<int>& owned) {
        proto::PROTO_TOCLIENT_TITLE_ALL msg;
        for (const auto& [id, colour, hidden] : list) {
            auto* t = msg.add_titlelist();
            t->set_id(id);
            t->set_name("T" + std::to_string(id));
            // The colour is written as unsigned ARGB, but the field is signed. The cast keeps the
            // bits, so 0x8000FFFF arrives as alpha 128, red 0, green 255, blue 255.
            t->set_color(static_cast<int32_t>(colour));
            t->set_info("way " + std::to_string(id));
            t->set_desc("desc " + std::to_string(id));
            t->set_hide(hidden);
        }
        for (int id : owned)
            msg.add_mytitle(id);
        deliver(msg);
    }
    // Gives rows 5, 9, 2: the owned titles by id, then the unowned one; title 4 is hidden and gets
    // no row.
    void standard() {
        titles({{5, 0xFF00FF00u, false}, {2, 0xFFFF0000u, false}, {9, 0x8000FFFFu, false}, {4, 0xFFFFFFFFu, true}},
               {5, 9});
    }
    e2d::Color4B colourOf(const std::string& name) {
        auto* label = dynamic_cast<e2d::ui::Text*>(node("role", name));
        return label ? label->getTextColor() : e2d::Color4B(0, 0, 0, 0);
    }
    e2d::ui::Button* wear() { return dynamic_cast<e2d::ui::Button*>(node("role", "btn_addwear")); }
};

} // namespace

TEST_F(Titles, OwnedFirstByIdHiddenOnesLeftOutAndTheFirstPicked)
{
    offline();
    lists(10, {}, 7);
    playerUpdate([](proto::PROTO_TOCLIENT_PLAYER_UPDATE& u) { u.set_title(9); });
    standard();
    VxUIRole* role = open();
    EXPECT_EQ((std::vector<int>{5, 9, 2}), role->titleIds());
    // The pick and the worn title are separate: title 9 is worn, yet the sheet opens with the
    // first row, title 5, picked.
    EXPECT_EQ(5, role->selectedTitleId());
    EXPECT_EQ("T5", text("text_selecttitlle"));
    EXPECT_EQ("way 5", text("text_gettitleway"));
    EXPECT_EQ("T9", text("nowtitle"));
    // The server's colour with its alpha.
    EXPECT_EQ(e2d::Color4B(0, 255, 0, 255), colourOf("text_selecttitlle"));
    EXPECT_EQ(e2d::Color4B(0, 255, 255, 128), colourOf("nowtitle"));
    ASSERT_NE(nullptr, node("role", "temptitleitem0"));
    EXPECT_NE(nullptr, node("role", "temptitleitem0")->getChildByName("panel_titlehightlight_copy"));
    EXPECT_TRUE(wear()->isEnabled());
    EXPECT_TRUE(wear()->isBright());
}

TEST_F(Titles, AnUnownedPickIsGreyAndCannotBeWornAnOwnedOneIsSentOncePerPress)
{
    ASSERT_TRUE(connected());
    lists(10, {}, 7);
    playerUpdate([](proto::PROTO_TOCLIENT_PLAYER_UPDATE& u) { u.set_title(0); });
    standard();
    VxUIRole* role = open();
    EXPECT_EQ("", text("nowtitle"));
    // Row 2 is title 2, not owned.
    e2d::Node* row = node("role", "temptitleitem2");
    ASSERT_TRUE(row);
    tap(middleOf(row));
    EXPECT_EQ(2, role->selectedTitleId());
    EXPECT_EQ(e2d::Color4B(e2d::Color3B::gray(), 255), colourOf("text_selecttitlle"));
    EXPECT_EQ("way 2", text("text_gettitleway"));
    EXPECT_FALSE(wear()->isEnabled());
    EXPECT_FALSE(wear()->isBright());
    EXPECT_NE(nullptr, node("role", "temptitleitem2")->getChildByName("panel_titlehightlight_copy"));
    press("role", "addwear"); // not owned: nothing is sent

    tap(middleOf(node("role", "temptitleitem1")));
    press("role", "addwear");
    press("role", "addwear");
    // Had the press on the unowned title been sent, it would come first and carry id 2. Both
    // messages carrying 9 show that it sent nothing.
    const auto sent = received<proto::PROTO_TOSERVER_USE_TITLE>(2);
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(9, sent[0].titleid());
    EXPECT_EQ(9, sent[1].titleid());
    // The worn line moves only with the player update.
    EXPECT_EQ("", text("nowtitle"));
    playerUpdate([](proto::PROTO_TOCLIENT_PLAYER_UPDATE& u) { u.set_title(9); });
    EXPECT_EQ("T9", text("nowtitle"));
}

TEST_F(Titles, ATitleMessageThatDropsThePickPicksTheFirstRowAgain)
{
    offline();
    lists(10, {}, 7);
    playerUpdate([](proto::PROTO_TOCLIENT_PLAYER_UPDATE& u) { u.set_title(0); });
    standard();
    VxUIRole* role = open();
    tap(middleOf(node("role", "temptitleitem1")));
    ASSERT_EQ(9, role->selectedTitleId());
    // The pick stays on its title wherever it moves ...
    titles({{9, 0xFF00FF00u, false}, {1, 0xFF00FF00u, false}}, {1, 9});
    EXPECT_EQ(9, role->selectedTitleId());
    // Sorted by id the rows are now 1 and 9, so title 9 is in row 1 although the message lists it
    // first.
    EXPECT_NE(nullptr, node("role", "temptitleitem1")->getChildByName("panel_titlehightlight_copy"));
    // ... and goes back to the first row once its title is gone.
    titles({{7, 0xFF00FF00u, false}, {3, 0xFF00FF00u, false}}, {7});
    // The owned 7 goes ahead of the unowned 3, so the first row is not the lowest id.
    EXPECT_EQ(7, role->selectedTitleId());
    EXPECT_EQ("T7", text("text_selecttitlle"));
}

// ---------------------------------------------------------------------------------------
// Skills

namespace {

class Skills : public Role {
protected:
    // Skills A (id 2) and B (id 7), three levels each; learned levels and free points given.
    void skills(int levelA, int levelB, int points, int profess = 1) {
        playerUpdate([&](proto::PROTO_TOCLIENT_PLAYER_UPDATE& u) {
            u.set_skillpoint(points);
            u.set_profess(profess);
        });
        proto::PROTO_TOCLIENT_SKILL_LIST list;
        for (auto [id, name] : {std::pair<int, const char*>{2, "A"}, {7, "B"}}) {
            auto* s = list.add_allskills();
            s->set_skillid(id);
            s->set_name(name);
            s->set_icon("ui/skin/skin_check_mark.png");
            // The number of level entries is the maximum shown after the slash: three entries give
            // "1/3" for a skill learned to level 1.
            for (int l = 0; l < 3; ++l)
                s->add_lvdata()->set_cd(1);
        }
        deliver(list);
        cds(levelA, levelB);
    }
    // Sends the learned levels without touching the skill list or the free points, so a test can
    // change a level by itself. The text for players without a profession travels in the same
    // message.
    void cds(int levelA, int levelB) {
        proto::PROTO_TOCLIENT_SKILL_CD msg;
        msg.set_noprofess("Choose a [FF0000]profession# first.");
        for (auto [id, level] : {std::pair<int, int>{2, levelA}, {7, levelB}}) {
            auto* c = msg.add_skillcd();
            c->set_skillid(id);
            c->set_lev(level);
        }
        deliver(msg);
    }
    VxUIRole* openSkills() {
        lists(10, {}, 7);
        VxUIRole* role = open();
        // The rows and their buttons are not there right after open(); looking up a node by skill
        // id before this time has passed may find nothing.
        run(0.2f); // the rows' loader
        return role;
    }
    // The node names differ: the id follows "plus" directly but comes after an underscore in
    // "minus_", so skill 2 has btn_skill_plus2 and btn_skill_minus_2.
    void plus(int id) { tap(middleOf(node("role", "btn_skill_plus" + std::to_string(id)))); }
    void minus(int id) { tap(middleOf(node("role", "btn_skill_minus_" + std::to_string(id)))); }
    bool saveShown() { return node("role", "btn_skill_save")->isVisible(); }
};

} // namespace

TEST_F(Skills, PlusAndMinusStayBetweenTheLearnedLevelAndTheMaximum)
{
    offline();
    skills(1, 1, 2);
    VxUIRole* role = openSkills();
    ASSERT_NE(nullptr, node("role", "skill_item_panel_2"));
    EXPECT_EQ("1/3", text("skill_text_lev_2"));
    EXPECT_EQ("2", text("skil_cur_lev_text"));
    EXPECT_FALSE(saveShown());
    // From level 1 with 2 points the first two taps reach level 3 and 0 points; the third must
    // change neither.
    for (int i = 0; i < 3; ++i)
        plus(2);
    EXPECT_EQ("3/3", text("skill_text_lev_2"));
    EXPECT_EQ(0, role->pendingSkillPoints());
    EXPECT_EQ("0", text("skil_cur_lev_text"));
    EXPECT_TRUE(saveShown());
    // Two taps give both points back, and the third stops at the learned level 1. With the plan
    // equal to the learned levels again, the save button disappears.
    for (int i = 0; i < 3; ++i)
        minus(2);
    EXPECT_EQ("1/3", text("skill_text_lev_2"));
    EXPECT_EQ(2, role->pendingSkillPoints());
    EXPECT_FALSE(saveShown());
}

TEST_F(Skills, PlusDoesNothingWithoutPointsOrOnASkillNotLearnedYet)
{
    offline();
    skills(1, 0, 0);
    VxUIRole* role = openSkills();
    plus(2);
    EXPECT_EQ("1/3", text("skill_text_lev_2"));
    // With points, a skill at 0 keeps both its level and the points.
    skills(1, 0, 2);
    mgr()->hide("role");
    role = openSkills();
    plus(7);
    EXPECT_EQ("0/3", text("skill_text_lev_7"));
    EXPECT_EQ(2, role->pendingSkillPoints());
    EXPECT_EQ(0, role->getSkillCurPoint(7));
    EXPECT_FALSE(saveShown());
}

TEST_F(Skills, SaveAsksWithEveryPlannedLevelAndSendsThemAllCancelKeepsThePlan)
{
    ASSERT_TRUE(connected());
    skills(1, 1, 2);
    VxUIRole* role = openSkills();
    plus(2);
    plus(2);
    press("role", "skill_save");
    ASSERT_TRUE(shown("show_message"));
    // The question names B too, although its level was not changed, and gives the planned level of
    // each skill, not the points added.
    EXPECT_EQ("A,3\nB,1\n", dynamic_cast<e2d::ui::Text*>(node("show_message", "text_content"))->getString());
    press("show_message", "cancel");
    EXPECT_EQ((std::map<int, int>{{2, 3}, {7, 1}}), role->pendingSkillLevels());
    // Whatever the cancel sent would be there before a later request.
    world->sendUseTitle(77);
    ASSERT_EQ(1u, received<proto::PROTO_TOSERVER_USE_TITLE>(1).size());
    EXPECT_EQ(0u, countOf(proto::toServerCommand<proto::PROTO_TOSERVER_SKILL_LEARN>()));
    run(0.5f);
    press("role", "skill_save");
    press("show_message", "process");
    const auto sent = received<proto::PROTO_TOSERVER_SKILL_LEARN>(1);
    ASSERT_EQ(1u, sent.size());
    // Both skills are sent with their resulting levels, in the order of their ids: A goes from 1
    // to 3, B stays at 1.
    ASSERT_EQ(2, sent[0].learn_size());
    EXPECT_EQ(2, sent[0].learn(0).skillid());
    EXPECT_EQ(3, sent[0].learn(0).skilllev());
    EXPECT_EQ(7, sent[0].learn(1).skillid());
    EXPECT_EQ(1, sent[0].learn(1).skilllev());
}

TEST_F(Skills, ANewSkillMessageRebuildsThePanelOnlyWhileTheSheetIsVisible)
{
    offline();
    skills(1, 1, 2);
    VxUIRole* role = openSkills();
    plus(2);
    // A plus moves one point into a level, so level and free points together stay at 1 + 2 = 3,
    // here as 2 + 1.
    ASSERT_EQ(3, role->getSkillCurPoint(2) + role->pendingSkillPoints());
    // The new learned level replaces the plan: the row reads 2/3, and the points are again the 2
    // of the last player update instead of the 1 left in the plan.
    cds(2, 1);
    run(0.2f);
    EXPECT_EQ("2/3", text("skill_text_lev_2"));
    EXPECT_EQ(2, role->getSkillCurPoint(2));
    EXPECT_EQ(2, role->pendingSkillPoints());
    mgr()->hide("role");
    run(0.5f);
    // The sheet is hidden, so the learned level 3 is not taken over and the planned level stays at
    // 2.
    cds(3, 1);
    run(0.2f);
    EXPECT_EQ(2, role->getSkillCurPoint(2));
}

TEST_F(Skills, HoldingTheIconShowsTheTipAtThePlannedLevel)
{
    offline();
    skills(1, 1, 2);
    openSkills();
    plus(2);
    watch("game.ui.hide");
    e2d::Node* icon = node("role", "skill_icon_bg_2");
    ASSERT_TRUE(icon);
    touch(e2d::TouchPhase::Began, middleOf(icon));
    EXPECT_EQ(1, postsOf("game.ui.show.tips.skill"));
    // The tip gets its level through the data manager. It is the planned 2, not the learned 1,
    // because of the plus before.
    EXPECT_EQ(2, VxUIDataMgr::getInstance()->getSkillPointVxUIRole());
    touch(e2d::TouchPhase::Ended, middleOf(icon));
    EXPECT_EQ(1, postsOf("game.ui.hide"));
}

TEST_F(Skills, APlayerWithoutAProfessionSeesTheNotice)
{
    offline();
    skills(1, 1, 2, 0);
    openSkills();
    EXPECT_FALSE(node("role", "node_skill")->isVisible());
    // The notice has a plain and a rich text widget; either one being visible is enough.
    EXPECT_TRUE(node("role", "skill_text_profess")->isVisible() ||
                node("role", "skill_text_profess_richText")->isVisible());
    EXPECT_FALSE(saveShown());
}
