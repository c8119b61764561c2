// The workbench's table worked out from the bag: what each ingredient needs and the bag
// covers, how many times the bag allows a recipe, the list order, and where ingredients sit
// on the grid for each recipe width.
#include "inventory/VxCraftTable.h"

#include "app/core/VxCraftDefManager.h"

#include <gtest/gtest.h>

namespace {

VxCraftDefinition recipeOf(std::vector<std::string> cells, int width = 3)
{
    VxCraftDefinition r;
    r.output = "out";
    r.recipe = std::move(cells);
    r.width = width;
    return r;
}

TEST(CraftTable, TwoOfAOneOfBAgainstTheBag)
{
    const VxCraftDefinition r = recipeOf({"A", "", "A", "B"});
    struct Row {
        std::map<std::string, int> bag;
        int haveA, haveB, have, missing, max;
    };
    const Row rows[] = {
        {{{"A", 2}}, 2, 0, 2, 1, 0},
        {{{"A", 5}, {"B", 3}}, 2, 1, 3, 0, 2},
        {{{"A", 4}, {"B", 1}}, 2, 1, 3, 0, 1},
        {{{"A", 1}, {"B", 9}}, 1, 1, 2, 1, 0},
        {{}, 0, 0, 0, 3, 0},
    };
    for (const Row& row : rows) {
        CraftStruct c = crafttable::makeCraftStruct(&r);
        crafttable::countAvailability(c, row.bag);
        ASSERT_EQ(c.ingredients.size(), 2u) << "the empty cell is no ingredient";
        EXPECT_EQ(c.ingredients["A"].need, 2);
        EXPECT_EQ(c.ingredients["B"].need, 1);
        EXPECT_EQ(c.ingredients["A"].have, row.haveA);
        EXPECT_EQ(c.ingredients["B"].have, row.haveB);
        EXPECT_EQ(c.needCount, 3);
        EXPECT_EQ(c.haveCount, row.have);
        EXPECT_EQ(c.missingCount, row.missing);
        EXPECT_EQ(c.maxCount, row.max);
        // A second count over the same struct gives the same figures.
        crafttable::countAvailability(c, row.bag);
        EXPECT_EQ(c.haveCount, row.have);
        EXPECT_EQ(c.needCount, 3);
    }
}

TEST(CraftTable, ListOrderIsAStrictOrderSortedStably)
{
    auto make = [](const std::string& output, int have, int missing, int sortId) {
        CraftStruct c;
        c.output = output;
        c.haveCount = have;
        c.missingCount = missing;
        c.sortId = sortId;
        return c;
    };
    // Recipes with holdings come first, the fewest missing first, then the most held; those
    // with nothing held follow by sortid; equal ones keep their order.
    std::vector<CraftStruct> list = {
        make("none-9", 0, 3, 9), make("two-missing", 1, 2, 1), make("made-3", 3, 0, 3), make("none-1", 0, 2, 1),
        make("made-1", 3, 0, 1), make("one-missing-more", 4, 1, 7), make("one-missing", 2, 1, 7),
        make("made-1-again", 3, 0, 1),
    };
    crafttable::sortRecipes(list);
    std::vector<std::string> order;
    for (const CraftStruct& c : list)
        order.push_back(c.output);
    EXPECT_EQ(order, (std::vector<std::string>{"made-1", "made-1-again", "made-3", "one-missing-more", "one-missing",
                                               "two-missing", "none-1", "none-9"}));
}

TEST(CraftTable, IngredientCellsForEachWidth)
{
    struct Row {
        int width;
        std::vector<int> cells; // of positions 0, 1, ...
    };
    const Row rows[] = {{1, {0, 3, 6}}, {2, {0, 1, 3, 4, 6, 7}}, {3, {0, 1, 2, 3, 4, 5, 6, 7, 8}}};
    for (const Row& row : rows) {
        std::vector<int> cells;
        for (size_t p = 0; p < row.cells.size(); ++p) {
            cells.push_back(crafttable::cellOfPosition(static_cast<int>(p), row.width));
            EXPECT_EQ(crafttable::positionOfCell(cells.back(), row.width), static_cast<int>(p)) << row.width;
        }
        EXPECT_EQ(cells, row.cells) << row.width;
    }
    for (int cell : {1, 2, 4, 5, 7, 8})
        EXPECT_EQ(crafttable::positionOfCell(cell, 1), -1) << cell;
    for (int cell : {2, 5, 8})
        EXPECT_EQ(crafttable::positionOfCell(cell, 2), -1) << cell;
    EXPECT_EQ(crafttable::positionOfCell(9, 3), -1);
}

} // namespace
