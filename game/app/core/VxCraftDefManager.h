#pragma once
// The recipes of the crafting windows for one world connection, as the server sends them in
// TOCLIENT_CRAFTITEMDEF: the top-level recipes with their item categories, the recipes found
// by discovery, and the recipe groups (workbenches), each with its own recipes, categories
// and name.
//
// The store owns every recipe; the lists hand out pointers that stay valid for the store's
// life (a later message only adds recipes). The game controller makes one store per world
// connection (createCraftdef_manager) and drops it when the world is left.
//
// Threads: GL thread only.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace proto {
class PROTO_CRAFTDEF;
class PROTO_TOCLIENT_CRAFTITEMDEF;
} // namespace proto

// One recipe.
class VxCraftDefinition
{
public:
    // Group marks: a top-level recipe, a recipe found by discovery; a recipe of a group
    // carries the group's number. A reset recipe carries kGroupNone.
    static constexpr int kGroupTopLevel = -1;
    static constexpr int kGroupDiscovered = 0;
    static constexpr int kGroupNone = -2;

    virtual ~VxCraftDefinition() = default;

    // Empties the recipe (count 1, no group); width and id are kept.
    void reset();

    // The category id of the recipe, as decimal text.
    std::string type;
    // The item made.
    std::string output;
    // Ingredient names row by row, `width` to a row; "" for an empty cell.
    std::vector<std::string> recipe;
    // Items given back when crafting (the server sends none).
    std::vector<std::pair<std::string, std::string>> replacements;
    // Seconds the craft takes: 0 when the server gives no time, 0.3 for a time of 0.
    float time = 0.0f;
    // Spare numbers of the record that nothing fills.
    int extra[3] = {0, 0, 0};
    int count = 1;
    int width = 3;
    int id = 0;
    std::string cdtext;
    int group = kGroupNone;
};

class VxCraftDefManager
{
public:
    using Recipes = std::vector<VxCraftDefinition*>;
    // Category id to category name.
    using Categories = std::map<int, std::string>;

    VxCraftDefManager() = default;
    virtual ~VxCraftDefManager();
    VxCraftDefManager(const VxCraftDefManager&) = delete;
    VxCraftDefManager& operator=(const VxCraftDefManager&) = delete;

    // Adds the message's recipes. Recipes and group lists only grow; the top-level and the
    // group categories are replaced by the message's (a group the message leaves out has no
    // categories of its own afterwards); group names are overwritten. Null changes nothing.
    void fillData(const proto::PROTO_TOCLIENT_CRAFTITEMDEF* message);

    // The recipes of a group in the order received; the top-level recipes for a group that
    // has none.
    const Recipes& get(int group) const;
    // The categories of a group; the top-level categories for a group that has none.
    const Categories& getItemCategory(int group) const;
    // The group's name; "" for an unknown group.
    const std::string& getGroupName(int group) const;
    // The recipes found by discovery.
    const Recipes& getHighCraft() const { return m_discovered; }
    // Every recipe in the order received.
    const Recipes& getAllCraft() const { return m_all; }

private:
    VxCraftDefinition* add(const proto::PROTO_CRAFTDEF& def, int group);

    std::map<int, Recipes> m_groupEntries;
    std::map<int, Categories> m_groupCategories;
    std::map<int, std::string> m_groupNames;
    Recipes m_topLevel;
    Categories m_topCategories;
    Recipes m_discovered;
    Recipes m_all;
    // Owns what m_all points at, in the same order.
    std::vector<std::unique_ptr<VxCraftDefinition>> m_owned;
};

// A new empty store.
std::unique_ptr<VxCraftDefManager> createCraftdef_manager();
