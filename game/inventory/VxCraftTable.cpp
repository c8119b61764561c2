/*
 * Works out recipe lists, grid positions, book entries and craft history from plain data passed in
 * by the caller. For the list, `makeCraftStruct` counts the needs, `countAvailability` compares
 * them with the bag, and `sortRecipes` orders by the result, so they have to run in that order.
 * `sortId` is filled by none of them and must be set before sorting if it is to count. The grid
 * and history searches return pointers into the recipe store passed in, which must outlive the
 * results.
 */
#include "VxCraftTable.h"

#include "app/core/VxCraftDefManager.h"

#include "ItemDefinition.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <tuple>

namespace crafttable {

CraftStruct makeCraftStruct(const VxCraftDefinition* recipe)
{
    CraftStruct craft;
    craft.craftDef = recipe;
    if (!recipe)
        return craft;
    craft.output = recipe->output;
    // Each cell adds one, so a list of "a", "", "a" gives a single entry "a" with a need of 2.
    for (const std::string& name : recipe->recipe)
        if (!name.empty())
            ++craft.ingredients[name].need;
    return craft;
}

// Example: needs of 2 wood and 1 stone against 7 wood and 2 stone allow 3 and 2 rounds, so the
// maximum is 2 and nothing is missing. With only 1 wood, 2 of 3 are held, 1 is missing and the
// maximum is 0.
void countAvailability(CraftStruct& craft, const std::map<std::string, int>& bag)
{
    craft.haveCount = 0;
    craft.needCount = 0;
    craft.maxCount = 0;
    bool shortOf = false;
    for (auto& entry : craft.ingredients) {
        CraftStruct::RecipeStruct& ingredient = entry.second;
        craft.needCount += ingredient.need;
        auto held = bag.find(entry.first);
        const int count = held != bag.end() ? held->second : 0;
        if (count < ingredient.need) {
            ingredient.have = count;
            craft.haveCount += count;
            shortOf = true;
            continue;
        }
        const int times = ingredient.need > 0 ? count / ingredient.need : 0;
        // Zero stands for "no ingredient counted yet". A covered ingredient with a positive need
        // gives at least 1, so the two cases do not mix.
        craft.maxCount = craft.maxCount == 0 ? times : std::min(craft.maxCount, times);
        ingredient.have = ingredient.need;
        craft.haveCount += ingredient.need;
    }
    craft.missingCount = craft.needCount - craft.haveCount;
    // The loop's minimum covers only the ingredients that suffice, so one short ingredient has to
    // override it at the end.
    if (shortOf)
        craft.maxCount = 0;
}

void sortRecipes(std::vector<CraftStruct>& recipes)
{
    auto key = [](const CraftStruct& c) {
        // Recipes with nothing in the bag rank after every recipe with something; the
        // missing count orders only the ones with holdings.
        const bool none = c.haveCount == 0;
        // Tuples compare from left to right, smallest first, so the held count is negated to put
        // larger holdings ahead: with equal missing counts, 5 held (-5) comes before 3 held (-3).
        // Recipes with nothing held tie on the first three parts and fall back to `sortId`.
        return std::make_tuple(none, none ? 0 : c.missingCount, -c.haveCount, c.sortId);
    };
    std::stable_sort(recipes.begin(), recipes.end(),
                     [&key](const CraftStruct& a, const CraftStruct& b) { return key(a) < key(b); });
}

int cellOfPosition(int p, int width)
{
    if (width == 1)
        return 3 * p;
    // Skips the third column after each pair: positions 0 to 5 land on cells 0, 1, 3, 4, 6 and 7.
    // `p` is not range-checked.
    if (width == 2)
        return p + p / 2;
    return p;
}

// The inverse of `cellOfPosition`. At width 2, cell 4 gives (2 * 4 + 1) / 3 = 3, and cells 2, 5
// and 8 give -1. The result can lie past the end of a short ingredient list, so compare it with
// the list's size before indexing.
int positionOfCell(int cell, int width)
{
    if (cell < 0 || cell > 8)
        return -1;
    if (width == 1)
        return cell % 3 == 0 ? cell / 3 : -1;
    if (width == 2)
        return cell % 3 == 2 ? -1 : (2 * cell + 1) / 3;
    return cell;
}

int categoryOf(const VxCraftDefinition& recipe)
{
    return std::atoi(recipe.type.c_str());
}

bool recipeKnown(const VxCraftDefinition& recipe, const std::set<int>& knownIds)
{
    return recipe.group == VxCraftDefinition::kGroupTopLevel || knownIds.count(recipe.id) != 0;
}

// Four digits is a minimum width: 7 becomes "0007", while 12345 keeps all five digits.
std::string bookNumber(int bookid)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d", bookid);
    return text;
}

std::vector<std::string> bookEntries(const std::map<std::string, ItemDefinition*>& definitions, int tab,
                                     const std::string& search)
{
    // Holds pointers to the map's keys, so names are copied only for the final list; the map must
    // not change meanwhile.
    std::vector<std::pair<int, const std::string*>> found;
    for (const auto& entry : definitions) {
        const ItemDefinition* def = entry.second;
        if (!def || def->bookid == 0)
            continue;
        if (tab != 0 && def->category != tab)
            continue;
        // The search is an exact, case-sensitive substring test, and the number is matched in its
        // padded form: "012" finds both 12 ("0012") and 120 ("0120").
        if (!search.empty() && def->showname.find(search) == std::string::npos &&
            bookNumber(def->bookid).find(search) == std::string::npos)
            continue;
        found.emplace_back(def->bookid, &entry.first);
    }
    // The map was walked in name order, and a stable sort keeps that order among equal book
    // numbers.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    names.reserve(found.size());
    for (const auto& entry : found)
        names.push_back(*entry.second);
    return names;
}

bool onAdvancedTable(const VxCraftDefinition& recipe) { return recipe.group <= VxCraftDefinition::kGroupDiscovered; }

namespace {

// The pattern test of gridMatches, kept here so that the search over the store inlines it.
inline bool patternOnGrid(const std::vector<std::string>& pattern, const GridNames& grid)
{
    constexpr size_t kCells = std::tuple_size<GridNames>::value;
    if (pattern.size() >= kCells) {
        // The usual nine-entry list: cell by cell, then nothing laid past the grid.
        for (size_t k = 0; k < kCells; ++k)
            if (grid[k] != pattern[k])
                return false;
        for (size_t k = kCells; k < pattern.size(); ++k)
            if (!pattern[k].empty())
                return false;
        return true;
    }
    // A short list: its own cells, then every cell past it empty.
    for (size_t k = 0; k < pattern.size(); ++k)
        if (grid[k] != pattern[k])
            return false;
    for (size_t k = pattern.size(); k < kCells; ++k)
        if (!grid[k].empty())
            return false;
    return true;
}

} // namespace

bool gridMatches(const VxCraftDefinition& recipe, const GridNames& grid) { return patternOnGrid(recipe.recipe, grid); }

const VxCraftDefinition* findGridRecipe(const std::vector<VxCraftDefinition*>& recipes, const GridNames& grid)
{
    for (const VxCraftDefinition* recipe : recipes)
        if (recipe && onAdvancedTable(*recipe) && patternOnGrid(recipe->recipe, grid))
            return recipe;
    return nullptr;
}

const VxCraftDefinition* advancedRecipeById(const std::vector<VxCraftDefinition*>& recipes, int id)
{
    for (const VxCraftDefinition* recipe : recipes)
        if (recipe && recipe->id == id && onAdvancedTable(*recipe))
            return recipe;
    return nullptr;
}

// With history 4, 7, 9 and id 7 the result is 4, 9, 7. Every earlier occurrence of the id is
// dropped, so it appears once.
std::vector<int> historyWithNewest(const std::vector<int>& history, int id)
{
    std::vector<int> ids;
    ids.reserve(history.size() + 1);
    for (int old : history)
        if (old != id)
            ids.push_back(old);
    ids.push_back(id);
    return ids;
}

std::vector<const VxCraftDefinition*> historyEntries(const std::vector<VxCraftDefinition*>& recipes,
                                                     const std::vector<int>& history, size_t limit)
{
    std::vector<const VxCraftDefinition*> entries;
    // The limit is tested once per id, not per recipe, so an id shared by several recipes adds all
    // of them and can carry the list past `limit`.
    for (auto id = history.rbegin(); id != history.rend() && entries.size() < limit; ++id)
        for (const VxCraftDefinition* recipe : recipes)
            if (recipe && recipe->id == *id && onAdvancedTable(*recipe))
                entries.push_back(recipe);
    return entries;
}

} // namespace crafttable
