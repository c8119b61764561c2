// Cost of the advanced table's search after a tap on its grid, without the widgets:
//
// - BM_GridSearch: `crafttable::findGridRecipe` over a store of 2000 discovered recipes of nine
//   cells (each shares a first stretch of cells with the grid, so most comparisons go some way
//   in; the match is the last recipe), against a bare loop comparing the same nine names of the
//   same recipes cell by cell. Counters: "ratio" (goal at most 1.2), "search_us", "bare_us".
#include <benchmark/benchmark.h>

#include "PairTiming.h"

#include "app/core/VxCraftDefManager.h"
#include "inventory/VxCraftTable.h"

#include "packet_toclient.pb.h"

#include <cstdlib>
#include <string>

namespace {

constexpr int kRecipes = 2000;

std::string kind(int i) { return "bench:item" + std::to_string(i); }

// The grid the player laid: nine different items.
crafttable::GridNames laidGrid()
{
    crafttable::GridNames grid;
    for (int c = 0; c < 9; ++c)
        grid[static_cast<size_t>(c)] = kind(c);
    return grid;
}

// Recipe r agrees with the grid on its first r % 9 cells and then differs; the last one is
// the grid itself.
void fillStore(VxCraftDefManager& store)
{
    const crafttable::GridNames grid = laidGrid();
    proto::PROTO_TOCLIENT_CRAFTITEMDEF defs;
    for (int r = 0; r < kRecipes; ++r) {
        auto* def = defs.add_cdefs_discover();
        def->set_type("1");
        def->set_output(kind(100 + r));
        def->set_id(r + 1);
        def->set_width(3);
        const int same = r == kRecipes - 1 ? 9 : r % 9;
        for (int c = 0; c < 9; ++c)
            def->add_recipe(c < same ? grid[static_cast<size_t>(c)] : kind(10 + (r + c) % 50));
    }
    store.fillData(&defs);
}

const VxCraftDefinition* bareSearch(const VxCraftDefManager::Recipes& recipes, const crafttable::GridNames& grid)
{
    for (const VxCraftDefinition* recipe : recipes) {
        if (recipe->group > 0 || recipe->recipe.size() != 9)
            continue;
        bool same = true;
        for (size_t k = 0; k < 9 && same; ++k)
            same = recipe->recipe[k] == grid[k];
        if (same)
            return recipe;
    }
    return nullptr;
}

void BM_GridSearch(benchmark::State& state)
{
    VxCraftDefManager store;
    fillStore(store);
    const crafttable::GridNames grid = laidGrid();
    const VxCraftDefManager::Recipes& recipes = store.getAllCraft();
    const VxCraftDefinition* expected = bareSearch(recipes, grid);
    if (!expected || expected->id != kRecipes || crafttable::findGridRecipe(recipes, grid) != expected) {
        state.SkipWithError("the two searches disagree");
        return;
    }
    benchpair::timeAgainst(
        state, "search_us", [&] { benchmark::DoNotOptimize(crafttable::findGridRecipe(recipes, grid)); }, "bare_us",
        [&] { benchmark::DoNotOptimize(bareSearch(recipes, grid)); });
}
BENCHMARK(BM_GridSearch)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
