#pragma once
// The devserver's objects besides the players: a scripted walker (another player, walking a
// circle ahead of the spawn), two boars that wander near their homes, and a dropped item
// turning on the ground; the player's own object; the action table and mount list that go
// with MOVEMENT. Everything is written in the wire form of object init data and messages
// (generic objects, type 101) with the world model's serialisers.
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ObjectProperties.h"
#include "irr_v3d.h"

namespace proto {
class PROTO_TOCLIENT_MOVEMENT;
}

class WorldObjects {
public:
    // `ground(x, z)` is the height of the ground node at a node column.
    WorldObjects(std::function<int(int, int)> ground, unsigned seed);

    // Init data of a player's object, for a player whose feet are at `feet` and who looks
    // along `yaw` (degrees): the player's own (the client knows it by the name) or, sent to
    // other players, theirs of it.
    static std::string playerInit(u16 id, const std::string& name, u32 pid, v3f feet, float yaw = 0);
    // ACTIVE_OBJECT_REMOVE_ADD data: the ids of the objects removed, then the generic objects
    // added with their init data.
    static std::string removeAdd(const std::vector<u16>& removed,
                                 const std::vector<std::pair<u16, std::string>>& added);
    // The ACTIVE_OBJECT_REMOVE_ADD data adding every scripted object, and the player's
    // object when `playerId` is not 0, and then `others` (other players' objects).
    std::string addAll(u16 playerId = 0, const std::string& playerData = "",
                       const std::vector<std::pair<u16, std::string>>& others = {}) const;
    // ACTIVE_OBJECT_MESSAGES data moving a player's object to stand over `feet`, looking along
    // `yaw`, in `interval` seconds.
    static std::string playerMove(u16 id, v3f feet, float yaw, float interval);
    // Moves the script on by dtime seconds; the ACTIVE_OBJECT_MESSAGES data of what moved
    // (empty when nothing did).
    std::string step(float dtime);
    // A player's object stands a node above the player's feet, where the player's figure has
    // its origin; its box, in nodes around that point, as the object's properties give it.
    static v3f objectPosition(v3f feet);
    static aabb3f playerBox() { return aabb3f(-0.3f, -1.f, -0.3f, 0.3f, 0.9f, 0.3f); }
    // The properties of the game's player and boar figures as a server sends them, drawn at
    // `visualSize` (the dev server's world sends its figures at 10, as the game's models are
    // made a tenth of their size).
    static ObjectProperties playerProperties(float visualSize = 1.f);
    static ObjectProperties boarProperties(float visualSize = 1.f);
    // The action table and the mount list of MOVEMENT.
    static void fillMovement(proto::PROTO_TOCLIENT_MOVEMENT& movement);

    struct Object {
        u16 id;
        std::string name;
        bool player;
        v3f position; // world units
        float yaw;    // degrees
        v3f home;
        v3f target;
        float timer = 0;
        enum Kind { Walker, Mob, Item } kind;
    };
    const std::vector<Object>& objects() const { return m_objects; }
    // What the overlays above heads show of a scripted object (DevServerOverlays.cpp): the
    // boars' names with levels, bar colours, satiety and love, the walker's name colour,
    // family and title; changes `prop` and adds object messages.
    static void dressForOverlays(const Object& o, ObjectProperties& prop, std::vector<std::string>& messages);
    // Brings a scripted object to stand at `where` (world units, on the ground below it): a
    // boar stays there a minute before it wanders again, round its new home; the walker walks
    // its circle round it. The ACTIVE_OBJECT_MESSAGES data of a boar's move (empty for the
    // walker, whose next step moves it, and for an unknown id).
    std::string summon(u16 id, v3f where);
    // Object ids of the scripted objects start here (players use their connection number).
    static constexpr u16 FIRST_ID = 1000;

private:
    std::string initData(const Object& o) const;
    v3f onGround(float x, float z) const;

    std::function<int(int, int)> m_ground;
    std::mt19937 m_random;
    std::vector<Object> m_objects;
    float m_time = 0;
};
