// Crafting against the devserver in this process: a craft the bag holds the ingredients for
// takes them and adds the output, and the recipe book learns a recipe at its first craft; a
// craft without its ingredients is refused with the server's text; only an admin is given
// items.
#include "InventoryFixture.h"

#include "ClientJoin.h"
#include "DevServer.h"
#include "InProcessDevServer.h"
#include "../hud/JoinedFixture.h"
#include "Inventory.h"
#include "porting.h"

using namespace invtest;

namespace {

class CraftEndToEnd : public hudtest::JoinedFixture<InventoryFixture> {
protected:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        porting::setPaths(user.path(), user.path());
        watch("game.ui.textmessage");
        addObserver("game.ui.synthesis.animation", [this](void*) { ++answers; }, &answers);
        joinAs("smith");
    }
    void TearDown() override
    {
        removeObserver(&answers);
        JoinedFixture::TearDown();
    }
    int countOf(const std::string& item)
    {
        return invtest::countInBag(*join->client(), item);
    }

    int answers = 0;
};

TEST_F(CraftEndToEnd, ACraftTakesTheIngredientsAndTheBookLearnsItsRecipe)
{
    Client& client = *join->client();
    ASSERT_TRUE(until([&] { return client.getKnownRecipes() == std::set<int>{101, 102}; }));
    const int trees = countOf("default:tree");
    ASSERT_GT(trees, 2);
    client.sendCraftOutPut(101, 2);
    ASSERT_TRUE(until([&] { return answers == 1; }));
    EXPECT_EQ(countOf("craft:plank"), 8);
    EXPECT_EQ(countOf("default:tree"), trees - 2);
    // The brick's recipe is learnt at its first craft.
    client.sendCraftOutPut(103, 1);
    ASSERT_TRUE(until([&] { return client.getKnownRecipes().count(103) == 1; }));
    EXPECT_TRUE(until([&] { return countOf("craft:brick") == 2; }));
    EXPECT_EQ(postsOf("game.ui.textmessage"), 0);
    // The lantern needs a torch the bag does not hold: refused, and the effect still plays.
    client.sendCraftOutPut(104, 1);
    ASSERT_TRUE(until([&] { return postsOf("game.ui.textmessage") == 1; }));
    EXPECT_NE(posted.back().second.find("lack"), std::string::npos);
    EXPECT_EQ(answers, 3);
}

TEST_F(CraftEndToEnd, OnlyAnAdminIsGivenItems)
{
    Client& client = *join->client();
    client.sendChatMessage("/giveme craft:lantern 64", 5, "");
    client.sendChatMessage("/admin", 4, "");
    ASSERT_TRUE(until([&] { return client.checkLocalPrivilege("admin"); }));
    EXPECT_EQ(countOf("craft:lantern"), 0);
    client.sendChatMessage("/giveme craft:lantern 64", 5, "");
    ASSERT_TRUE(until([&] { return countOf("craft:lantern") == 64; }));
}

} // namespace
