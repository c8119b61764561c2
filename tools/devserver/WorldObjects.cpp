#include "WorldObjects.h"

#include <cmath>
#include <sstream>

#include "GenericCAOWire.h"
#include "constants.h"
#include "packet_toclient.pb.h"
#include "util/serialize.h"

namespace {

constexpr float kPi = 3.14159265f;
// The walker's circle, in nodes.
constexpr float kWalkerRadius = 3.f;
// The figures' visual size, as a server of this game sends it: the game's models are made a
// tenth of their size, so a player stands about 1.8 nodes tall.
constexpr float kFigureScale = 10.f;

// A player's figure as this world sends it: the player's properties at the figures' size,
// with footsteps.
ObjectProperties figure()
{
    ObjectProperties p = WorldObjects::playerProperties(kFigureScale);
    p.makes_footstep_sound = true;
    return p;
}

std::string assembledPlayer()
{
    return gob::cmdAssembled({"player_body.ms3d", "player_head.ms3d", ""}, {"player.png", "player.png", ""});
}

// The server animation of a figure: for players the main action id, for others the animation file.
std::string animation(int first, int last, int fps, u32 mainId, const std::string& file)
{
    return gob::cmdAnimation(static_cast<float>(first), static_cast<float>(last), static_cast<float>(fps), 0, mainId,
                             file, 0);
}

std::string init(u16 id, const std::string& name, bool player, v3f pos, float yaw, s16 hp, u32 pid,
                 const std::vector<std::string>& messages)
{
    return gob::initData(2, name, player, static_cast<s16>(id), pos, yaw, hp, pid, messages);
}

// One position message (command 1, interpolated) of an object, as ACTIVE_OBJECT_MESSAGES
// data.
void writeMove(std::ostream& os, u16 id, v3f position, float yaw, float interval)
{
    writeU16(os, id);
    os << serializeString(gob::cmdPosition(position, v3f(0, 0, 0), v3f(0, 0, 0), yaw, true, false, interval));
}

} // namespace

WorldObjects::WorldObjects(std::function<int(int, int)> ground, unsigned seed)
    : m_ground(std::move(ground)), m_random(seed)
{
    // A player joining at the spawn (8, 8) looks along +z: the walker and the boars are ahead of
    // it, in its first view, but off the few nodes in front of it where it digs, builds and
    // walks first (up to z 14): the walker circles from z 15 to 21, the boars roam from z 16 on,
    // on the open side left of the spawn (the trees stand to its right).
    const v3f centre = onGround(8 * BS, 18 * BS);
    m_objects.push_back({FIRST_ID, "walker", true, objectPosition(centre + v3f(kWalkerRadius * BS, 0, 0)), 0, centre,
                         centre, 0, Object::Walker});
    const v3f homes[] = {onGround(3 * BS, 21 * BS), onGround(-2 * BS, 24 * BS)};
    for (int i = 0; i < 2; ++i)
        m_objects.push_back({static_cast<u16>(FIRST_ID + 1 + i), "mob_world:boar", false, homes[i], 0, homes[i],
                             homes[i], 0, Object::Mob});
    const v3f drop = onGround(12 * BS, 4 * BS);
    m_objects.push_back({static_cast<u16>(FIRST_ID + 3), "__builtin:item", false, drop, 0, drop, drop, 0, Object::Item});
}

v3f WorldObjects::objectPosition(v3f feet)
{
    return feet + v3f(0, BS, 0);
}

v3f WorldObjects::onGround(float x, float z) const
{
    const int ground = m_ground(static_cast<int>(std::floor(x / BS + 0.5f)), static_cast<int>(std::floor(z / BS + 0.5f)));
    return v3f(x, ground * BS + BS / 2, z);
}

namespace {

ObjectProperties meshFigure(s16 hpMax, const char* mesh, const char* texture, aabb3f box, float visualSize)
{
    ObjectProperties p;
    p.hp_max = hpMax;
    p.visual = "mesh";
    p.mesh = mesh;
    p.textures = {texture};
    p.collisionbox = box;
    p.visual_size = v2f(visualSize, visualSize);
    return p;
}

} // namespace

ObjectProperties WorldObjects::playerProperties(float visualSize)
{
    return meshFigure(20, "player_body.ms3d", "player.png", playerBox(), visualSize);
}

ObjectProperties WorldObjects::boarProperties(float visualSize)
{
    return meshFigure(10, "mob_boar.ms3d", "mob_boar.png", aabb3f(-0.4f, 0.f, -0.4f, 0.4f, 0.8f, 0.4f), visualSize);
}

std::string WorldObjects::playerInit(u16 id, const std::string& name, u32 pid, v3f feet, float yaw)
{
    return init(id, name, true, objectPosition(feet), yaw, 20, pid,
                {gob::cmdProperties(figure()), assembledPlayer()});
}

std::string WorldObjects::initData(const Object& o) const
{
    switch (o.kind) {
    case Object::Walker: {
        ObjectProperties prop = figure();
        std::vector<std::string> extra;
        dressForOverlays(o, prop, extra);
        std::vector<std::string> messages{gob::cmdProperties(prop), assembledPlayer(), animation(168, 187, 30, 2, "")};
        messages.insert(messages.end(), extra.begin(), extra.end());
        return init(o.id, o.name, true, o.position, o.yaw, 20, o.id, messages);
    }
    case Object::Mob: {
        ObjectProperties prop = boarProperties(kFigureScale);
        std::vector<std::string> extra;
        dressForOverlays(o, prop, extra);
        std::vector<std::string> messages{gob::cmdProperties(prop), animation(0, 20, 20, 0, "mob_boar_walk.ms3d")};
        messages.insert(messages.end(), extra.begin(), extra.end());
        return init(o.id, o.name, false, o.position, o.yaw, 10, 0, messages);
    }
    case Object::Item: {
        ObjectProperties p;
        p.visual = "wielditem";
        p.textures = {"default:dirt"};
        p.visual_size = v2f(0.4f, 0.4f);
        p.automatic_rotate = kPi / 2;
        p.collisionbox = aabb3f(-0.15f, -0.15f, -0.15f, 0.15f, 0.15f, 0.15f);
        return init(o.id, o.name, false, o.position + v3f(0, 2, 0), 0, 1, 0, {gob::cmdProperties(p)});
    }
    }
    return "";
}

std::string WorldObjects::removeAdd(const std::vector<u16>& removed,
                                    const std::vector<std::pair<u16, std::string>>& added)
{
    std::ostringstream os(std::ios::binary);
    writeU16(os, static_cast<u16>(removed.size()));
    for (u16 id : removed)
        writeU16(os, id);
    writeU16(os, static_cast<u16>(added.size()));
    for (const auto& object : added) {
        writeU16(os, object.first);
        writeU8(os, 101);
        os << serializeLongString(object.second);
    }
    return os.str();
}

std::string WorldObjects::addAll(u16 playerId, const std::string& playerData,
                                 const std::vector<std::pair<u16, std::string>>& others) const
{
    std::vector<std::pair<u16, std::string>> added;
    if (playerId != 0)
        added.emplace_back(playerId, playerData);
    for (const Object& o : m_objects)
        added.emplace_back(o.id, initData(o));
    added.insert(added.end(), others.begin(), others.end());
    return removeAdd({}, added);
}

std::string WorldObjects::playerMove(u16 id, v3f feet, float yaw, float interval)
{
    std::ostringstream os(std::ios::binary);
    writeMove(os, id, objectPosition(feet), yaw, interval);
    return os.str();
}

std::string WorldObjects::summon(u16 id, v3f where)
{
    for (Object& o : m_objects) {
        if (o.id != id)
            continue;
        const v3f ground = onGround(where.X, where.Z);
        o.home = ground;
        if (o.kind != Object::Mob)
            return "";
        o.position = o.target = ground;
        o.timer = 60;
        std::ostringstream os(std::ios::binary);
        writeMove(os, o.id, o.position, o.yaw, 0.2f);
        return os.str();
    }
    return "";
}

std::string WorldObjects::step(float dtime)
{
    m_time += dtime;
    std::ostringstream os(std::ios::binary);
    bool any = false;
    for (Object& o : m_objects) {
        if (o.kind == Object::Item)
            continue;
        if (o.kind == Object::Walker) {
            // Once round its circle every 20 s, facing the way it walks: at angle a on the
            // circle it heads along (-sin a, cos a), which is where yaw a looks.
            const float a = m_time * 2 * kPi / 20.f;
            o.position = objectPosition(
                onGround(o.home.X + std::cos(a) * kWalkerRadius * BS, o.home.Z + std::sin(a) * kWalkerRadius * BS));
            o.yaw = a * 180.f / kPi;
        } else {
            o.timer -= dtime;
            if (o.timer <= 0) {
                std::uniform_real_distribution<float> offset(-5 * BS, 5 * BS);
                std::uniform_real_distribution<float> wait(3.f, 6.f);
                o.target = onGround(o.home.X + offset(m_random), o.home.Z + offset(m_random));
                o.timer = wait(m_random);
            }
            v3f to = o.target - o.position;
            to.Y = 0;
            const float d = to.getLength();
            const float stepLength = 1.5f * BS * dtime; // a node and a half a second
            if (d < 0.5f)
                continue;
            const v3f move = to * (std::min(stepLength, d) / d);
            o.position = onGround(o.position.X + move.X, o.position.Z + move.Z);
            o.yaw = std::atan2(-to.X, to.Z) * 180.f / kPi;
        }
        writeMove(os, o.id, o.position, o.yaw, dtime);
        any = true;
    }
    return any ? os.str() : std::string();
}

void WorldObjects::fillMovement(proto::PROTO_TOCLIENT_MOVEMENT& movement)
{
    struct Row {
        const char* action;
        int start, end, actid;
        const char* mesh;
        bool loop;
    };
    const Row rows[] = {{"NO_ANIM", 0, 40, 1, "player_stand", true},   {"WALK_ANIM", 0, 20, 2, "player_walk", true},
                        {"DIG_ANIM", 0, 10, 3, "player_dig", true},    {"ATTACK_1_ANIM", 0, 12, 6, "player_attack", false},
                        {"ATTACK_2_ANIM", 0, 12, 7, "player_attack", false},
                        {"ATTACK_3_ANIM", 0, 12, 8, "player_attack", false},
                        {"DIE_ANIM", 0, 20, 9, "player_die", false}};
    for (const Row& r : rows) {
        proto::PROTO_PLAYER_ACTION_FRAME* frame = movement.add_actionframe();
        frame->set_action(r.action);
        frame->set_startframe(r.start);
        frame->set_endframe(r.end);
        frame->set_speed(30);
        frame->set_sex(0);
        frame->set_model(0);
        frame->set_name(r.mesh);
        frame->set_actid(r.actid);
        frame->set_isloop(r.loop);
    }
    // Walking on the boar: the rider stands, the boar walks.
    proto::PROTO_PLAYER_ACTION_FRAME* ride = movement.add_actionframe();
    ride->set_action("WALK_ANIM");
    ride->set_startframe(0);
    ride->set_endframe(40);
    ride->set_speed(30);
    ride->set_name("player_stand");
    ride->set_actid(2);
    ride->set_isloop(true);
    ride->set_mountid1(7);
    ride->set_mountid2(7);
    ride->set_mountaction("mob_boar_walk");
    proto::MOUNT_INFO* mount = movement.add_mountlist();
    mount->set_id(7);
    mount->set_name("boar");
    mount->set_filename("mob_boar");
    mount->add_bone("Body");
    mount->set_scale(1500);
    mount->set_texture("mob_boar.png");
}
