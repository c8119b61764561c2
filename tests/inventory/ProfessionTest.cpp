// The profession choice: opened by the world client for an offer with professions, one row per
// profession named by its id, the press highlight, the confirmation with the profession's name
// and the one request its confirmation sends.
#include "InventoryFixture.h"

#include "inventory/VxUIProfession.h"

#include "packet_toserver.pb.h"
#include "ui/Text.h"

using namespace invtest;

namespace {

// A test picks its client before it calls offer(): offlineWorld() where only the screens are
// looked at, connectedWorld() where a request has to reach the scripted server. deliver() goes
// through `world`, so offer() cannot come first.
class Profession : public InventoryFixture {
protected:
    void offer(const std::vector<std::pair<int, std::string>>& professions) {
        proto::PROTO_TOCLIENT_SELECT_PROFESS msg;
        for (const auto& p : professions) {
            auto* info = msg.add_allprofess();
            info->set_id(p.first);
            info->set_name(p.second);
            info->set_icon("ui/skin/skin_check_mark.png");
            // The description is built from the name, so "Ranger" gives "Ranger does things.",
            // which tells the rows' texts apart.
            info->set_desc(p.second + " does things.");
        }
        deliver(msg);
        run(0.2f); // the rows' loader
    }
    std::string question() {
        auto* label = dynamic_cast<e2d::ui::Text*>(node("show_message", "text_content"));
        return label ? label->getString() : "<none>";
    }
};

} // namespace

TEST_F(Profession, AnOfferOpensTheScreenWithARowPerProfessionAndAnEmptyOneDoesNot)
{
    offlineWorld();
    // The empty offer has to come first: once an offer with rows has opened the screen, its
    // absence could no longer be checked.
    offer({});
    EXPECT_FALSE(shown("profession"));
    offer({{3, "Miner"}, {5, "Ranger"}});
    ASSERT_TRUE(shown("profession"));
    // The ids are neither consecutive nor start at zero, so widgets named by row position would
    // not be found.
    for (int id : {3, 5}) {
        const std::string n = std::to_string(id);
        ASSERT_NE(nullptr, node("profession", "profess_item_panel_" + n)) << id;
        EXPECT_NE(nullptr, node("profession", "profess_bg_" + n));
        EXPECT_NE(nullptr, node("profession", "profess_icon_bg_" + n)->getChildren().front());
    }
    EXPECT_EQ("Ranger does things.",
              dynamic_cast<e2d::ui::Text*>(node("profession", "profess_desc_5"))->getString());
}

TEST_F(Profession, ReleasingOnARowAsksWithItsNameAndAConfirmationSendsItOnceAndCloses)
{
    ASSERT_TRUE(connectedWorld());
    offer({{3, "Miner"}, {5, "Ranger"}});
    ASSERT_TRUE(shown("profession"));
    // The second row is tapped, so a question that took the first profession's name would read
    // "Miner" and fail.
    tap(middleOf(node("profession", "profess_bg_5")));
    ASSERT_TRUE(shown("show_message"));
    EXPECT_EQ("Ranger", question());
    // Cancelling sends nothing and leaves the list open.
    press("show_message", "cancel");
    run(0.5f);
    EXPECT_TRUE(shown("profession"));
    tap(middleOf(node("profession", "profess_bg_3")));
    EXPECT_EQ("Miner", question());
    press("show_message", "process");
    run(0.5f);
    EXPECT_FALSE(shown("profession"));
    auto sent = server.waitForMessage<proto::PROTO_TOSERVER_SELECT_PROFESS>(
        proto::toServerCommand<proto::PROTO_TOSERVER_SELECT_PROFESS>());
    ASSERT_TRUE(sent);
    EXPECT_EQ(3, sent->profess());
    // Nothing else was sent for the cancelled question: a later request is the next frame.
    world->sendUseTitle(1);
    ASSERT_TRUE(server.waitForCommand(proto::toServerCommand<proto::PROTO_TOSERVER_USE_TITLE>()));
    // waitForMessage() shows that a choice arrived, not that it was the only one. Counting the
    // frames does: none for the cancelled question plus one for the confirmed one.
    size_t choices = 0;
    for (const auto& f : server.frames())
        choices += f.command == proto::toServerCommand<proto::PROTO_TOSERVER_SELECT_PROFESS>();
    EXPECT_EQ(1u, choices);
}

TEST_F(Profession, SlidingOffARowLeavesItLitAndAsksNothing)
{
    offlineWorld();
    // Watched before the first touch, so the zero at the end covers the whole gesture.
    watch("game.ui.showmessage.process", false);
    offer({{3, "Miner"}, {5, "Ranger"}});
    e2d::Node* row = node("profession", "profess_bg_3");
    ASSERT_TRUE(row);
    EXPECT_FALSE(node("profession", "panel_highlight_3")->isVisible());
    touch(e2d::TouchPhase::Began, middleOf(row));
    EXPECT_TRUE(node("profession", "panel_highlight_3")->isVisible());
    // Both the move and the release are at (5, 5), away from the row's middle where the touch
    // began.
    touch(e2d::TouchPhase::Moved, e2d::Vec2(5, 5));
    touch(e2d::TouchPhase::Ended, e2d::Vec2(5, 5));
    EXPECT_TRUE(node("profession", "panel_highlight_3")->isVisible());
    EXPECT_EQ(0, postsOf("game.ui.showmessage.process"));
}

TEST_F(Profession, ALongNameIsCutAtACharacterBoundaryWithin255Bytes)
{
    offlineWorld();
    // 254 one-byte letters and two characters of two bytes make 258 bytes. A cut at 255 would keep
    // only the first byte of the first two-byte character, so that character goes entirely and 254
    // bytes remain.
    std::string name(254, 'a');
    name += "\xC3\xA9\xC3\xA9"; // two two-byte characters across the limit
    offer({{3, name}});
    touch(e2d::TouchPhase::Began, middleOf(node("profession", "profess_bg_3")));
    touch(e2d::TouchPhase::Ended, middleOf(node("profession", "profess_bg_3")));
    EXPECT_EQ(std::string(254, 'a'), question());
}
