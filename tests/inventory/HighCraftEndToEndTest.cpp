// The advanced table against the devserver in this process: the craft history of the join, its
// recipes among the discovered ones, a place against the table's node opening the table from
// the HUD, and a craft of its nine-cell recipe taking two stones and a stick.
#include "InventoryFixture.h"

#include "ClientJoin.h"
#include "DevServer.h"
#include "InProcessDevServer.h"
#include "RecordingHost.h"
#include "../hud/JoinedFixture.h"

#include "ClientEnvironment.h"
#include "ClientMap.h"
#include "Inventory.h"
#include "LocalPlayer.h"
#include "app/core/VxCraftDefManager.h"
#include "porting.h"

#include <cmath>

using namespace invtest;

namespace {

class HighCraftEndToEnd : public hudtest::JoinedFixture<InventoryFixture> {
protected:
    void SetUp() override {
        InventoryFixture::SetUp();
        porting::setPaths(user.path(), user.path());
        addObserver("TOCLIENT_CRAFT", [this](void*) { ++answers; }, &answers);
        joinAs("joiner");
    }
    void TearDown() override {
        removeObserver(&answers);
        JoinedFixture::TearDown();
    }
    int countOf(const std::string& item) { return invtest::countInBag(*join->client(), item); }
    int answers = 0;
};

TEST_F(HighCraftEndToEnd, TheJoinBringsTheHistoryAndATapOnTheTableOpensIt)
{
    Client& client = *join->client();
    ASSERT_TRUE(until([&] { return client.getLocalPlayer()->getHistoryCraft().size() == 3; }));
    EXPECT_EQ(client.getLocalPlayer()->getHistoryCraft(), (std::vector<int>{202, 204, 203}));
    // The table's recipes are discovered ones of nine cells.
    int discovered = 0;
    for (const VxCraftDefinition* r : join->host().craftdefs.getAllCraft())
        if (r->id >= 202 && r->id <= 204) {
            ++discovered;
            EXPECT_EQ(r->group, VxCraftDefinition::kGroupDiscovered) << r->id;
            EXPECT_EQ(r->recipe.size(), 9u) << r->id;
        }
    EXPECT_EQ(discovered, 3);

    ASSERT_TRUE(until([&] { return shown("main"); }));
    client.sendChatMessage("/hightable", 4, "");
    const v3f at = client.getLocalPlayer()->getPosition();
    const v3s16 under(static_cast<s16>(std::floor(at.X / BS + 0.5f)), static_cast<s16>(std::floor(at.Y / BS + 0.5f) - 1),
                      static_cast<s16>(std::floor(at.Z / BS + 0.5f)));
    ASSERT_TRUE(until([&] { return client.getEnv().getMap().getNodeNoEx(under).getContent() == 140; }));
    client.interact(3, PointedThing::node(under, under + v3s16(0, 1, 0)));
    ASSERT_TRUE(until([&] { return shown("high_craft"); }));
    EXPECT_FALSE(shown("main"));
}

TEST_F(HighCraftEndToEnd, TwoStonesAndAStickMakeTheStoneSword)
{
    Client& client = *join->client();
    client.sendChatMessage("/admin", 4, "");
    ASSERT_TRUE(until([&] { return client.checkLocalPrivilege("admin"); }));
    client.sendChatMessage("/giveme craft:stick 1", 5, "");
    ASSERT_TRUE(until([&] { return countOf("craft:stick") == 1; }));
    const int stones = countOf("default:stone");
    client.sendCraftOutPut(202, 1);
    ASSERT_TRUE(until([&] { return answers == 1; }));
    EXPECT_EQ(countOf("craft:stone_sword"), 1);
    EXPECT_EQ(countOf("default:stone"), stones - 2);
    EXPECT_EQ(countOf("craft:stick"), 0);
    // The answer is kept for the table.
    const auto* answer = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_CRAFT>();
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->ret(), 0);
    // Without a stick now: refused.
    client.sendCraftOutPut(202, 1);
    ASSERT_TRUE(until([&] { return answers == 2; }));
    EXPECT_EQ(clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_CRAFT>()->ret(), 1);
}

} // namespace
