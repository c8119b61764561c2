// Collision and the local player in the client world: pass-through nodes and "passwall" in the
// box sweep, collisionDown (which skips pass-through nodes too), the fall-damage rule with its
// group, node damage, drowning and breath, the area-transfer hold, and the player's own
// physics (jump and its override, gravity's override, liquids, climbing, sneaking at an edge,
// the joystick's walk).
#include "CameraFixture.h"
#include "Collision.h"
#include "WorldPos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace vxtest;

namespace {

// A stone floor at node y = 0 over blocks around the origin.
struct FloorWorld : CameraWorld {
    FloorWorld()
    {
        blocks(v3s16(-1, -1, -1), v3s16(1, 1, 1));
        fill(v3s16(-16, -16, -16), v3s16(31, 0, 31), stone);
    }
    // Frames of the world step until `seconds` have passed.
    void run(float seconds, float dt = 1.0f / 30)
    {
        for (float t = 0; t < seconds; t += dt) {
            player->applyControl(dt);
            env->step(dt);
        }
    }
    std::vector<ClientEnvEvent> events()
    {
        std::vector<ClientEnvEvent> out;
        for (ClientEnvEvent e = env->getClientEvent(); e.type != CEE_NONE; e = env->getClientEvent())
            out.push_back(e);
        return out;
    }
    std::vector<ClientEnvEvent> damages()
    {
        std::vector<ClientEnvEvent> out;
        for (const ClientEnvEvent& e : events())
            if (e.type == CEE_PLAYER_DAMAGE)
                out.push_back(e);
        return out;
    }
};

const aabb3f kBox(-3, 0, -3, 3, 17, 3);

// Moves the box for `seconds` in steps, with gravity unless told otherwise.
collisionMoveResult sweep(CameraWorld& w, v3f& pos, v3f& speed, float seconds, v3f accel = v3f(0, -98.1f, 0))
{
    collisionMoveResult last;
    for (float t = 0; t < seconds; t += 0.05f) {
        last = collisionMoveSimple(w.map, w.gamedef.get(), 5, kBox, 6, 0.05f, pos, speed, accel);
    }
    return last;
}

TEST(Collision, PassThroughNodesNeverCollide)
{
    FloorWorld w;
    // Walking into a stone block: stopped at its face.
    w.fill(v3s16(5, 1, 0), v3s16(5, 2, 0), w.stone);
    v3f pos(0, 5, 0), speed(60, 0, 0);
    collisionMoveResult r = sweep(w, pos, speed, 1.0f);
    EXPECT_NEAR(45 - 3, pos.X, 0.01f);
    EXPECT_TRUE(r.touching_ground);
    EXPECT_FLOAT_EQ(0, speed.X);
    // The same block passed through when it is pass-through.
    w.fill(v3s16(5, 1, 0), v3s16(5, 2, 0), w.stone, 0x2);
    pos = v3f(0, 5, 0);
    speed = v3f(60, 0, 0);
    sweep(w, pos, speed, 1.0f);
    EXPECT_NEAR(60, pos.X, 0.5f);
    // Standing on a pass-through floor: the box falls through it onto the stone below.
    w.fill(v3s16(-16, 0, -16), v3s16(31, 0, 31), w.stone, 0x2);
    pos = v3f(0, 5, 0);
    speed = v3f(0, 0, 0);
    r = sweep(w, pos, speed, 1.0f);
    EXPECT_NEAR(-5, pos.Y, 0.01f);
    EXPECT_TRUE(r.touching_ground);
}

TEST(Collision, PasswallWalksThroughWallsButStandsOnFloorsAndHitsCeilings)
{
    FloorWorld w;
    w.fill(v3s16(5, 1, -2), v3s16(5, 2, 2), w.stone); // a two-node-high wall
    w.fill(v3s16(-4, 3, -2), v3s16(10, 3, 2), w.stone); // a ceiling two nodes above the feet
    w.gamedef->privileges.insert("passwall");
    v3f pos(0, 5, 0), speed(60, 0, 0);
    collisionMoveResult r = sweep(w, pos, speed, 1.0f);
    EXPECT_NEAR(60, pos.X, 0.5f);
    EXPECT_NEAR(5, pos.Y, 0.01f);
    EXPECT_TRUE(r.touching_ground);
    // A jump hits the ceiling: the head stops under it.
    speed = v3f(0, 80, 0);
    sweep(w, pos, speed, 0.3f, v3f(0, 0, 0));
    EXPECT_NEAR(25 - 17, pos.Y, 0.01f);
    // Without the privilege the wall stops the walk.
    w.gamedef->privileges.clear();
    pos = v3f(0, 5, 0);
    speed = v3f(60, 0, 0);
    sweep(w, pos, speed, 1.0f);
    EXPECT_NEAR(42, pos.X, 0.01f);
}

TEST(Collision, CollisionDownFindsTheFloorWithinTenNodesAndSkipsPassThroughOnes)
{
    FloorWorld w;
    struct Case {
        const char* what;
        float startY;
        bool found;
        float landY;
    };
    for (const Case& c : {Case{"3.5 nodes above the floor", 5 + 35, true, 5},
                          Case{"12 nodes above the floor", 5 + 120, false, 5 + 120},
                          Case{"on the floor's top", 5, true, 5}}) {
        v3f pos(0, c.startY, 0);
        EXPECT_EQ(c.found, collisionDown(w.map, w.gamedef.get(), 1.25f, pos)) << c.what;
        EXPECT_FLOAT_EQ(c.landY, pos.Y) << c.what;
    }
    // A pass-through floor lets objects fall through it, so nothing rests on it: the next
    // floor below counts.
    w.fill(v3s16(-2, 3, -2), v3s16(2, 3, 2), w.stone, 0x2);
    v3f pos(0, 5 + 50, 0);
    EXPECT_TRUE(collisionDown(w.map, w.gamedef.get(), 1.25f, pos));
    EXPECT_FLOAT_EQ(5, pos.Y);
    // A solid one in the same place is landed on.
    w.fill(v3s16(-2, 3, -2), v3s16(2, 3, 2), w.stone, 0);
    pos = v3f(0, 5 + 50, 0);
    EXPECT_TRUE(collisionDown(w.map, w.gamedef.get(), 1.25f, pos));
    EXPECT_FLOAT_EQ(35, pos.Y);
    // Outside the loaded map: nothing.
    pos = v3f(1000, 5, 1000);
    EXPECT_FALSE(collisionDown(w.map, w.gamedef.get(), 1.25f, pos));
}

TEST(Collision, AnOverlongStepIsCutToHalfASecondAndSpeedsAreClamped)
{
    FloorWorld w;
    v3f pos(0, 5, 0), speed(10, 0, 0), accel(0, 0, 0);
    collisionMoveSimple(w.map, w.gamedef.get(), 5, kBox, 6, 2.0f, pos, speed, accel);
    EXPECT_FLOAT_EQ(5, pos.X);
    speed = v3f(9000, 0, -9000);
    collisionMoveSimple(w.map, w.gamedef.get(), 5, kBox, 6, 0.001f, pos, speed, accel);
    EXPECT_FLOAT_EQ(5000, speed.X);
    EXPECT_FLOAT_EQ(-5000, speed.Z);
}

// Boxes and positions come from the server: a far position or a huge box ends the step
// (it once counted nodes past the end of the node range, and a huge box looked at millions).
TEST(Collision, FarPositionsAndHugeBoxesEndTheStep)
{
    FloorWorld w;
    EXPECT_EQ(v3s16(32767, -32768, 0), floatToInt(v3f(1e9f, -1e9f, std::nanf(""))));
    const aabb3f huge(-1e6f, -1e6f, -1e6f, 1e6f, 1e6f, 1e6f);
    for (v3f pos : {v3f(0, 5, 0), v3f(327670, 5, -327680), v3f(1e9f, 1e9f, 1e9f)}) {
        v3f speed(10, 0, 0), accel(0, -98.1f, 0);
        collisionMoveSimple(w.map, w.gamedef.get(), 5, huge, 6, 0.05f, pos, speed, accel);
        collisionMoveSimple(w.map, w.gamedef.get(), 5, kBox, 6, 0.05f, pos, speed, accel);
        collisionDown(w.map, w.gamedef.get(), 1.25f, pos);
    }
}

TEST(FallDamage, TheScaledLandingSpeedAbove140DoesDamage)
{
    struct Case {
        float speed;
        int percent;
        u16 damage;
    };
    for (const Case& c : {Case{140, 0, 0}, Case{145, 0, 1}, Case{154, 0, 1}, Case{155, 0, 2}, Case{-155, 0, 2},
                          Case{300, -100, 0}, Case{100, 50, 1}, Case{1000, 0, 86}})
        EXPECT_EQ(c.damage, ClientEnvironment::fallDamage(c.speed, c.percent)) << c.speed << " " << c.percent;
}

TEST(FallDamage, ALandingAfterALongFallIsReportedAndPutOnTheEventBus)
{
    FloorWorld w;
    int falls = 0;
    w.gamedef->events.reg("PlayerFallingDamage", [](MtEvent*, void* n) { ++*static_cast<int*>(n); }, &falls);
    w.player->setPosition(v3f(8, 14, 8) * BS); // 13.5 nodes above the floor's top
    w.run(3.0f);
    EXPECT_NEAR(5, w.player->getPosition().Y, 0.01f);
    EXPECT_TRUE(w.player->touching_ground);
    const std::vector<ClientEnvEvent> damage = w.damages();
    ASSERT_EQ(1u, damage.size());
    EXPECT_EQ(DAMAGE_TYPE_FALL, damage[0].damageType);
    EXPECT_TRUE(damage[0].send_to_server);
    EXPECT_GT(damage[0].amount, 0);
    EXPECT_EQ(ClientEnvironment::fallDamage(float(damage[0].damageParam), 0), damage[0].amount);
    EXPECT_EQ(1, falls);
    // The hp is the server's: the event leaves it alone.
    EXPECT_EQ(20, w.player->hp);

    // Onto a node whose group takes all the damage away: nothing.
    FloorWorld soft;
    ContentFeatures f = soft.gamedef->ndef.get(soft.stone);
    f.groups["fall_damage_add_percent"] = -100;
    soft.gamedef->ndef.set("stone", f);
    soft.player->setPosition(v3f(8, 14, 8) * BS);
    soft.run(3.0f);
    EXPECT_TRUE(soft.damages().empty());
}

TEST(WorldStep, NodeDamageDrowningAndBreathWaitForThePlayersPosition)
{
    FloorWorld w;
    w.fill(v3s16(8, 1, 8), v3s16(8, 1, 8), w.spikes);
    // Before the position is known nothing is measured (the player's record sits at 0).
    w.env->step(1.5f);
    w.env->step(1.5f);
    EXPECT_TRUE(w.events().empty());
    w.player->setPosition(v3f(8, 0.5f, 8) * BS);
    w.run(1.1f);
    std::vector<ClientEnvEvent> damage = w.damages();
    ASSERT_EQ(1u, damage.size());
    EXPECT_EQ(DAMAGE_TYPE_FIRE, damage[0].damageType);
    EXPECT_EQ(3, damage[0].amount);

    // Under water: breath goes to 10, then down by one every 2 s; at 0 the water drowns.
    FloorWorld sea;
    sea.fill(v3s16(-16, 1, -16), v3s16(31, 5, 31), sea.water);
    sea.player->setPosition(v3f(8, 0.5f, 8) * BS);
    sea.player->breath = 11;
    sea.run(2.05f);
    EXPECT_EQ(10, sea.player->breath);
    EXPECT_TRUE(sea.player->head_under_water);
    sea.player->breath = 1;
    sea.events();
    sea.run(2.0f);
    EXPECT_EQ(0, sea.player->breath);
    damage = sea.damages();
    ASSERT_FALSE(damage.empty());
    EXPECT_EQ(DAMAGE_TYPE_DROWNING, damage.back().damageType);
    EXPECT_EQ(1, damage.back().amount);
    // Out of the water the breath comes back, one every half second.
    sea.fill(v3s16(-16, 1, -16), v3s16(31, 5, 31), CONTENT_AIR);
    sea.run(1.05f);
    EXPECT_EQ(2, sea.player->breath);
    EXPECT_FALSE(sea.player->head_under_water);
}

TEST(LocalPlayerPhysics, AnAreaTransferHoldsThePlayerStillInMidAir)
{
    FloorWorld w;
    w.player->setPosition(v3f(8, 10, 8) * BS);
    w.player->movementHold = true;
    w.run(1.0f);
    EXPECT_FLOAT_EQ(100, w.player->getPosition().Y);
    w.player->movementHold = false;
    w.run(2.0f);
    EXPECT_NEAR(5, w.player->getPosition().Y, 0.01f);
}

TEST(LocalPlayerPhysics, JumpGravityAndTheirOverrides)
{
    FloorWorld w;
    w.player->setPosition(v3f(8, 0.5f, 8) * BS);
    w.run(0.2f);
    ASSERT_TRUE(w.player->touching_ground);
    auto jumpHeight = [&](float jump, float gravity) {
        w.player->setPosition(v3f(8, 0.5f, 8) * BS);
        w.player->setSpeed(v3f(0, 0, 0));
        w.run(0.5f);
        w.player->setPhysicsOverride(1, jump, gravity, true, false);
        w.player->control.jump = true;
        float top = 0;
        for (int i = 0; i < 60; ++i) {
            w.run(1.0f / 30);
            w.player->control.jump = false;
            top = std::max(top, w.player->getPosition().Y - 5);
        }
        return top;
    };
    const float plain = jumpHeight(1, 1);
    // v² / 2g: 65² / (2 · 98.1) ≈ 21.5 units, a bit over two nodes.
    EXPECT_NEAR(21.5f, plain, 1.5f);
    EXPECT_NEAR(plain * 4, jumpHeight(2, 1), 6.0f);
    EXPECT_NEAR(plain * 2, jumpHeight(1, 0.5f), 3.0f);
    // No gravity: a player above the floor stays there.
    w.player->setPhysicsOverride(1, 1, 0, true, false);
    w.player->setPosition(v3f(8, 5, 8) * BS);
    w.player->setSpeed(v3f(0, 0, 0));
    w.run(1.0f);
    EXPECT_FLOAT_EQ(50, w.player->getPosition().Y);
}

// The joystick pushed past its dead zone walks the player toward its angle from the heading,
// as the direction key for that angle does, and the player stops the frame after it is let go.
TEST(LocalPlayerPhysics, TheJoystickWalksTowardItsAngleLikeTheKeyForIt)
{
    struct Case {
        float yaw, angle;
        bool PlayerControl::*key;
    };
    const Case cases[] = {{0, 0, &PlayerControl::up},      {0, 90, &PlayerControl::left},
                          {0, -90, &PlayerControl::right}, {90, 180, &PlayerControl::down},
                          {90, -180, &PlayerControl::down}, {-30, 0, &PlayerControl::up}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.yaw) + " " + std::to_string(c.angle));
        // Where half a second of walking takes a player standing at the floor's middle.
        auto walked = [&](const std::function<void(PlayerControl&, bool)>& hold) {
            FloorWorld w;
            w.player->setPosition(v3f(8, 0.5f, 8) * BS);
            w.player->setYaw(c.yaw);
            w.run(0.2f);
            const v3f start = w.player->getPosition();
            hold(w.player->control, true);
            w.run(0.5f);
            hold(w.player->control, false);
            w.run(1.0f / 30);
            const v3f stopped = w.player->getPosition();
            w.run(0.2f);
            EXPECT_NEAR(0, w.player->getPosition().getDistanceFrom(stopped), 0.01f) << "let go";
            return w.player->getPosition() - start;
        };
        const v3f byStick = walked([&](PlayerControl& control, bool on) {
            control.stick_move = on;
            control.move_angle = c.angle;
        });
        const v3f byKey = walked([&](PlayerControl& control, bool on) { control.*c.key = on; });
        EXPECT_GT(byKey.getLength(), 10.f);
        EXPECT_NEAR(byKey.X, byStick.X, 0.5f);
        EXPECT_NEAR(byKey.Z, byStick.Z, 0.5f);
    }
}

TEST(LocalPlayerPhysics, WalkingClimbingSwimmingAndSneakingAtAnEdge)
{
    FloorWorld w;
    w.player->setPosition(v3f(8, 0.5f, 8) * BS);
    w.run(0.2f);
    // Walking forward at 4 nodes a second, times the speed override.
    w.player->control.up = true;
    w.player->setPhysicsOverride(1.5f, 1, 1, true, false);
    w.run(1.0f);
    EXPECT_NEAR(80 + 60, w.player->getPosition().Z, 3.0f);
    w.player->control.up = false;
    w.player->setPhysicsOverride(1, 1, 1, true, false);
    w.run(0.2f);

    // A ladder: jump climbs, sneak holds, otherwise the player slides down.
    w.fill(v3s16(14, 1, 8), v3s16(14, 6, 8), w.ladder);
    w.player->setPosition(v3f(14, 0.5f, 8) * BS);
    w.player->control.jump = true;
    w.run(1.0f);
    const float climbed = w.player->getPosition().Y;
    EXPECT_GT(climbed, 5 + 15);
    EXPECT_TRUE(w.player->is_climbing);
    w.player->control.jump = false;
    w.player->control.sneak = true;
    w.run(0.5f);
    EXPECT_NEAR(climbed, w.player->getPosition().Y, 0.5f);
    w.player->control.sneak = false;
    w.run(0.5f);
    EXPECT_LT(w.player->getPosition().Y, climbed - 5);

    // Water: the player sinks slowly and swims up with jump.
    FloorWorld sea;
    sea.fill(v3s16(-16, 1, -16), v3s16(31, 8, 31), sea.water);
    sea.player->setPosition(v3f(8, 6, 8) * BS);
    sea.run(0.5f);
    EXPECT_TRUE(sea.player->in_liquid);
    EXPECT_GT(sea.player->getPosition().Y, 60 - 10);
    EXPECT_LT(sea.player->getPosition().Y, 60);
    const float low = sea.player->getPosition().Y;
    sea.player->control.jump = true;
    sea.run(1.0f);
    EXPECT_GT(sea.player->getPosition().Y, low + 15);

    // Sneaking toward the floor's edge keeps the player on it; walking on falls off.
    FloorWorld ledge;
    ledge.fill(v3s16(-16, 0, 12), v3s16(31, 0, 31), CONTENT_AIR);
    ledge.fill(v3s16(-16, -16, 12), v3s16(31, -16, 31), ledge.stone);
    ledge.player->setPosition(v3f(8, 0.5f, 10) * BS);
    ledge.run(0.2f);
    ledge.player->control.up = true;
    ledge.player->control.sneak = true;
    ledge.run(3.0f);
    EXPECT_NEAR(5, ledge.player->getPosition().Y, 0.01f);
    EXPECT_LT(ledge.player->getPosition().Z, 115 + 3);
    ledge.player->control.sneak = false;
    ledge.run(2.0f);
    EXPECT_LT(ledge.player->getPosition().Y, 0);
}

} // namespace
