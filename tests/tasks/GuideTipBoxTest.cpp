// The newbie guide's tip box on its layout from the pack: a new guide's first step written to
// the user defaults, the hole over a target growing 100 points and shrinking back in ten
// ticks, the bubble and the portraits, steps without a target and steps acknowledged on the
// bubble, advancing on pressed buttons only while the guide runs, story pages (cut from the
// source, laid out, scrolled or faded for their time), and the skip button with the skip of
// the whole guide 10000 reported to the scripted server.
#include "GuideFixture.h"

#include "tasks/VxGuideNotes.h"
#include "tasks/VxLeadStory.h"
#include "tasks/VxUILeadBtn.h"

#include "services/UserDefault.h"

using namespace guidetest;

namespace {

// Loads the tip box over the scripted guide and drives it by the notifications it listens to. The
// helpers post a target, a label or a story, and the tests read the resulting nodes and the
// counters in GuideServices.
class TipBox : public GuideFixture {
protected:
    void SetUp() override
    {
        GuideFixture::SetUp();
        // A fatal failure in the base set-up returns from that function alone, so it has to be
        // checked here before its results are used.
        if (HasFatalFailure())
            return;
        post("game.ui.load", "lead_tipbox");
        ASSERT_NE(nullptr, box());
        guide.guideRunning = true;
        // Lead 5 stands for an ordinary guide; tests of the skippable guide replace this row.
        guide.rows = {row(5, 1, "main", "btn_task")};
    }
    static LeadStruct row(int lead, int phase, const std::string& ui, const std::string& widget)
    {
        LeadStruct r;
        r.leadId = lead;
        r.section = phase;
        r.uiName = ui;
        r.conName = widget;
        return r;
    }
    VxUILeadBtn* box() { return screen<VxUILeadBtn>("lead_tipbox"); }
    e2d::Node* at(const std::string& name) { return node("lead_tipbox", name); }
    e2d::Size sizeOf(const std::string& name) { return at(name)->getContentSize(); }
    e2d::Vec2 posOf(const std::string& name) { return at(name)->getPosition(); }

    // x and y are the centre of the target and w and h its full size, in the order the
    // notification's list needs.
    void target(int x, int y, int w, int h) { postNotification(notes::uiLeadPosSize, std::vector<int>{x, y, w, h}); }
    void label(std::vector<std::string> list) { postNotification(notes::uiLeadLabel, list); }
    // The source travels in the second place of the list and the timeout, in milliseconds as text,
    // in the fourth.
    void story(const std::string& source, int timeout = 0)
    {
        postNotification(notes::uiLeadStore, std::vector<std::string>{"NULL", source, "NULL", std::to_string(timeout)});
    }
    // The story panels on screen.
    std::vector<e2d::Node*> panels()
    {
        // Story panels are siblings of the template panel_store and are told apart by name, so the
        // template itself is not counted.
        std::vector<e2d::Node*> out;
        e2d::Node* templ = at("panel_store");
        for (const e2d::NodePtr& child : templ->getParent()->getChildren())
            if (child->getName() == VxUILeadBtn::kStoryPanel)
                out.push_back(child.get());
        return out;
    }
    std::vector<e2d::Node*> childrenNamed(e2d::Node* panel, const std::string& name)
    {
        std::vector<e2d::Node*> out;
        for (const e2d::NodePtr& child : panel->getChildren())
            if (child->getName() == name)
                out.push_back(child.get());
        return out;
    }
    std::string stored(const char* key) { return e2d::UserDefault::getInstance()->getStringForKey(key); }
};

} // namespace

TEST_F(TipBox, ANewGuideStoresItsFirstStepAndAsksForIt)
{
    // The cases run in turn on the same user defaults. A first row of section 3 is stored as
    // section 1, while -1 is kept; a lead of -1 is stored too, with its section 4, but does not
    // ask for a step.
    const struct {
        int lead, phase;
        const char *storedLead, *storedSection;
        int nextLeads;
    } cases[] = {{5, 1, "5", "1", 1}, {5, 3, "5", "1", 1}, {7, -1, "7", "-1", 1}, {-1, 4, "-1", "4", 0}};
    for (const auto& c : cases) {
        // The second row has the next section, so a box that read any row but the first would
        // store other values in the last two cases.
        guide.rows = {row(c.lead, c.phase, "main", "btn_task"), row(c.lead, c.phase + 1, "main", "btn_bag")};
        guide.nextLeads = 0;
        watch("game.ui.lead.base.refresh", false);
        postNotification(notes::toClientLeadList);
        EXPECT_EQ(c.storedLead, stored("newbie_lead")) << c.lead << "." << c.phase;
        EXPECT_EQ(c.storedSection, stored("section_lead")) << c.lead << "." << c.phase;
        EXPECT_EQ(c.nextLeads, guide.nextLeads) << c.lead << "." << c.phase;
        EXPECT_TRUE(shown("lead_tipbox"));
        EXPECT_FALSE(visible("lead_tipbox", "desc_bg"));
    }
    // One refresh for each of the four cases, even the one that asks for no step.
    EXPECT_EQ(4, postsOf("game.ui.lead.base.refresh"));

    guide.rows.clear();
    postNotification(notes::toClientLeadList);
    run(0.5f);
    EXPECT_FALSE(shown("lead_tipbox")) << "an empty guide hides the tip box";
}

TEST_F(TipBox, TheHoleStartsAHundredLargerAndShrinksTenATickBackToTheTarget)
{
    // Under a screen the step's target opened, the tip box comes back on top.
    e2d::Node* root = box()->getUINode();
    // Puts the box below its siblings, so the check that follows fails unless the target raises it
    // again.
    root->setLocalZOrder(-5);
    target(300, 200, 80, 60);
    ASSERT_TRUE(shown("lead_tipbox"));
    for (const e2d::NodePtr& sibling : root->getParent()->getChildren()) {
        if (sibling.get() != root) {
            EXPECT_GT(root->getLocalZOrder(), sibling->getLocalZOrder()) << sibling->getName();
        }
    }
    EXPECT_TRUE(box()->highlighted());
    EXPECT_TRUE(visible("lead_tipbox", "image_toucharea"));
    EXPECT_TRUE(visible("lead_tipbox", "panel_select"));
    EXPECT_FALSE(visible("lead_tipbox", "panel_select_0"));
    EXPECT_TRUE(box()->getUIAction()->isPlaying()) << "playtouch loops";
    // 80 by 60 plus 100 points each way.
    EXPECT_EQ(e2d::Size(180, 160), sizeOf("image_toucharea"));
    // Each tick takes 10 points off both sides: 170 by 150 after the first, 80 by 60 after the
    // tenth.
    for (int tick = 1; tick <= 10; ++tick) {
        director->advance(VxUILeadBtn::kShrinkInterval);
        EXPECT_EQ(e2d::Size(180.f - 10 * tick, 160.f - 10 * tick), sizeOf("image_toucharea")) << "tick " << tick;
    }
    run(0.2f);
    EXPECT_EQ(e2d::Size(80, 60), sizeOf("image_toucharea")) << "the shrinking stops at the target's size";

    // The mask frames the hole.
    EXPECT_EQ(e2d::Vec2(300, 200), posOf("panel_node"));
    // The mask panels sit relative to the hole's centre, at half its size: 60 / 2 = 30 down and
    // up, 80 / 2 = 40 left and right.
    EXPECT_EQ(e2d::Vec2(0, -30), posOf("panel_down"));
    EXPECT_EQ(e2d::Vec2(0, 30), posOf("panel_up"));
    EXPECT_EQ(80.f, sizeOf("panel_down").width);
    EXPECT_EQ(80.f, sizeOf("panel_up").width);
    EXPECT_EQ(sizeOf("panel_down").height, sizeOf("panel_up").height);
    EXPECT_EQ(e2d::Vec2(-40, 0), posOf("Panel_left"));
    EXPECT_EQ(e2d::Vec2(40, 0), posOf("panel_right"));

    // A new target stops the shrinking of the last; a list of another length changes nothing.
    target(500, 400, 40, 40);
    // One tick passes, so the second target is still shrinking when the third arrives. The final
    // size must be the third's own, 20 by 20.
    director->advance(VxUILeadBtn::kShrinkInterval);
    target(10, 10, 20, 20);
    run(0.3f);
    EXPECT_EQ(e2d::Size(20, 20), sizeOf("image_toucharea"));
    // Three numbers instead of four: the list is ignored and the hole stays at (10, 10).
    postNotification(notes::uiLeadPosSize, std::vector<int>{1, 2, 3});
    EXPECT_EQ(e2d::Vec2(10, 10), posOf("panel_node"));
}

TEST_F(TipBox, AStepWithoutATargetShowsNoHoleAndTheBubbleTapAdvances)
{
    // A size of 0 by 0 means no target, so the hole does not get the 100 extra points either.
    target(0, 375, 0, 0);
    // The list holds the title, the text, the button label, the left portrait and the right one;
    // "NULL" stands for no portrait. The bubble takes its place from the side that has one.
    label({"Rewards", "Finished tasks pay coins.", "", "guide_girl.png", "NULL"});
    EXPECT_FALSE(box()->highlighted());
    EXPECT_EQ(e2d::Size(0, 0), sizeOf("image_toucharea"));
    EXPECT_FALSE(visible("lead_tipbox", "panel_select"));
    EXPECT_TRUE(visible("lead_tipbox", "panel_select_0"));
    EXPECT_TRUE(visible("lead_tipbox", "desc_bg"));
    EXPECT_EQ("Rewards", text("lead_tipbox", "text"));
    EXPECT_EQ("Finished tasks pay coins.", text("lead_tipbox", "desc_text"));
    EXPECT_TRUE(visible("lead_tipbox", "girl_left"));
    EXPECT_FALSE(visible("lead_tipbox", "girl_right"));
    EXPECT_EQ(posOf("nodeleft"), posOf("desc_bg"));

    tapNode(at("desc_bg"));
    EXPECT_EQ(1, guide.nextLeads);
    EXPECT_FALSE(box()->bubbleShown());
    EXPECT_FALSE(visible("lead_tipbox", "desc_bg")) << "the display is cleared for the next step";
}

TEST_F(TipBox, AButtonLabelCoversTheTargetAndTheBubbleTapAdvancesInstead)
{
    target(300, 200, 120, 80);
    // The target has a real size, but the button label "OK" makes this a step to acknowledge: the
    // highlight goes off and the hole takes touches itself.
    label({"Your bag", "Everything you carry.", "OK", "NULL", "guide_girl.png"});
    EXPECT_FALSE(box()->highlighted());
    auto* hole = dynamic_cast<e2d::ui::Widget*>(at("image_toucharea"));
    ASSERT_NE(nullptr, hole);
    EXPECT_TRUE(hole->isTouchEnabled()) << "the widget below the hole cannot be pressed";
    EXPECT_FALSE(visible("lead_tipbox", "panel_select"));
    EXPECT_TRUE(visible("lead_tipbox", "panel_select_0"));
    EXPECT_EQ("OK", text("lead_tipbox", "text_btnlabel"));
    EXPECT_TRUE(visible("lead_tipbox", "girl_right"));
    EXPECT_FALSE(visible("lead_tipbox", "girl_left"));
    EXPECT_EQ(posOf("noderight"), posOf("desc_bg"));

    run(0.3f);
    // A tap in the middle of the hole must be swallowed there; the bubble is what advances this
    // step.
    tap(centre(hole));
    EXPECT_EQ(0, guide.nextLeads) << "the covered target is not pressed";
    tapNode(at("desc_bg"));
    EXPECT_EQ(1, guide.nextLeads);
}

TEST_F(TipBox, PressedButtonsAdvanceOnlyWhileTheGuideRunsAndTheHighlightedBubbleDoesNothing)
{
    target(300, 200, 80, 60);
    // An empty button label keeps the target highlighted. The list may also end before the
    // portraits.
    label({"Tasks", "Tap the task button.", ""});
    tapNode(at("desc_bg"));
    EXPECT_EQ(0, guide.nextLeads) << "with a highlighted target only the target advances";

    // With the guide stopped, both callbacks must leave the counter and the bubble as they are.
    guide.guideRunning = false;
    postNotification(notes::uiLeadCallback);
    postNotification(notes::uiLeadCellCallback);
    EXPECT_EQ(0, guide.nextLeads);
    EXPECT_TRUE(visible("lead_tipbox", "desc_bg"));

    guide.guideRunning = true;
    postNotification(notes::uiLeadCallback);
    EXPECT_EQ(1, guide.nextLeads);
    EXPECT_FALSE(box()->highlighted());
    EXPECT_FALSE(visible("lead_tipbox", "desc_bg"));
    // The cell callback advances as well, even though the first one has already cleared the
    // display.
    postNotification(notes::uiLeadCellCallback);
    EXPECT_EQ(2, guide.nextLeads);
}

TEST(StorySource, SourcesAreCutIntoTextAndPicturePagesAndAPlayKind)
{
    using Pages = std::vector<std::pair<std::string, std::string>>;
    // A leading number between bars gives the play kind, which is 1 without it. The rest is cut at
    // each #, alternating text and picture: "first#second#third#" gives text, picture, text.
    // Blanks around the parts are trimmed and empty parts make no page, so "#island.png#" is a
    // single picture.
    const struct {
        const char* source;
        int kind;
        Pages pages;
    } cases[] = {
        {"A plain line.", 1, {{"A plain line.", ""}}},
        {"|2|Hello#island.png#World", 2, {{"Hello", ""}, {"", "island.png"}, {"World", ""}}},
        {" | 2 |  Hello  # island.png # World ", 2, {{"Hello", ""}, {"", "island.png"}, {"World", ""}}},
        {"|2|", 2, {}},
        {"#island.png#", 1, {{"", "island.png"}}},
        {"a|b", 1, {}},
        {"a|", 1, {{"a|", ""}}},
        {"first#second#third#", 1, {{"first", ""}, {"", "second"}, {"third", ""}}},
        {"|3|one#", 3, {{"one", ""}}},
        {"one#two#three", 1, {{"one", ""}, {"", "two"}, {"three", ""}}},
    };
    for (const auto& c : cases) {
        const leadstory::Story story = leadstory::parse(c.source);
        Pages pages;
        // Pages become plain pairs of text and image, so that whole lists can be compared at once.
        for (const auto& page : story.pages)
            pages.emplace_back(page.text, page.image);
        EXPECT_EQ(c.kind, story.kind) << c.source;
        EXPECT_EQ(c.pages, pages) << c.source;
    }
}

TEST_F(TipBox, AFadingStoryOfTextPictureAndTextMakesThreePagesWithTheFirstOnTop)
{
    story("|2|Long ago the islands were one land.#story_island.png#Build it back.", 6500);
    EXPECT_TRUE(box()->storyMode());
    EXPECT_EQ(leadstory::kFadeKind, box()->playKind());
    ASSERT_EQ(3u, box()->pages().size());
    // The timeout is copied to every page as given, in milliseconds.
    for (const auto& page : box()->pages())
        EXPECT_EQ(6500, page.number);
    const std::vector<e2d::Node*> shownPanels = panels();
    // All three pages share a single panel; they are not panels of their own.
    ASSERT_EQ(1u, shownPanels.size());
    e2d::Node* panel = shownPanels.front();
    const auto lines = childrenNamed(panel, "store_label_copy");
    const auto pictures = childrenNamed(panel, "image_story_copy");
    ASSERT_EQ(2u, lines.size());
    ASSERT_EQ(1u, pictures.size());
    // Laid out from the last page up: the last text at the bottom, the picture, the first on top.
    auto* first = dynamic_cast<e2d::ui::Text*>(lines[1]);
    // Copies are added from the last page to the first, so index 0 is the closing text and index 1
    // the opening one.
    auto* last = dynamic_cast<e2d::ui::Text*>(lines[0]);
    ASSERT_TRUE(first && last);
    EXPECT_EQ("Long ago the islands were one land.", first->getString());
    EXPECT_EQ(0.f, last->getPositionY());
    // Each piece starts where the one below it ends, and the top of the first text is the panel's
    // height, so there are no gaps and nothing sticks out.
    EXPECT_EQ(last->getContentSize().height, pictures[0]->getPositionY());
    EXPECT_EQ(pictures[0]->getPositionY() + pictures[0]->getContentSize().height, first->getPositionY());
    EXPECT_EQ(first->getPositionY() + first->getContentSize().height, panel->getContentSize().height);
    EXPECT_EQ(20.f, first->getPositionX());
    // A margin of 20 points on both sides leaves the panel's width less 40 for the text.
    EXPECT_LE(first->getContentSize().width, panel->getContentSize().width - 40.f);
}

TEST_F(TipBox, AFadingStoryLastsItsTimeoutInWholeSecondsOrThirteen)
{
    // Milliseconds are cut to whole seconds: 6500 gives 6. A result of 0, as from 999, falls back
    // to 13.
    EXPECT_EQ(13, VxUILeadBtn::fadeSeconds(0));
    EXPECT_EQ(6, VxUILeadBtn::fadeSeconds(6500));
    EXPECT_EQ(13, VxUILeadBtn::fadeSeconds(999));

    for (const int timeout : {0, 6500}) {
        SCOPED_TRACE(timeout);
        guide.nextLeads = 0;
        story("|2|Hello", timeout);
        // The length splits into 4, 5 and 4 thirteenths for fading in, staying and fading out. For
        // 13 s the checks below fall at about 4.1, 8.9, 12.8 and 13.1 s, just beside each change,
        // so altering one wait shifts all the later ones.
        const float length = static_cast<float>(VxUILeadBtn::fadeSeconds(timeout));
        const std::vector<e2d::Node*> shownPanels = panels();
        ASSERT_EQ(1u, shownPanels.size());
        e2d::Node* page = childrenNamed(shownPanels.front(), "store_label_copy").front();
        EXPECT_EQ(0, page->getOpacity());
        run(length * 4.f / 13.f + 0.1f);
        EXPECT_EQ(255, page->getOpacity()) << "faded in over 4/13 of the length";
        run(length * 5.f / 13.f - 0.2f);
        EXPECT_EQ(255, page->getOpacity()) << "stays 5/13";
        // Stops about 0.2 s before the end: the page is already fading, but the guide must not
        // have advanced yet.
        run(length * 4.f / 13.f - 0.1f);
        EXPECT_LT(page->getOpacity(), 255);
        EXPECT_EQ(0, guide.nextLeads);
        run(0.3f);
        EXPECT_EQ(1, guide.nextLeads) << "the story ends with its last fade";
        EXPECT_EQ(1u, panels().size());
        // Passes the 2 s the panel stays after the end. The next timeout in the loop also needs it
        // gone, as it expects exactly one panel.
        run(2.1f);
        EXPECT_TRUE(panels().empty()) << "the panel goes 2 s after the end";
    }
}

TEST_F(TipBox, AScrollingStoryRisesFromBelowTheWindowForTwentySeconds)
{
    // No leading kind in the source, so the story scrolls.
    story("First line.|Second line.#story_island.png#Third line.");
    EXPECT_EQ(leadstory::kScrollKind, box()->playKind());
    ASSERT_EQ(1u, panels().size());
    e2d::Node* panel = panels().front();
    const float height = panel->getContentSize().height;
    // With a height of 0 the start position below would hold for a panel that never left the
    // bottom edge.
    ASSERT_GT(height, 0.f);
    // Lowered by its own height, the panel has its top edge at the window's bottom and is out of
    // sight.
    EXPECT_FLOAT_EQ(-height, panel->getPositionY());
    run(10.f, 0.1f);
    EXPECT_GT(panel->getPositionY(), -height);
    EXPECT_EQ(0, guide.nextLeads);
    // Brings the time to 20.1 s, just past the end. The panel is read once more below, so it has
    // to outlive the story by that moment.
    run(10.1f, 0.1f);
    EXPECT_EQ(1, guide.nextLeads);
    EXPECT_FLOAT_EQ(750.f, panel->getPositionY()) << "it ends at the window's top";
}

TEST_F(TipBox, AStoryWithoutPagesAdvancesAtOnce)
{
    story("|2|");
    EXPECT_EQ(1, guide.nextLeads);
    EXPECT_TRUE(box()->pages().empty());
    // Unlike a kind with no pages, "NULL" is no story at all: the counter stays at 1.
    story("NULL");
    EXPECT_EQ(1, guide.nextLeads) << "an empty source shows nothing and waits";
}

TEST_F(TipBox, TheSkipButtonComesOnlyAfterAStoryAndAfterItsDelay)
{
    postNotification(notes::uiLeadSkip);
    // Longer than the 5 s delay, so the button stays away because no story was seen and not
    // because it is too early.
    run(6.f, 0.1f);
    EXPECT_FALSE(visible("lead_tipbox", "btn_tiaoguo")) << "no skip before any story";

    // Even a story without pages counts as one and allows the skip button.
    story("|2|", 0);
    postNotification(notes::uiLeadSkip);
    // 4.9 s and then 5.1 s: the two checks close in on a delay of 5 s.
    run(4.9f, 0.1f);
    EXPECT_FALSE(visible("lead_tipbox", "btn_tiaoguo"));
    run(0.2f, 0.1f);
    EXPECT_TRUE(visible("lead_tipbox", "btn_tiaoguo"));

    // A target before the delay is over cancels it, and hides the button outside guide 10000.
    target(300, 200, 80, 60);
    EXPECT_FALSE(visible("lead_tipbox", "btn_tiaoguo"));
    postNotification(notes::uiLeadSkip);
    run(2.f, 0.1f);
    target(300, 200, 80, 60);
    // 6 s have now passed since the request, so a delay that survived the second target would have
    // shown the button.
    run(4.f, 0.1f);
    EXPECT_FALSE(visible("lead_tipbox", "btn_tiaoguo"));

    // In guide 10000 half a second, and targets leave the button shown.
    guide.rows = {row(VxUILeadBtn::kSkippableLead, 1, "main", "STORY_10000_1")};
    postNotification(notes::uiLeadSkip);
    // 0.4 s and then 0.6 s close in on the half second. The shorter delay depends on the lead of
    // the guide's current rows, so they are replaced before the request.
    run(0.4f, 0.1f);
    EXPECT_FALSE(visible("lead_tipbox", "btn_tiaoguo"));
    run(0.2f, 0.1f);
    EXPECT_TRUE(visible("lead_tipbox", "btn_tiaoguo"));
    target(300, 200, 80, 60);
    EXPECT_TRUE(visible("lead_tipbox", "btn_tiaoguo"));
}

TEST_F(TipBox, SkippingGuide10000ReportsItFinishedAndEndsItOtherGuidesJustAdvance)
{
    // The rows still hold lead 5 from the set-up, so the skip advances one step and neither ends
    // the guide nor reports it.
    press("lead_tipbox", "skip");
    EXPECT_EQ(0, guide.closes);
    EXPECT_EQ(1, guide.nextLeads);
    // sent makes a round trip to the server first, so an empty result means nothing was reported,
    // not that it is still on its way.
    EXPECT_TRUE(sent<proto::PROTO_TOSERVER_LEAD_FINISH>().empty());

    guide.rows = {row(VxUILeadBtn::kSkippableLead, 1, "main", "STORY_10000_1")};
    press("lead_tipbox", "skip");
    EXPECT_EQ(1, guide.closes);
    // Skipping this guide both closes it and advances once more, which takes the counter from 1 to
    // 2.
    EXPECT_EQ(2, guide.nextLeads);
    const auto finished = sent<proto::PROTO_TOSERVER_LEAD_FINISH>();
    ASSERT_EQ(1u, finished.size());
    // The report carries the separate finish id, not the lead of the guide that was skipped.
    EXPECT_EQ(VxUILeadBtn::kSkippedFinish, finished[0].leadid());
}

