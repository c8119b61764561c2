#include "LocalPlayer.h"

#include <cmath>

#include <algorithm>
#include <vector>

#include "CNodeDefManager.h"
#include "EventManager.h"
#include "IGameDef.h"
#include "Map.h"
#include "constants.h"

LocalPlayer::LocalPlayer(IGameDef* gamedef, const char* name)
    : inventory(gamedef ? gamedef->getItemDefManager() : nullptr), m_gamedef(gamedef), m_name(name ? name : "")
{
}

v3s16 LocalPlayer::getStandingNodePos() const
{
    v3f p = m_position - v3f(0, BS, 0);
    auto node = [](float v) { return static_cast<s16>(std::floor(v / BS + 0.5f)); };
    return v3s16(node(p.X), node(p.Y), node(p.Z));
}

aabb3f LocalPlayer::collisionBox()
{
    return aabb3f(-BS * 0.3f, 0, -BS * 0.3f, BS * 0.3f, BS * 1.7f, BS * 0.3f);
}

void LocalPlayer::applyControl(float /*dtime*/)
{
    if (movementHold || movementPause) {
        m_speed.X = m_speed.Z = 0;
        return;
    }
    // The controls steer while a direction is held and stop the player the frame after; a
    // speed set from elsewhere (a server move) is otherwise left alone.
    const bool steering = control.up || control.down || control.left || control.right;
    const bool steered = m_steering;
    m_steering = steering;
    if (!steering && !steered && !control.jump)
        return;
    // Walking: forward is the yaw's direction (yaw 0 looks toward +Z).
    v3f wish;
    if (control.up)
        wish += v3f(0, 0, 1);
    if (control.down)
        wish += v3f(0, 0, -1);
    if (control.left)
        wish += v3f(-1, 0, 0);
    if (control.right)
        wish += v3f(1, 0, 0);
    wish.rotateXZBy(-m_yaw);
    if (wish.getLengthSQ() > 0)
        wish.normalize();
    const float walk = movement_speed_walk > 0 ? movement_speed_walk : 4.0f * BS;
    const float speed = walk * (moveSpeed > 0 ? moveSpeed : 1.0f);
    m_speed.X = wish.X * speed;
    m_speed.Z = wish.Z * speed;
    if (control.jump && touching_ground) {
        m_speed.Y = movement_speed_jump > 0 ? movement_speed_jump : 6.5f * BS;
        touching_ground = false;
        if (m_gamedef && m_gamedef->getEventManager())
            m_gamedef->getEventManager()->put(new SimpleTriggerEvent("PlayerJump"));
    }
}

namespace {
// Whether the box (world units) overlaps a walkable node of the map.
bool collides(Map* map, const aabb3f& box)
{
    const INodeDefManager* ndef = map->getNodeDefManager();
    if (!ndef)
        return false;
    auto cell = [](float v) { return static_cast<s16>(std::floor(v / BS + 0.5f)); };
    const float e = 0.001f;
    for (s16 z = cell(box.MinEdge.Z + e); z <= cell(box.MaxEdge.Z - e); ++z)
        for (s16 y = cell(box.MinEdge.Y + e); y <= cell(box.MaxEdge.Y - e); ++y)
            for (s16 x = cell(box.MinEdge.X + e); x <= cell(box.MaxEdge.X - e); ++x) {
                const v3s16 p(x, y, z);
                bool valid = false;
                const MapNode n = map->getNodeNoEx(p, &valid);
                if (!valid)
                    continue; // unloaded space does not stop the player
                if (!ndef->get(n).walkable || (map->getNodeMask(p) & 0x2))
                    continue;
                std::vector<aabb3f> boxes;
                n.getCollisionBoxes(ndef, boxes);
                const v3f centre(x * BS, y * BS, z * BS);
                for (aabb3f b : boxes) {
                    b.MinEdge += centre;
                    b.MaxEdge += centre;
                    if (b.intersectsWithBox(box) && b.MaxEdge.X - e > box.MinEdge.X && b.MinEdge.X + e < box.MaxEdge.X &&
                        b.MaxEdge.Y - e > box.MinEdge.Y && b.MinEdge.Y + e < box.MaxEdge.Y &&
                        b.MaxEdge.Z - e > box.MinEdge.Z && b.MinEdge.Z + e < box.MaxEdge.Z)
                        return true;
                }
            }
    return false;
}
} // namespace

void LocalPlayer::move(float dtime, Map* map)
{
    if (!map || !m_positionSet || movementHold || movementPause)
        return;
    // Until the ground around the player has arrived, the player waits where it is.
    auto cell = [](float v) { return static_cast<s16>(std::floor(v / BS + 0.5f)); };
    const v3s16 here(cell(m_position.X), cell(m_position.Y), cell(m_position.Z));
    if (!map->getBlockNoCreateNoEx(getNodeBlockPos(here)) ||
        !map->getBlockNoCreateNoEx(getNodeBlockPos(here - v3s16(0, 1, 0))))
        return;
    const float gravity = movement_gravity > 0 ? movement_gravity : 9.81f * BS;
    m_speed.Y -= gravity * dtime;
    const aabb3f box = collisionBox();
    const bool wasOnGround = touching_ground;
    touching_ground = false;
    // One axis at a time, in steps no longer than a third of a node.
    const v3f delta = m_speed * dtime;
    const int steps = std::max(1, int(std::ceil(std::max({std::fabs(delta.X), std::fabs(delta.Y), std::fabs(delta.Z)}) /
                                                (BS / 3))));
    for (int s = 0; s < steps; ++s) {
        for (int axis = 0; axis < 3; ++axis) {
            v3f next = m_position;
            const float d = (axis == 0 ? delta.X : axis == 1 ? delta.Y : delta.Z) / steps;
            if (d == 0)
                continue;
            (axis == 0 ? next.X : axis == 1 ? next.Y : next.Z) += d;
            aabb3f moved(box.MinEdge + next, box.MaxEdge + next);
            if (!collides(map, moved)) {
                m_position = next;
                continue;
            }
            // Close most of the gap to the obstacle.
            float part = d;
            for (int k = 0; k < 5; ++k) {
                part /= 2;
                v3f closer = m_position;
                (axis == 0 ? closer.X : axis == 1 ? closer.Y : closer.Z) += part;
                if (!collides(map, aabb3f(box.MinEdge + closer, box.MaxEdge + closer)))
                    m_position = closer;
            }
            if (axis == 1) {
                if (d < 0)
                    touching_ground = true;
                m_speed.Y = 0;
            } else if (axis == 0) {
                m_speed.X = 0;
            } else {
                m_speed.Z = 0;
            }
        }
    }
    if (touching_ground && !wasOnGround && m_gamedef && m_gamedef->getEventManager())
        m_gamedef->getEventManager()->put(new SimpleTriggerEvent("PlayerRegainGround"));
}
