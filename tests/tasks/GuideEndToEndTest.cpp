// The guide and the NPC against the devserver in this process: "/guide" brings the guide
// 10000 (its story a fading one with a picture the pack holds), which the tip box starts and
// whose skip the server records as 99999; with the guide option a role gets it at its first
// join only; "/npc" brings the miner beside the spawn and his dialog, whose answers the server
// records, a tap on the miner brings it again and "/npc close" closes it.
#include "../hud/HudFixture.h"
#include "../hud/JoinedFixture.h"

#include "tasks/VxLeadStory.h"
#include "tasks/VxUILeadBtn.h"
#include "tasks/VxUINpc_Chat.h"

#include "ClientEnvironment.h"
#include "ClientMap.h"
#include "PointedThing.h"
#include "platform/FileUtils.h"
#include "services/UserDefault.h"
#include "ui/Text.h"

using namespace hudtest;

namespace {

// The guide's rows as the world client handed them to its host; the walk counted.
class JoinedGuideServices : public HudServices {
public:
    std::vector<LeadStruct> getLeadCsvList() const override { return rows ? *rows : std::vector<LeadStruct>(); }
    bool isGuideRunning() const override { return rows && !rows->empty() && !closed; }
    void nextLead() override { ++nextLeads; }
    void closeLead() override { closed = true; }
    const std::vector<LeadStruct>* rows = nullptr;
    int nextLeads = 0;
    bool closed = false;
};

class GuideEndToEnd : public JoinedFixture<HudFixture> {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        VxGameServices::install(&services);
        startManager();
        joinAs("newbie");
        if (HasFatalFailure())
            return;
        services.rows = &join->host().leadRows;
        ASSERT_TRUE(until([&] { return shown("main"); }));
    }
    void chat(const std::string& line) { join->client()->sendChatMessage(line, 4, ""); }
    std::string text(const std::string& screenName, const std::string& widget) const
    {
        auto* label = dynamic_cast<e2d::ui::Text*>(node(screenName, widget));
        return label ? label->getString() : "<none>";
    }
    void tapNode(e2d::Node* n)
    {
        ASSERT_NE(nullptr, n);
        const e2d::Size s = n->getContentSize();
        tap(n->convertToWorldSpace(e2d::Vec2(s.width / 2, s.height / 2)));
    }

    JoinedGuideServices services;
};

} // namespace

TEST_F(GuideEndToEnd, TheGuideCommandStartsGuide10000AndItsSkipIsRecorded)
{
    chat("/guide");
    ASSERT_TRUE(until([&] { return shown("lead_tipbox"); }));
    const std::vector<LeadStruct>& rows = join->host().leadRows;
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(VxUILeadBtn::kSkippableLead, rows.front().leadId);
    EXPECT_EQ("10000", e2d::UserDefault::getInstance()->getStringForKey("newbie_lead"));
    EXPECT_EQ("1", e2d::UserDefault::getInstance()->getStringForKey("section_lead"));
    EXPECT_EQ(1, services.nextLeads);

    // The first step is a fading story with a picture of the app; one step has no target.
    const leadstory::Story story = leadstory::parse(rows.front().showLabel);
    EXPECT_EQ(leadstory::kFadeKind, story.kind);
    bool picture = false;
    for (const auto& page : story.pages)
        picture = picture || (!page.image.empty() && !e2d::FileUtils::getInstance()->fullPathForFilename(page.image).empty());
    EXPECT_TRUE(picture);
    bool stepWithoutTarget = false, taskWindowStep = false;
    for (const LeadStruct& row : rows) {
        stepWithoutTarget = stepWithoutTarget || row.conName.rfind("NO_", 0) == 0;
        taskWindowStep = taskWindowStep || row.uiName == "task";
    }
    EXPECT_TRUE(stepWithoutTarget);
    EXPECT_TRUE(taskWindowStep);

    // The HUD reports where the step's button lies on the window, for the hole to frame it.
    ASSERT_TRUE(until([&] { return services.points.count("mainbtn_top") == 1; }));
    e2d::Node* button = node("main", "btn_top");
    ASSERT_NE(nullptr, button);
    const e2d::Size size = button->getContentSize();
    const e2d::Vec2 centre = button->convertToWorldSpace(e2d::Vec2(size.width / 2, size.height / 2));
    EXPECT_EQ(v2f(centre.x, centre.y), services.points.at("mainbtn_top").position);

    mgr()->fireUIBaseEvent("lead_tipbox", "skip", nullptr);
    EXPECT_TRUE(services.closed);
    ASSERT_TRUE(until([&] { return !dev.server->leadFinishes().empty(); }));
    EXPECT_EQ(std::vector<int>{VxUILeadBtn::kSkippedFinish}, dev.server->leadFinishes());
}

TEST_F(GuideEndToEnd, TheMinerTalksOnTheCommandAndOnATapAndTheAnswersAreRecorded)
{
    chat("/npc");
    ASSERT_TRUE(until([&] { return shown("npc_chat") && text("npc_chat", "text_name") == "Miner Bo"; }));
    ClientActiveObject* miner = nullptr;
    ASSERT_TRUE(until([&] { return (miner = join->client()->getEnv().getActiveObject(1010)) != nullptr; }))
        << "the miner stands beside the spawn";
    tapNode(node("npc_chat", "btn_copy2"));
    tapNode(node("npc_chat", "btn_copy0"));
    ASSERT_TRUE(until([&] { return dev.server->npcAnswers().size() == 2; }));
    const std::vector<std::pair<int, int>> expected{{1, 2}, {2, 0}};
    EXPECT_EQ(expected, dev.server->npcAnswers());
    EXPECT_EQ(0u, node("npc_chat", "node_btnlist")->getChildrenCount()) << "the last talk has no answers";

    tapNode(node("npc_chat", "panel_bgnext"));
    ASSERT_TRUE(until([&] { return !shown("npc_chat"); }));
    join->client()->interact(3, PointedThing::object(1010));
    ASSERT_TRUE(until([&] { return shown("npc_chat") && node("npc_chat", "node_btnlist")->getChildrenCount() == 3; }));
    chat("/npc close");
    EXPECT_TRUE(until([&] { return !shown("npc_chat"); }));
}

TEST(GuideOption, ARoleGetsTheGuideAtItsFirstJoinOnly)
{
    devserver::DevServerOptions options = vxtest::smallWorldOptions();
    options.guide = true;
    vxtest::InProcessDevServer dev(options);
    vxtest::TempDir user{"guide-join-"};
    // The world client's settings go to this test's folder, and are closed with it.
    e2d::UserDefault::destroyInstance();
    e2d::UserDefault::setDirectory(user.path());
    for (int join = 0; join < 2; ++join) {
        vxtest::ClientJoin client(user.mkdir("join" + std::to_string(join)));
        ASSERT_TRUE(client.connect("127.0.0.1", dev.server->port(), "newcomer", ""));
        ASSERT_TRUE(client.runUntilPlaying(1.f / 30.f, 20000));
        const auto frame = [&] { client.frame(1.f / 30.f); };
        if (join == 0) {
            EXPECT_TRUE(waitUntil([&] { return client.host().leadRows.size() == 4; }, std::chrono::milliseconds(10000), frame));
        } else {
            // The guide would come before the blocks round the player.
            ASSERT_TRUE(waitUntil([&] { return client.client()->getClientMap().blockCount() > 0; },
                                  std::chrono::milliseconds(10000), frame));
            EXPECT_TRUE(client.host().leadRows.empty()) << "a role has the guide at its first join only";
        }
        client.leave();
    }
    e2d::UserDefault::destroyInstance();
    e2d::UserDefault::setDirectory("");
}
