// The services the UI framework asks of the controller, installed by init: the guide flag and
// rows, the last touch, click sounds and the guide anchors; and start-up handing the root
// layer to the real screen manager.

#include "ControllerFixture.h"

#include "app/core/VxGameServices.h"
#include "ui/VxUIMgr.h"

using namespace ctltest;

TEST_F(ControllerTest, InitInstallsTheControllerAsTheUIFrameworksServices) {
    dir.write("res/sound/ui_button.mp3", "ID3");
    e2d::FileUtils::getInstance()->setDefaultResourceRootPath(dir.path() + "/res/");
    startGame();
    VxGameServices& services = VxGameServices::get();
    EXPECT_FALSE(services.isGuideRunning());
    game->setLeadRunning(true);
    LeadStruct row;
    row.leadId = 3;
    row.uiName = "bag";
    game->clearLeadCsvList();
    game->saveLeadCsvList(row);
    EXPECT_TRUE(services.isGuideRunning());
    ASSERT_EQ(services.getLeadCsvList().size(), 1u);
    EXPECT_EQ(services.getLeadCsvList()[0].uiName, "bag");

    services.setCurScreenTouch(e2d::Vec2(12, 34));
    EXPECT_EQ(game->getCurScreenTouch(), irr::core::vector2df(12, 34));
    services.saveUIPoint("bagbtn_close", v2f(100, 200), v2f(40, 30));
    services.saveUIPoint("bagbtn_close", v2f(110, 210), v2f(40, 30)); // replaced
    ASSERT_EQ(game->getUIPoints().count("bagbtn_close"), 1u);
    EXPECT_EQ(game->getUIPoints().at("bagbtn_close").position, v2f(110, 210));

    audio->clearCalls();
    services.playSound("ui_button", false, 0.1f);
    ASSERT_EQ(audio->calls().size(), 1u);
    EXPECT_FLOAT_EQ(audio->calls()[0].volume, 0.1f);

    // The controller going away puts the inert services back.
    game.reset();
    EXPECT_FALSE(VxGameServices::get().isGuideRunning());
}
