/*
 * Gives an item definition its starting values in two layers. The constructor fills the members
 * that survive a reset and then calls reset for the rest, so a new definition has no member left
 * unset.
 */
#include "ItemDefinition.h"

ItemDefinition::ItemDefinition()
{
    showname.clear();
    group.clear();
    // Plain numbers have no value until assigned, and reset leaves these four alone, so they are
    // zeroed here.
    sortid = ap = hp = dp = 0;
    spec.clear();
    handoffset.clear();
    wield_image2.clear();
    wield_image3.clear();
    wield_mesh.clear();
    wield_texture.clear();
    use_action.clear();
    wield_mesh2.clear();
    wield_texture2.clear();
    reset();
}

void ItemDefinition::resetInitial()
{
    no_tool_capabilities = true;
    reset();
}

// A member added to the struct must be set here, or in the constructor if it is to outlive a
// reset.
void ItemDefinition::reset()
{
    type = ITEM_NONE;
    name.clear();
    description.clear();
    inventory_image.clear();
    wield_image.clear();
    icon = "unknow";
    coin = 0;
    gold = 0;
    category = 0;
    equipmenttype = 0;
    crit = 0;
    wield_scale = v3f(1.0f, 1.0f, 1.0f);
    uselv = 0;
    stack_max = 99;
    usable = false;
    liquids_pointable = false;
    tool_capabilities = ToolCapabilities();
    // Reset capabilities are the defaults, not the item's own: the item has none.
    no_tool_capabilities = true;
    groups.clear();
    sound_place = SimpleSoundSpec();
    range = -1;
    cantoolstack = true;
    reserved_flag = false;
    can_preview = false;
    familyexp = 0;
    bookid = 0;
    needunlock = false;
    rare = 0;
    can_auction = 0;
    can_addmageic = false;
    addmagic_gemtype = 0;
    addmagic_gemlv = 0;
    namecolor = 0;
    effecttime = 0;
    isbind = false;
    levup = 0;
    ismagicboxitem = false;
    node_placement_prediction.clear();
}
