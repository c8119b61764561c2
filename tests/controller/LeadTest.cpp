// The newbie guide in the controller: steps kept from the server, anchors from the screens,
// the walk from step to step through the user defaults (in a temporary folder, read back
// from the file), story pages, skips, effects, and the end of a guide.

#include "ControllerFixture.h"

#include "app/core/VxGameServices.h"
#include "app/core/VxNotificationCenter.h"

using namespace ctltest;

namespace {

LeadStruct row(int lead, int section, const std::string& ui, const std::string& con, const std::string& button = "",
               const std::string& effect = "")
{
    LeadStruct r;
    r.leadId = lead;
    r.section = section;
    r.uiName = ui;
    r.conName = con;
    const std::string step = std::to_string(lead) + "." + std::to_string(section);
    r.titleName = "title " + step;
    r.showLabel = "text " + step;
    r.showBtnLabel = button;
    r.effect = effect;
    r.imageLeft = "left.png";
    r.imageRight = "";
    r.timeout = 13;
    return r;
}

std::string joined(const std::vector<std::string>& parts)
{
    std::string out;
    for (const std::string& part : parts)
        out += (out.empty() ? "" : "|") + part;
    return out;
}

// What the guide's screens are told, one line per post.
struct GuidePosts {
    std::vector<std::string> lines;
    GuidePosts()
    {
        addObserver("game.ui.lead.pos.size",
                    [this](void* p) {
                        std::string line = "pos";
                        for (int v : *static_cast<std::vector<int>*>(p))
                            line += " " + std::to_string(v);
                        lines.push_back(line);
                    },
                    this);
        for (const char* name : {"game.ui.lead.label", "game.ui.lead.store", "game.ui.showeffects"}) {
            const std::string shortName = std::string(name).substr(std::string(name).rfind('.') + 1);
            addObserver(name,
                        [this, shortName](void* p) {
                            lines.push_back(shortName + " " + joined(*static_cast<std::vector<std::string>*>(p)));
                        },
                        this);
        }
        addObserver("game.ui.lead.skip", [this](void*) { lines.push_back("skip"); }, this);
        addObserver("game.ui.hide", [this](void* p) { lines.push_back(std::string("hide ") + static_cast<char*>(p)); },
                    this);
    }
    ~GuidePosts() { removeObserver(this); }
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
};

using Lines = std::vector<std::string>;

class LeadTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        // A sound to pause and resume.
        dir.write("res/sound/ui_button.mp3", "ID3");
        e2d::FileUtils::getInstance()->setDefaultResourceRootPath(dir.path() + "/res/");
        startGame();
    }
    void store(const std::string& lead, const std::string& section)
    {
        e2d::UserDefault::getInstance()->setStringForKey("newbie_lead", lead);
        e2d::UserDefault::getInstance()->setStringForKey("section_lead", section);
    }
    // The stored step as the file holds it: the store is written out and opened again.
    std::pair<std::string, std::string> storedOnDisk()
    {
        e2d::UserDefault::destroyInstance();
        e2d::UserDefault* ud = e2d::UserDefault::getInstance();
        return {ud->getStringForKey("newbie_lead"), ud->getStringForKey("section_lead")};
    }
    GuidePosts posts;
};

TEST_F(LeadTest, AnUnsetSectionStartsTheStoredGuideAtItsFirstStepAfterTheDelay)
{
    game->setLeadList({row(3, 1, "bag", "btn_ok", "", "fx_star"), row(3, 2, "bag", "btn_use", "Use")});
    game->saveUIPoint("bagbtn_ok", v2f(100.7f, 200.2f), v2f(40, 30));
    store("3", "-1");
    game->NextLead();
    director->advance(0.7f);
    EXPECT_TRUE(posts.take().empty());
    director->advance(0.15f);
    // "btn_ok" holds "_" and so is split, but is no story: an ordinary step.
    EXPECT_EQ(posts.take(), (Lines{"pos 100 200 40 30", "label title 3.1|text 3.1||left.png|", "showeffects fx_star|889|375"}));
    EXPECT_EQ(game->getShownLead(), 3);
    EXPECT_EQ(game->getShownSection(), 1);
    EXPECT_EQ(storedOnDisk(), std::make_pair(std::string("3"), std::string("2")));

    // The next step's button label widens its highlight; the guide then has no step left.
    game->saveUIPoint("bagbtn_use", v2f(300, 400), v2f(40, 30));
    game->NextLead();
    director->advance(0.85f);
    EXPECT_EQ(posts.take(), (Lines{"pos 300 400 80 70", "label title 3.2|text 3.2|Use|left.png|"}));
    EXPECT_EQ(storedOnDisk(), std::make_pair(std::string("-1"), std::string("-1")));
}

TEST_F(LeadTest, TheStepAfterIsTheSameGuidesNextStepElseTheNextGuidesSameStepElseNone)
{
    struct Case {
        std::vector<LeadStruct> rows;
        std::string lead, section;
    };
    const Case cases[] = {
        {{row(3, 2, "bag", "a"), row(4, 2, "bag", "b"), row(3, 3, "bag", "c")}, "3", "3"},
        {{row(3, 2, "bag", "a"), row(4, 2, "bag", "b"), row(4, 1, "bag", "d")}, "4", "2"},
        {{row(3, 2, "bag", "a"), row(4, 1, "bag", "d"), row(5, 3, "bag", "e")}, "-1", "-1"},
    };
    for (const Case& c : cases) {
        game->setLeadList(c.rows);
        game->changeLead(3, 2);
        EXPECT_EQ(storedOnDisk(), std::make_pair(c.lead, c.section)) << c.lead << "," << c.section;
    }
}

TEST_F(LeadTest, AStoryPageIsPostedOnceAndPausesTheSounds)
{
    VxGameServices::get().playSound("ui_button", true, 1.0f);
    game->setLeadList({row(5, 1, "main", "STORY_1"), row(5, 1, "main", "btn_go"), row(5, 2, "main", "STORY_2"),
                       row(5, 3, "main", "STORY_")});
    for (const char* name : {"mainSTORY_1", "mainbtn_go", "mainSTORY_2", "mainSTORY_"})
        game->saveUIPoint(name, v2f(0, 0), v2f(0, 0));

    audio->clearCalls();
    game->postUIPos(5, 1);
    EXPECT_EQ(posts.take(), (Lines{"store title 5.1|text 5.1||13", "pos 0 0 0 0", "label title 5.1|text 5.1||left.png|"}));
    ASSERT_EQ(audio->calls().size(), 2u);
    EXPECT_EQ(audio->calls()[0].op, "pause");
    EXPECT_EQ(audio->calls()[1].op, "resume");

    // The same story again (a screen reporting its anchors anew) posts nothing at all, not
    // even for the step's later rows.
    VxGameServices::get().refreshLeadPos();
    EXPECT_TRUE(posts.take().empty());
    game->postUIPos(5, 2);
    EXPECT_EQ(posts.take(), Lines{"store title 5.2|text 5.2||13"});
    // A story name without its number reads as story 0.
    game->postUIPos(5, 3);
    EXPECT_EQ(posts.take(), Lines{"store title 5.3|text 5.3||13"});
}

TEST_F(LeadTest, AStepWithoutAReportedWidgetAndTheSkippableGuideOfferTheSkip)
{
    game->setLeadList({row(7, 1, "bag", "btn_x"), row(10000, 1, "bag", "btn_y"), row(10000, 2, "bag", "btn_z")});
    game->saveUIPoint("bagbtn_y", v2f(10, 20), v2f(30, 40));
    game->postUIPos(7, 1);
    EXPECT_EQ(posts.take(), Lines{"skip"});
    EXPECT_EQ(game->getShownLead(), 7);
    game->postUIPos(10000, 1);
    EXPECT_EQ(posts.take(), (Lines{"pos 10 20 30 40", "label title 10000.1|text 10000.1||left.png|", "skip"}));
    game->postUIPos(10000, 2);
    EXPECT_EQ(posts.take(), (Lines{"skip", "skip"}));
}

TEST_F(LeadTest, RefreshRepostsTheShownStepOnlyWhileTheGuideRuns)
{
    game->setLeadList({});
    EXPECT_FALSE(game->isLeadRunning());
    game->setLeadList({row(2, 1, "bag", "btn_ok")});
    EXPECT_TRUE(game->isLeadRunning());
    EXPECT_TRUE(game->isLeadRefreshPending());
    VxGameServices& services = VxGameServices::get();
    services.saveUIPoint("bagbtn_ok", v2f(1, 2), v2f(3, 4));
    services.refreshLeadPos(); // no step shown yet
    EXPECT_TRUE(posts.take().empty());

    game->postUIPos(2, 1);
    posts.take();
    services.saveUIPoint("bagbtn_ok", v2f(5, 6), v2f(3, 4)); // the widget moved
    services.refreshLeadPos();
    EXPECT_EQ(posts.take(), (Lines{"pos 5 6 3 4", "label title 2.1|text 2.1||left.png|"}));
    game->setLeadRunning(false);
    services.refreshLeadPos();
    EXPECT_TRUE(posts.take().empty());
}

TEST_F(LeadTest, AFinishedGuideIsReportedEmptiedAndItsTipBoxHidden)
{
    joinWorld(7);
    game->setLeadList({row(4, 1, "bag", "btn_a"), row(5, 1, "bag", "btn_b")});
    game->saveUIPoint("bagbtn_a", v2f(1, 1), v2f(1, 1));
    store("-1", "-1");
    game->NextLead();
    EXPECT_TRUE(has("client.sendLeadFinish 4"));
    EXPECT_FALSE(game->isLeadRunning());
    EXPECT_TRUE(game->getLeadCsvList().empty());
    EXPECT_TRUE(game->getUIPoints().empty());
    director->advance(0.85f);
    EXPECT_EQ(posts.take(), Lines{"hide lead_tipbox"});

    // Once over, a further advance reports nothing more.
    log.clear();
    game->NextLead();
    EXPECT_FALSE(has("client.sendLeadFinish 4"));
    // A pending update goes with the controller.
    game.reset();
    director->advance(1.0f);
    EXPECT_EQ(posts.take(), Lines{});
}

TEST_F(LeadTest, ClosingEndsTheGuideAndALaterGuideShowsItsStoryAgain)
{
    game->setLeadList({row(1, 1, "main", "STORY_1")});
    game->saveUIPoint("mainSTORY_1", v2f(0, 0), v2f(0, 0));
    game->postUIPos(1, 1);
    posts.take();
    game->closeLead();
    EXPECT_EQ(posts.take(), Lines{"hide lead_tipbox"});
    EXPECT_FALSE(game->isLeadRunning());
    EXPECT_TRUE(game->getLeadCsvList().empty());
    EXPECT_TRUE(game->getUIPoints().empty());
    EXPECT_EQ(storedOnDisk(), std::make_pair(std::string("-1"), std::string("-1")));

    // The player comes back to the same guide: its first story page shows again.
    game->setLeadList({row(1, 1, "main", "STORY_1")});
    game->saveUIPoint("mainSTORY_1", v2f(0, 0), v2f(0, 0));
    game->postUIPos(1, 1);
    EXPECT_EQ(posts.take(), Lines{"store title 1.1|text 1.1||13"});
}

} // namespace
