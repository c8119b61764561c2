#pragma once
// The definition of one item (node, craft item or tool) with the game's additions:
// display name, category, prices, combat values, level requirement, rarity, magic gems
// and extra wield visuals.
#include <string>
#include "irr_v3d.h"
#include "ContentFeatures.h"
#include "SimpleSound.h"
#include "ToolCapabilities.h"

enum ItemType { ITEM_NONE = 0, ITEM_NODE = 1, ITEM_CRAFT = 2, ITEM_TOOL = 3 };

struct ItemDefinition {
    int type;
    std::string name;
    std::string description;
    std::string showname;
    std::string group;
    std::string inventory_image;
    std::string wield_image;
    std::string icon;
    int coin;
    int gold;
    int category;
    int equipmenttype;
    int sortid;
    int ap;
    int hp;
    int dp;
    int crit;
    v3f wield_scale;
    int uselv;
    u16 stack_max;
    bool usable;
    bool liquids_pointable;
    ToolCapabilities tool_capabilities;
    // Set while the item has no tool capabilities of its own.
    bool no_tool_capabilities;
    ItemGroupList groups;
    SimpleSoundSpec sound_place;
    float range;
    bool cantoolstack;
    // Carried for the layout of the definition; nothing fills it.
    bool reserved_flag;
    bool can_preview;
    int familyexp;
    int bookid;
    bool needunlock;
    u8 rare;
    std::string spec;
    int can_auction;
    std::string handoffset;
    std::string wield_image2;
    std::string wield_image3;
    bool can_addmageic;
    int addmagic_gemtype;
    int addmagic_gemlv;
    int namecolor;
    int effecttime;
    bool isbind;
    int levup;
    bool ismagicboxitem;
    std::string node_placement_prediction;
    std::string wield_mesh;
    std::string wield_texture;
    std::string use_action;
    std::string wield_mesh2;
    std::string wield_texture2;

    ItemDefinition();
    ItemDefinition(const ItemDefinition&) = default;
    ItemDefinition& operator=(const ItemDefinition&) = default;
    ~ItemDefinition() = default;

    // Back to the starting values (no tool capabilities included), except the members the
    // game keeps across a reset (showname, group, sortid, ap, hp, dp, spec, handoffset,
    // the extra wield visuals).
    void reset();
    // Marks the item as having no tool capabilities, then resets.
    void resetInitial();
};
