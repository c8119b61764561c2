/*
 * Moves a box through the node boxes of the map and finds the ground under a position.
 * collisionMoveSimple gathers the boxes near the path once with collectBoxes, then repeatedly asks
 * axisAlignedCollision for the earliest contact, moves there, changes the speed on the axis that
 * was hit and spends the time used. wouldCollideWithCeiling decides whether a low obstacle may be
 * climbed instead. collisionDown works on its own and reads the map node by node.
 */
#include "Collision.h"

#include <algorithm>
#include <cmath>

#include "CNodeDefManager.h"
#include "IGameDef.h"
#include "Map.h"
#include "WorldPos.h"
#include "log.h"

namespace {

const float kMaxStep = 0.5f;
const float kMaxSpeed = 5000.0f;
const int kMaxRounds = 100;

// A collision box in world coordinates, with what the sweep must report about the node it came
// from.
struct SweptBox {
    aabb3f box;
    int bouncy = 0;
    bool unloaded = false;
    v3s16 node;
};

float axisMin(const aabb3f& b, int axis)
{
    return axis == 0 ? b.MinEdge.X : axis == 1 ? b.MinEdge.Y : b.MinEdge.Z;
}
float axisMax(const aabb3f& b, int axis)
{
    return axis == 0 ? b.MaxEdge.X : axis == 1 ? b.MaxEdge.Y : b.MaxEdge.Z;
}
float comp(const v3f& v, int axis)
{
    return axis == 0 ? v.X : axis == 1 ? v.Y : v.Z;
}
float& comp(v3f& v, int axis)
{
    return axis == 0 ? v.X : axis == 1 ? v.Y : v.Z;
}

// Whether the boxes overlap on `axis` by more than `eps`.
bool overlaps(const aabb3f& a, const aabb3f& b, int axis, float eps)
{
    // Boxes that merely touch do not overlap: 0..10 against 10..20 fails because 10 is not above
    // 10.001. Without this a mover sliding over a floor would catch on the sides of the floor's
    // boxes.
    return axisMin(a, axis) < axisMax(b, axis) - eps && axisMax(a, axis) > axisMin(b, axis) + eps;
}

// Nodes along each axis that one step looks at for collisions.
constexpr int kMaxSweptNodes = 32;

void collectBoxes(Map* map, IGameDef* gamedef, const aabb3f& swept, v3s16 own_node, std::vector<SweptBox>& out)
{
    const INodeDefManager* ndef = map->getNodeDefManager();
    const bool passwall = gamedef && gamedef->checkLocalPrivilege("passwall");
    // One extra node on each side keeps the floor under the feet in the list. With feet at 5.001
    // on node 0, whose top is 5, the position itself rounds to node 1; 5.001 - 10 rounds to node
    // 0.
    const v3s16 lo = floatToInt(swept.MinEdge - v3f(BS, BS, BS));
    v3s16 hi = floatToInt(swept.MaxEdge + v3f(BS, BS, BS));
    // Boxes and positions come from the server: the region looked at is at most
    // kMaxSweptNodes nodes along each axis, so a huge box cannot stall the frame.
    auto bound = [](s16 from, s16 to) { return static_cast<s16>(std::min<int>(to, from + kMaxSweptNodes - 1)); };
    hi = v3s16(bound(lo.X, hi.X), bound(lo.Y, hi.Y), bound(lo.Z, hi.Z));
    // The counters are int because an s16 counter would wrap at 32767 and might never pass the
    // upper end.
    for (int x = lo.X; x <= hi.X; ++x)
        for (int y = lo.Y; y <= hi.Y; ++y)
            for (int z = lo.Z; z <= hi.Z; ++z) {
                const v3s16 p(static_cast<s16>(x), static_cast<s16>(y), static_cast<s16>(z));
                // Tested before the load state, so a pass-through position stays open even when
                // its node is not loaded.
                if (map->getNodeMask(p) & 0x2)
                    continue;
                bool valid = false;
                const MapNode n = map->getNodeNoEx(p, &valid);
                // Blocking here keeps the mover from falling into ground that has not arrived yet.
                // This comes before the passwall test, so that privilege does not open unloaded
                // nodes.
                if (!valid) {
                    SweptBox b;
                    b.box = aabb3f(-BS / 2, -BS / 2, -BS / 2, BS / 2, BS / 2, BS / 2);
                    b.box.MinEdge += intToFloat(p);
                    b.box.MaxEdge += intToFloat(p);
                    b.unloaded = true;
                    b.node = p;
                    out.push_back(b);
                    continue;
                }
                if (passwall && (y == own_node.Y || y == own_node.Y + 1))
                    continue;
                // Without definitions only the unloaded positions collide.
                if (!ndef)
                    continue;
                const ContentFeatures& f = ndef->get(n);
                if (!f.walkable)
                    continue;
                std::vector<aabb3f> boxes;
                n.getCollisionBoxes(ndef, boxes);
                const int bouncy = itemgroup_get(f.groups, "bouncy");
                for (aabb3f box : boxes) {
                    box.MinEdge += intToFloat(p);
                    box.MaxEdge += intToFloat(p);
                    SweptBox b;
                    b.box = box;
                    b.bouncy = bouncy;
                    b.node = p;
                    out.push_back(b);
                }
            }
}

} // namespace

// Tries each axis separately: the time to close the gap on that axis, then whether the boxes
// overlap on the other two at that moment. The earliest axis wins and, at equal times, the lower
// one. `time` is written only on a hit.
CollisionAxis axisAlignedCollision(const aabb3f& staticbox, const aabb3f& movingbox, const v3f& speed, float d,
                                   float dtime, float* time)
{
    float best = dtime;
    CollisionAxis found = COLLISION_AXIS_NONE;
    for (int axis = 0; axis < 3; ++axis) {
        const float v = comp(speed, axis);
        if (v == 0)
            continue;
        float t;
        if (v > 0) {
            // A static side at 10 and a moving side at 6 leave a gap of 4; at speed 8 they meet at
            // 0.5 s. A gap between -d and 0 counts as contact now, while a deeper overlap is
            // ignored on this axis so the mover can get out.
            const float gap = axisMin(staticbox, axis) - axisMax(movingbox, axis);
            if (gap < -d)
                continue;
            t = std::max(0.0f, gap / v);
        } else {
            const float gap = axisMin(movingbox, axis) - axisMax(staticbox, axis);
            if (gap < -d)
                continue;
            t = std::max(0.0f, gap / -v);
        }
        if (t > best)
            continue;
        // Where the box is then, on the other two axes.
        const v3f shift = speed * t;
        aabb3f moved(movingbox.MinEdge + shift, movingbox.MaxEdge + shift);
        const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
        const float eps = 0.001f;
        if (!overlaps(moved, staticbox, a1, eps) || !overlaps(moved, staticbox, a2, eps))
            continue;
        // The second condition accepts a contact exactly at the end of the step, where t equals
        // best and nothing has been found yet.
        if (t < best || found == COLLISION_AXIS_NONE) {
            best = t;
            found = static_cast<CollisionAxis>(axis);
        }
    }
    if (found != COLLISION_AXIS_NONE && time)
        *time = best;
    return found;
}

bool wouldCollideWithCeiling(const std::vector<aabb3f>& staticboxes, const aabb3f& movingbox, float y_increase,
                             float d)
{
    for (const aabb3f& b : staticboxes) {
        // The box being climbed drops out here: its top equals the feet plus the rise, so it never
        // counts as its own ceiling.
        if (b.MaxEdge.Y - d <= movingbox.MinEdge.Y + y_increase)
            continue; // not above the raised feet
        // With the head at 17, a rise of 5 and d = 0.1, a box from 20 to 30 blocks, since 19.9 is
        // not above 22.
        if (b.MinEdge.Y - d > movingbox.MaxEdge.Y + y_increase)
            continue; // above the raised head
        if (overlaps(movingbox, b, 0, 0.001f) && overlaps(movingbox, b, 2, 0.001f))
            return true;
    }
    return false;
}

// Updates pos_f and speed_f in place and only reads accel_f. A null map returns an empty result
// and moves nothing. The acceleration is applied once, before clamping, so the whole step starts
// from the final speed.
collisionMoveResult collisionMoveSimple(Map* map, IGameDef* gamedef, float pos_max_d, const aabb3f& box_0,
                                        float stepheight, float dtime, v3f& pos_f, v3f& speed_f, v3f& accel_f,
                                        bool /*collideWithObjects*/)
{
    collisionMoveResult result;
    if (!map)
        return result;
    if (dtime > kMaxStep) {
        errorstream << "collisionMoveSimple: WARNING: maximum step interval exceeded, lost movement details!"
                    << std::endl;
        dtime = kMaxStep;
    }
    speed_f += accel_f * dtime;
    speed_f.X = std::max(-kMaxSpeed, std::min(kMaxSpeed, speed_f.X));
    speed_f.Y = std::max(-kMaxSpeed, std::min(kMaxSpeed, speed_f.Y));
    speed_f.Z = std::max(-kMaxSpeed, std::min(kMaxSpeed, speed_f.Z));

    // The boxes around the old and the new position.
    const v3f newpos = pos_f + speed_f * dtime;
    aabb3f swept(pos_f + box_0.MinEdge, pos_f + box_0.MaxEdge);
    swept.addInternalBox(aabb3f(newpos + box_0.MinEdge, newpos + box_0.MaxEdge));
    std::vector<SweptBox> boxes;
    collectBoxes(map, gamedef, swept, floatToInt(pos_f), boxes);
    // The ceiling test takes bare boxes, so they are copied out once for all rounds.
    std::vector<aabb3f> plain;
    plain.reserve(boxes.size());
    for (const SweptBox& b : boxes)
        plain.push_back(b.box);

    // The margin of a tenth lets a mover that sank in by one full expected step still count as
    // touching.
    const float d = pos_max_d * 1.1f;
    int rounds = 0;
    // Stops on a tiny remainder instead of zero, because repeated subtraction leaves rounding
    // errors.
    while (dtime > BS * 1e-10f) {
        if (++rounds > kMaxRounds) {
            errorstream << "collisionMoveSimple: WARNING: Loop count exceeded, aborting to avoid infiniite loop"
                        << std::endl;
            break;
        }
        const aabb3f moving(pos_f + box_0.MinEdge, pos_f + box_0.MaxEdge);
        int nearest = -1;
        CollisionAxis axis = COLLISION_AXIS_NONE;
        float nearest_t = dtime;
        for (size_t i = 0; i < boxes.size(); ++i) {
            float t = 0;
            // Passing nearest_t as the time limit drops later contacts early; the strict
            // comparison below keeps the first box among equals.
            const CollisionAxis a = axisAlignedCollision(boxes[i].box, moving, speed_f, d, nearest_t, &t);
            if (a == COLLISION_AXIS_NONE)
                continue;
            if (nearest == -1 || t < nearest_t) {
                nearest = static_cast<int>(i);
                nearest_t = t;
                axis = a;
            }
        }
        if (nearest == -1) {
            pos_f += speed_f * dtime;
            break;
        }
        const SweptBox& hit = boxes[nearest];
        // A low box struck from the side is climbed when nothing is above it.
        const float rise = hit.box.MaxEdge.Y - moving.MinEdge.Y;
        if (axis != COLLISION_AXIS_Y && rise > 0 && rise <= stepheight &&
            !wouldCollideWithCeiling(plain, moving, rise, d)) {
            // Feet at 5.001 against a top at 10 rise 4.999 and end at 10.001, just clear of the
            // box. No time is spent and the speed is kept, so the next round carries the mover on
            // over the box; the round limit bounds repeated climbs.
            pos_f.Y += rise + 0.001f;
            continue;
        }
        // Only the speed on the axis that was hit changes below, so the remaining time slides the
        // mover along the surface.
        pos_f += speed_f * nearest_t;
        dtime -= nearest_t;
        CollisionInfo info;
        info.type = COLLISION_NODE;
        info.axis = axis;
        info.node_p = hit.node;
        info.old_speed = speed_f;
        float& v = comp(speed_f, axis);
        // With BS 10 and a rating of 50, a fall at -40 returns at +20, while one at -20 is below
        // the threshold of 30 and stops. The threshold ends the bouncing instead of letting it
        // fade through ever smaller hops.
        if (hit.bouncy > 0 && std::fabs(v) > BS * 3)
            v = -v * static_cast<float>(hit.bouncy) / 100.0f;
        else
            v = 0;
        info.new_speed = speed_f;
        result.collides = true;
        if (axis != COLLISION_AXIS_Y)
            result.collides_xz = true;
        result.collisions.push_back(info);
    }

    // Standing: a box top just at the feet, overlapping the box across.
    const aabb3f moving(pos_f + box_0.MinEdge, pos_f + box_0.MaxEdge);
    // Checked on the final position and not on the recorded collisions, so a box at rest that hit
    // nothing still counts as standing. The loop goes on after a match because a later box may be
    // an unloaded one.
    for (const SweptBox& b : boxes) {
        if (std::fabs(b.box.MaxEdge.Y - moving.MinEdge.Y) >= 0.15f * BS)
            continue;
        if (!overlaps(moving, b.box, 0, 0.001f) || !overlaps(moving, b.box, 2, 0.001f))
            continue;
        result.touching_ground = true;
        if (b.unloaded)
            result.standing_on_unloaded = true;
    }
    return result;
}

bool collisionDown(Map* map, IGameDef* /*gamedef*/, float /*pos_max_d*/, v3f& pos)
{
    if (!map)
        return false;
    const INodeDefManager* ndef = map->getNodeDefManager();
    if (!ndef)
        return false;
    const v3s16 start = floatToInt(pos);
    for (int dy = 0; dy <= 9; ++dy) {
        const v3s16 p(start.X, static_cast<s16>(start.Y - dy), start.Z);
        bool valid = false;
        const MapNode n = map->getNodeNoEx(p, &valid);
        // An unloaded node is passed over here, whereas the sweep treats it as solid.
        if (!valid || !ndef->get(n).walkable)
            continue;
        // A pass-through node lets objects fall through it: nothing rests on it.
        if (map->getNodeMask(p) & 0x2)
            continue;
        std::vector<aabb3f> boxes;
        n.getCollisionBoxes(ndef, boxes);
        if (boxes.empty())
            continue;
        // The box is relative to its node, so a full node at Y 3 gives 5 + 30 = 35. X and Z stay
        // as they were.
        pos.Y = boxes[0].MaxEdge.Y + p.Y * BS;
        return true;
    }
    return false;
}
