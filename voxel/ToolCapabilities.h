#pragma once
// What a tool digs and how fast (group capabilities), and the damage it deals (damage
// groups); the dig parameters of a node's groups with a tool.
#include <map>
#include <string>
#include "irr_v3d.h"
#include "ContentFeatures.h"

struct ToolGroupCap {
    // Group rating -> dig time in seconds.
    std::map<int, float> times;
    int maxlevel = 1;
    int uses = 20;

    bool getTime(int rating, float* time) const;
    bool operator==(const ToolGroupCap& o) const { return times == o.times && maxlevel == o.maxlevel && uses == o.uses; }
};

typedef std::map<std::string, ToolGroupCap> ToolGCMap;
typedef std::map<std::string, s16> DamageGroup;

struct ToolCapabilities {
    float full_punch_interval;
    int max_drop_level;
    ToolGCMap groupcaps;
    DamageGroup damageGroups;

    ToolCapabilities(float full_punch_interval = 1.4f, int max_drop_level = 1, const ToolGCMap& groupcaps = ToolGCMap(),
                     const DamageGroup& damageGroups = DamageGroup())
        : full_punch_interval(full_punch_interval), max_drop_level(max_drop_level), groupcaps(groupcaps),
          damageGroups(damageGroups)
    {
    }

    bool operator==(const ToolCapabilities& o) const
    {
        return full_punch_interval == o.full_punch_interval && max_drop_level == o.max_drop_level &&
               groupcaps == o.groupcaps && damageGroups == o.damageGroups;
    }
};

// Integer of a damage group, 0 when absent.
int TooldamageGroup_get(const ToolCapabilities& tc, const std::string& name);

struct DigParams {
    bool diggable = false;
    // Seconds.
    float time = 0;
    // Wear added per dig, 0..65535.
    u16 wear = 0;
    std::string main_group;

    DigParams() = default;
    DigParams(bool diggable, float time, u16 wear, const std::string& mainGroup)
        : diggable(diggable), time(time), wear(wear), main_group(mainGroup)
    {
    }
};

// Dig parameters of a node with these groups dug by a tool with these capabilities:
// "dig_immediate" 2 and 3 dig in 0.5 s and at once; otherwise the fastest group the tool
// can dig at the node's level ("level" group) wins.
DigParams getDigParams(const ItemGroupList& groups, const ToolCapabilities* tp, float time_from_last_punch = 1000000);

struct HitParams {
    s16 hp = 0;
    s16 wear = 0;
};

// Damage of a hit on an object with these armour groups (percent per damage group).
HitParams getHitParams(const ItemGroupList& armor_groups, const ToolCapabilities* tp, float time_from_last_punch);
