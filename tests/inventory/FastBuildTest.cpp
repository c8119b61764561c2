// The fast-build confirmation: the amounts the bag holds against the build's needs in green or
// red, the rows of a material list, a second build replacing the first, a material's name
// banner, and the confirm that closes the window only when the bag pays for a found build
// (otherwise the toast, also for a window never refreshed or refreshed for a build it does not
// know); then against the devserver, the hut kit's use opening the window and a place with it
// building the hut.
#include "CraftFixture.h"

#include "inventory/VxUIFastBuild.h"
#include "ui/VxUINotes.h"

#include "../hud/JoinedFixture.h"
#include "WorldGenerator.h"
#include "ui/ScrollView.h"

using namespace crafttest;
using invtest::Slot;

namespace {

struct Build {
    std::string name;
    std::vector<std::pair<std::string, int>> materials;
};

class FastBuild : public CraftFixture {
protected:
    void SetUp() override {
        CraftFixture::SetUp();
        offlineWorld();
        for (const char* name : {"t:stone", "t:tree", "t:sand", "t:glass"})
            item(name, 1);
        item("t:hut", 2, [](ItemDefinition& d) { d.showname = "Hut kit"; });
        item("t:tower", 2, [](ItemDefinition& d) { d.showname = "Tower kit"; });
        builds({{"t:hut", {{"t:stone", 10}}},
                {"t:tower", {{"t:stone", 4}, {"t:tree", 2}, {"t:sand", 1}, {"t:glass", 1}}},
                {"t:wall", {{"t:stone", 2}, {"t:tree", 2}, {"t:sand", 2}}}});
        watch("game.ui.textmessage");
        watch("game.ui.itemdefmessage");
    }
    void builds(const std::vector<Build>& list) {
        proto::PROTO_TOCLIENT_FASTBUILD msg;
        for (const Build& b : list) {
            auto* build = msg.add_itemlist();
            build->set_name(b.name);
            for (const auto& m : b.materials) {
                auto* material = build->add_items();
                material->set_name(m.first);
                material->set_num(m.second);
            }
        }
        deliver(msg);
    }
    VxUIFastBuild* open() {
        mgr()->show("fastbuild");
        frames(2);
        return screen<VxUIFastBuild>("fastbuild");
    }
    void refresh(const std::string& name) { postNotification(notes::uiFastbuildRefresh, name); }
    // The list's cells in order, as (shown, amount text).
    std::vector<std::pair<bool, std::string>> cells() {
        std::vector<std::pair<bool, std::string>> out;
        auto* list = dynamic_cast<e2d::ui::ScrollView*>(node("fastbuild", "itemlist"));
        if (!list)
            return out;
        for (const auto& cell : list->getChildren()) {
            auto* amount = dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("text_num", cell.get()));
            out.push_back({cell->isVisible() && cell->getScale() > 0.f, amount ? amount->getString() : "<none>"});
        }
        return out;
    }
    e2d::Color4B amountColour(int index) {
        auto* list = dynamic_cast<e2d::ui::ScrollView*>(node("fastbuild", "itemlist"));
        auto* amount = dynamic_cast<e2d::ui::Text*>(
            VxUIBase::_getNodeByName("text_num", list->getChildren().at(static_cast<size_t>(index)).get()));
        return amount->getTextColor();
    }
};

TEST_F(FastBuild, TheAmountHeldIsTheBagsTotalAgainstTheNeedAndOnlyAFullBagConfirms)
{
    struct Row {
        std::vector<Slot> bag;
        const char* amount;
        bool enough;
    };
    const Row rows[] = {
        {{{0, "t:stone", 4}, {5, "t:stone", 7}}, "11/10", true},
        {{{0, "t:stone", 9}}, "9/10", false},
        // Only the exact name counts.
        {{{0, "t:stone", 9}, {1, "t:stone_brick", 5}}, "9/10", false},
        {{}, "0/10", false},
    };
    for (const Row& row : rows) {
        inventory(30, 0, row.bag);
        VxUIFastBuild* s = open();
        ASSERT_NE(s, nullptr);
        refresh("t:hut");
        ASSERT_EQ(cells().size(), 3u) << row.amount;
        EXPECT_EQ(cells()[0], std::make_pair(true, std::string(row.amount)));
        EXPECT_EQ(amountColour(0).g, row.enough ? 255 : 0) << row.amount;
        EXPECT_EQ(amountColour(0).r, row.enough ? 0 : 255) << row.amount;
        EXPECT_TRUE(hasIcon("fastbuild", "panel_image"));
        EXPECT_EQ(textOf("fastbuild", "text_itemname"), "Hut kit");
        posted.clear();
        press("fastbuild", "queren");
        EXPECT_EQ(shown("fastbuild"), !row.enough) << row.amount;
        EXPECT_EQ(postsOf("game.ui.textmessage"), row.enough ? 0 : 1) << row.amount;
        if (!row.enough) {
            EXPECT_EQ(posted.back().second, "Not enough materials");
        }
        mgr()->hide("fastbuild");
    }
}

TEST_F(FastBuild, ThreeMaterialsTakeTwoRowsAsFourDoAndASecondBuildReplacesTheFirst)
{
    inventory(30, 0, {{0, "t:stone", 40}, {1, "t:tree", 9}, {2, "t:sand", 9}, {3, "t:glass", 9}});
    VxUIFastBuild* s = open();
    ASSERT_NE(s, nullptr);
    refresh("t:wall");
    std::vector<std::pair<bool, std::string>> wall = {{true, "40/2"}, {true, "9/2"}, {true, "9/2"},
                                                      {false, "0/0"}, {false, "0/0"}, {false, "0/0"}};
    EXPECT_EQ(cells(), wall);
    EXPECT_TRUE(s->materialsComplete());
    // A build the bag pays for all but one material of.
    inventory(30, 0, {{0, "t:stone", 40}, {1, "t:tree", 9}, {2, "t:sand", 9}});
    refresh("t:tower");
    std::vector<std::pair<bool, std::string>> tower = {{true, "40/4"}, {true, "9/2"}, {true, "9/1"},
                                                       {true, "0/1"},  {false, "0/0"}, {false, "0/0"}};
    EXPECT_EQ(cells(), tower);
    EXPECT_EQ(textOf("fastbuild", "text_itemname"), "Tower kit");
    EXPECT_FALSE(s->materialsComplete());
    // Back to a build the bag pays for: complete again.
    refresh("t:wall");
    EXPECT_TRUE(s->materialsComplete());
}

TEST_F(FastBuild, ABuildNeverFoundIsNeverConfirmed)
{
    inventory(30, 0, {{0, "t:stone", 40}});
    VxUIFastBuild* s = open();
    ASSERT_NE(s, nullptr);
    // Never refreshed; then a name the message lacks; then no name at all.
    for (const char* step : std::initializer_list<const char*>{"", "t:castle", nullptr}) {
        if (step && *step)
            refresh(step);
        else if (!step)
            postNotification(notes::uiFastbuildRefresh.name, nullptr);
        EXPECT_TRUE(cells().empty());
        EXPECT_FALSE(s->materialsComplete());
        posted.clear();
        press("fastbuild", "queren");
        EXPECT_TRUE(shown("fastbuild"));
        EXPECT_EQ(postsOf("game.ui.textmessage"), 1);
    }
}

TEST_F(FastBuild, ARefreshWhileHiddenWaitsForTheShowAndATapShowsTheMaterialsName)
{
    inventory(30, 0, {{0, "t:stone", 3}});
    open();
    mgr()->hide("fastbuild");
    frames(2);
    refresh("t:tower");
    VxUIFastBuild* s = open();
    ASSERT_EQ(s->materials().size(), 4u);
    ASSERT_EQ(cells().size(), 6u);
    posted.clear();
    auto* list = dynamic_cast<e2d::ui::ScrollView*>(node("fastbuild", "itemlist"));
    tap(middleOf(list->getChildren().at(1).get()));
    ASSERT_EQ(postsOf("game.ui.itemdefmessage"), 1);
    EXPECT_NE(posted.back().second.find("tree"), std::string::npos) << posted.back().second;
}

// Against the devserver: the hut kit of "/fastbuild", used, opens the confirmation with the
// hut's materials; a place with it held builds the hut and takes 10 stone and 4 tree.
class FastBuildEndToEnd : public hudtest::JoinedFixture<invtest::InventoryFixture> {
protected:
    void SetUp() override {
        InventoryFixture::SetUp();
        joinAs("builder");
    }
    int countOf(const std::string& name) { return invtest::countInBag(*join->client(), name); }
    int kitSlot() {
        if (InventoryList* main = join->client()->getBaglist())
            for (u32 i = 0; i < main->getSize(); ++i)
                if (main->getItem(i).name == "fastbuild:hut")
                    return static_cast<int>(i);
        return -1;
    }
};

TEST_F(FastBuildEndToEnd, TheKitsUseAsksToConfirmAndItsPlaceBuildsTheHut)
{
    Client& client = *join->client();
    client.sendChatMessage("/fastbuild", 4, "");
    ASSERT_TRUE(until([&] { return kitSlot() >= 0; }));
    const int stone = countOf("default:stone"), tree = countOf("default:tree");
    // The kit in hand as a player takes it: its hotbar cell (the last) touched on the HUD,
    // which keeps the held item to its selected cell.
    ASSERT_TRUE(until([&] {
        const auto* cells = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_SHORTITEM>();
        return cells && cells->shortlist2_size() == 6 && cells->shortlist2(5).idx() == kitSlot() &&
               node("main", "short_item5");
    }));
    frame();
    tap(middleOf(node("main", "short_item5")));
    ASSERT_TRUE(until([&] { return client.getPlayerItem() == kitSlot(); }));
    client.interact(proto::INTERACT_ACTION_USE_ITEM, PointedThing(), 0);
    ASSERT_TRUE(until([&] { return shown("fastbuild") && node("fastbuild", "text_num"); }));
    ASSERT_TRUE(until([&] {
        auto* s = screen<VxUIFastBuild>("fastbuild");
        return s && s->materials().size() == 2u;
    }));
    EXPECT_TRUE(screen<VxUIFastBuild>("fastbuild")->materialsComplete());

    devserver::WorldGenerator world(vxtest::smallWorldOptions().seed);
    const v3s16 under(8, static_cast<s16>(world.groundHeight(8, 12)), 12);
    const v3s16 above = under + v3s16(0, 1, 0);
    client.interact(proto::INTERACT_ACTION_PLACE, PointedThing::node(under, above), 0);
    auto content = [&](int x, int y, int z) { return client.getClientMap().getNode(above + v3s16(x, y, z)).getContent(); };
    ASSERT_TRUE(until([&] { return countOf("default:stone") == stone - 10; }));
    EXPECT_EQ(countOf("default:tree"), tree - 4);
    EXPECT_TRUE(until([&] { return content(1, 1, 1) == devserver::WorldGenerator::STONE; }));
    EXPECT_EQ(content(1, 0, 1), devserver::WorldGenerator::TREE);
    EXPECT_EQ(content(-1, 0, -1), devserver::WorldGenerator::TREE);
    EXPECT_EQ(content(1, 0, 0), devserver::WorldGenerator::STONE);
    // The doorway faces the player, who stands to the south at z 8.
    EXPECT_EQ(content(0, 0, -1), CONTENT_AIR);
    EXPECT_EQ(content(0, 1, -1), CONTENT_AIR);
    EXPECT_EQ(content(0, 0, 0), CONTENT_AIR);
}

} // namespace
