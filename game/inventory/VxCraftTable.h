#pragma once
// The workbench's recipe table, worked out on the client: what the bag holds of each recipe's
// ingredients, how many times the bag allows it, the list order, and where a recipe's
// ingredients sit on the 3 x 3 grid. Pure data over the craft store's recipes, so the
// workbench, its benchmark and its tests share one version.
//
// Threads: any (no shared state).

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

class VxCraftDefinition;
struct ItemDefinition;

// One recipe as the workbench lists it.
struct CraftStruct {
    struct RecipeStruct {
        int need = 0; // cells holding the ingredient
        int have = 0; // of those, how many the bag covers (the bag count capped at need)
    };
    const VxCraftDefinition* craftDef = nullptr;
    // One entry per distinct non-empty ingredient, ordered by name.
    std::map<std::string, RecipeStruct> ingredients;
    std::string output;
    int haveCount = 0;
    int needCount = 0;
    int missingCount = 0; // 0: the bag holds everything
    int sortId = 0;
    int maxCount = 0; // times the bag allows the recipe; 0 when any ingredient is short
};

namespace crafttable {

// A CraftStruct with the ingredient needs filled in (counts 0).
CraftStruct makeCraftStruct(const VxCraftDefinition* recipe);
// Fills the have, need, missing and max counts from the bag's totals by item name (counts of
// an earlier pass are replaced).
void countAvailability(CraftStruct& craft, const std::map<std::string, int>& bag);
// Orders the list: recipes with anything in the bag first; among those the fewest missing,
// then the most held; then the output's sortid. A strict weak order, sorted stably, so equal
// recipes keep their store order.
void sortRecipes(std::vector<CraftStruct>& recipes);
// The grid cell (0 to 8, row by row) of ingredient position `p` of a recipe `width` wide: a
// narrower recipe sits in the left columns, row by row.
int cellOfPosition(int p, int width);
// The ingredient position a grid cell shows for a recipe `width` wide; -1 for a cell that
// holds none.
int positionOfCell(int cell, int width);
// The category id of a recipe: the decimal value of its type, 0 when it is not a number.
int categoryOf(const VxCraftDefinition& recipe);

// Whether the player knows a recipe: a plain recipe of the store (every player knows those),
// or one whose id the server listed in the recipe book.
bool recipeKnown(const VxCraftDefinition& recipe, const std::set<int>& knownIds);
// The recipe book's entries: the items with a book number, of category `tab` (0: every
// category), whose show name or four-digit book number contains `search`, in book-number
// order (equal numbers keep name order). Reads the definitions in place.
std::vector<std::string> bookEntries(const std::map<std::string, ItemDefinition*>& definitions, int tab,
                                     const std::string& search);
// A book number as the book shows it: four digits.
std::string bookNumber(int bookid);

// ----- the free 3 x 3 grid of the advanced table -----
using GridNames = std::array<std::string, 9>;
// Recipes of the advanced table and its history: plain and discovered ones (mark 0 or less).
bool onAdvancedTable(const VxCraftDefinition& recipe);
// Whether the grid holds the recipe's pattern: entry k of the item list on cell k, byte for
// byte ("" only on an empty cell), and every other cell empty. A list with an item past the
// ninth entry never lies on the grid.
bool gridMatches(const VxCraftDefinition& recipe, const GridNames& grid);
// The first recipe of the advanced table, in store order, whose pattern the grid holds; null
// for none.
const VxCraftDefinition* findGridRecipe(const std::vector<VxCraftDefinition*>& recipes, const GridNames& grid);
// The first recipe of the advanced table with this id; null for none.
const VxCraftDefinition* advancedRecipeById(const std::vector<VxCraftDefinition*>& recipes, int id);
// The craft history with `id` taken out wherever it is and put at the end (the newest).
std::vector<int> historyWithNewest(const std::vector<int>& history, int id);
// The recipes the history screen lists: from the newest id back, every recipe of the table with
// that id (store order) while fewer than `limit` are listed; ids without a recipe add nothing.
std::vector<const VxCraftDefinition*> historyEntries(const std::vector<VxCraftDefinition*>& recipes,
                                                     const std::vector<int>& history, size_t limit);

} // namespace crafttable
