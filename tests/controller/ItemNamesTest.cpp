// Items as the screens show them, from the world connection's item definitions: icons
// resolved through a loaded sprite frame or the hashed-name resource files, shown names
// with the teleport flag's target and a stack's title, the HUD's name line with its level
// part and colour code, and the teleport flag's confirmation built from table texts.

#include "ControllerFixture.h"
#include "ResourceTree.h"

#include "app/core/VxFileUtils.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "net/clientPacketMgr.h"

#include "packet_toclient.pb.h"

#include "render/Image.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture.h"

using namespace ctltest;

namespace {

class ItemNamesTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        tree.addShipped("strres.csv", "id,value\n"
                                      "teleportflag_undefine,(nowhere)\n"
                                      "player_lv_law,lv+\n"
                                      "use_teleportflag,Go to %s%n%s%d?\n"
                                      "set_teleportflag,Set 100% here?\n");
        swordFile = tree.addShipped("icon_sword.png", "sword picture");
        flagFile = tree.addShipped("icon_flag.png", "flag picture");
        headFile = tree.addShipped("playerheadid_42.png", "head picture");
        tree.writeTables();
        savedFiles = e2d::FileUtils::setDelegate(tree.makeFileUtils());
        ASSERT_NE(VxFileUtils::create(tree.userFolder()), nullptr);
        g_settings->set("game_language", "");
        reloadStrRes();

        e2d::Image image;
        ASSERT_TRUE(image.initWithColor(2, 2, e2d::Color4B(255, 0, 0, 255)));
        auto texture = e2d::Texture::create();
        ASSERT_TRUE(texture->initWithImage(image));
        e2d::SpriteFrameCache::getInstance()->addSpriteFrame(e2d::SpriteFrame::create(texture, e2d::Rect(0, 0, 2, 2)),
                                                             "icon_sword.png");

        startGame();
        joinWorld(7);
        define("default:sword", "Iron Sword", "icon_sword.png", 12);
        define("teleport:flag1", "Teleport flag", "icon_flag.png", 0);
        define("default:dirt", "", "", 0);
        InventoryList* main = game->getRunData()->inventory->addList("main", 4);
        main->getItem(1) = ItemStack("teleport:flag1", 1, 0, "home", nullptr);
        main->getItem(2) = ItemStack("teleport:flag1", 1, 0, "", nullptr);
        main->getItem(3) = ItemStack("default:sword", 1, 0, "", nullptr);

        addObserver("game.ui.itemdefmessage", [this](void* p) { lines.push_back(static_cast<char*>(p)); }, this);
        addObserver("game.ui.showmessage.process",
                    [this](void* p) { confirms.push_back(*static_cast<std::vector<std::string>*>(p)); }, this);
    }
    void TearDown() override
    {
        removeObserver(this);
        ControllerTest::TearDown();
        e2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        g_settings->remove("game_language");
        e2d::FileUtils::setDelegate(std::move(savedFiles));
        reloadStrRes();
    }
    void define(const std::string& name, const std::string& showname, const std::string& icon, int uselv)
    {
        ItemDefinition def;
        def.name = name;
        def.showname = showname;
        def.icon = icon;
        def.uselv = uselv;
        game->getItemDefManager()->registerItem(def);
    }
    void setLevel(int lv)
    {
        proto::PROTO_TOCLIENT_PLAYER_UPDATE update;
        update.set_lv(lv);
        clientPacketMgr::getInstance()->addClientSavePacket(107, &update);
    }

    vxtest::ResourceTree tree;
    std::unique_ptr<e2d::FileUtils> savedFiles;
    std::string swordFile, flagFile, headFile;
    std::vector<std::string> lines;
    std::vector<std::vector<std::string>> confirms;
};

TEST_F(ItemNamesTest, IconsComeFromALoadedSpriteFrameThenAResourceFileThenTheUnknownIcon)
{
    EXPECT_TRUE(game->isSpriteFrame("icon_sword.png"));
    EXPECT_FALSE(game->isSpriteFrame("icon_flag.png"));
    // The sword's icon is also a shipped file: the sprite frame wins.
    EXPECT_EQ(game->getIconByIconName("icon_sword.png"), "icon_sword.png");
    EXPECT_EQ(game->getIconByIconName("icon_flag.png"), flagFile);
    EXPECT_EQ(game->getIconByIconName("icon_none.png"), "unknown.png");
    EXPECT_EQ(game->getIconByIconName(""), "unknown.png");
    EXPECT_EQ(game->getPlayerHeadIconPath("42"), headFile);

    EXPECT_EQ(game->getIconByItemName("default:sword"), "icon_sword.png");
    EXPECT_EQ(game->getIconByItemName("teleport:flag1"), flagFile);
    EXPECT_EQ(game->getIconByItemName("default:dirt"), "unknown.png");
    EXPECT_EQ(game->getIconByItemName("mod:nothing"), "unknown.png");
    EXPECT_EQ(game->getIconByItemName(nullptr), "unknown.png");
}

TEST_F(ItemNamesTest, ShownNamesWithTheFlagsTargetAndTheStacksTitle)
{
    struct Case {
        const char* item;
        int slot;
        std::string name;
    };
    const Case cases[] = {
        {"default:sword", -1, "Iron Sword"},
        {"default:dirt", -1, "default:dirt"},   // no showname: the item name
        {"mod:nothing", -1, "mod:nothing"},     // no definition
        {"teleport:flag1", 1, "Teleport flag(home)"},
        {"teleport:flag1", 2, "Teleport flag(nowhere)"},
        {"teleport:flag1", 3, "Teleport flag"}, // the slot holds another item
        {"teleport:flag1", 0, "Teleport flag"}, // an empty slot
        {"teleport:flag1", 9, "Teleport flag"}, // beyond the list
        {"teleport:flag1", -1, "Teleport flag"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game->getNameByByItemName(c.item, c.slot), c.name) << c.item << " in " << c.slot;

    ItemStack titled("default:sword", 1, 0, "", nullptr);
    titled.title = "Dawn";
    EXPECT_EQ(game->getNameByByItemName(titled, -1), "Iron Sword(Dawn)");
    ItemStack flag("teleport:flag1", 1, 0, "home", nullptr);
    EXPECT_EQ(game->getNameByByItemName(flag, 1), "Teleport flag(home)");

    // Without a world connection an item is shown by its name.
    game->clear();
    EXPECT_EQ(game->getNameByByItemName("default:sword", -1), "default:sword");
    EXPECT_EQ(game->getIconByItemName("default:sword"), "unknown.png");
}

TEST_F(ItemNamesTest, TheNameLineTellsALevelTooLowAndColoursIt)
{
    struct Case {
        int level; // -1: no player update saved yet
        const char* item;
        int slot;
        std::string line;
    };
    const Case cases[] = {
        {-1, "default:sword", -1, "Iron Sword(12lv+)^1"},
        {10, "default:sword", -1, "Iron Sword(12lv+)^1"},
        {12, "default:sword", -1, "Iron Sword^3"},
        {13, "default:sword", -1, "Iron Sword^3"},
        {10, "teleport:flag1", 1, "Teleport flag(home)^3"},
        {10, "default:dirt", -1, "default:dirt"}, // no showname: the name as it is
    };
    for (const Case& c : cases) {
        clientPacketMgr::getInstance()->clearPacket();
        if (c.level >= 0)
            setLevel(c.level);
        lines.clear();
        game->showNameByItemName(c.item, c.slot);
        EXPECT_EQ(lines, std::vector<std::string>{c.line}) << c.item << " at level " << c.level;
    }

    lines.clear();
    game->showNameByItemName("", -1);
    game->showNameByItemName(static_cast<const char*>(nullptr), -1);
    EXPECT_TRUE(lines.empty());

    // A titled stack shows its name and title alone; an untitled one the item's line.
    setLevel(10);
    ItemStack stack("default:sword", 1, 0, "", nullptr);
    game->showNameByItemName(stack, 3);
    stack.title = "Dawn";
    game->showNameByItemName(stack, 3);
    EXPECT_EQ(lines, (std::vector<std::string>{"Iron Sword(12lv+)^1", "Iron Sword(Dawn)"}));
}

// The confirmation's texts come from the string table, which the server can replace: the
// flag's target is the one argument of the checked formatter, conversions without an
// argument and "%n" stay text, a text without a target is never read as a format, and the
// result keeps to 127 bytes without cutting a character.
TEST_F(ItemNamesTest, TheTeleportFlagsConfirmationFormatsTableTextsSafely)
{
    struct Case {
        std::string target;
        std::string message;
    };
    const std::string longTarget(200, 'x');
    std::string wideTarget;
    for (int i = 0; i < 60; ++i)
        wideTarget += "\xe5\xae\xb6"; // one three-byte character
    const Case cases[] = {
        {"home", "Go to home%n%s%d?"},
        {"", "Set 100% here?"},
        {longTarget, "Go to " + longTarget.substr(0, 121)},
        {wideTarget, "Go to " + wideTarget.substr(0, 120)},
    };
    for (const Case& c : cases) {
        confirms.clear();
        game->confirmTeleportFlag(ItemStack("teleport:flag1", 1, 0, c.target, nullptr));
        ASSERT_EQ(confirms.size(), 1u);
        EXPECT_EQ(confirms[0], (std::vector<std::string>{c.message, "VxUIAppgame_useTeleportFlag"}))
            << c.target.size() << " bytes of target";
    }
}

} // namespace
