/*
 * Turns the held controls into a speed and carries the player through the map with it, frame by
 * frame. applyControl writes the speed from the yaw, the controls and the state flags; move passes
 * it to the collision code and updates position, ground contact and the liquid and climbing flags.
 * applyControl therefore works with the flags the last move left behind.
 */
#include "LocalPlayer.h"

#include <cmath>

#include <algorithm>
#include <vector>

#include "CNodeDefManager.h"
#include "EventManager.h"
#include "IGameDef.h"
#include "Map.h"
#include "Settings.h"
#include "WorldPos.h"
#include "constants.h"

LocalPlayer::LocalPlayer(IGameDef* gamedef, const char* name)
    : inventory(gamedef ? gamedef->getItemDefManager() : nullptr), m_gamedef(gamedef), m_name(name ? name : "")
{
}

// Looks one node below the feet and rounds to the nearest node. Feet at Y 5, the top face of node
// 0, give (5 - 10) / 10 + 0.5 = 0, so node 0. floor keeps the rounding the same for negative
// positions.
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

namespace {

// The node definition at a world position, or null outside the loaded map.
const ContentFeatures* featuresAt(Map* map, v3f pos)
{
    const INodeDefManager* ndef = map ? map->getNodeDefManager() : nullptr;
    if (!ndef)
        return nullptr;
    bool valid = false;
    const MapNode n = map->getNodeNoEx(floatToInt(pos), &valid);
    return valid ? &ndef->get(n) : nullptr;
}

// The setting and the privilege are both needed, and both are asked on each call, so a change
// takes effect at the next frame.
bool freeFlight(IGameDef* gamedef)
{
    return gamedef && g_settings->getBool("free_move") && gamedef->checkLocalPrivilege("fly");
}

} // namespace

void LocalPlayer::applyControl(float /*dtime*/)
{
    // Clamped to 0 to 1, and set before the hold check so that it stays current while movement is
    // held.
    movement_strength = std::min(std::max(control.stick_speed / 100.0f, 0.0f), 1.0f);
    if (movementHold || movementPause) {
        // The vertical speed and m_steering keep their values, so a key released during the hold
        // still gets its stopping frame afterwards.
        m_speed.X = m_speed.Z = 0;
        return;
    }
    const bool flying = freeFlight(m_gamedef);
    // The controls steer while a direction is held and stop the player the frame after; a
    // speed set from elsewhere (a server move) is otherwise left alone.
    const bool steering = control.up || control.down || control.left || control.right || control.stick_move;
    // On the frame after release steering is false but steered is true, so the code runs on with a
    // zero wish and stops the player. One frame later both are false and the speed is left alone.
    const bool steered = m_steering;
    m_steering = steering;
    const bool vertical = control.jump || (control.sneak && (in_liquid || is_climbing || flying));
    if (!steering && !steered && !vertical && !in_liquid && !is_climbing)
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
    if (control.stick_move) {
        v3f stick(0, 0, 1);
        // Relative to the view, so it is turned by the yaw afterwards together with the keys. An
        // angle of 90 turns +Z into -X, which is left.
        stick.rotateXZBy(control.move_angle);
        wish += stick;
    }
    // Turned like the camera: yaw 90 looks (and walks) towards -X.
    wish.rotateXZBy(m_yaw);
    // Forward plus right has length 1.41, so diagonals would be faster without this. It also means
    // a half-pushed stick walks at full speed.
    if (wish.getLengthSQ() > 0)
        wish.normalize();
    // A movement parameter of zero or less counts as not set and falls back to a built-in speed.
    const float walk = movement_speed_walk > 0 ? movement_speed_walk : 4.0f * BS;
    const float crouch = movement_speed_crouch > 0 ? movement_speed_crouch : 1.35f * BS;
    const float climb = movement_speed_climb > 0 ? movement_speed_climb : 2.0f * BS;
    // Sneak means diving in a liquid, so it does not slow the player there. With the fallbacks and
    // factors of 1, walking gives 40, crouching 13.5 and swimming 20.
    float speed = (control.sneak && !in_liquid ? crouch : walk) * (moveSpeed > 0 ? moveSpeed : 1.0f) *
                  physics_override_speed;
    if (in_liquid)
        speed *= 0.5f;
    m_speed.X = wish.X * speed;
    m_speed.Z = wish.Z * speed;

    if (flying) {
        m_speed.Y = control.jump ? walk : control.sneak ? -walk : 0.0f;
        return;
    }
    if (in_liquid) {
        if (control.jump)
            m_speed.Y = climb;
        else if (control.sneak)
            m_speed.Y = -climb;
        return;
    }
    if (is_climbing) {
        if (control.jump || control.up)
            m_speed.Y = climb;
        else if (control.sneak)
            m_speed.Y = 0;
        else
            m_speed.Y = -climb;
        return;
    }
    // Clearing the ground flag keeps a held jump key from jumping again before a move has found
    // ground.
    if (control.jump && touching_ground) {
        m_speed.Y = (movement_speed_jump > 0 ? movement_speed_jump : 6.5f * BS) * physics_override_jump;
        touching_ground = false;
        if (m_gamedef && m_gamedef->getEventManager())
            m_gamedef->getEventManager()->put(new SimpleTriggerEvent("PlayerJump"));
    }
}

void LocalPlayer::move(float dtime, Map* map)
{
    // Cleared ahead of the early returns, so a frame without movement does not show the collisions
    // of an earlier one.
    lastCollisions.clear();
    if (!map || !m_positionSet || movementHold || movementPause)
        return;
    // Until the ground around the player has arrived, the player waits where it is.
    const v3s16 here = floatToInt(m_position);
    // The block below matters when the feet are in the bottom layer of a block, because the floor
    // then belongs to the next block down.
    if (!map->getBlockNoCreateNoEx(getNodeBlockPos(here)) ||
        !map->getBlockNoCreateNoEx(getNodeBlockPos(here - v3s16(0, 1, 0))))
        return;

    // Liquid and climbing from the nodes the body is in.
    const ContentFeatures* feet = featuresAt(map, m_position + v3f(0, 0.1f * BS, 0));
    const ContentFeatures* body = featuresAt(map, m_position + v3f(0, 0.6f * BS, 0));
    in_liquid = (feet && feet->isLiquid()) || (body && body->isLiquid());
    // Liquid wins where a node or the two probes give both.
    is_climbing = ((feet && feet->climbable) || (body && body->climbable)) && !in_liquid;

    const bool flying = freeFlight(m_gamedef);
    const float gravity = (movement_gravity > 0 ? movement_gravity : 9.81f * BS) * physics_override_gravity;
    v3f accel(0, 0, 0);
    if (in_liquid) {
        // Sinking slowly toward the liquid's sink speed.
        const float sink = movement_liquid_sink > 0 ? movement_liquid_sink : 1.0f * BS;
        if (!control.jump && !control.sneak && m_speed.Y > -sink)
            accel.Y = -gravity * 0.3f;
        // Catches a fast entry: falling in at -50 with a sink speed of 10 goes on at -10.
        if (m_speed.Y < -sink)
            m_speed.Y = -sink;
    } else if (!flying && !is_climbing) {
        accel.Y = -gravity;
    }

    const v3f old_position = m_position;
    // A jump has already cleared this flag in applyControl, so the edge check below does not hold
    // back a jumping player.
    const bool wasOnGround = touching_ground;
    const aabb3f box = collisionBox();
    collisionMoveResult result =
        collisionMoveSimple(map, m_gamedef, BS * 0.5f, box, kStepHeight, dtime, m_position, m_speed, accel);

    // Sneaking on the ground keeps the player on the edge it stands at.
    if (control.sneak && wasOnGround && physics_override_sneak && !in_liquid && !is_climbing && !flying &&
        !result.touching_ground) {
        // Tests the new horizontal position at the old height with a drop of 0.1 units (speed 10
        // for 0.01 s). The copies keep the probe from moving the player.
        v3f probe_pos(m_position.X, old_position.Y, m_position.Z);
        v3f probe_speed(0, -BS, 0);
        v3f no_accel;
        const collisionMoveResult probe =
            collisionMoveSimple(map, m_gamedef, BS * 0.5f, box, 0, 0.01f, probe_pos, probe_speed, no_accel);
        if (!probe.touching_ground) {
            m_position.X = old_position.X;
            m_position.Z = old_position.Z;
            m_position.Y = old_position.Y;
            m_speed.X = m_speed.Z = 0;
            m_speed.Y = 0;
            // The player still counts as standing, so the edge check works again next frame and no
            // landing event is sent.
            result.touching_ground = true;
        }
    }

    touching_ground = result.touching_ground;
    lastCollisions = result.collisions;
    if (touching_ground && !wasOnGround && m_gamedef && m_gamedef->getEventManager())
        m_gamedef->getEventManager()->put(new SimpleTriggerEvent("PlayerRegainGround"));
}
