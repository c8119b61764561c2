// The HUD's feeds against the devserver in this process: what the join brings raises the red
// points and fills the strip, and the server's horn line shows in its panel.

#include "HudFixture.h"

#include "ClientJoin.h"
#include "DevServer.h"
#include "InProcessDevServer.h"
#include "JoinedFixture.h"

#include "ui/Text.h"

#include <algorithm>
#include <iterator>

using namespace hudtest;

namespace {

class FeedsEndToEnd : public JoinedFixture<HudFixture> {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        startManager();
        joinAs("feeder");
    }
    std::string text(const std::string& widget) const {
        auto* label = dynamic_cast<e2d::ui::Text*>(node("main", widget));
        return label ? label->getString() : "<none>";
    }
    e2d::Node* strip() const { return node("main", "scroll_redpoing"); }
};

} // namespace

TEST_F(FeedsEndToEnd, TheJoinRaisesTheMarksItCountsAndTheHornLineShows) {
    // Each mark comes with a message of its own after the join.
    const char* const marks[] = {"btn_emailcopy", "btn_taskcopy", "btn_loginawardcopy", "btn_treasurecopy",
                                 "btn_atcivitycopy"};
    ASSERT_TRUE(until([&] {
        return shown("main") && strip() &&
               std::all_of(std::begin(marks), std::end(marks), [&](const char* m) { return strip()->getChildByName(m); });
    }));
    EXPECT_FALSE(strip()->getChildByName("btn_achievementcopy")) << "no achievement was finished";
    EXPECT_EQ(text("text_taskhint"), "1");
    EXPECT_EQ(text("text_newmail"), "2");
    EXPECT_EQ(text("text_newtreasure"), "2");
    EXPECT_EQ(text("text_redactivity"), "2");
    // The clicks left come in a message of their own too.
    ASSERT_TRUE(until([&] { return !text("text_leftcode").empty(); }));
    EXPECT_EQ(text("text_leftcode"), "3") << "two of five clicks used";

    join->client()->sendChatMessage("/channel 12 Boats are in", 4, "");
    ASSERT_TRUE(until([&] { return text("text_hornvalue") == "Boats are in"; }));
    EXPECT_TRUE(node("main", "Panel_chatmsg")->isVisible());
    EXPECT_EQ(text("text_hornname"), "devserver");
}
