#pragma once
// One node of the world: content id (param0), light or free use (param1) and
// orientation or free use (param2), with the helpers that read them through the
// node's definition.
#include <vector>
#include "irr_v3d.h"
#include "constants.h"
#include "ContentFeatures.h"

class INodeDefManager;

// Built-in content ids. Ids 0..124 and 128 and above are defined by the server.
#define CONTENT_UNKNOWN 125
#define CONTENT_AIR 126
#define CONTENT_IGNORE 127

enum LightBank { LIGHTBANK_DAY = 0, LIGHTBANK_NIGHT = 1 };

// The six face neighbours, and the 26 neighbours (faces, then edges, then corners).
extern const v3s16 g_6dirs[6];
extern const v3s16 g_26dirs[26];

// Direction of a wall-mounted value 0..5 (+y, -y, +x, -x, +z, -z); (0,0,0) beyond 5.
v3s16 wallmounted_to_dir(u8 wallmounted);
// Facing direction of a facedir value (its rotation about the vertical axis).
v3s16 facedir_to_dir(u8 facedir);
// A node-relative point turned the way a facedir value 0..23 turns the node's boxes.
v3f facedir_rotate(v3f v, u8 facedir);

struct MapNode {
    u16 param0;
    u8 param1;
    u8 param2;

    MapNode(content_t content = CONTENT_AIR, u8 p1 = 0, u8 p2 = 0) : param0(content), param1(p1), param2(p2) {}

    bool operator==(const MapNode& o) const { return param0 == o.param0 && param1 == o.param1 && param2 == o.param2; }
    bool operator!=(const MapNode& o) const { return !(*this == o); }

    content_t getContent() const { return param0; }
    void setContent(content_t c) { param0 = c; }

    // Light of one bank: the stored nibble for nodes whose param1 holds light, at
    // least the definition's own light source (capped at LIGHT_MAX).
    u8 getLight(LightBank bank, const INodeDefManager* ndef) const;
    // The light of both banks blended by the day-night ratio (0 night .. 1000 day), at most
    // LIGHT_SUN.
    u8 getLightBlend(u32 daynight_ratio, const INodeDefManager* ndef) const;
    // The stored nibble only (0 for nodes that keep no light).
    u8 getLightRaw(LightBank bank, const INodeDefManager* ndef) const;
    void setLight(LightBank bank, u8 light, const INodeDefManager* ndef);
    // Both banks packed as day | night << 4 (for nodes that keep light).
    u8 getLightBanks() const { return param1; }

    // Facedir 0..23 when the definition says facedir, else 0.
    u8 getFaceDir(const INodeDefManager* ndef) const;
    // Wall-mounted 0..5 when the definition says wallmounted, else 0.
    u8 getWallMounted(const INodeDefManager* ndef) const;
    // Level of a leveled node (param2 & 0x3f) or the definition's fixed level.
    u8 getLevel(const INodeDefManager* ndef) const;

    // Boxes in node-local world units (a node is BS wide, centred on 0).
    void getNodeBoxes(const INodeDefManager* ndef, std::vector<aabb3f>& boxes) const;
    void getSelectionBoxes(const INodeDefManager* ndef, std::vector<aabb3f>& boxes) const;
    void getCollisionBoxes(const INodeDefManager* ndef, std::vector<aabb3f>& boxes) const;
};
