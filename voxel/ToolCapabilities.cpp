/*
 * Answers questions about a tool by scanning its group tables: how a set of node groups digs with
 * it, and how hard it hits a set of armour groups. Both calculations look ratings up by group name
 * through itemgroup_get, hold no state, and return a default result when there is no tool, except
 * that dig_immediate is settled before the tool is looked at.
 */
#include "ToolCapabilities.h"
#include <cmath>

bool ToolGroupCap::getTime(int rating, float* time) const
{
    auto it = times.find(rating);
    if (it == times.end()) {
        *time = 0;
        return false;
    }
    *time = it->second;
    return true;
}

int TooldamageGroup_get(const ToolCapabilities& tc, const std::string& name)
{
    auto it = tc.damageGroups.find(name);
    return it == tc.damageGroups.end() ? 0 : it->second;
}

DigParams getDigParams(const ItemGroupList& groups, const ToolCapabilities* tp, float time_from_last_punch)
{
    switch (itemgroup_get(groups, "dig_immediate")) {
    case 2: return DigParams(true, 0.5f, 0, "dig_immediate");
    case 3: return DigParams(true, 0.0f, 0, "dig_immediate");
    default: break;
    }
    if (!tp)
        return DigParams();

    bool diggable = false;
    float resultTime = 0;
    float resultWear = 0;
    std::string mainGroup;
    int level = itemgroup_get(groups, "level");
    for (const auto& entry : tp->groupcaps) {
        const ToolGroupCap& cap = entry.second;
        int rating = itemgroup_get(groups, entry.first);
        float time = 0;
        bool timeExists = cap.getTime(rating, &time);
        if (!timeExists || cap.maxlevel < level)
            continue;
        if (!diggable || time < resultTime) {
            diggable = true;
            int leveldiff = cap.maxlevel - level;
            resultTime = time / float(leveldiff > 1 ? leveldiff : 1);
            // Wear is the share of the tool's life one dig costs, divided by three per level of
            // headroom. With uses 20, maxlevel 3 and level 1, leveldiff is 2: the time is halved
            // and the share is 1/20/9, which becomes 364 of 65535. Zero uses means no wear and
            // avoids the division.
            resultWear = cap.uses != 0 ? float(1.0 / cap.uses / std::pow(3.0, double(leveldiff))) : 0.0f;
            mainGroup = entry.first;
        }
    }
    float wear = 65535.0f * resultWear;
    if (wear < 0)
        wear = 0;
    if (wear > 65535)
        wear = 65535;
    return DigParams(diggable, resultTime, static_cast<u16>(wear), mainGroup);
}

HitParams getHitParams(const ItemGroupList& armor_groups, const ToolCapabilities* tp, float time_from_last_punch)
{
    HitParams r;
    if (!tp)
        return r;
    float fpi = tp->full_punch_interval;
    float factor = fpi > 0 ? time_from_last_punch / fpi : 1.0f;
    if (factor > 1)
        factor = 1;
    if (factor < 0)
        factor = 0;
    float damage = 0;
    for (const auto& g : tp->damageGroups) {
        int armor = itemgroup_get(armor_groups, g.first);
        // A group value of 5 at half the punch interval against armour 100 adds 2.5, and the final
        // cast cuts that to 2 hp.
        damage += g.second * factor * armor / 100.0f;
    }
    r.hp = static_cast<s16>(damage);
    r.wear = 0;
    return r;
}
