// The workbench: the group's recipes under its tabs (tab 0 only categories 1 to 4), the list
// in its order, the grid's covers and cells for each width, the output's colours, the
// multi-craft button, the stove, the use level, the admin's view, the search, the jump to an
// ingredient's recipe, the recipe found again after a refresh, and the craft effect.
#include "CraftFixture.h"

#include "inventory/VxUISynthesis.h"

#include "ui/Button.h"

using namespace crafttest;
using invtest::Slot;

namespace {

// Each test sets up recipes and a bag first and opens the screen afterwards, then reads the result
// from the named nodes of the "synthesis" screen and from the screen object itself.
class Workbench : public CraftFixture {
protected:
    void SetUp() override {
        CraftFixture::SetUp();
        offlineWorld();
        item("t:a", 1);
        item("t:b", 1);
        item("t:out", 1, [](ItemDefinition& d) { d.showname = "Lamp"; d.description = "Bright light"; });
        // The messages watched here are the ones the tests later count with postsOf().
        watch("game.ui.showmessage");
        watch("game.ui.effects.close.animation");
    }
    VxUISynthesis* open() {
        mgr()->show("synthesis");
        // The selection is settled over the following frames, not inside show(). The tests read
        // selectedCraft() right after open(), so the frames have to run here.
        frames(2);
        return screen<VxUISynthesis>("synthesis");
    }
    // The ids come in list order, so comparing them checks the sorting as well as the filter.
    std::vector<int> shownIds(VxUISynthesis* s) {
        std::vector<int> ids;
        for (const CraftStruct& c : s->shownRecipes())
            ids.push_back(c.craftDef->id);
        return ids;
    }
    bool cover(int cell) { return visible("synthesis", "craft_recipe_cover" + std::to_string(cell)); }
    // Needs the screen open: the cast result is used without a check.
    e2d::Color4B outputColour() {
        return dynamic_cast<e2d::ui::Text*>(node("synthesis", "craft_output_text"))->getTextColor();
    }
    std::vector<std::string> effect;
    int effects = 0;
    // The button counts as on only when it takes touches and is also drawn bright. A missing node
    // gives false, so the test fails instead of crashing.
    bool craftButtonOn() {
        auto* b = dynamic_cast<e2d::ui::Button*>(node("synthesis", "button_config"));
        return b && b->isTouchEnabled() && b->isBright();
    }
};

// Recipe 7 needs two a and one b, laid out a, b, a in cells 0 to 2. A covered cell is one the bag
// can't fill, counted cell by cell.
TEST_F(Workbench, TwoAOneBShowsTheMissingCellAndTheButtonFollowsTheBag)
{
    recipes({{1, "Blocks"}}, {{7, 1, "t:out", 3, {"t:a", "t:b", "t:a"}}});
    struct Row {
        std::vector<Slot> bag;
        bool made;
        // Expected only when the bag is enough for two crafts or more.
        bool multi;
        std::vector<bool> covers; // cells 0, 1, 2
    };
    // Row by row: two a and no b leave cell 1 bare. Five a and three b make two lamps, limited by
    // the a, so multi-craft shows. Four a and one b make just one, limited by the b. With one a,
    // cell 0 uses it up and cell 2 is the one covered.
    const Row rows[] = {
        {{{0, "t:a", 2}}, false, false, {false, true, false}},
        {{{0, "t:a", 5}, {1, "t:b", 3}}, true, true, {false, false, false}},
        {{{0, "t:a", 4}, {1, "t:b", 1}}, true, false, {false, false, false}},
        {{{0, "t:a", 1}, {1, "t:b", 1}}, false, false, {false, false, true}},
    };
    for (const Row& row : rows) {
        inventory(30, 0, row.bag);
        VxUISynthesis* s = open();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(textOf("synthesis", "ui_title_text"), "Bench");
        ASSERT_EQ(s->shownRecipes().size(), 1u);
        EXPECT_EQ(s->selectedCraft(), recipe(7));
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(cover(c), row.covers[static_cast<size_t>(c)]) << "cell " << c;
        // The list entry and the output carry a cover of their own, and both must agree with the
        // craft button.
        EXPECT_EQ(visible("synthesis", "recipecover0"), !row.made);
        EXPECT_EQ(visible("synthesis", "craft_outputcover"), !row.made);
        EXPECT_EQ(craftButtonOn(), row.made);
        EXPECT_EQ(outputColour().r, row.made ? 0 : 255);
        EXPECT_EQ(outputColour().g, row.made ? 255 : 0);
        EXPECT_EQ(visible("synthesis", "multicom_btn"), row.multi);
        EXPECT_EQ(textOf("synthesis", "text_recipename"), "Lamp");
        EXPECT_TRUE(hasIcon("synthesis", "craft_output"));
        mgr()->hide("synthesis");
        frames(2);
    }
    // One post for each of the four rows; a close that posted twice or not at all would change the
    // sum.
    EXPECT_EQ(postsOf("game.ui.effects.close.animation"), 4);
    EXPECT_FALSE(shown("main")) << "the workbench shows nothing when it closes";
}

TEST_F(Workbench, TabZeroListsOnlyCategoriesOneToFourAndAnEmptyTabKeepsThePanel)
{
    item("t:five", 5);
    item("t:two", 2);
    // Tab 6 has no recipe and category 1 has no tab, which separates "has a tab" from "is listed
    // under tab 0".
    recipes({{0, "All"}, {2, "Tools"}, {5, "Gems"}, {6, "Empty"}},
            {{1, 5, "t:five", 3, {"t:a"}}, {2, 2, "t:two", 3, {"t:a"}}, {3, 1, "t:out", 3, {"t:b"}}});
    inventory(30, 0, {{0, "t:a", 1}});
    VxUISynthesis* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->currentTab(), 0) << "the first category";
    EXPECT_EQ(shownIds(s), (std::vector<int>{2, 3})) << "category 5 never under tab 0; category 1 has no tab but is listed";
    s->setTableState(5);
    EXPECT_EQ(shownIds(s), (std::vector<int>{1}));
    frames(2);
    // This is recipe 1, the only one under tab 5. Its output has no showname, so the panel falls
    // back to "five", the part of the item name after the colon.
    const VxCraftDefinition* shownBefore = s->selectedCraft();
    s->setTableState(6);
    frames(2);
    EXPECT_EQ(node("synthesis", "itemtemplete0"), nullptr) << "the list is emptied";
    EXPECT_EQ(s->selectedCraft(), shownBefore) << "the panel keeps its recipe";
    EXPECT_EQ(textOf("synthesis", "text_recipename"), "five");
    auto* tab5 = dynamic_cast<e2d::ui::Button*>(node("synthesis", "btn_com_type5"));
    auto* tab6 = dynamic_cast<e2d::ui::Button*>(node("synthesis", "btn_com_type6"));
    ASSERT_TRUE(tab5 && tab6);
    // The button of the current tab is the one that is not bright.
    EXPECT_TRUE(tab5->isBright());
    EXPECT_FALSE(tab6->isBright());
}

// The grid is three cells wide whatever the recipe's width. Ingredient i of a recipe of width w
// goes to cell (i / w) * 3 + i % w, so with width 2 ingredient 2 lands in cell 3.
TEST_F(Workbench, NarrowRecipesSitInTheLeftColumnsAndAPressFindsTheirIngredient)
{
    item("t:c", 1);
    item("t:d", 1);
    recipes({{1, "Blocks"}}, {{1, 1, "t:out", 1, {"t:a", "t:b", "t:c"}}, {2, 1, "t:b", 2, {"t:a", "t:b", "t:c", "t:d"}}});
    // With an empty bag neither recipe can be made, so recipe 1 stays first and index 0 below
    // means recipe 1.
    inventory(30, 0, {});
    VxUISynthesis* s = open();
    ASSERT_NE(s, nullptr);
    auto filled = [this] {
        std::vector<int> cells;
        for (int c = 0; c < 9; ++c)
            if (hasIcon("synthesis", "craft_recipe_img" + std::to_string(c)))
                cells.push_back(c);
        return cells;
    };
    s->showCraftRecipe(0);
    ASSERT_EQ(s->selectedCraft()->id, 1);
    EXPECT_EQ(filled(), (std::vector<int>{0, 3, 6}));
    // Cell 1 is empty for a recipe of width 1, so the name keeps showing the output.
    s->showRecipeItemDes(1);
    EXPECT_TRUE(visible("synthesis", "btn_output_skip")) << "shown, though the cell holds nothing";
    EXPECT_EQ(textOf("synthesis", "text_recipename"), "Lamp");
    // Cell 3 holds the second ingredient, t:b, which is the output of recipe 2. That gives the
    // jump a target.
    s->showRecipeItemDes(3);
    EXPECT_EQ(textOf("synthesis", "text_recipename"), "b");
    // The jump to the recipe of the pressed ingredient, and a message for one without.
    press("synthesis", "output_skip");
    EXPECT_EQ(s->selectedCraft()->id, 2);
    EXPECT_EQ(filled(), (std::vector<int>{0, 1, 3, 4}));
    // In recipe 2 cell 0 is t:a, which no recipe makes: the jump only posts the message and leaves
    // the selection alone.
    s->showRecipeItemDes(0);
    press("synthesis", "output_skip");
    EXPECT_EQ(postsOf("game.ui.showmessage"), 1);
    EXPECT_EQ(s->selectedCraft()->id, 2);
}

TEST_F(Workbench, TheSameOutputIsFoundAgainAfterARefresh)
{
    recipes({{1, "Blocks"}}, {{1, 1, "t:out", 3, {"t:a", "t:a", "t:a"}}, {2, 1, "t:out", 3, {"t:b", "t:b"}},
                              {3, 1, "t:a", 3, {"t:b"}}});
    // One a is too few for recipe 1, while two b are enough for 2 and for 3.
    inventory(30, 0, {{0, "t:a", 1}, {1, "t:b", 2}});
    VxUISynthesis* s = open();
    ASSERT_NE(s, nullptr);
    // Listed: the makeable ones first (2 and 3), then 1.
    ASSERT_EQ(shownIds(s), (std::vector<int>{2, 3, 1}));
    // The argument is a position in the list, not an id: position 2 is recipe 1.
    s->showCraftRecipe(2);
    ASSERT_EQ(s->selectedCraft()->id, 1);
    // The bag changes: the makeable recipe with that output is picked again.
    s->craftUIupdate();
    frames(2);
    EXPECT_EQ(s->selectedCraft()->id, 2);
    // Neither makeable: the one with fewer missing.
    inventory(30, 0, {{0, "t:a", 2}});
    // Recipe 1 now lacks one a and recipe 2 lacks both b, so the choice swings back to 1.
    s->craftUIupdate();
    frames(2);
    EXPECT_EQ(s->selectedCraft()->id, 1);
}

TEST_F(Workbench, StoveAboveOneSecondAndTheUseLevelAgainstThePlayer)
{
    item("t:ten", 1, [](ItemDefinition& d) { d.uselv = 10; });
    recipes({{1, "Blocks"}}, {{1, 1, "t:out", 3, {"t:a"}}, {2, 1, "t:ten", 3, {"t:a"}}});
    inventory(30, 0, {});
    playerUpdate([](proto::PROTO_TOCLIENT_PLAYER_UPDATE& u) { u.set_lv(9); });
    VxUISynthesis* s = open();
    ASSERT_NE(s, nullptr);
    // The limit itself belongs to the plain workbench: 1.0 shows node_com, and only a longer time
    // shows the stove.
    for (float time : {1.0f, 1.1f}) {
        // The time is changed in the definition itself, so the recipe has to be shown again before
        // the nodes follow.
        recipe(1)->time = time;
        // With two recipes listed, looking at the first entry is enough to know the position of
        // either.
        s->showCraftRecipe(s->shownRecipes()[0].craftDef->id == 1 ? 0 : 1);
        EXPECT_EQ(visible("synthesis", "node_com"), time <= 1.0f) << time;
        EXPECT_EQ(visible("synthesis", "node_stove"), time > 1.0f) << time;
        EXPECT_FALSE(visible("synthesis", "node_userlv")) << "use level 1";
    }
    // The lamp's use level keeps the node hidden. Level 10 shows it, in red because the player is
    // at 9.
    s->showCraftRecipe(s->shownRecipes()[0].craftDef->id == 2 ? 0 : 1);
    EXPECT_TRUE(visible("synthesis", "node_userlv"));
    EXPECT_EQ(textOf("synthesis", "text_uselv"), "10");
    EXPECT_EQ(dynamic_cast<e2d::ui::Text*>(node("synthesis", "text_uselv"))->getTextColor().r, 255);
    EXPECT_EQ(dynamic_cast<e2d::ui::Text*>(node("synthesis", "text_uselv"))->getTextColor().g, 0);
}

TEST_F(Workbench, WithoutAPlayerRecordTheRecipeShownIsStillTheOneCrafted)
{
    recipes({{1, "Blocks"}}, {{1, 1, "t:out", 3, {"t:a"}}, {2, 1, "t:b", 3, {"t:a", "t:a"}}});
    inventory(30, 0, {{0, "t:a", 2}});
    VxUISynthesis* s = open();
    ASSERT_NE(s, nullptr);
    // Position 1 is used because position 0 is selected on opening and would pass even if the call
    // did nothing.
    s->showCraftRecipe(1);
    EXPECT_EQ(s->selectedCraft(), s->shownRecipes()[1].craftDef);
}

TEST_F(Workbench, AdminSeesEveryRecipeAndTheSearchRunsWhenTheFieldIsLeft)
{
    // Recipe 9 is in the separate second list, which an ordinary player doesn't get to see.
    recipes({{1, "Blocks"}}, {{1, 1, "t:out", 3, {"t:a"}}}, {{9, 1, "t:b", 3, {"t:a"}}});
    inventory(30, 0, {});
    VxUISynthesis* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(shownIds(s), (std::vector<int>{1}));
    // The screen is closed and opened again so that the list is built with the new privilege.
    mgr()->hide("synthesis");
    proto::PROTO_TOCLIENT_PRIVILEGES privileges;
    privileges.add_privs("admin");
    deliver(privileges);
    s = open();
    EXPECT_EQ(s->shownRecipes().size(), 2u);
    auto* search = dynamic_cast<e2d::ui::EditBox*>(node("synthesis", "textfield_item_search_editbox"));
    ASSERT_NE(search, nullptr);
    search->attachWithIME();
    // The word occurs in the description of t:out but not in its showname "Lamp", so a match
    // proves that descriptions are searched.
    search->insertText("Bright");
    EXPECT_EQ(s->shownRecipes().size(), 2u) << "nothing while typing";
    search->onReturn();
    EXPECT_EQ(shownIds(s), (std::vector<int>{1})) << "by the description";
    search->attachWithIME();
    search->insertText("nothing like it");
    search->onReturn();
    EXPECT_TRUE(s->groupRecipes().empty());
}

TEST_F(Workbench, AnEmptyListStopsLookingForItsCell)
{
    recipes({{0, "All"}}, {});
    inventory(30, 0, {});
    VxUISynthesis* s = open();
    ASSERT_NE(s, nullptr);
    frames(3);
    // The first cell is looked for by a task scheduled on the layer. With no recipes that cell
    // never appears, so the task has to end by itself or it would run for as long as the screen is
    // open.
    EXPECT_FALSE(node("synthesis", "Layer")->isScheduled("VxUISynthesis_showCraftRecipe"));
}

TEST_F(Workbench, TheCraftEffectPlaysOverTheGridWhileShown)
{
    recipes({{1, "Blocks"}}, {{1, 1, "t:out", 3, {"t:a"}}});
    inventory(30, 0, {});
    // Keeps the last argument list and counts the calls, so one effect too many is noticed as
    // well.
    addObserver(notes::uiShowEffects, [this](const std::vector<std::string>& list) {
        effect = list;
        ++effects;
    }, this);
    VxUISynthesis* s = open();
    ASSERT_NE(s, nullptr);
    postNotification(notes::uiSynthesisAnimation);
    // The effect is placed relative to the grid's background, 3 to the right and 7 up, and travels
    // as strings cut to whole numbers. The last string names the message passed along with it.
    const e2d::Vec2 grid = node("synthesis", "sudokubg")->getPosition();
    EXPECT_EQ(effect, (std::vector<std::string>{"effect_hecheng", std::to_string(static_cast<int>(grid.x + 3)),
                                                std::to_string(static_cast<int>(grid.y + 7)), "game.ui.synthesis.enable"}));
    ASSERT_FALSE(hud.soundNames().empty());
    EXPECT_EQ(hud.soundNames().back(), "ui_craft");
    mgr()->hide("synthesis");
    frames(30);
    postNotification(notes::uiSynthesisAnimation);
    EXPECT_EQ(effects, 1) << "nothing while hidden";
}

} // namespace
