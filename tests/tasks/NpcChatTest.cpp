// The NPC dialog on its layout from the pack, fed through the world client's receive path: the
// talks one after another, the answers from right to left reported to the scripted server as
// (dialog index, answer index), the background closing only a talk without answers, the
// portrait and the face overlay by what the sprite-frame cache holds, and a new or empty
// dialog.
#include "GuideFixture.h"

#include "tasks/VxUINpc_Chat.h"

#include "net/clientPacketMgr.h"

#include "render/SpriteFrameCache.h"
#include "ui/Layout.h"

using namespace guidetest;

namespace {

// One talk for dialog(). The defaults let a test give just a message and its answers; faceX and
// faceY at 0,0 mean that no face position is sent.
struct TalkRow {
    std::string message;
    std::vector<std::string> answers;
    std::string icon = "npc_miner.png";
    std::string face = "";
    int faceX = 0, faceY = 0;
};

class NpcChat : public GuideFixture {
protected:
    // Turns the rows into one server message, in their order. The id, name and x offset of the NPC
    // are fixed, so the tests can check "Miner Bo" and 240 against them.
    static proto::PROTO_TOCLIENT_NPC_DIALOG dialog(const std::vector<TalkRow>& talks)
    {
        proto::PROTO_TOCLIENT_NPC_DIALOG msg;
        for (const TalkRow& t : talks) {
            proto::NPC_TALK* talk = msg.add_talklist();
            talk->set_npcid(7);
            talk->set_npcname("Miner Bo");
            talk->set_npcicon(t.icon);
            talk->set_msg(t.message);
            for (const std::string& answer : t.answers)
                talk->add_mytalk(answer);
            talk->set_npcface_icon(t.face);
            // The mutable accessor creates the position submessage, so it is called only when a
            // coordinate is non-zero; a plain row leaves the field unset.
            if (t.faceX || t.faceY) {
                talk->mutable_npcface_pos()->set_x(t.faceX);
                talk->mutable_npcface_pos()->set_y(t.faceY);
            }
            talk->set_npc_xoffset(240);
        }
        return msg;
    }
    // Three, two and then no answers: the last talk is the one that the background may close.
    static std::vector<TalkRow> threeTalks()
    {
        return {{"Dig with me?", {"Not now", "Tell me more", "Yes"}}, {"Ten stones, then.", {"Fine", "I will"}},
                {"Good luck.", {}}};
    }
    VxUINpc_Chat* chat() { return screen<VxUINpc_Chat>("npc_chat"); }
    e2d::Node* answer(int j) { return node("npc_chat", "btn_copy" + std::to_string(j)); }
    // Counts the buttons built for the current talk. A missing list also gives 0, so a zero says
    // nothing about the screen being loaded.
    size_t answersShown()
    {
        e2d::Node* list = node("npc_chat", "node_btnlist");
        return list ? list->getChildrenCount() : 0;
    }
    e2d::ui::ImageView* image(const std::string& name)
    {
        return dynamic_cast<e2d::ui::ImageView*>(node("npc_chat", name));
    }
    // A missing panel reads as disabled, the same as a panel that is switched off.
    bool backgroundEnabled()
    {
        auto* panel = dynamic_cast<e2d::ui::Widget*>(node("npc_chat", "panel_bgnext"));
        return panel && panel->isEnabled();
    }
    // Taps the answer button as a finger would; the screen shows the next talk.
    void choose(int j)
    {
        e2d::Node* button = answer(j);
        // A fatal assertion leaves this helper and not the calling test, which goes on with its
        // next line.
        ASSERT_NE(nullptr, button) << j;
        tapNode(button);
    }
    // The reports in sending order as (dialog index, answer index). The dialog index counts talks
    // from 1 and the answer index counts from 0, so the first answer of the first talk is {1, 0}.
    std::vector<std::pair<int, int>> answers()
    {
        std::vector<std::pair<int, int>> out;
        for (const auto& m : sent<proto::PROTO_TOSERVER_NPC_DIALOG>())
            out.emplace_back(m.dialogidx(), m.mytalkidx());
        return out;
    }
};

} // namespace

TEST_F(NpcChat, AnswersRunFromRightToLeftAndTheBackgroundWaitsForATalkWithoutAnswers)
{
    deliver(dialog(threeTalks()));
    ASSERT_TRUE(shown("npc_chat"));
    EXPECT_EQ("Miner Bo", text("npc_chat", "text_name"));
    EXPECT_EQ("Dig with me?", text("npc_chat", "text_msg"));
    const float w = node("npc_chat", "btn_temp")->getContentSize().width;
    ASSERT_GT(w, 0.f);
    ASSERT_EQ(3u, answersShown());
    const char* labels[] = {"Not now", "Tell me more", "Yes"};
    for (int j = 0; j < 3; ++j) {
        ASSERT_NE(nullptr, answer(j));
        // Answer 0 stands at x 0 and each later one a template width further left: answer 2 is at
        // -2w.
        EXPECT_EQ(e2d::Vec2(-j * w, 0), answer(j)->getPosition()) << j;
        auto* label = answer(j)->findChildByName<e2d::ui::Text>("text_btnval");
        ASSERT_NE(nullptr, label);
        EXPECT_EQ(labels[j], label->getString());
    }
    EXPECT_FALSE(backgroundEnabled());
    EXPECT_EQ(240.f, node("npc_chat", "image_npc")->getPositionX());
    // Three talks came and the first is on screen, which leaves two waiting.
    EXPECT_EQ(2u, chat()->queued());

    // The current talk has answers, so pressing the background must not count as choosing one.
    press("npc_chat", "bgnext");
    EXPECT_TRUE(answers().empty());
}

TEST_F(NpcChat, AnAnswerReportsItsTalkAndIndexAndTheNextTalkFollows)
{
    watch("game.ui.lead.callback", false);
    deliver(dialog(threeTalks()));
    run(0.2f);
    choose(0);
    EXPECT_EQ("Ten stones, then.", text("npc_chat", "text_msg"));
    EXPECT_EQ(2u, answersShown());
    choose(1);
    EXPECT_EQ("Good luck.", text("npc_chat", "text_msg"));
    EXPECT_EQ(0u, answersShown());
    EXPECT_TRUE(backgroundEnabled()) << "a talk without answers closes on the background";
    // Answer 0 of the first talk, then answer 1 of the second. The third talk has no answers and
    // adds no report.
    const std::vector<std::pair<int, int>> expected{{1, 0}, {2, 1}};
    EXPECT_EQ(expected, answers());
    // A lower bound: two answers were given, and further posts do no harm here.
    EXPECT_GE(postsOf("game.ui.lead.callback"), 2);

    tapNode(node("npc_chat", "panel_bgnext"));
    run(0.5f);
    EXPECT_FALSE(shown("npc_chat"));
}

TEST_F(NpcChat, PortraitsAndFacesAreShownOnlyForLoadedSpriteFrames)
{
    auto* frames = e2d::SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames->hasSpriteFrame("npc_miner.png")) << "the screen loads the portraits' sheet";
    const struct {
        const char* icon;
        const char* face;
        const char* portrait;
        bool faceShown;
    } cases[] = {
        {"npc_miner.png", "npc_blush.png", "npc_miner.png", true},
        {"", "", VxUINpc_Chat::kDefaultPortrait, false},
        {"no_such_frame.png", "", VxUINpc_Chat::kDefaultPortrait, false},
        // Files are not frames: the default portrait, and no face.
        {"konggirl.png", "story_island.png", VxUINpc_Chat::kDefaultPortrait, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icon);
        // The screen stays up between the cases, so each dialog must also replace the portrait and
        // face left by the one before it.
        TalkRow talk{"Hello.", {}, c.icon, c.face, 30, 40};
        deliver(dialog({talk}));
        ASSERT_TRUE(shown("npc_chat"));
        e2d::ui::ImageView* portrait = image("image_npc");
        ASSERT_NE(nullptr, portrait);
        EXPECT_EQ(c.portrait, portrait->getTextureFile());
        EXPECT_TRUE(portrait->hasPicture());
        // The widget takes the size of its picture, so portraits of different sizes are not
        // stretched.
        EXPECT_EQ(portrait->getVirtualRendererSize(), portrait->getContentSize());
        e2d::ui::ImageView* face = image("image_brow");
        ASSERT_NE(nullptr, face);
        EXPECT_EQ(c.faceShown, face->isVisible());
        if (c.faceShown) {
            EXPECT_EQ(e2d::Vec2(30, 40), face->getPosition());
            EXPECT_EQ(c.face, face->getTextureFile());
        }
    }
}

TEST_F(NpcChat, ANewDialogReplacesTheQueueAndAnEmptyOneClosesTheScreen)
{
    // A dialog that arrives while the screen is hidden is only queued.
    clientPacketMgr::getInstance()->keep(dialog(threeTalks()));
    // Loads the screen without showing it, which is the state this part needs.
    post("game.ui.load", "npc_chat");
    ASSERT_NE(nullptr, chat());
    // The notification carries no data: the screen has to take the dialog from the packet manager,
    // where keep() has put it.
    postNotification("TOCLIENT_NPC_DIALOG", nullptr);
    // All three talks are still waiting, against two once a shown screen has taken the first.
    EXPECT_EQ(3u, chat()->queued());
    EXPECT_EQ("", text("npc_chat", "text_msg"));

    deliver(dialog(threeTalks()));
    run(0.2f);
    // Moves on to the second talk and leaves "Good luck." in the queue, so the next dialog has
    // something to replace.
    choose(2);
    deliver(dialog({{"Back again?", {"Yes"}}}));
    EXPECT_EQ("Back again?", text("npc_chat", "text_msg"));
    EXPECT_EQ(0u, chat()->queued()) << "what was left of the last dialog is gone";
    choose(0);
    // The dialog index starts again with a new dialog: {1, 2} is "Yes" in the first one and {1, 0}
    // is "Yes" in its replacement.
    const std::vector<std::pair<int, int>> expected{{1, 2}, {1, 0}};
    EXPECT_EQ(expected, answers());
    EXPECT_EQ("Back again?", text("npc_chat", "text_msg")) << "the last talk stays until the server speaks";

    // A message without talks is the server's way to end the conversation.
    deliver(proto::PROTO_TOCLIENT_NPC_DIALOG());
    run(0.5f);
    EXPECT_FALSE(shown("npc_chat"));
}
