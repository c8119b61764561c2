#pragma once
// The definition of one node kind (content id): how it is drawn, how it lets light
// through, how it collides, its boxes, sounds and the game's display name and effect.
#include <map>
#include <string>
#include <vector>
#include "irr_v3d.h"
#include "SimpleSound.h"
#include "Tile.h"
#include "constants.h"

typedef u16 content_t;

// Group name -> rating.
typedef std::map<std::string, int> ItemGroupList;

// Rating of a group, 0 when absent.
int itemgroup_get(const ItemGroupList& groups, const std::string& name);

enum ContentParamType : int { CPT_NONE = 0, CPT_LIGHT = 1 };

enum ContentParamType2 : int {
    CPT2_NONE = 0,
    CPT2_FULL = 1,
    CPT2_FLOWINGLIQUID = 2,
    CPT2_FACEDIR = 3,
    CPT2_WALLMOUNTED = 4,
    CPT2_LEVELED = 5,
};

enum LiquidType : int { LIQUID_NONE = 0, LIQUID_FLOWING = 1, LIQUID_SOURCE = 2 };

enum NodeDrawType : int {
    NDT_NORMAL = 0,
    NDT_AIRLIKE = 1,
    NDT_LIQUID = 2,
    NDT_FLOWINGLIQUID = 3,
    NDT_GLASSLIKE = 4,
    NDT_ALLFACES = 5,
    NDT_ALLFACES_OPTIONAL = 6,
    NDT_TORCHLIKE = 7,
    NDT_SIGNLIKE = 8,
    NDT_PLANTLIKE = 9,
    NDT_FENCELIKE = 10,
    NDT_RAILLIKE = 11,
    NDT_NODEBOX = 12,
    NDT_GLASSLIKE_FRAMED = 13,
    NDT_FIRELIKE = 14,
    NDT_GLASSLIKE_FRAMED_OPTIONAL = 15,
    NDT_MESH = 16,
    NDT_WALLLIKE = 17,
};

enum NodeBoxType : int { NODEBOX_REGULAR = 0, NODEBOX_FIXED = 1, NODEBOX_WALLMOUNTED = 2, NODEBOX_LEVELED = 3 };

// Maximum level of a leveled node (param2).
#define LEVELED_MAX 63

enum TileAnimationType : int { TAT_NONE = 0, TAT_VERTICAL_FRAMES = 1 };

// A node face texture as the definition names it.
struct TileDef {
    std::string name;
    bool backface_culling = true;
    TileAnimationType animationType = TAT_NONE;
    int animationAspectW = 1;
    int animationAspectH = 1;
    float animationLength = 1.0f;

    bool operator==(const TileDef& o) const
    {
        return name == o.name && backface_culling == o.backface_culling && animationType == o.animationType &&
               animationAspectW == o.animationAspectW && animationAspectH == o.animationAspectH &&
               animationLength == o.animationLength;
    }
};

// Boxes of a node in world units relative to the node centre (a full node is -5..5).
struct NodeBox {
    NodeBoxType type = NODEBOX_REGULAR;
    std::vector<aabb3f> fixed;
    aabb3f wall_top{-BS_HALF(), BS_HALF() - BS_SIXTEENTH(), -BS_HALF(), BS_HALF(), BS_HALF(), BS_HALF()};
    aabb3f wall_bottom{-BS_HALF(), -BS_HALF(), -BS_HALF(), BS_HALF(), -BS_HALF() + BS_SIXTEENTH(), BS_HALF()};
    aabb3f wall_side{-BS_HALF(), -BS_HALF(), -BS_HALF(), -BS_HALF() + BS_SIXTEENTH(), BS_HALF(), BS_HALF()};

    static constexpr float BS_HALF() { return 5.0f; }
    static constexpr float BS_SIXTEENTH() { return 10.0f / 16.0f; }
    void reset() { *this = NodeBox(); }
    bool operator==(const NodeBox& o) const;
};

// Number of face tiles and special tiles a definition holds.
#define CF_TILES 6
#define CF_SPECIAL_COUNT 6

struct ContentFeatures {
    std::string name;
    ItemGroupList groups;

    // Visuals
    NodeDrawType drawtype = NDT_NORMAL;
    std::string mesh;
    float visual_scale = 1.0f;
    TileDef tiledef[CF_TILES];
    TileDef tiledef_special[CF_SPECIAL_COUNT];
    // The tiles made from the definitions when the textures are updated (the world view's
    // texture step, fillNodeTiles in NodeTiles.h): faces up, down, right, left, back,
    // front, and the special tiles.
    TileSpec tiles[CF_TILES];
    TileSpec special_tiles[CF_SPECIAL_COUNT];
    u8 alpha = 255;
    u32 post_effect_color = 0;  // ARGB
    // Derived when the textures are updated: 0 not solid, 1 semi (liquid), 2 fully solid.
    u8 solidness = 2;
    u8 visual_solidness = 0;
    bool backface_culling = true;
    bool mesh_from_nodebox = false;

    ContentParamType param_type = CPT_NONE;
    ContentParamType2 param_type_2 = CPT2_NONE;
    bool is_ground_content = false;
    bool light_propagates = false;
    bool sunlight_propagates = false;
    bool walkable = true;
    bool pointable = true;
    bool diggable = true;
    bool climbable = false;
    bool buildable_to = false;
    bool rightclickable = true;
    u8 leveled = 0;

    LiquidType liquid_type = LIQUID_NONE;
    std::string liquid_alternative_flowing;
    std::string liquid_alternative_source;
    u8 liquid_viscosity = 0;
    bool liquid_renewable = true;
    u8 liquid_range = 8;
    u8 drowning = 0;
    u8 light_source = 0;
    u32 damage_per_second = 0;
    NodeBox node_box;
    NodeBox selection_box;
    NodeBox collision_box;
    u8 waving = 0;
    bool legacy_facedir_simple = false;
    bool legacy_wallmounted = false;

    SimpleSoundSpec sound_footstep;
    SimpleSoundSpec sound_dig{"__group"};
    SimpleSoundSpec sound_dug;

    // The game's additions: the name shown to players and the effect file played on the node.
    std::string showname;
    std::string effectfile;

    ContentFeatures() = default;
    void reset() { *this = ContentFeatures(); }
    bool isLiquid() const { return liquid_type != LIQUID_NONE; }
    // Solidness from the draw type; run once the definitions are complete.
    void updateSolidness();
};
