/*
 * Reads and writes the packed light, direction and level values of a map node, and turns its
 * definition's boxes into boxes for its actual orientation. What param1 and param2 mean depends on
 * the node's definition, so each accessor checks the parameter type first and falls back to a
 * neutral or defined value. The box methods share transformNodeBox, which uses those decoded
 * values to rotate or resize copies of the boxes.
 */
#include "MapNode.h"
#include "CNodeDefManager.h"

// Entries three apart are opposites: 0 and 3, 1 and 4, 2 and 5. Code indexing this table relies on
// the order.
const v3s16 g_6dirs[6] = {
    v3s16(0, 0, 1),  // back
    v3s16(0, 1, 0),  // top
    v3s16(1, 0, 0),  // right
    v3s16(0, 0, -1), // front
    v3s16(0, -1, 0), // bottom
    v3s16(-1, 0, 0), // left
};

// The first six entries repeat g_6dirs in the same order, and the first 18 cover faces and edges
// without corners.
const v3s16 g_26dirs[26] = {
    // faces
    v3s16(0, 0, 1), v3s16(0, 1, 0), v3s16(1, 0, 0), v3s16(0, 0, -1), v3s16(0, -1, 0), v3s16(-1, 0, 0),
    // edges
    v3s16(0, 1, 1), v3s16(1, 0, 1), v3s16(0, -1, 1), v3s16(-1, 0, 1), v3s16(1, 1, 0), v3s16(1, -1, 0),
    v3s16(-1, -1, 0), v3s16(-1, 1, 0), v3s16(0, 1, -1), v3s16(1, 0, -1), v3s16(0, -1, -1), v3s16(-1, 0, -1),
    // corners
    v3s16(1, 1, 1), v3s16(-1, 1, 1), v3s16(1, -1, 1), v3s16(-1, -1, 1), v3s16(1, 1, -1), v3s16(-1, 1, -1),
    v3s16(1, -1, -1), v3s16(-1, -1, -1),
};

v3s16 wallmounted_to_dir(u8 wallmounted)
{
    switch (wallmounted) {
    case 0: return v3s16(0, 1, 0);
    case 1: return v3s16(0, -1, 0);
    case 2: return v3s16(1, 0, 0);
    case 3: return v3s16(-1, 0, 0);
    case 4: return v3s16(0, 0, 1);
    case 5: return v3s16(0, 0, -1);
    default: return v3s16(0, 0, 0);
    }
}

// Uses only the two lowest bits, so the tilt axis is ignored: facedir 5 gives the same (1, 0, 0)
// as facedir 1.
v3s16 facedir_to_dir(u8 facedir)
{
    switch (facedir & 3) {
    case 0: return v3s16(0, 0, 1);
    case 1: return v3s16(1, 0, 0);
    case 2: return v3s16(0, 0, -1);
    default: return v3s16(-1, 0, 0);
    }
}

// Day light sits in the low four bits and night light in the high four: 0x3f means day 15 and
// night 3.
u8 MapNode::getLightRaw(LightBank bank, const INodeDefManager* ndef) const
{
    if (ndef->get(*this).param_type != CPT_LIGHT)
        return 0;
    return bank == LIGHTBANK_DAY ? (param1 & 0x0f) : ((param1 >> 4) & 0x0f);
}

u8 MapNode::getLight(LightBank bank, const INodeDefManager* ndef) const
{
    const ContentFeatures& f = ndef->get(*this);
    u8 light = 0;
    if (f.param_type == CPT_LIGHT)
        light = bank == LIGHTBANK_DAY ? (param1 & 0x0f) : ((param1 >> 4) & 0x0f);
    // A source gives at most LIGHT_MAX: only the sky gives LIGHT_SUN, which falls down
    // without loss, so a brighter source would cast a false shaft of sunlight.
    const u8 own = f.light_source > LIGHT_MAX ? LIGHT_MAX : f.light_source;
    return light > own ? light : own;
}

// With day 15, night 5 and a ratio of 300 the result is (4500 + 3500) / 1000 = 8.
u8 MapNode::getLightBlend(u32 daynight_ratio, const INodeDefManager* ndef) const
{
    // Without this limit 1000 - ratio would wrap to a huge unsigned number.
    const u32 ratio = daynight_ratio > 1000 ? 1000 : daynight_ratio;
    const u32 light =
        (getLight(LIGHTBANK_DAY, ndef) * ratio + getLight(LIGHTBANK_NIGHT, ndef) * (1000 - ratio)) / 1000;
    return static_cast<u8>(light > LIGHT_SUN ? LIGHT_SUN : light);
}

void MapNode::setLight(LightBank bank, u8 light, const INodeDefManager* ndef)
{
    // For other parameter types param1 does not hold light, so it must not be overwritten.
    if (ndef->get(*this).param_type != CPT_LIGHT)
        return;
    // Keeps extra bits from spilling into the other bank; setting night to 7 in 0x3f gives 0x7f.
    light &= 0x0f;
    if (bank == LIGHTBANK_DAY)
        param1 = (param1 & 0xf0) | light;
    else
        param1 = (param1 & 0x0f) | (light << 4);
}

u8 MapNode::getFaceDir(const INodeDefManager* ndef) const
{
    // Five bits can hold 0 to 31 but there are 24 orientations, so 25 wraps to 1.
    if (ndef->get(*this).param_type_2 == CPT2_FACEDIR)
        return (param2 & 0x1f) % 24;
    return 0;
}

u8 MapNode::getWallMounted(const INodeDefManager* ndef) const
{
    if (ndef->get(*this).param_type_2 == CPT2_WALLMOUNTED) {
        u8 w = param2 & 0x07;
        // Three bits also allow 6 and 7, which have no direction and are read as 0.
        return w > 5 ? 0 : w;
    }
    return 0;
}

u8 MapNode::getLevel(const INodeDefManager* ndef) const
{
    const ContentFeatures& f = ndef->get(*this);
    if (f.param_type_2 == CPT2_LEVELED)
        return param2 & LEVELED_MAX;
    return f.leveled;
}

v3f facedir_rotate(v3f v, u8 facedir)
{
    // Rotation about the vertical axis first, then the axis the top faces.
    const u8 axis = (facedir >> 2) % 6;
    // Facedir 6 splits into axis 1 and rot 2: two quarter turns about the vertical, then one in
    // the YZ plane. The order matters because these rotations do not commute.
    const u8 rot = facedir & 3;
    for (u8 i = 0; i < rot; ++i)
        v.rotateXZBy(-90);
    switch (axis) {
    case 1: v.rotateYZBy(90); break;
    case 2: v.rotateYZBy(-90); break;
    case 3: v.rotateXYBy(-90); break;
    case 4: v.rotateXYBy(90); break;
    case 5: v.rotateXYBy(180); break;
    default: break;
    }
    return v;
}

namespace {

void rotateBox(aabb3f& b, u8 facedir)
{
    b.MinEdge = facedir_rotate(b.MinEdge, facedir);
    b.MaxEdge = facedir_rotate(b.MaxEdge, facedir);
    // Rotation can leave a minimum larger than its maximum on some axis; repair puts each pair
    // back in order.
    b.repair();
}

// Appends to boxes without clearing it, so callers may gather several nodes in one list.
void transformNodeBox(const MapNode& n, const NodeBox& nodebox, const INodeDefManager* ndef,
                      std::vector<aabb3f>& boxes)
{
    const ContentFeatures& f = ndef->get(n);
    if (nodebox.type == NODEBOX_FIXED || nodebox.type == NODEBOX_LEVELED) {
        u8 facedir = n.getFaceDir(ndef);
        // Iterates by value, because the height and rotation changes must not reach the shared
        // definition.
        for (aabb3f b : nodebox.fixed) {
            // Level 0 puts the top at the node's floor, half of LEVELED_MAX at its middle and the
            // full value at its ceiling.
            if (nodebox.type == NODEBOX_LEVELED)
                b.MaxEdge.Y = -BS / 2 + BS * (float(n.getLevel(ndef)) / LEVELED_MAX);
            if (f.param_type_2 == CPT2_FACEDIR && facedir != 0)
                rotateBox(b, facedir);
            boxes.push_back(b);
        }
    } else if (nodebox.type == NODEBOX_WALLMOUNTED) {
        v3s16 dir = wallmounted_to_dir(n.getWallMounted(ndef));
        if (dir == v3s16(0, 1, 0)) {
            boxes.push_back(nodebox.wall_top);
        } else if (dir == v3s16(0, -1, 0)) {
            boxes.push_back(nodebox.wall_bottom);
        } else {
            // wall_side is defined for a wall at -X, so that direction keeps angle 0 and the other
            // three are turned from it.
            aabb3f b = nodebox.wall_side;
            float angle = 0;
            if (dir == v3s16(1, 0, 0))
                angle = 180;
            else if (dir == v3s16(0, 0, -1))
                angle = 90;
            else if (dir == v3s16(0, 0, 1))
                angle = -90;
            b.MinEdge.rotateXZBy(angle);
            b.MaxEdge.rotateXZBy(angle);
            b.repair();
            boxes.push_back(b);
        }
    } else {
        // Remaining box types count as a full cube centred on the node.
        boxes.push_back(aabb3f(-BS / 2, -BS / 2, -BS / 2, BS / 2, BS / 2, BS / 2));
    }
}

} // namespace

void MapNode::getNodeBoxes(const INodeDefManager* ndef, std::vector<aabb3f>& boxes) const
{
    transformNodeBox(*this, ndef->get(*this).node_box, ndef, boxes);
}

void MapNode::getSelectionBoxes(const INodeDefManager* ndef, std::vector<aabb3f>& boxes) const
{
    transformNodeBox(*this, ndef->get(*this).selection_box, ndef, boxes);
}

void MapNode::getCollisionBoxes(const INodeDefManager* ndef, std::vector<aabb3f>& boxes) const
{
    const ContentFeatures& f = ndef->get(*this);
    // A node drawn from boxes with no collision box of its own collides with its visible shape
    // instead of a full cube.
    if (f.collision_box.type == NODEBOX_REGULAR && f.collision_box.fixed.empty() && f.drawtype == NDT_NODEBOX)
        transformNodeBox(*this, f.node_box, ndef, boxes);
    else
        transformNodeBox(*this, f.collision_box, ndef, boxes);
}
