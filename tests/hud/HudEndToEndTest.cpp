// The HUD against the devserver in this process: joining shows the HUD and its companions
// with the player's status; digging raises experience and money and, at the third dig, the
// level; the server's commands hurt the player, post an app post and show a screen.

#include "HudFixture.h"

#include "hud/VxUIMain.h"

#include "ClientJoin.h"
#include "ClientMap.h"
#include "DevServer.h"
#include "InProcessDevServer.h"
#include "JoinedFixture.h"
#include "LocalPlayer.h"
#include "WorldGenerator.h"

#include "ui/Text.h"

#include <sstream>
#include <thread>

using namespace hudtest;

namespace {

const int kSeed = vxtest::smallWorldOptions().seed;

class HudEndToEnd : public JoinedFixture<HudFixture> {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        startManager();
        joinAs("hudson");
    }
    std::string text(const std::string& widget) const {
        auto* label = dynamic_cast<e2d::ui::Text*>(node("main", widget));
        return label ? label->getString() : "<none>";
    }
    void chat(const std::string& line) { join->client()->sendChatMessage(line, 4, ""); }
};

} // namespace

TEST_F(HudEndToEnd, JoiningShowsTheHudWithItsCompanionsAndTheStatusADigRaisesExpAndCoin) {
    ASSERT_TRUE(until([&] { return shown("main") && text("texp_hp") == "20/20"; }));
    EXPECT_TRUE(shown("center_aim"));
    EXPECT_EQ(text("gold_text"), "1200");
    EXPECT_EQ(text("diamond_text"), "50");
    EXPECT_EQ(text("text_exp"), "0/30");
    EXPECT_EQ(text("lv_value"), "1");

    Client* client = join->client();
    devserver::WorldGenerator world(kSeed);
    std::vector<std::string> effects;
    addObserver("game.ui.showeffects",
                [&](void* list) { effects.push_back((*static_cast<std::vector<std::string>*>(list))[0]); }, this);
    for (int dig = 1; dig <= 3; ++dig) {
        const v3s16 top(static_cast<s16>(8 + dig), static_cast<s16>(world.groundHeight(8 + dig, 8)), 8);
        client->interact(2, PointedThing::node(top, top + v3s16(0, 1, 0)));
        if (dig == 1) {
            ASSERT_TRUE(until([&] { return text("text_exp") == "10/30"; })) << text("text_exp");
            ASSERT_TRUE(until([&] { return text("gold_text") == "1205"; })) << "the coin blinks, then shows";
        }
    }
    ASSERT_TRUE(until([&] { return text("lv_value") == "2"; }));
    EXPECT_EQ(text("text_exp"), "0/30");
    EXPECT_EQ(effects, (std::vector<std::string>{"effect_sj"}));
}

TEST_F(HudEndToEnd, TheServersCommandsHurtThePlayerPostAnAppPostAndShowScreens) {
    ASSERT_TRUE(until([&] { return text("texp_hp") == "20/20"; }));
    std::vector<std::string> floats;
    addObserver("game.ui.message", [&](void* text) { floats.push_back(static_cast<const char*>(text)); }, this);
    chat("/hurt 5");
    ASSERT_TRUE(until([&] { return text("texp_hp") == "15/20"; }));
    // The loss floats over the player's own figure, which the server sent with the join.
    ASSERT_NE(join->client()->getLocalPlayer()->avatar, nullptr);
    ASSERT_EQ(floats.size(), 1u);
    EXPECT_EQ(floats[0].rfind("-5^", 0), 0u) << floats[0];
    EXPECT_EQ(floats[0].substr(floats[0].size() - 2), "^1");
    EXPECT_TRUE(shown("drop_hp_eff"));
    EXPECT_EQ(hud.soundNames(), (std::vector<std::string>{"be_attacked(girl)"}));

    chat("/apppost");
    chat("/show show_apppost");
    ASSERT_TRUE(until([&] { return shown("show_apppost"); }));
    auto* notice = dynamic_cast<e2d::ui::Text*>(node("show_apppost", "text_content"));
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->getString().empty());

    chat("/hurt 99");
    ASSERT_TRUE(until([&] { return text("texp_hp") == "0/20"; }));
    // The death screen's button asks for the respawn; the server restores the player.
    postNotification("game.ui.respawnmain", nullptr);
    ASSERT_TRUE(until([&] { return text("texp_hp") == "20/20"; }));
}
