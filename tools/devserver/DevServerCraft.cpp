// Crafting: the recipes a ready client gets (CRAFTITEMDEF: plain recipes, discovered ones and
// the workbench's group 1 with five categories), the items they make (with their sort order,
// use level, book number, rarity, unlocking and preview), the recipe book (ITEM_BOOK at the
// join, ITEM_BOOK_UPDATE when a recipe is crafted for the first time), the workbench node
// (a tap on it opens group 1), CRAFT (the ingredients taken, the output added, then the bag's
// changed slots and the answer), the items' preview data (GET_ITEM_METADATA), and the chat
// commands:
//   "/workbench"      a workbench under the player's feet, the player looking down at it
//   "/giveme NAME N"  (admins, "/admin") N of the item NAME into the bag
#include "DevServer.h"
#include "DevServerInternal.h"

#include "CItemDefManager.h"
#include "ItemDefinition.h"
#include "util/serialize.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace devserver {

namespace {

// The join sends the workbench's recipes under this number and a tap on the node opens the group
// by it, so both must use the same one.
constexpr int kWorkbenchGroup = 1;

using Recipe = CraftRecipe;

// The plain recipes every player knows.
const std::vector<Recipe>& plainRecipes()
{
    // Each row reads id, type, output, output count, grid width, cells, cd. The type is the id of
    // a category as text: "1" stands under Blocks and "2" under Tools in the list sendCraftJoin
    // sends beside these recipes. Recipe 1 turns one tree into four planks.
    static const std::vector<Recipe> recipes = {
        {1, "1", "craft:plank", 4, 1, {"default:tree"}, -1},
        {2, "2", "craft:lantern", 1, 1, {"default:torch", "craft:stick"}, -1},
    };
    // The list is built on the first call and lives until the program ends, which lets recipeById
    // hand out pointers into it.
    return recipes;
}

// Recipes found by discovery (the advanced table's nine cells).
const std::vector<Recipe>& discoveredRecipes()
{
    // With width 3 the nine cells read row by row: plank, plank and stick down the middle column.
    // An empty string keeps its place in the grid and costs nothing when crafted.
    static const std::vector<Recipe> recipes = {
        {201, "2", "craft:sword", 1, 3, {"", "craft:plank", "", "", "craft:plank", "", "", "craft:stick", ""}, 0},
    };
    return recipes;
}

// The workbench's recipes: no cd, cd 0 (0.3 s), 2 s (the stove) and 5 s.
const std::vector<Recipe>& workbenchRecipes()
{
    // Here the types run from "1" to "5", matching the five categories of the group, so the
    // lantern is "4" (Light) although the plain recipe 2 files it under "2". The helmet gives only
    // six cells at width 3: two rows, with the middle of the second one empty.
    static const std::vector<Recipe> recipes = {
        {101, "1", "craft:plank", 4, 1, {"default:tree"}, -1},
        {102, "2", "craft:stick", 4, 1, {"craft:plank", "craft:plank"}, 0},
        {103, "1", "craft:brick", 2, 2, {"default:sand", "default:stone", "default:stone", "default:sand"}, 2},
        {104, "4", "craft:lantern", 1, 3,
         {"default:stone", "default:stone", "default:stone", "default:stone", "default:torch", "default:stone",
          "default:stone", "default:stone", "default:stone"},
         5},
        {105, "2", "craft:sword", 1, 3, {"", "craft:plank", "", "", "craft:plank", "", "", "craft:stick", ""}, 0},
        {106, "3", "default:helmet_iron", 1, 3,
         {"default:stone", "default:stone", "default:stone", "default:stone", "", "default:stone"}, 0},
        {107, "5", "default:gem_bound", 1, 2, {"default:stone", "default:stone", "default:apple", "default:stone"}, 0},
    };
    return recipes;
}

// The recipe ids the book lists at the join.
const std::vector<int> kKnownAtJoin = {101, 102};

// Searches the lists in this order and takes the first hit, so an id must be unique across all of
// them: a repeated one would make the later recipe impossible to craft. Null for an unknown id,
// which a client can send.
const Recipe* recipeById(int id)
{
    for (const auto* list : {&plainRecipes(), &discoveredRecipes(), &advancedTableRecipes(), &workbenchRecipes()})
        for (const Recipe& r : *list)
            if (r.id == id)
                return &r;
    return nullptr;
}

// A negative cd leaves the cd and its text unset, 0 sets the cd alone, and 2 also gives the text
// "The stove needs 2 s".
void fillDef(proto::PROTO_CRAFTDEF* def, const Recipe& r)
{
    def->set_type(r.type);
    def->set_output(r.output);
    // Empty cells are sent too; leaving them out would shift the later ones to other places of the
    // grid.
    for (const std::string& cell : r.cells)
        def->add_recipe(cell);
    def->set_count(r.count);
    def->set_width(r.width);
    def->set_id(r.id);
    if (r.cd >= 0) {
        def->set_cd(r.cd);
        if (r.cd > 0)
            def->set_cdtext("The stove needs " + std::to_string(r.cd) + " s");
    }
}

// Puts `count` of `name` into the list (onto its stacks, then into empty slots); false, with
// nothing changed, when it does not fit.
bool put(InventoryList& list, IItemDefManager* items, const std::string& name, int count, std::vector<u32>& changed)
{
    // At least 1, so that an item whose definition gives 0 still takes one slot a piece.
    const int stackMax = std::max<int>(1, items->getStackMax(name));
    // The room is counted before anything is written, which is what makes the call all or nothing.
    // With a stack maximum of 99, a stack of 97 and one empty slot give 2 + 99 = 101.
    int room = 0;
    for (u32 i = 0; i < list.getSize(); ++i) {
        const ItemStack& stack = list.getItem(i);
        if (stack.empty())
            room += stackMax;
        else if (stack.name == name)
            room += std::max(0, stackMax - stack.count);
    }
    if (room < count)
        return false;
    // The first pass tops up stacks of the same item, the second opens empty slots. Four planks
    // beside a stack of 97 become 99 there and 2 in a new slot.
    for (int pass = 0; pass < 2 && count > 0; ++pass)
        for (u32 i = 0; i < list.getSize() && count > 0; ++i) {
            ItemStack& stack = list.getItem(i);
            if (pass == 0 ? stack.name != name : !stack.empty())
                continue;
            const int added = std::min(count, stackMax - (stack.empty() ? 0 : stack.count));
            if (stack.empty())
                stack = ItemStack(name, static_cast<u16>(added), 0, "", items);
            else
                stack.count = static_cast<u16>(stack.count + added);
            count -= added;
            changed.push_back(i);
        }
    return true;
}

} // namespace

// The values common to crafted items; a caller may change the result before registering it, as
// defineCraftItems does. The one icon serves as the inventory image as well.
ItemDefinition craftedItemDef(const char* name, const char* shown, const char* icon, int category, int sortid,
                              int uselv, const char* description)
{
    ItemDefinition def;
    def.type = ITEM_CRAFT;
    def.name = name;
    def.showname = shown;
    def.description = description;
    def.inventory_image = icon;
    def.icon = icon;
    def.category = category;
    def.sortid = sortid;
    def.uselv = uselv;
    def.stack_max = 99;
    def.cantoolstack = false;
    return def;
}

void DevServer::registerCraftHandlers()
{
    on<proto::PROTO_TOSERVER_CRAFT>(&DevServer::onCraft);
    on<proto::PROTO_TOSERVER_GET_ITEM_METADATA>(&DevServer::onGetItemMetadata);
}

void DevServer::defineCraftItems()
{
    struct Made {
        const char* name;
        const char* shown;
        const char* icon;
        int category, sortid, uselv, bookid, rare;
        bool needunlock, preview;
        const char* description;
    };
    const Made made[] = {
        {"craft:plank", "Plank", "default_plank.png", 1, 1, 1, 3, 1, false, false, "Sawn from a tree."},
        {"craft:stick", "Stick", "default_stick.png", 2, 2, 1, 7, 1, false, false, "A handle for tools."},
        {"craft:brick", "Brick", "default_brick.png", 1, 3, 1, 12, 2, false, false, "Fired sand and stone."},
        {"craft:lantern", "Lantern", "default_lantern.png", 2, 4, 10, 42, 3, false, true,
         "A light that [f7c470]no wind#[ffffff] puts out."},
        {"craft:sword", "Wooden Sword", "default_sword.png", 2, 5, 1, 5, 2, true, false, "Better than a stick."},
    };
    for (const Made& m : made) {
        ItemDefinition def = craftedItemDef(m.name, m.shown, m.icon, m.category, m.sortid, m.uselv, m.description);
        def.bookid = m.bookid;
        def.rare = static_cast<u8>(m.rare);
        def.needunlock = m.needunlock;
        def.can_preview = m.preview;
        // Swords do not stack, so put() needs an empty slot for each.
        if (std::string(m.name) == "craft:sword")
            def.stack_max = 1;
        m_items->registerItem(def);
    }
    defineHighCraftItems();
}

// The definitions go out before the book, because the book names recipes by id only.
void DevServer::sendCraftJoin(Player& p)
{
    proto::PROTO_TOCLIENT_CRAFTITEMDEF defs;
    for (const Recipe& r : plainRecipes())
        fillDef(defs.add_cdefs(), r);
    for (const auto& c : std::vector<std::pair<int, const char*>>{{1, "Blocks"}, {2, "Tools"}}) {
        auto* category = defs.add_catelist();
        category->set_id(c.first);
        category->set_name(c.second);
    }
    for (const auto* list : {&discoveredRecipes(), &advancedTableRecipes()})
        for (const Recipe& r : *list)
            fillDef(defs.add_cdefs_discover(), r);
    proto::PROTO_CRAFT_GROUP* group = defs.add_craft_group_list();
    group->set_group(kWorkbenchGroup);
    group->set_name("Workbench");
    for (const Recipe& r : workbenchRecipes())
        fillDef(group->add_cdefs(), r);
    const std::pair<int, const char*> categories[] = {{1, "Blocks"}, {2, "Tools"}, {3, "Armour"}, {4, "Light"}, {5, "Gems"}};
    for (const auto& c : categories) {
        auto* category = group->add_catelist();
        category->set_id(c.first);
        category->set_name(c.second);
    }
    send(p, defs);
    // 101 and 102 are the workbench's plank and stick. With them in the set from the start,
    // crafting them later sends no book update.
    p.knownRecipes.insert(kKnownAtJoin.begin(), kKnownAtJoin.end());
    proto::PROTO_TOCLIENT_ITEM_BOOK book;
    for (int id : p.knownRecipes)
        book.add_craftid(id);
    send(p, book);
    sendHighCraftJoin(p);
}

// True means the tap is used up here and must not place a node. The high craft nodes are asked
// first, then the workbench.
bool DevServer::onCraftPlace(Player& p, v3s16 under, v3s16 above)
{
    if (onHighCraftPlace(p, under, above))
        return true;
    if (m_world.node(under.X, under.Y, under.Z).getContent() != WorldGenerator::WORKBENCH)
        return false;
    // The cell in front already holds air and is written as air again, so the tap leaves the
    // world's content as it was.
    if (m_world.node(above.X, above.Y, above.Z).getContent() == CONTENT_AIR)
        changeNode(above, MapNode(CONTENT_AIR));
    proto::PROTO_TOCLIENT_OPEN_CRAFT_GROUP open;
    open.set_group(kWorkbenchGroup);
    send(p, open);
    return true;
}

// Crafts one unit at a time and stops at the first that fails. What was made until then counts as
// success: five asked for with three trees in the bag give twelve planks and ret 0. Only when not
// even one unit works does the client get an error.
void DevServer::onCraft(Player& p, const google::protobuf::Message& message)
{
    const auto& craft = static_cast<const proto::PROTO_TOSERVER_CRAFT&>(message);
    const Recipe* recipe = recipeById(craft.id());
    proto::PROTO_TOCLIENT_CRAFT answer;
    answer.set_id(craft.id());
    if (!recipe || !p.main) {
        answer.set_ret(1);
        answer.set_errmsg("There is no such recipe.");
        send(p, answer);
        return;
    }
    // Adds up the cells by item name, since the bag is checked by amounts and not by grid
    // position: the brick needs 2 sand and 2 stone.
    std::map<std::string, int> need;
    for (const std::string& cell : recipe->cells)
        if (!cell.empty())
            ++need[cell];
    // A count of 0 or less is taken as one.
    const int wanted = std::max(1, craft.count());
    std::vector<u32> changed;
    int made = 0;
    for (; made < wanted; ++made) {
        bool held = true;
        for (const auto& n : need)
            held = held && countInList(*p.main, n.first) >= n.second;
        if (!held)
            break;
        // A copy for each unit. The ingredients leave first, so that a slot they free can take the
        // output; if the output still does not fit, the copy brings them back while the units made
        // before stay.
        InventoryList before = *p.main;
        for (const auto& n : need)
            takeFromList(*p.main, n.first, n.second, changed);
        if (!put(*p.main, m_items.get(), recipe->output, recipe->count, changed)) {
            *p.main = before;
            break;
        }
    }
    if (made == 0) {
        answer.set_ret(1);
        answer.set_errmsg("You lack the ingredients or the room for this craft.");
        send(p, answer);
        return;
    }
    // Several units touch the same slots again and again. unique() drops only neighbouring
    // repeats, hence the sort.
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    sendInventorySlots(p, changed);
    answer.set_ret(0);
    send(p, answer);
    // insert() reports true only for an id that was not yet in the set, so the update goes out on
    // the first craft alone.
    if (p.knownRecipes.insert(recipe->id).second) {
        proto::PROTO_TOCLIENT_ITEM_BOOK_UPDATE update;
        update.add_craftid(recipe->id);
        send(p, update);
    }
}

void DevServer::onGetItemMetadata(Player& p, const google::protobuf::Message& message)
{
    const auto& request = static_cast<const proto::PROTO_TOSERVER_GET_ITEM_METADATA&>(message);
    proto::PROTO_TOCLIENT_ITEM_METADATA answer;
    answer.set_name(request.name());
    const ItemDefinition& def = m_items->get(request.name());
    // Of the items defined in defineCraftItems only the lantern has a preview; a refusal carries
    // just the name and ret 1.
    if (!def.can_preview) {
        answer.set_ret(1);
        send(p, answer);
        return;
    }
    answer.set_ret(0);
    answer.set_metadata(blueprintOf(request.name()));
    send(p, answer);
}

void DevServer::putUnderFeet(Player& p, content_t kind)
{
    // Adding a half and rounding down finds the nearest node on both sides of zero. At x = -7,
    // with 10 units a node, -0.7 + 0.5 = -0.2 goes down to node -1, where a bare cast would give
    // 0.
    const v3s16 feet(static_cast<s16>(std::floor(p.position.X / BS + 0.5f)),
                     static_cast<s16>(std::floor(p.position.Y / BS + 0.5f)),
                     static_cast<s16>(std::floor(p.position.Z / BS + 0.5f)));
    // The node below the feet is replaced, whatever it was, so the player stays where it is.
    changeNode(feet - v3s16(0, 1, 0), MapNode(kind));
    p.pitch = 89.f;
    sendMovePlayer(p);
}

bool DevServer::onCraftCommand(Player& p, const std::string& text)
{
    std::istringstream words(text);
    std::string command;
    words >> command;
    if (onHighCraftCommand(p, command))
        return true;
    if (command == "/workbench") {
        putUnderFeet(p, WorldGenerator::WORKBENCH);
        return true;
    }
    if (command == "/giveme") {
        std::string name;
        int count = 0;
        words >> name >> count;
        // A missing or unreadable N leaves count at 0 and ends here too. The command still counts
        // as handled, so a refusal is silent.
        if (!p.admin || !p.main || name.empty() || count <= 0 || count > 999 || !m_items->isKnown(name))
            return true;
        std::vector<u32> changed;
        // When the bag cannot hold all N, nothing is added and nothing is sent.
        if (put(*p.main, m_items.get(), name, count, changed))
            sendInventorySlots(p, changed);
        return true;
    }
    return false;
}

} // namespace devserver
