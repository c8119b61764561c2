// The craft submitter on the workbench, with the scripted server reading the requests: the
// percentages of a progress, the stove above one second, the 3 s lock and its end while the
// progress runs, one request per progress, a close during a progress, the recipe and count
// taken at the submit, the multi-craft count's clamping, and the bag checks.
#include "CraftFixture.h"

#include "inventory/VxUISynthesis.h"

#include "ui/Button.h"
#include "ui/LoadingBar.h"

using namespace crafttest;
using invtest::Slot;

namespace {

// Each test opens the workbench on one recipe with open(), presses its buttons and moves time on
// with tick(), then compares craftsSoFar(), the list of requests as "recipe id x count". That list
// keeps growing within a test, so later checks name the earlier requests too. The recipes differ
// in their time and output because those decide whether a request waits for a progress and how
// much room the bag needs.
class CraftSubmit : public CraftFixture {
protected:
    void SetUp() override {
        CraftFixture::SetUp();
        ASSERT_TRUE(connectedWorld());
        item("t:a", 1);
        item("t:out", 1);
        item("t:tool", 1, [](ItemDefinition& d) { d.stack_max = 1; });
        watch("game.ui.showmessage");
        // 1: no cd; 2: cd 0 (0.3 s); 3: 5 s; 4: 1 s; 5: the tool (a stack of one).
        recipes({{1, "Blocks"}}, {{1, 1, "t:out", 3, {"t:a"}},
                                  {2, 1, "t:out", 3, {"t:a"}, 0},
                                  {3, 1, "t:out", 3, {"t:a"}, 5},
                                  {4, 1, "t:out", 3, {"t:a"}, 1},
                                  {5, 1, "t:tool", 3, {"t:a"}}});
    }
    // Returns null when the window did not come up, so callers assert on the result before using
    // it. The inventory is set before the show, and the default 20 t:a cover 20 crafts of any
    // recipe here.
    VxUISynthesis* open(int recipeId, std::vector<Slot> bag = {{0, "t:a", 20}}, int size = 30) {
        inventory(size, 0, bag);
        mgr()->show("synthesis");
        frames(2);
        VxUISynthesis* s = screen<VxUISynthesis>("synthesis");
        if (!s)
            return nullptr;
        select(s, recipeId);
        return s;
    }
    // showCraftRecipe takes an index into the list as shown, so the id is looked up there. An id
    // that is not listed leaves the selection as it was.
    void select(VxUISynthesis* s, int recipeId) {
        for (size_t i = 0; i < s->shownRecipes().size(); ++i)
            if (s->shownRecipes()[i].craftDef->id == recipeId)
                s->showCraftRecipe(static_cast<int>(i));
    }
    // One tick is a frame of 0.1 s, so tick(30) is the 3 s of the lock.
    void tick(int n = 1) { frames(n, 0.1f); }
    // A missing button reads as not locked, so only a true result also proves that the button
    // exists.
    bool locked() {
        auto* b = dynamic_cast<e2d::ui::Button*>(node("synthesis", "button_config"));
        return b && !b->isTouchEnabled();
    }
    float percent(const std::string& bar) {
        return dynamic_cast<e2d::ui::LoadingBar*>(node("synthesis", bar))->getPercent();
    }
};

TEST_F(CraftSubmit, ATimeOfZeroShowsZeroThirtyThreeSixtySixThenSendsOnce)
{
    VxUISynthesis* s = open(2);
    ASSERT_NE(s, nullptr);
    press("synthesis", "submit");
    EXPECT_TRUE(locked());
    EXPECT_TRUE(visible("synthesis", "panel_effect_over"));
    EXPECT_TRUE(visible("synthesis", "loading_bar_node"));
    EXPECT_FALSE(visible("synthesis", "loading_bar_stove"));
    std::vector<std::string> shownTexts;
    // The first tick still shows 0%, so the text trails by one tick: 0, 0.1 and 0.2 of 0.3 s give
    // 0, 33 and 66, and the fourth tick ends the progress without showing 100%.
    for (int i = 0; i < 3; ++i) {
        tick();
        shownTexts.push_back(textOf("synthesis", "loading_text"));
    }
    EXPECT_EQ(shownTexts, (std::vector<std::string>{"0%", "33%", "66%"}));
    tick();
    EXPECT_FALSE(visible("synthesis", "loading_bar_node"));
    EXPECT_EQ(s->submitter().elapsed(), 0.f);
    EXPECT_EQ(craftsSoFar(), (std::vector<std::string>{"2x1"}));
    // With the 4 ticks before, this makes 3.4 s since the submit, past the 3 s lock.
    tick(30);
    EXPECT_EQ(craftsSoFar(), (std::vector<std::string>{"2x1"})) << "one request per progress";
    EXPECT_FALSE(locked()) << "the lock ended after 3 s";
    EXPECT_FALSE(visible("synthesis", "panel_effect_over"));
}

TEST_F(CraftSubmit, TheStoveAndItsFireBarOnlyAboveOneSecond)
{
    for (float time : {1.0f, 1.5f}) {
        // The time is changed before the window opens and the submit reads it. Exactly 1.0 s must
        // still count as a short craft.
        recipe(4)->time = time;
        VxUISynthesis* s = open(4);
        ASSERT_NE(s, nullptr);
        press("synthesis", "submit");
        tick(3);
        EXPECT_EQ(visible("synthesis", "loading_bar_stove"), time > 1.0f) << time;
        EXPECT_EQ(percent("loading_fire_bar") > 0.f, time > 1.0f) << time;
        EXPECT_GT(percent("loading_bar"), 0.f);
        // 2.3 s in all, enough for the longer progress of 1.5 s to end and send before the window
        // is hidden.
        tick(20);
        mgr()->hide("synthesis");
        frames(10);
    }
    EXPECT_EQ(craftsSoFar(), (std::vector<std::string>{"4x1", "4x1"}));
}

TEST_F(CraftSubmit, AFiveSecondCraftUnlocksAtThreeSecondsAndSendsOnlyWhenItsProgressEnds)
{
    VxUISynthesis* s = open(3);
    ASSERT_NE(s, nullptr);
    press("synthesis", "submit");
    // 2.9 s is just short of the lock's end; the two ticks after it lead to 3.1 s.
    tick(29);
    EXPECT_TRUE(locked());
    tick(2);
    EXPECT_FALSE(locked()) << "unlocked at 3 s";
    EXPECT_TRUE(visible("synthesis", "loading_bar_node")) << "while the bar runs on";
    // A second submit now: the bar starts again at 0, the progress does not.
    press("synthesis", "submit");
    EXPECT_EQ(percent("loading_bar"), 0.f);
    EXPECT_TRUE(craftsSoFar().empty());
    // 31 + 22 ticks are 5.3 s since the first submit but only 2.2 s since the second, so a request
    // now shows that the progress kept its first start.
    tick(22);
    EXPECT_EQ(craftsSoFar(), (std::vector<std::string>{"3x1"}));
    // 6.2 s after the second submit, a 5 s progress of its own would have ended too; the list
    // still holds one request.
    tick(40);
    EXPECT_EQ(craftsSoFar(), (std::vector<std::string>{"3x1"}));
}

TEST_F(CraftSubmit, AClosedProgressSendsNothingAndTheNextCountsOnWithTheWindowUnlocked)
{
    VxUISynthesis* s = open(3);
    ASSERT_NE(s, nullptr);
    press("synthesis", "submit");
    tick(20);
    mgr()->hide("synthesis");
    frames(10);
    EXPECT_TRUE(craftsSoFar().empty());
    mgr()->show("synthesis");
    frames(2);
    EXPECT_FALSE(locked()) << "the lock does not outlive the close";
    EXPECT_FALSE(visible("synthesis", "panel_effect_over"));
    select(s, 3);
    press("synthesis", "submit");
    // 2 s before the close and 2.9 s now make 4.9 s, just under the recipe's 5 s. The next three
    // ticks reach 5.2 s, while a progress started afresh would stand at 3.2 s.
    tick(29);
    EXPECT_TRUE(craftsSoFar().empty());
    tick(3);
    EXPECT_EQ(craftsSoFar(), (std::vector<std::string>{"3x1"})) << "2 s were counted before the close";
}

TEST_F(CraftSubmit, TheRecipeAndCountAreThoseOfTheSubmit)
{
    VxUISynthesis* s = open(4);
    ASSERT_NE(s, nullptr);
    press("synthesis", "submit");
    tick(2);
    // Selecting another recipe 0.2 s into the 1 s progress must not change what is sent when it
    // ends.
    select(s, 3);
    tick(10);
    EXPECT_EQ(craftsSoFar(), (std::vector<std::string>{"4x1"}));
    // Lets the 3 s lock of the first submit run out before the next one.
    tick(30);
    // The multi-craft dialog cancelled during its progress: the count sent is the submit's.
    select(s, 4);
    ASSERT_TRUE(visible("synthesis", "multicom_btn"));
    press("synthesis", "multicom_set");
    // Still 20 after a craft was sent, as the bag only changes when a test sets it.
    EXPECT_EQ(textOf("synthesis", "max_num_multicom_text"), "20");
    press("synthesis", "multicom_submit");
    tick(2);
    press("synthesis", "multicom_set");
    press("synthesis", "multicom_cancel");
    // Cancelling clears the dialog's count, so the 20 sent below can only come from the submit.
    EXPECT_EQ(s->submitter().count(), 0);
    tick(10);
    EXPECT_EQ(craftsSoFar(), (std::vector<std::string>{"4x1", "4x20"}));
}

TEST_F(CraftSubmit, TheTypedCountIsClampedWhenTheFieldIsLeft)
{
    VxUISynthesis* s = open(1, {{0, "t:a", 4}});
    ASSERT_NE(s, nullptr);
    press("synthesis", "multicom_set");
    ASSERT_EQ(s->submitter().count(), 4) << "the dialog opens at the largest count";
    auto* input = dynamic_cast<e2d::ui::EditBox*>(node("synthesis", "text_multicom_set_input_editbox"));
    ASSERT_NE(input, nullptr);
    // Text that is no number counts as 1 like anything below it, and 999 falls to the 4 the bag
    // allows. The last row leaves 3, neither bound, and that is the count submitted below.
    const std::pair<const char*, const char*> rows[] = {{"0", "1"}, {"-1", "1"}, {"ab", "1"}, {"999", "4"}, {"3", "3"}};
    for (const auto& row : rows) {
        input->setText(row.first);
        input->attachWithIME();
        input->onReturn();
        EXPECT_EQ(s->getValueString("text_multicom_set_input"), row.second) << row.first;
        EXPECT_EQ(s->submitter().count(), std::atoi(row.second)) << row.first;
    }
    EXPECT_EQ(s->shownRecipes().size(), 5u) << "no search while the dialog is open";
    press("synthesis", "multicom_submit");
    EXPECT_EQ(craftsSoFar(), (std::vector<std::string>{"1x3"})) << "no time: sent at once";
}

TEST_F(CraftSubmit, ABagWithoutRoomRefusesTheCraft)
{
    // An unstackable output needs a free slot for each; a stackable one any free slot.
    std::vector<Slot> bag = {{0, "t:a", 8}};
    // Slots 0 to 6 of 10 are taken, leaving 3 free. The 8 t:a allow 8 crafts, so a typed 4 is not
    // clamped and the refusal comes from the room alone.
    for (int i = 1; i < 7; ++i)
        bag.push_back({i, "t:out", 1});
    VxUISynthesis* s = open(5, bag, 10);
    ASSERT_NE(s, nullptr);
    press("synthesis", "multicom_set");
    auto* input = dynamic_cast<e2d::ui::EditBox*>(node("synthesis", "text_multicom_set_input_editbox"));
    input->setText("4");
    input->attachWithIME();
    input->onReturn();
    press("synthesis", "multicom_submit");
    EXPECT_EQ(postsOf("game.ui.showmessage"), 1) << "3 free slots for 4 tools";
    EXPECT_FALSE(locked());
    select(s, 1);
    press("synthesis", "multicom_set");
    input->setText("4");
    input->attachWithIME();
    input->onReturn();
    press("synthesis", "multicom_submit");
    // Still the one message from the tools: the same count of a stackable output passes with the
    // same 3 free slots.
    EXPECT_EQ(postsOf("game.ui.showmessage"), 1);
    EXPECT_EQ(craftsSoFar(), (std::vector<std::string>{"1x4"}));
}

TEST_F(CraftSubmit, AFullBagOrNoBagListSendsNothing)
{
    std::vector<Slot> bag;
    // Every slot is taken while the materials suffice, so the missing room is what refuses the
    // craft.
    for (int i = 0; i < 10; ++i)
        bag.push_back({i, "t:a", 5});
    VxUISynthesis* s = open(1, bag, 10);
    ASSERT_NE(s, nullptr);
    press("synthesis", "submit");
    EXPECT_EQ(postsOf("game.ui.showmessage"), 1);
    EXPECT_FALSE(locked());
    EXPECT_TRUE(VxCraftSubmitter::bagFull(nullptr, 99, 1)) << "a missing list counts as full";
    EXPECT_TRUE(craftsSoFar().empty());
}

} // namespace
