// The advanced crafting table and its history, with the scripted server reading the requests:
// laying and clearing cells, the pattern search (the other cells empty, store order, no group
// recipes), the bag's limit and the buttons, the stove's threshold, the time 0, a close during
// a progress, the answer and the history (only a success, only while shown, the id moved to the
// end), the HUD's hotbar cell as a bag slot, a bag refresh; the history's 20 newest, its
// choice, its confirm onto the grid.
#include "CraftFixture.h"

#include "inventory/VxCraftTable.h"
#include "inventory/VxInventoryNotes.h"
#include "inventory/VxUIHighCraft.h"
#include "inventory/VxUIHistoryCraft.h"

#include "LocalPlayer.h"
#include "ui/Button.h"
#include "ui/LoadingBar.h"

#include <algorithm>

using namespace crafttest;
using invtest::Slot;

namespace {

using Cells = std::vector<std::string>;

// Two stones over a stick in the middle column.
const Cells kSword = {"", "t:stone", "", "", "t:stone", "", "", "t:stick", ""};

class HighCraft : public CraftFixture {
protected:
    void SetUp() override {
        CraftFixture::SetUp();
        ASSERT_TRUE(connectedWorld());
        item("t:stone", 1);
        item("t:stick", 1);
        item("t:tree", 1);
        item("t:sword", 2, [](ItemDefinition& d) {
            d.showname = "Sword";
            d.description = "Sharp";
            d.uselv = 3;
        });
        item("t:lamp", 2);
        watch("game.ui.textmessage");
        watch("game.ui.showeffects", false);
        watch("game.ui.show");
    }
    // The sword (discovered, cd 0), the lamp the same pattern upside down (cd 2), a plain
    // recipe without cd, and a workbench recipe of the sword's pattern.
    void standardRecipes() {
        recipes({{1, "Blocks"}}, {{90, 1, "t:lamp", 3, kSword}},
                {{30, 1, "t:lamp", 3, {"", "", "", "", "t:tree", "", "", "", ""}}},
                {{20, 2, "t:sword", 3, kSword, 0, 1},
                 {21, 2, "t:lamp", 3, {"", "t:stick", "", "", "t:stone", "", "", "t:stone", ""}, 2}});
    }
    VxUIHighCraft* open(const std::vector<Slot>& bag = {{0, "t:stone", 7}, {1, "t:stick", 5}, {2, "t:tree", 3}}) {
        inventory(30, 0, bag);
        mgr()->show("high_craft");
        frames(2);
        return screen<VxUIHighCraft>("high_craft");
    }
    // Picks the bag list's entry for `slot` and lays it on each cell.
    void lay(VxUIHighCraft* s, int slot, std::initializer_list<int> cells) {
        const auto& listed = s->grid().listedSlots();
        for (size_t i = 0; i < listed.size(); ++i)
            if (listed[i] == slot && s->grid().selectedSlot() != slot)
                s->grid().clickBag(static_cast<int>(i));
        ASSERT_EQ(s->grid().selectedSlot(), slot);
        for (int c : cells)
            s->showRecipeItemDes(c);
    }
    void laySword(VxUIHighCraft* s) {
        lay(s, 0, {1, 4});
        lay(s, 1, {7});
    }
    void answer(int ret) {
        proto::PROTO_TOCLIENT_CRAFT msg;
        msg.set_ret(ret);
        if (ret != 0)
            msg.set_errmsg("refused");
        deliver(msg);
    }
    std::vector<int> history() { return world->getLocalPlayer()->getHistoryCraft(); }
    bool buttonOn(const std::string& name) {
        auto* b = dynamic_cast<e2d::ui::Button*>(node("high_craft", name));
        return b && b->isTouchEnabled() && b->isBright();
    }
    e2d::Color4B labelColour() {
        return dynamic_cast<e2d::ui::Text*>(node("high_craft", "text_com"))->getTextColor();
    }
    void tick(int n = 1) { frames(n, 0.1f); }
};

TEST_F(HighCraft, TwoTapsLayAndClearACellAndATapWithNothingSelectedClearsIt)
{
    standardRecipes();
    VxUIHighCraft* s = open();
    ASSERT_NE(s, nullptr);
    lay(s, 0, {4});
    EXPECT_EQ(s->grid().names()[4], "t:stone");
    EXPECT_EQ(s->grid().slots()[4], 0);
    EXPECT_TRUE(hasIcon("high_craft", "craft_recipe_img4"));
    EXPECT_TRUE(visible("high_craft", "craft_highlight_recipe"));
    EXPECT_TRUE(visible("high_craft", "btn_output_skip"));
    // The same cell again with the same slot: cleared; a third tap lays it again.
    s->showRecipeItemDes(4);
    EXPECT_EQ(s->grid().names()[4], "");
    EXPECT_EQ(s->grid().slots()[4], -1);
    EXPECT_FALSE(hasIcon("high_craft", "craft_recipe_img4"));
    EXPECT_FALSE(visible("high_craft", "craft_highlight_recipe"));
    s->showRecipeItemDes(4);
    EXPECT_EQ(s->grid().names()[4], "t:stone");
    // The selection stays after laying: another cell takes the same item.
    s->showRecipeItemDes(1);
    EXPECT_EQ(s->grid().names()[1], "t:stone");
    EXPECT_EQ(s->grid().selectedSlot(), 0);
    EXPECT_EQ(textOf("high_craft", "text_itemname"), "stone");
    // A tap on the selected entry drops the selection; a tap on a cell then clears it.
    s->grid().clickBag(0);
    EXPECT_EQ(s->grid().selectedSlot(), -1);
    EXPECT_EQ(textOf("high_craft", "text_itemname"), "");
    s->showRecipeItemDes(4);
    EXPECT_EQ(s->grid().names()[4], "");
    EXPECT_EQ(s->grid().names()[1], "t:stone");
}

TEST_F(HighCraft, APatternMatchesOnlyWithEveryOtherCellEmptyAndTheFirstOfTheStoreWins)
{
    // 10 and 11 share a pattern (10 comes first); 12 is a short list; 13 has an item past the
    // ninth entry; 90 is a workbench recipe whose pattern no plain recipe has.
    recipes({{1, "Blocks"}}, {{90, 1, "t:lamp", 3, {"t:tree", "t:tree"}}}, {},
            {{10, 1, "t:sword", 3, kSword},
             {11, 1, "t:lamp", 3, kSword},
             {12, 1, "t:lamp", 3, {"t:stick"}},
             {13, 1, "t:lamp", 3, {"", "", "", "", "", "", "", "", "t:tree", "t:tree"}}});
    const auto grid = [](std::initializer_list<std::pair<int, const char*>> cells) {
        crafttable::GridNames g;
        for (const auto& c : cells)
            g[static_cast<size_t>(c.first)] = c.second;
        return g;
    };
    const struct {
        const char* what;
        crafttable::GridNames grid;
        int id; // 0: none
    } cases[] = {
        {"the sword's pattern", grid({{1, "t:stone"}, {4, "t:stone"}, {7, "t:stick"}}), 10},
        {"the pattern and an extra item", grid({{1, "t:stone"}, {4, "t:stone"}, {7, "t:stick"}, {8, "t:tree"}}), 0},
        {"a short list alone", grid({{0, "t:stick"}}), 12},
        {"a short list and an item past it", grid({{0, "t:stick"}, {5, "t:stone"}}), 0},
        {"an item where the list has none", grid({{0, "t:stone"}, {4, "t:stone"}, {7, "t:stick"}}), 0},
        {"the ninth cell of a longer list", grid({{8, "t:tree"}}), 0},
        {"a workbench recipe's pattern", grid({{0, "t:tree"}, {1, "t:tree"}}), 0},
        {"an empty grid", grid({}), 0},
    };
    for (const auto& c : cases) {
        const VxCraftDefinition* found = crafttable::findGridRecipe(store().getAllCraft(), c.grid);
        EXPECT_EQ(found ? found->id : 0, c.id) << c.what;
    }
    // The same on the screen: the pattern laid by hand finds 10, an extra cell loses it.
    VxUIHighCraft* s = open();
    ASSERT_NE(s, nullptr);
    laySword(s);
    ASSERT_NE(s->matchedRecipe(), nullptr);
    EXPECT_EQ(s->matchedRecipe()->id, 10);
    EXPECT_TRUE(visible("high_craft", "output_desc_node"));
    lay(s, 2, {8});
    EXPECT_EQ(s->matchedRecipe(), nullptr);
    EXPECT_FALSE(visible("high_craft", "output_desc_node"));
}

TEST_F(HighCraft, TheBagSetsTheLimitTheButtonsAndTheMissingLine)
{
    standardRecipes();
    const struct {
        std::vector<Slot> bag;
        int limit;
        bool craftable;
        bool multi;
    } rows[] = {
        {{{0, "t:stone", 7}, {1, "t:stick", 5}}, 3, true, true},
        // Two stacks of stone count together.
        {{{0, "t:stone", 3}, {1, "t:stick", 5}, {2, "t:stone", 3}}, 3, true, true},
        {{{0, "t:stone", 2}, {1, "t:stick", 1}}, 1, true, false},
        {{{0, "t:stone", 1}, {1, "t:stick", 5}}, 0, false, false},
    };
    for (const auto& row : rows) {
        VxUIHighCraft* s = open(row.bag);
        ASSERT_NE(s, nullptr);
        laySword(s);
        ASSERT_NE(s->matchedRecipe(), nullptr);
        EXPECT_EQ(s->needs().maxCount, row.limit);
        EXPECT_EQ(s->needs().missingCount == 0, row.craftable);
        EXPECT_EQ(buttonOn("button_highcraft"), row.craftable);
        EXPECT_EQ(labelColour().g, row.craftable ? 246 : 166);
        EXPECT_EQ(textOf("high_craft", "text_node_unenough"), row.craftable ? "" : "Not enough materials");
        EXPECT_EQ(visible("high_craft", "high_multicom_btn"), row.multi);
        EXPECT_EQ(buttonOn("high_multicom_btn"), row.multi);
        if (row.multi) {
            EXPECT_EQ(s->maxCraftCount(), row.limit);
        }
        EXPECT_EQ(textOf("high_craft", "text_recipename"), "Sword");
        mgr()->hide("high_craft");
        frames(2);
    }
}

TEST_F(HighCraft, TheOutputShowsTheUseLevelAndIconOnlyWithAPlayerRecord)
{
    standardRecipes();
    VxUIHighCraft* s = open();
    ASSERT_NE(s, nullptr);
    laySword(s);
    EXPECT_FALSE(hasIcon("high_craft", "craft_output"));
    EXPECT_EQ(textOf("high_craft", "craft_output_text"), "");
    playerUpdate([](proto::PROTO_TOCLIENT_PLAYER_UPDATE& u) { u.set_lv(2); });
    s->compareRecipeDiscover();
    EXPECT_TRUE(hasIcon("high_craft", "craft_output"));
    EXPECT_EQ(textOf("high_craft", "craft_output_text"), "1");
    EXPECT_TRUE(visible("high_craft", "node_userlv"));
    EXPECT_EQ(textOf("high_craft", "text_uselv"), "3");
    const e2d::Color4B red = dynamic_cast<e2d::ui::Text*>(node("high_craft", "text_uselv"))->getTextColor();
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
}

TEST_F(HighCraft, OneSecondShowsTheArrowLongerShowsTheStoveAndTimeZeroSendsAtOnce)
{
    standardRecipes();
    VxUIHighCraft* s = open();
    ASSERT_NE(s, nullptr);
    laySword(s);
    for (float time : {1.0f, 1.1f}) {
        recipe(20)->time = time;
        s->compareRecipeDiscover();
        EXPECT_EQ(visible("high_craft", "node_com"), time <= 1.0f) << time;
    }
    press("high_craft", "high_submit");
    tick(1);
    EXPECT_TRUE(visible("high_craft", "loading_bar_stove"));
    // A recipe without a cd has the time 0: the request goes at once, without a bar.
    tick(40);
    ASSERT_EQ(craftsSoFar(), (std::vector<std::string>{"20x1"}));
    // The tree alone in the middle: the plain recipe without a cd.
    s->grid().updateHighlight(-1);
    s->showRecipeItemDes(1);
    s->showRecipeItemDes(7);
    lay(s, 2, {4});
    ASSERT_NE(s->matchedRecipe(), nullptr);
    EXPECT_EQ(s->matchedRecipe()->id, 30);
    press("high_craft", "high_submit");
    EXPECT_FALSE(visible("high_craft", "loading_bar_node"));
    EXPECT_EQ(craftsSoFar(), (std::vector<std::string>{"20x1", "30x1"}));
}

TEST_F(HighCraft, NoMatchNoCraftAndAGridChangedDuringTheProgressSendsTheRecipeOfTheSubmit)
{
    standardRecipes();
    VxUIHighCraft* s = open();
    ASSERT_NE(s, nullptr);
    press("high_craft", "high_submit");
    press("high_craft", "high_multicom_submit");
    EXPECT_FALSE(visible("high_craft", "panel_effect_over"));
    laySword(s);
    recipe(20)->time = 1.0f;
    s->compareRecipeDiscover();
    press("high_craft", "high_submit");
    tick(3);
    // The grid loses its match while the progress runs: the request is still the sword's.
    s->showRecipeItemDes(7);
    ASSERT_EQ(s->matchedRecipe(), nullptr);
    tick(12);
    EXPECT_EQ(craftsSoFar(), (std::vector<std::string>{"20x1"}));
}

TEST_F(HighCraft, ACloseDuringTheProgressSendsNothingAndTheNextStartsFromZero)
{
    standardRecipes();
    VxUIHighCraft* s = open();
    ASSERT_NE(s, nullptr);
    laySword(s);
    recipe(20)->time = 2.0f;
    s->compareRecipeDiscover();
    press("high_craft", "high_submit");
    tick(8);
    EXPECT_GT(s->submitter().elapsed(), 0.5f);
    posted.clear();
    mgr()->hide("high_craft");
    frames(2);
    EXPECT_EQ(s->submitter().elapsed(), 0.f);
    EXPECT_NE(std::find(posted.begin(), posted.end(), std::pair<std::string, std::string>{"game.ui.show", "main"}),
              posted.end());
    EXPECT_TRUE(shown("main"));
    tick(30);
    EXPECT_TRUE(craftsSoFar().empty());
    // Reopened: the lock and its shield are gone, and the progress runs its whole time.
    open();
    EXPECT_FALSE(visible("high_craft", "panel_effect_over"));
    laySword(s);
    press("high_craft", "high_submit");
    tick(1);
    EXPECT_LT(s->submitter().elapsed(), 0.15f);
    tick(15);
    EXPECT_TRUE(craftsSoFar().empty());
    tick(10);
    EXPECT_EQ(craftsSoFar(), (std::vector<std::string>{"20x1"}));
}

TEST_F(HighCraft, OnlyASuccessWhileShownMovesTheIdToTheEndOfTheHistory)
{
    standardRecipes();
    world->getLocalPlayer()->setHistoryCraft({20, 21, 30});
    VxUIHighCraft* s = open();
    ASSERT_NE(s, nullptr);
    laySword(s);
    const struct {
        int ret;
        std::vector<int> history;
    } answers[] = {
        {1, {20, 21, 30}},  // refused: the effect plays, the history stays
        {0, {21, 30, 20}},
        {0, {21, 30, 20}},  // twice: once, at the end
    };
    int effects = 0;
    for (const auto& a : answers) {
        answer(a.ret);
        EXPECT_EQ(postsOf("game.ui.showeffects"), ++effects);
        EXPECT_EQ(history(), a.history) << "ret " << a.ret;
    }
    ASSERT_FALSE(hud.sounds.empty());
    EXPECT_EQ(hud.sounds.back().name, "ui_craft");
    // Hidden: no effect, nothing recorded.
    mgr()->hide("high_craft");
    frames(2);
    world->getLocalPlayer()->setHistoryCraft({20, 21});
    answer(0);
    EXPECT_EQ(postsOf("game.ui.showeffects"), effects);
    EXPECT_EQ(history(), (std::vector<int>{20, 21}));
}

TEST_F(HighCraft, TheEffectsEndUnlocksTheButtonByTheGrid)
{
    standardRecipes();
    VxUIHighCraft* s = open();
    ASSERT_NE(s, nullptr);
    laySword(s);
    press("high_craft", "high_submit");
    EXPECT_TRUE(visible("high_craft", "panel_effect_over"));
    EXPECT_FALSE(buttonOn("button_highcraft"));
    postNotification(notes::uiSynthesisEnable);
    EXPECT_FALSE(visible("high_craft", "panel_effect_over"));
    EXPECT_TRUE(buttonOn("button_highcraft"));
    // Without a match the end of the lock leaves the button locked.
    press("high_craft", "high_submit");
    s->showRecipeItemDes(7);
    postNotification(notes::uiSynthesisEnable);
    EXPECT_FALSE(visible("high_craft", "panel_effect_over"));
    EXPECT_FALSE(buttonOn("button_highcraft"));
}

TEST_F(HighCraft, TheHudsHotbarCellSelectsItsBagSlotAndABagRefreshKeepsTheGrid)
{
    standardRecipes();
    VxUIHighCraft* s = open({{3, "t:stone", 7}, {9, "t:stick", 5}});
    ASSERT_NE(s, nullptr);
    // Hotbar cell 1 holds bag slot 9.
    shortItems({3, 9, 4});
    post("game.receive.updatebag", "1");
    EXPECT_EQ(s->grid().selectedSlot(), 9);
    EXPECT_EQ(textOf("high_craft", "text_itemname"), "stick");
    EXPECT_TRUE(visible("high_craft", "high_craft_highlight_copy"));
    // A cell without a bag stack, a cell past the hotbar and none select nothing.
    for (const char* cell : {"2", "7", "-1"}) {
        post("game.receive.updatebag", cell);
        EXPECT_EQ(s->grid().selectedSlot(), -1) << cell;
    }
    postNotification("game.receive.updatebag", nullptr);
    EXPECT_EQ(s->grid().selectedSlot(), -1);
    post("game.receive.updatebag", "0");
    s->showRecipeItemDes(1);
    s->showRecipeItemDes(4);
    post("game.receive.updatebag", "1");
    s->showRecipeItemDes(7);
    ASSERT_NE(s->matchedRecipe(), nullptr);
    inventory(30, 0, {{3, "t:stone", 6}, {9, "t:stick", 5}});
    EXPECT_EQ(s->grid().selectedSlot(), -1);
    EXPECT_EQ(textOf("high_craft", "text_itemname"), "");
    EXPECT_EQ(s->grid().names()[7], "t:stick");
}

TEST_F(HighCraft, AHistoryRecipeLiesOnTheGridAndAnUnknownIdChangesNothing)
{
    recipes({{1, "Blocks"}}, {{20, 1, "t:lamp", 3, kSword}}, {},
            {{20, 2, "t:sword", 3, {"", "t:stone", "", "", "t:stone", "", "", "t:stick", "", "", ""}},
             {22, 2, "t:lamp", 3, {"t:stick"}}});
    VxUIHighCraft* s = open();
    ASSERT_NE(s, nullptr);
    int id = 20;
    postNotification(notes::uiHighCraftHistoryOutput, id);
    ASSERT_NE(s->matchedRecipe(), nullptr);
    EXPECT_EQ(s->matchedRecipe()->group, 0) << "the discovered recipe, not the workbench's";
    EXPECT_EQ(s->grid().names()[7], "t:stick");
    EXPECT_TRUE(hasIcon("high_craft", "craft_recipe_img1"));
    EXPECT_FALSE(hasIcon("high_craft", "craft_recipe_img0"));
    EXPECT_TRUE(buttonOn("button_highcraft"));
    id = 99;
    postNotification(notes::uiHighCraftHistoryOutput, id);
    EXPECT_EQ(s->matchedRecipe()->id, 20);
    // A short list fills the rest of the grid with empty cells.
    id = 22;
    postNotification(notes::uiHighCraftHistoryOutput, id);
    EXPECT_EQ(s->grid().names()[0], "t:stick");
    EXPECT_EQ(s->grid().names()[7], "");
    EXPECT_FALSE(hasIcon("high_craft", "craft_recipe_img7"));
    ASSERT_NE(s->matchedRecipe(), nullptr);
    EXPECT_EQ(s->matchedRecipe()->id, 22);
}

TEST_F(HighCraft, TheHistoryButtonNeedsAHistory)
{
    standardRecipes();
    open();
    press("high_craft", "history_high_craft");
    EXPECT_EQ(posted.back(), (std::pair<std::string, std::string>{"game.ui.textmessage",
                                                                 "Nothing crafted at the advanced table yet"}));
    world->getLocalPlayer()->setHistoryCraft({20});
    press("high_craft", "history_high_craft");
    frames(2);
    EXPECT_TRUE(shown("history_high_craft"));
    EXPECT_TRUE(shown("high_craft"));
}

// ---- The history ----

class HistoryCraft : public HighCraft {
protected:
    VxUIHistoryCraft* openHistory(const std::vector<int>& ids) {
        world->getLocalPlayer()->setHistoryCraft(ids);
        mgr()->show("history_high_craft");
        frames(2);
        return screen<VxUIHistoryCraft>("history_high_craft");
    }
    std::vector<int> listedIds(VxUIHistoryCraft* h) {
        std::vector<int> ids;
        for (const VxCraftDefinition* r : h->historyEntries())
            ids.push_back(r->id);
        return ids;
    }
    int listCells() {
        int n = 0;
        for (int i = 0; i < 40; ++i)
            n += node("history_high_craft", "high_history_bag_tem" + std::to_string(i)) != nullptr;
        return n;
    }
};

TEST_F(HistoryCraft, TheTwentyNewestAreListedNewestFirstFourToARow)
{
    std::vector<RecipeRow> rows;
    std::vector<int> ids;
    for (int id = 1; id <= 25; ++id) {
        rows.push_back({id, 1, "t:sword", 3, {"t:stone"}});
        ids.push_back(id);
    }
    recipes({{1, "Blocks"}}, {}, {}, rows);
    VxUIHistoryCraft* h = openHistory(ids);
    ASSERT_NE(h, nullptr);
    std::vector<int> newest;
    for (int id = 25; id >= 6; --id)
        newest.push_back(id);
    EXPECT_EQ(listedIds(h), newest);
    EXPECT_EQ(listCells(), 20) << "five rows of four";
    EXPECT_TRUE(hasIcon("history_high_craft", "craft_bag_img19"));
}

TEST_F(HistoryCraft, AnIdTwiceIsListedTwiceAndOneIdListsAllItsRecipes)
{
    // 5 has two recipes of the table and one of the workbench; 7 is in no recipe.
    recipes({{1, "Blocks"}}, {{5, 1, "t:lamp", 3, {"t:tree"}}}, {{5, 1, "t:lamp", 3, {"t:stick"}}},
            {{5, 1, "t:sword", 3, {"t:stone"}}, {6, 1, "t:lamp", 3, {"t:tree"}}});
    VxUIHistoryCraft* h = openHistory({6, 5, 7, 6});
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(listedIds(h), (std::vector<int>{6, 5, 5, 6}));
    EXPECT_EQ(h->historyEntries()[1]->output, "t:lamp") << "store order: the plain recipe came first";
    EXPECT_EQ(h->historyEntries()[2]->output, "t:sword");
}

TEST_F(HistoryCraft, TheConfirmNeedsAChoiceLaysItOnTheTableAndAReopenForgetsIt)
{
    standardRecipes();
    VxUIHighCraft* table = open();
    ASSERT_NE(table, nullptr);
    VxUIHistoryCraft* h = openHistory({21, 20});
    ASSERT_NE(h, nullptr);
    press("history_high_craft", "history_sub");
    EXPECT_EQ(posted.back(), (std::pair<std::string, std::string>{"game.ui.textmessage", "Choose a recipe first"}));
    EXPECT_TRUE(shown("history_high_craft"));
    // The second entry is the lamp (21): its pattern on the preview.
    h->showRecipe(1);
    EXPECT_EQ(h->chosenCraftId(), 21);
    EXPECT_TRUE(visible("history_high_craft", "history_high_craft_highlight_clone"));
    EXPECT_TRUE(hasIcon("history_high_craft", "history_craft_recipe_img1"));
    EXPECT_FALSE(hasIcon("history_high_craft", "history_craft_recipe_img0"));
    // Closed and reopened: no choice.
    mgr()->hide("history_high_craft");
    frames(2);
    h = openHistory({21, 20});
    EXPECT_EQ(h->chosenCraftId(), -1);
    h->showRecipe(0);
    press("history_high_craft", "history_sub");
    frames(2);
    EXPECT_FALSE(shown("history_high_craft"));
    ASSERT_NE(table->matchedRecipe(), nullptr);
    EXPECT_EQ(table->matchedRecipe()->id, 20);
    EXPECT_EQ(table->grid().names()[7], "t:stick");
}

} // namespace
