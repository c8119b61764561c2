#pragma once
// Movement collision: a box swept through the map's node boxes.
//
// collisionMoveSimple moves an axis-aligned box (relative to its position) with a speed and
// an acceleration for one time step, stopping it at the collision boxes of walkable nodes.
// Which nodes count:
//   - a node whose mask has the pass-through bit 0x2 never collides;
//   - a position that is not loaded is a full node, marked unloaded;
//   - a local player with the privilege "passwall" walks through the nodes at its own height
//     (its node's Y and one above), and still stands on floors and hits ceilings;
//   - otherwise a walkable node adds its collision boxes with its "bouncy" group.
// The step is at most 0.5 s ("collisionMoveSimple: WARNING: maximum step interval exceeded,
// lost movement details!"), speeds are clamped to ±5000 per axis, and the sweep takes at most
// 100 rounds ("collisionMoveSimple: WARNING: Loop count exceeded, aborting to avoid infiniite
// loop"). A box struck from the side whose top is within `stepheight` above the mover's feet
// is climbed when nothing is above it. The result tells whether the box stands on something
// and lists each collision with the speed before and after it (fall damage reads them).
//
// collisionDown puts a position onto the first walkable node with a collision box in the ten
// nodes at and below it. Pass-through nodes are skipped there too, so an object's shadow and
// footing never rest on a node that the sweep lets it fall through.
//
// Objects do not collide with each other here (the world's objects move themselves).
//
// Threads: the thread that owns the map (GL thread).
#include <vector>

#include "irr_v3d.h"

class IGameDef;
class Map;

enum CollisionType { COLLISION_NODE, COLLISION_OBJECT };
enum CollisionAxis { COLLISION_AXIS_NONE = -1, COLLISION_AXIS_X = 0, COLLISION_AXIS_Y = 1, COLLISION_AXIS_Z = 2 };

struct CollisionInfo {
    CollisionType type = COLLISION_NODE;
    CollisionAxis axis = COLLISION_AXIS_NONE;
    v3s16 node_p{32767, 32767, 32767};
    v3f old_speed;
    v3f new_speed;
};

struct collisionMoveResult {
    bool touching_ground = false;
    bool collides = false;
    bool collides_xz = false;
    bool standing_on_unloaded = false;
    std::vector<CollisionInfo> collisions;
};

// When a box moving at `speed` first touches `staticbox` within `dtime`: the axis it meets
// (-1 when it does not) and, in `time`, when. Boxes already overlapping by less than `d` on
// the axis still meet it at time 0.
CollisionAxis axisAlignedCollision(const aabb3f& staticbox, const aabb3f& movingbox, const v3f& speed, float d,
                                   float dtime, float* time);

// Whether the box, raised by the step height, would hit one of the boxes above it.
bool wouldCollideWithCeiling(const std::vector<aabb3f>& staticboxes, const aabb3f& movingbox, float y_increase,
                             float d);

// `pos_max_d` is the largest position step the caller expects (the tolerance of contacts).
collisionMoveResult collisionMoveSimple(Map* map, IGameDef* gamedef, float pos_max_d, const aabb3f& box_0,
                                        float stepheight, float dtime, v3f& pos_f, v3f& speed_f, v3f& accel_f,
                                        bool collideWithObjects = false);

// `pos_max_d` is not read. Returns false and leaves `pos` alone when nothing was found.
bool collisionDown(Map* map, IGameDef* gamedef, float pos_max_d, v3f& pos);
