// The craft definition store, filled from TOCLIENT_CRAFTITEMDEF messages as they arrive on
// the wire: recipe fields and their defaults, top-level, discovered and group recipes, the
// fallbacks for unknown groups, and what a second message adds and replaces.

#include "app/core/VxCraftDefManager.h"

#include "packet_toclient.pb.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The message as the world client gets it: written in text form, sent as bytes, parsed.
proto::PROTO_TOCLIENT_CRAFTITEMDEF received(const std::string& text)
{
    proto::PROTO_TOCLIENT_CRAFTITEMDEF sent;
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &sent)) << text;
    proto::PROTO_TOCLIENT_CRAFTITEMDEF got;
    EXPECT_TRUE(got.ParseFromString(sent.SerializeAsString()));
    return got;
}

std::vector<int> idsOf(const VxCraftDefManager::Recipes& recipes)
{
    std::vector<int> ids;
    for (const VxCraftDefinition* recipe : recipes)
        ids.push_back(recipe->id);
    return ids;
}

TEST(CraftDefManager, RecipeFieldsAndTheirDefaults)
{
    VxCraftDefManager store;
    const auto message = received(R"(
        cdefs { type: "4" output: "default:torch 4" recipe: "default:coal" recipe: "" recipe: "default:stick"
                count: 4 width: 1 id: 11 cd: 5 cdtext: "5 s" }
        cdefs { id: 12 cd: 0 }
        cdefs { id: 13 }
    )");
    store.fillData(&message);
    const auto& all = store.getAllCraft();
    ASSERT_EQ(all.size(), 3u);

    const VxCraftDefinition& torch = *all[0];
    EXPECT_EQ(torch.type, "4");
    EXPECT_EQ(torch.output, "default:torch 4");
    EXPECT_EQ(torch.recipe, (std::vector<std::string>{"default:coal", "", "default:stick"}));
    EXPECT_EQ(torch.count, 4);
    EXPECT_EQ(torch.width, 1);
    EXPECT_EQ(torch.cdtext, "5 s");
    EXPECT_EQ(torch.group, VxCraftDefinition::kGroupTopLevel);
    EXPECT_TRUE(torch.replacements.empty());

    // The craft time: given, given as 0 (a short craft, not none), absent.
    struct Case {
        size_t index;
        float time;
    };
    for (const Case& c : {Case{0, 5.0f}, Case{1, 0.3f}, Case{2, 0.0f}})
        EXPECT_FLOAT_EQ(all[c.index]->time, c.time) << "recipe " << c.index;

    const VxCraftDefinition& bare = *all[2];
    EXPECT_EQ(bare.width, 3);
    EXPECT_EQ(bare.count, 1);
    EXPECT_EQ(bare.output, "");
    EXPECT_TRUE(bare.recipe.empty());

    // A reset empties the recipe but keeps its width and id.
    VxCraftDefinition copy = torch;
    copy.reset();
    EXPECT_EQ(copy.type, "");
    EXPECT_EQ(copy.output, "");
    EXPECT_TRUE(copy.recipe.empty());
    EXPECT_FLOAT_EQ(copy.time, 0.0f);
    EXPECT_EQ(copy.count, 1);
    EXPECT_EQ(copy.cdtext, "");
    EXPECT_EQ(copy.group, VxCraftDefinition::kGroupNone);
    EXPECT_EQ(copy.width, 1);
    EXPECT_EQ(copy.id, 11);
}

TEST(CraftDefManager, GroupsKeepTheirRecipesCategoriesAndNamesAndUnknownGroupsFallBack)
{
    VxCraftDefManager store;
    const auto message = received(R"(
        cdefs { id: 1 } cdefs { id: 2 }
        catelist { id: 3 name: "tools" } catelist { id: 1 name: "blocks" } catelist { id: 3 name: "weapons" }
        cdefs_discover { id: 20 }
        craft_group_list { group: 5 name: "Anvil" cdefs { id: 50 } cdefs { id: 51 }
                           catelist { id: 7 name: "armour" } }
        craft_group_list { group: 6 name: "Loom" catelist { id: 8 name: "cloth" } }
    )");
    store.fillData(&message);

    EXPECT_EQ(idsOf(store.getAllCraft()), (std::vector<int>{1, 2, 20, 50, 51}));
    EXPECT_EQ(idsOf(store.get(5)), (std::vector<int>{50, 51}));
    EXPECT_EQ(store.get(5)[0]->group, 5);
    EXPECT_EQ(idsOf(store.getHighCraft()), std::vector<int>{20});
    EXPECT_EQ(store.getHighCraft()[0]->group, VxCraftDefinition::kGroupDiscovered);
    EXPECT_EQ(store.getGroupName(5), "Anvil");
    EXPECT_EQ(store.getItemCategory(5), (VxCraftDefManager::Categories{{7, "armour"}}));
    // A later category with the same id wins.
    const VxCraftDefManager::Categories top{{1, "blocks"}, {3, "weapons"}};
    EXPECT_EQ(store.getItemCategory(-1), top);

    // A group that was never sent, and one that came without recipes, list the top-level
    // recipes; an unknown group has the top-level categories and no name.
    EXPECT_EQ(idsOf(store.get(99)), (std::vector<int>{1, 2}));
    EXPECT_EQ(idsOf(store.get(6)), (std::vector<int>{1, 2}));
    EXPECT_EQ(store.getItemCategory(6), (VxCraftDefManager::Categories{{8, "cloth"}}));
    EXPECT_EQ(store.getItemCategory(99), top);
    EXPECT_EQ(store.getGroupName(99), "");
    EXPECT_EQ(store.getGroupName(6), "Loom");
}

TEST(CraftDefManager, ASecondMessageAddsRecipesAndReplacesCategoriesAndNames)
{
    VxCraftDefManager store;
    const auto first = received(R"(
        cdefs { id: 1 } catelist { id: 1 name: "blocks" }
        craft_group_list { group: 5 name: "Anvil" cdefs { id: 50 } catelist { id: 7 name: "armour" } }
        craft_group_list { group: 6 name: "Loom" cdefs { id: 60 } catelist { id: 8 name: "cloth" } }
    )");
    store.fillData(&first);
    const VxCraftDefinition* kept = store.get(5)[0];
    const auto second = received(R"(
        cdefs { id: 2 } catelist { id: 2 name: "plants" }
        cdefs_discover { id: 21 }
        craft_group_list { group: 5 name: "Great anvil" cdefs { id: 52 } catelist { id: 9 name: "shields" } }
    )");
    store.fillData(&second);

    EXPECT_EQ(idsOf(store.getAllCraft()), (std::vector<int>{1, 50, 60, 2, 21, 52}));
    EXPECT_EQ(idsOf(store.get(-1)), (std::vector<int>{1, 2}));
    EXPECT_EQ(idsOf(store.get(5)), (std::vector<int>{50, 52}));
    EXPECT_EQ(store.get(5)[0], kept); // earlier recipes stay where they were
    EXPECT_EQ(idsOf(store.get(6)), std::vector<int>{60});
    EXPECT_EQ(store.getGroupName(5), "Great anvil");
    EXPECT_EQ(store.getGroupName(6), "Loom");
    EXPECT_EQ(store.getItemCategory(-1), (VxCraftDefManager::Categories{{2, "plants"}}));
    EXPECT_EQ(store.getItemCategory(5), (VxCraftDefManager::Categories{{9, "shields"}}));
    // The group the second message left out lost its own categories.
    EXPECT_EQ(store.getItemCategory(6), store.getItemCategory(-1));

    store.fillData(nullptr);
    EXPECT_EQ(store.getAllCraft().size(), 6u);
}

} // namespace
