// The HUD's places: the region's banner and music, the home plate and the message boards.

#include "HudFixture.h"

#include "hud/VxUIMain.h"

#include "Settings.h"
#include "ui/Text.h"

using namespace hudtest;

namespace {

// A test changes place by saving a packet and posting its notification. The outcome is read from
// the region object of "main" and from banners, which records each effect request.
class Places : public HudFixture {
protected:
    // "main" has to be shown before places() is used, because that helper reads through the
    // screen. The watch is set afterwards, so the recorded shows start with what a test triggers.
    void SetUp() override {
        HudFixture::SetUp();
        startManager();
        post("game.ui.show", "main");
        addObserver("game.ui.showeffects", [this](void* a) {
            // The request is copied out of the poster's vector, which is reached only through a
            // pointer.
            banners.push_back((*static_cast<std::vector<std::string>*>(a)));
        }, this);
        watch("game.ui.show");
    }
    // An empty name stands for the open world. With interact false, the banner text gets the
    // protection note after the name.
    void region(const std::string& name, bool interact = true) {
        proto::PROTO_TOCLIENT_REGION r;
        r.set_regionname(name);
        r.set_interact(interact);
        clientPacketMgr::getInstance()->addClientSavePacket(111, &r);
        postNotification("TOCLIENT_REGION", nullptr);
    }
    const VxHudRegion& places() { return screen<VxUIMain>("main")->places(); }
    std::string music() { return places().backgroundSound(); }
    std::vector<std::vector<std::string>> banners;
};

} // namespace

TEST_F(Places, OpenWorldToARegionToAnotherAndBackSwitchesTheMusicTwice) {
    region("");
    EXPECT_EQ(music(), "field_bg_sound");
    EXPECT_TRUE(banners.empty()) << "the open world has no banner";
    // Entering from the open world changes both the music and the banner. The later step from "A"
    // to "B" adds a banner but keeps the music, so the four steps give two banners and two
    // switches.
    region("A");
    EXPECT_EQ(music(), "newbie_bg_sound");
    EXPECT_EQ(g_settings->get("current_bg_sound"), "newbie_bg_sound");
    ASSERT_EQ(banners.size(), 1u);
    // The whole vector is compared, so the order of the strings counts as much as their values.
    EXPECT_EQ(banners[0], (std::vector<std::string>{"effect_guochang", "667", "525", "", "particle_move",
                                                    "game.get.region.effect.node"}));
    EXPECT_EQ(places().bannerText(), "A");
    region("B");
    EXPECT_EQ(music(), "newbie_bg_sound");
    EXPECT_EQ(places().bannerText(), "B");
    EXPECT_EQ(banners.size(), 2u);
    region("");
    EXPECT_EQ(music(), "field_bg_sound");
    EXPECT_EQ(g_settings->get("current_bg_sound"), "field_bg_sound");
    EXPECT_EQ(banners.size(), 2u);
}

TEST_F(Places, AProtectedRegionSaysSoAndTheBannerWaitsForTheVisitPanel) {
    // The visit panel must be up before the region arrives, since that is what holds the banner
    // back.
    post("game.ui.visit.loading", "Visiting");
    ASSERT_TRUE(shown("visit_loading"));
    region("Quarry", false);
    // The text is set at once, even though the effect that will display it is still waiting.
    EXPECT_EQ(places().bannerText(), std::string("Quarry") + getStrData("region_protect"));
    // Half a second without a banner is longer than the 0.4 seconds allowed after the panel
    // closes, so the panel is the cause and not an ordinary delay.
    run(0.5f);
    EXPECT_TRUE(banners.empty()) << "held while the visit panel shows";
    post("game.ui.close.visit.loading", "");
    run(0.4f);
    EXPECT_EQ(banners.size(), 1u);
    // The effect hands its node back: the banner's text goes on it.
    run(0.2f);
    e2d::Node* text = node("show_effects", "text_arrive");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(dynamic_cast<e2d::ui::Text*>(text)->getString(), places().bannerText());
}

TEST_F(Places, ARepeatedEmptyRegionRestartsTheFieldMusicAndTheHomePlateFollowsTheHome) {
    region("");
    // The second empty region starts the same sound again, so the name that music() returns does
    // not change.
    region("");
    EXPECT_EQ(music(), "field_bg_sound");

    proto::PROTO_TOCLIENT_HOME home;
    home.set_homename("Lodge");
    home.set_pid(9);
    home.set_goodnum(4);
    home.set_cangood(true);
    clientPacketMgr::getInstance()->addClientSavePacket(118, &home);
    postNotification("TOCLIENT_HOME", nullptr);
    EXPECT_EQ(places().homeKind(), 1);
    e2d::Node* plate = node("main", "image_homename");
    auto* name = dynamic_cast<e2d::ui::Text*>(node("main", "text_homename"));
    ASSERT_TRUE(plate && name);
    EXPECT_TRUE(plate->isVisible());
    // The text's x serves as the margin on both sides. A name 100 wide placed at x = 20 would need
    // a plate of 100 + 2 * 20 = 140.
    EXPECT_FLOAT_EQ(plate->getContentSize().width, name->getContentSize().width + 2 * name->getPositionX());
    EXPECT_TRUE(node("main", "btn_msgboard")->isVisible());
    EXPECT_TRUE(node("main", "btn_homegood")->isVisible());
    EXPECT_EQ(dynamic_cast<e2d::ui::Text*>(node("main", "text_goodnum"))->getString(), "4");

    // A farm with no name while HOME still names the home changes nothing on the plate.
    proto::PROTO_TOCLIENT_FARM farm;
    // The farm is saved without a name, and the HOME packet from above is still stored beside it.
    clientPacketMgr::getInstance()->addClientSavePacket(129, &farm);
    postNotification("TOCLIENT_FARM", nullptr);
    EXPECT_EQ(places().homeKind(), 1);
    EXPECT_TRUE(plate->isVisible());
    EXPECT_EQ(name->getString(), "Lodge");
}

TEST_F(Places, AFamilyMemberWithRightTenOpensTheMessageBoardOthersTheFamilyBoard) {
    proto::PROTO_TOCLIENT_FAMILY family;
    family.mutable_family()->set_name("Oaks");
    clientPacketMgr::getInstance()->addClientSavePacket(144, &family);
    postNotification("TOCLIENT_FAMILY", nullptr);
    // The checks below depend on the place being a family's, so the test stops here if it is not.
    ASSERT_EQ(places().homeKind(), 2);
    press("main", "msgboard");
    EXPECT_TRUE(posted.back() == std::make_pair(std::string("game.ui.show"), std::string("family_msgboard")));
    proto::PROTO_TOCLIENT_FAMILY_INFO mine;
    mine.mutable_family()->set_name("Oaks");
    mine.set_myright(10);
    clientPacketMgr::getInstance()->addClientSavePacket(131, &mine);
    // The second packet was saved without a notification, so the button must look up the player's
    // family and right when pressed. The name "Oaks" matches the place and the right is 10, hence
    // the other board.
    press("main", "msgboard");
    EXPECT_TRUE(posted.back() == std::make_pair(std::string("game.ui.show"), std::string("messageboard")));
}
