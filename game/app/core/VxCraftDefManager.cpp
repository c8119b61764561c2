/*
 * Turns the server's recipe message into owned recipe objects and the lists that point at them.
 * fillData() sends each entry through add(), which stores the recipe and returns the pointer for
 * the matching list. The getters fall back to the top-level data, or to an empty name, for a group
 * they don't find.
 */
#include "VxCraftDefManager.h"

#include "packet_toclient.pb.h"

void VxCraftDefinition::reset()
{
    type.clear();
    output.clear();
    recipe.clear();
    replacements.clear();
    time = 0.0f;
    extra[0] = extra[1] = extra[2] = 0;
    count = 1;
    cdtext.clear();
    group = kGroupNone;
}

VxCraftDefManager::~VxCraftDefManager() = default;

VxCraftDefinition* VxCraftDefManager::add(const proto::PROTO_CRAFTDEF& def, int group)
{
    auto recipe = std::make_unique<VxCraftDefinition>();
    recipe->type = def.type();
    if (def.has_output())
        recipe->output = def.output();
    recipe->recipe.assign(def.recipe().begin(), def.recipe().end());
    // A time of 5 gives 5.0 and a time of 0 gives 0.3; without the field the default 0 stays.
    if (def.has_cd())
        recipe->time = def.cd() != 0 ? static_cast<float>(def.cd()) : 0.3f;
    if (def.has_count())
        recipe->count = def.count();
    recipe->width = def.has_width() ? def.width() : 3;
    recipe->id = def.has_id() ? def.id() : 0;
    if (def.has_cdtext())
        recipe->cdtext = def.cdtext();
    recipe->group = group;
    // Taken before the move. Growth of m_owned moves the owning pointers, not the recipes, so this
    // address stays good.
    VxCraftDefinition* raw = recipe.get();
    m_owned.push_back(std::move(recipe));
    m_all.push_back(raw);
    return raw;
}

namespace {

VxCraftDefManager::Categories categoriesOf(
    const google::protobuf::RepeatedPtrField<proto::PROTO_CATEGORY>& list)
{
    VxCraftDefManager::Categories out;
    for (const proto::PROTO_CATEGORY& category : list)
        out[category.id()] = category.name(); // a later entry with the same id wins
    return out;
}

} // namespace

void VxCraftDefManager::fillData(const proto::PROTO_TOCLIENT_CRAFTITEMDEF* message)
{
    if (!message)
        return;
    // Entries are appended without a check for duplicates, so a message applied twice lists its
    // recipes twice.
    for (const proto::PROTO_CRAFTDEF& def : message->cdefs())
        m_topLevel.push_back(add(def, VxCraftDefinition::kGroupTopLevel));
    m_topCategories = categoriesOf(message->catelist());
    for (const proto::PROTO_CRAFTDEF& def : message->cdefs_discover())
        m_discovered.push_back(add(def, VxCraftDefinition::kGroupDiscovered));
    m_groupCategories.clear();
    for (const proto::PROTO_CRAFT_GROUP& group : message->craft_group_list()) {
        // A group sent without recipes gets no list, so get() answers with the top-level recipes.
        // Its category map is stored even when empty, so getItemCategory() then returns that empty
        // map.
        const int number = group.group();
        for (const proto::PROTO_CRAFTDEF& def : group.cdefs())
            m_groupEntries[number].push_back(add(def, number));
        m_groupCategories[number] = categoriesOf(group.catelist());
        m_groupNames[number] = group.name();
    }
}

const VxCraftDefManager::Recipes& VxCraftDefManager::get(int group) const
{
    auto it = m_groupEntries.find(group);
    return it != m_groupEntries.end() ? it->second : m_topLevel;
}

const VxCraftDefManager::Categories& VxCraftDefManager::getItemCategory(int group) const
{
    auto it = m_groupCategories.find(group);
    return it != m_groupCategories.end() ? it->second : m_topCategories;
}

const std::string& VxCraftDefManager::getGroupName(int group) const
{
    // Static, because the function returns a reference that must outlive the call.
    static const std::string kNone;
    auto it = m_groupNames.find(group);
    return it != m_groupNames.end() ? it->second : kNone;
}

std::unique_ptr<VxCraftDefManager> createCraftdef_manager()
{
    return std::make_unique<VxCraftDefManager>();
}
