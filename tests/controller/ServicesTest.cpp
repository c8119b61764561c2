// The controller's small services: the forbidden-text check, energy saving, the confirm
// dialog's parts, the screenshot PNGs, the teleport flag and the debug toggle.

#include "ControllerFixture.h"
#include "EngineFixtures.h"

#include "app/core/VxNotificationCenter.h"

#include "render/Image.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "render/IrrlichtRenderer.h"

using namespace ctltest;

TEST_F(ControllerTest, ForbiddenTextRemembersTheLastRefusalAndAdminsPassEverything) {
    // The first line is the column header, so "char" is not in the expected list. The row holding
    // just a comma parses into empty cells, which leaves two entries out of the four lines.
    dir.write("res/conf/specialchar.csv", "char\nbadword\n,\nfoo\n");
    e2d::FileUtils::getInstance()->setDefaultResourceRootPath(dir.path() + "/res/");
    startGame();
    // The row whose cells are all empty never reaches the list.
    EXPECT_EQ(game->getSpecialCharList(), (std::vector<std::string>{"badword", "foo"}));
    game->loadSpecialCharList(); // read once
    EXPECT_EQ(game->getSpecialCharList().size(), 2u);

    struct Case {
        std::string text;
        bool refused;
    };
    // Matching is by substring: "food" is refused because it contains "foo". The empty text
    // passes.
    const Case cases[] = {{"", false}, {"hello", false}, {"a badword here", true}, {"food", true}, {"fine", false}};
    for (const Case& c : cases)
        EXPECT_EQ(game->isHaveSpecialChar(c.text), c.refused) << c.text;
    // "fine" was accepted since "food" was last refused, so an accepted text must not clear the
    // remembered one.
    EXPECT_TRUE(game->isHaveSpecialChar("food")); // the last refused text, before the list is read

    joinWorld(7);
    // The same sentence was refused in the loop above, so the admin flag alone changes the answer.
    // It sits on the world's client, hence the join first.
    world.client->admin = true;
    EXPECT_FALSE(game->isHaveSpecialChar("a badword here"));
}

TEST_F(ControllerTest, EnergySavingDropsToTwentyFramesAndBackToTheStartUpInterval) {
    startGame();
    director->setAnimationInterval(1.0 / 30);
    // The start-up value has to be stored before saving is switched on, since it is what switching
    // off restores.
    game->setStartupAnimationInterval(director->getAnimationInterval());
    game->setGamePerformanceOnOff(true);
    game->onEnergySavingSettingChanged();
    // Applying the setting twice checks that a repeat does not take the slowed 0.05 s for the
    // start-up interval; if it did, the last check would find 0.05 instead of 1/30.
    game->onEnergySavingSettingChanged();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.05);
    game->setGamePerformanceOnOff(false);
    game->onEnergySavingSettingChanged();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);
}

TEST_F(ControllerTest, ConfirmListsTheNamesAndTheTextsUpToTheFirstEmptyOne) {
    startGame();
    std::vector<std::string> got;
    // Only the address matters: it is the key under which the observer is added and removed.
    int target = 0;
    addObserver("game.ui.showmessage.process", [&](void* p) { got = *static_cast<std::vector<std::string>*>(p); },
                &target);
    // "ignored" is not empty itself, yet it is dropped: the list ends at the first empty text
    // instead of skipping over it.
    game->postNotificationConfirm("quit?", "VxUIMain_quit", {"extra", "", "ignored"});
    removeObserver(&target);
    EXPECT_EQ(got, (std::vector<std::string>{"quit?", "VxUIMain_quit", "extra"}));
}

TEST_F(ControllerTest, TeleportFlagUsesOnlyATeleportItem) {
    startGame();
    joinWorld(7);
    InventoryList* main = game->getRunData()->inventory->addList("main", 2);
    main->getItem(0).name = "teleport:flag1";
    main->getItem(0).count = 1;
    main->getItem(1).name = "flag1";
    main->getItem(1).count = 1;
    struct Case {
        u16 slot;
        bool used;
    };
    // Slot 1 holds an item without the "teleport:" prefix, slot 5 lies beyond the two-slot list,
    // and slot 0 holds the real teleport item.
    for (const Case& c : {Case{1, false}, Case{5, false}, Case{0, true}}) {
        // Without clearing, an interaction logged in an earlier case could satisfy this one.
        log.clear();
        world.client->playerItem = c.slot;
        postNotification("VxUIAppgame_useTeleportFlag", nullptr);
        EXPECT_EQ(has("client.interact 4"), c.used) << c.slot;
    }
    // The observer goes with the controller.
    game.reset();
    // A handler still registered would run on the destroyed controller here. There is no EXPECT:
    // getting through the call is the check.
    postNotification("VxUIAppgame_useTeleportFlag", nullptr);
}

TEST_F(ControllerTest, DebugToggleFlipsTheFlagAndShowsOrHidesTheDebugScreen) {
    startGame();
    std::vector<std::string> posts;
    int target = 0;
    addObserver("game.ui.show", [&](void* p) { posts.push_back(std::string("show ") + static_cast<char*>(p)); }, &target);
    // Both observers share one target, so the single removeObserver below drops them together.
    addObserver("game.ui.hide", [&](void* p) { posts.push_back(std::string("hide ") + static_cast<char*>(p)); }, &target);
    bool flag = false;
    game->toggleDebug(&flag);
    EXPECT_TRUE(flag);
    game->toggleDebug(&flag);
    EXPECT_FALSE(flag);
    removeObserver(&target);
    EXPECT_EQ(posts, (std::vector<std::string>{"show debuginfo", "hide debuginfo"}));
}

TEST_F(ControllerTest, ScreenshotGivesTwoDecodablePngsAndATextureWithTheFramesColours) {
    // The software driver draws real pixels that can be read back, which the null driver cannot
    // offer.
    openView(e2d::GLView::DriverKind::Burnings);
    e2d::IrrlichtRenderer irr(*view);
    director->setRenderer(&irr);
    startGame();
    // A frame of dark blue with a red square at the bottom left (GL points).
    auto scene = e2d::Scene::create();
    auto red = e2d::Texture::create();
    const unsigned char px[4] = {255, 0, 0, 255};
    red->initWithData(px, 4, e2d::Texture::PixelFormat::RGBA8888, 1, 1);
    auto sprite = e2d::Sprite::createWithTexture(red);
    // One texel scaled by 200 makes a 200-point square, large enough to survive the reduction to
    // the small picture.
    sprite->setScale(200);
    sprite->setPosition(e2d::Vec2(100, 100));
    scene->addChild(sprite);
    director->runWithScene(scene);
    director->setClearColor(e2d::Color4F(0, 0, 0.5f, 1));
    // A frame has to be drawn before the screenshot, which reads back what was rendered.
    director->advance(1.f / 30);

    std::vector<unsigned char> full, small;
    std::shared_ptr<e2d::Texture> tex = game->getScreenShotTexture(full, small, true);
    ASSERT_TRUE(tex);
    e2d::Image a, b;
    ASSERT_TRUE(a.initWithImageData(full.data(), full.size()));
    ASSERT_TRUE(b.initWithImageData(small.data(), small.size()));
    EXPECT_EQ(a.getWidth(), 1334);
    EXPECT_EQ(a.getHeight(), 750);
    // The small picture is 256 high and keeps the proportions: 1334 * 256 / 750 = 455.3, cut to
    // 455.
    EXPECT_EQ(b.getWidth(), 455);
    EXPECT_EQ(b.getHeight(), 256);
    // Red stays red (the channel order), the rest stays blue; the picture's first row is the top.
    EXPECT_TRUE(vxtest::colourNear(a.getPixel(100, 750 - 100), e2d::Color4B(255, 0, 0, 255), 8));
    // The clear colour's blue of 0.5 comes out near 128 of 255; the tolerance of 8 absorbs
    // rounding.
    EXPECT_TRUE(vxtest::colourNear(a.getPixel(1000, 100), e2d::Color4B(0, 0, 128, 255), 8));
    // The same spot as in the full picture, scaled: 100 * 256 / 750 is about 34, counted up from
    // the bottom row.
    EXPECT_TRUE(vxtest::colourNear(b.getPixel(34, 256 - 34), e2d::Color4B(255, 0, 0, 255), 8));
    EXPECT_TRUE(vxtest::colourNear(b.getPixel(400, 20), e2d::Color4B(0, 0, 128, 255), 8));
    EXPECT_EQ(tex->getPixelsWide(), 1334);
    EXPECT_EQ(tex->getPixelsHigh(), 750);
    a.saveToFile(dir.file("screenshot-full.png"));
    b.saveToFile(dir.file("screenshot-small.png"));
    // With VX_KEEP_PNG set to a directory, a copy is also written outside the test's own directory
    // for viewing.
    if (const char* keep = std::getenv("VX_KEEP_PNG"))
        b.saveToFile(std::string(keep) + "/screenshot-small.png");
    // The local renderer dies at the end of this test, so the director must get the fixture's one
    // back first.
    director->setRenderer(&renderer);
}

TEST_F(ControllerTest, ScreenshotWithoutAFrameGivesNothing) {
    startGame(); // null driver: no frame to read back
    // The buffers start with different contents, so the checks can tell "left untouched" from
    // "cleared".
    std::vector<unsigned char> full{1}, small{2};
    EXPECT_EQ(game->getScreenShotTexture(full, small, false), nullptr);
    EXPECT_EQ(full, std::vector<unsigned char>{1});
    EXPECT_EQ(small, std::vector<unsigned char>{2});
}
