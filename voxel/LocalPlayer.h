#pragma once
// The player on this device: name and identity from the server, position, speed and
// look, the keys held, what was last sent to the server, the movement parameters and
// the action frames of its model, its statistics and its inventory.
//
// This is the record the world client reads and writes. Its physics is a plain form of our
// own, in world units (BS = 10 to a node):
//   - applyControl turns the controls into a speed: walking toward the yaw at the walk speed
//     (crouch speed while sneaking), times the move speed from the server and the speed
//     override; a jump off the ground at the jump speed times the jump override ("PlayerJump"
//     on the game's event bus). In a liquid the player swims: half speed across, jump swims up
//     and sneak dives at the climb speed, and otherwise it sinks slowly. On a climbable node
//     jump (or walking forward into it) climbs, sneak holds still and otherwise it slides down.
//     With "free_move" and the privilege "fly" the player flies: no gravity, jump rises and
//     sneak descends.
//   - move carries the player through the map with gravity (times the gravity override; none
//     in a liquid or on a climbable node, where the speed is damped instead) through
//     collisionMoveSimple: walkable nodes stop it, pass-through nodes (mask 0x2) let it
//     through, "passwall" walks through walls, low steps (0.6 node) are climbed.
//     Landing puts "PlayerRegainGround" on the event bus.
//   - Sneaking on the ground never walks off an edge: a move that would leave the player
//     without ground under its feet keeps the old horizontal position (the sneak override
//     off lets it fall).
//   - The physics overrides (speed, jump, gravity factors and the sneak switches) are set
//     by the player's object from the server's physics-override message (setPhysicsOverride).
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "BoundedStore.h"
#include "Collision.h"
#include "Inventory.h"
#include "constants.h"
#include "irr_v3d.h"

class IGameDef;
class ClientActiveObject;
class Map;

// The controls the game controller sets every frame.
struct PlayerControl {
    bool up = false, down = false, left = false, right = false;
    bool jump = false, aux1 = false, sneak = false;
    bool LMB = false, RMB = false;
    // The joystick is pushed past its dead zone: it steers like a held direction key, toward
    // `move_angle`. Then the digging flag and the attack button held.
    bool stick_move = false;
    bool dig = false, attack_held = false;
    // The fishing form's counter runs (a joystick move ends it); fly mode is on (the action
    // buttons' fly set is shown).
    bool fishing = false, fly_mode = false;
    bool cameraIn = false, cameraOut = false;
    float pitch = 0, yaw = 0;
    // The joystick's speed value, 0 (at rest) to 100 (pushed to its rim).
    float stick_speed = 0;
    // Where the joystick walks, in degrees from the view's heading: 0 ahead, 90 left, -90
    // right, 180 or -180 back.
    float move_angle = 0;
};

class LocalPlayer {
public:
    LocalPlayer(IGameDef* gamedef, const char* name);
    LocalPlayer(const LocalPlayer&) = delete;
    LocalPlayer& operator=(const LocalPlayer&) = delete;

    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    bool isLocal() const { return true; }
    IGameDef* getGameDef() const { return m_gamedef; }

    // Position in world units; the first set marks the position as known.
    v3f getPosition() const { return m_position; }
    void setPosition(v3f pos)
    {
        m_position = pos;
        m_positionSet = true;
    }
    bool isPositionSet() const { return m_positionSet; }
    v3f getSpeed() const { return m_speed; }
    void setSpeed(v3f speed) { m_speed = speed; }
    float getPitch() const { return m_pitch; }
    void setPitch(float pitch) { m_pitch = pitch; }
    float getYaw() const { return m_yaw; }
    void setYaw(float yaw) { m_yaw = yaw; }
    // The node the player stands on.
    v3s16 getStandingNodePos() const;

    // Applies the current controls for one frame, the movement strength first.
    void applyControl(float dtime);
    // How hard the joystick pushes, 0 to 1 (its speed value / 100); above 0.5 the player's
    // walk plays fast.
    float movement_strength = 0;
    // Moves the player for one frame through the map; the collisions of the move are kept in
    // `lastCollisions` (the world step reads them for fall damage).
    void move(float dtime, Map* map);
    bool touching_ground = false;
    bool in_liquid = false;
    bool is_climbing = false;
    // The player's own body height in world units above its feet.
    static constexpr float kStepHeight = 0.6f * BS;
    std::vector<CollisionInfo> lastCollisions;

    // Physics overrides: speed, jump and gravity factors, whether sneaking keeps the player
    // on edges, and the sneak glitch (unused: no climbing by sneaking here).
    float physics_override_speed = 1.0f;
    float physics_override_jump = 1.0f;
    float physics_override_gravity = 1.0f;
    bool physics_override_sneak = true;
    bool physics_override_sneak_glitch = false;
    void setPhysicsOverride(float speed, float jump, float gravity, bool sneak, bool sneak_glitch)
    {
        physics_override_speed = speed;
        physics_override_jump = jump;
        physics_override_gravity = gravity;
        physics_override_sneak = sneak;
        physics_override_sneak_glitch = sneak_glitch;
    }
    // Set by the camera: whether the player's own avatar is to be seen (third person only);
    // the avatar object follows it.
    bool avatarShown = false;
    // Set while the head is inside a drowning node (the world step).
    bool head_under_water = false;
    // The player's box relative to its position (its feet), world units.
    static aabb3f collisionBox();
    PlayerControl& getPlayerControl() { return control; }

    Inventory inventory;
    PlayerControl control;
    // The pressed-keys word sent with the position.
    u32 keyPressed = 0;

    // What the last PLAYERPOS carried.
    v3f last_position;
    v3f last_speed;
    float last_pitch = 0;
    float last_yaw = 0;
    u32 last_keyPressed = 0;

    // Held while a teleport or form-driven progress screen is shown; a server move clears it.
    bool movementHold = false;
    // While set the player neither moves nor sends its position.
    bool movementPause = false;

    // From the server's player record.
    int id = 0;
    s16 sex = 0;
    int model = 0;
    u16 hp = 20;
    u16 breath = 11;
    int level = 0;
    int attackSpeed = 10000;
    float moveSpeed = 1.0f;
    float backSpeed = 1.0f;

    // Movement parameters in world units.
    float movement_acceleration_default = 0;
    float movement_acceleration_air = 0;
    float movement_acceleration_fast = 0;
    float movement_speed_walk = 0;
    float movement_speed_crouch = 0;
    float movement_speed_fast = 0;
    float movement_speed_climb = 0;
    float movement_speed_jump = 0;
    float movement_liquid_fluidity = 0;
    float movement_liquid_fluidity_smooth = 0;
    float movement_liquid_sink = 0;
    float movement_gravity = 0;
    // Blocks farther than this many blocks are unloaded.
    float blockRange = 5;

    // Action name -> (start frame, end frame) of the player's model.
    std::map<std::string, std::pair<int, int>> actionFrames;

    std::string inventory_formspec;
    float local_animation_speed = 0;
    v3f eye_offset_first;
    v3f eye_offset_third;
    // The HUD as the server sets it: flag bits, hotbar slots (1 to 23) and images.
    u32 hud_flags = 0;
    s32 hud_hotbar_itemcount = 8;
    std::string hotbar_image;
    std::string hotbar_selected_image;
    float hurt_tilt_timer = 0;
    float hurt_tilt_strength = 0;
    // The player's own object, null until the server adds it.
    ClientActiveObject* avatar = nullptr;
    // What the player points at: "node", "object" or empty; set by the game controller.
    std::string pointedKind;
    // The player is hitting an object (its avatar swings).
    bool isAttacking = false;
    // Battle mode, switched by the action buttons: aim assist (a held attack button looks
    // for an object around the view) works only in it, and centre aim is off while it is on.
    bool aimMode = false;

    // The last chat line of each speaker, by sender id; the server names the speakers, so
    // only the kMaxChatSpeakers who spoke last are kept.
    struct PlayerChatLastMsg {
        std::string name;
        int kind = 6;
        u32 time = 0; // seconds since the epoch, device clock
        std::string text;
    };
    static constexpr size_t kMaxChatSpeakers = 256;
    BoundedStore<u32, PlayerChatLastMsg> chatLastMsgs{"LocalPlayer: last chat lines", kMaxChatSpeakers};

    // Family and team, from the social lists.
    void setJoinFamily(bool joined) { m_joinedFamily = joined; }
    bool isJoinFamily() const { return m_joinedFamily; }
    int familyId = 0;
    bool inTeam = false;

    const std::vector<int>& getHistoryCraft() const { return m_historyCraft; }
    void setHistoryCraft(const std::vector<int>& ids) { m_historyCraft = ids; }

private:
    IGameDef* m_gamedef;
    std::string m_name;
    v3f m_position;
    v3f m_speed;
    float m_pitch = 0;
    float m_yaw = 0;
    bool m_positionSet = false;
    bool m_joinedFamily = false;
    bool m_steering = false;
    std::vector<int> m_historyCraft;
};
