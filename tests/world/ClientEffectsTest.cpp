// The handlers of sounds, particles, node effects, the HUD and the sky, each message sent
// by the scripted server over TCP: what the sound manager is asked, which client events
// are queued (the controller has no consumer of the HUD and sky events, so the queue is
// what they produce), the local player's HUD fields, and the effect a node-effect message
// starts in the particle manager.
#include "WorldFixture.h"

#include "ClientActiveObject.h"
#include "ClientEnvironment.h"
#include "LocalPlayer.h"
#include "ParticleManager.h"
#include "Particle.h"

#include <ISceneNode.h>

using namespace vxtest;

namespace {

// These tests need no joined player in the world, so the client is made but not taken through
// joinToPlaying. Events are read straight from the client's queue, and reading removes them, so
// each check starts from an empty queue.
class WorldEffects : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        makeClient();
    }

    // Every queued event, oldest first.
    std::vector<ClientEvent> events()
    {
        std::vector<ClientEvent> out;
        // An empty queue answers with an event of type CE_NONE, which ends the loop.
        for (ClientEvent e = client->getClientEvent(); e.type != CE_NONE; e = client->getClientEvent())
            out.push_back(e);
        return out;
    }
    // Takes the whole queue and expects one event in it. The check is an EXPECT because
    // googletest's ASSERT macros return without a value and do not compile in a function that
    // returns one; with an empty queue the caller gets a default event and its own checks fail.
    ClientEvent onlyEvent()
    {
        std::vector<ClientEvent> all = events();
        EXPECT_EQ(1u, all.size());
        return all.empty() ? ClientEvent() : all[0];
    }
};

// Fills the vector fields whose values a test does not look at.
const char* const kV3 = "{ x: 0 y: 0 z: 0 }";

// Only the id, type and object vary. The position stays (1, 2, 3), so a sound played there can be
// told from one played at the object or without a position. The gain of 0.5 has an exact float
// value.
std::string playSound(int id, int type, unsigned object)
{
    return "id: " + std::to_string(id) + " name: \"bell\" gain: 0.5 type: " + std::to_string(type) +
           " pos: { x: 1 y: 2 z: 3 } object: " + std::to_string(object) + " loop: true";
}

} // namespace

TEST_F(WorldEffects, SoundsPlayByTypeAndTheirHandlesAreRecordedUntilTheyEnd)
{
    // Object 7 must exist before the sounds are sent: it is the one that type 2 finds, while
    // object 8 is left absent on purpose. Its position is read from the object itself, not
    // assumed.
    client->getEnv().addActiveObject(7, 1, "");
    const v3f objectPos = client->getEnv().getActiveObject(7)->getPosition();
    struct Case {
        int type;
        unsigned object;
        bool plays, positioned;
        v3f at;
        bool attached;
    } cases[] = {
        {0, 0, true, false, v3f(), false},                  // locally, only the two handle maps
        {1, 0, true, true, v3f(1, 2, 3), false},            // at pos
        {2, 7, true, true, objectPos, true},                // at the object
        {2, 0x10000 + 8, true, true, v3f(1, 2, 3), true},   // absent object (low 16 bits 8): at pos
        {3, 7, false, false, v3f(), false},                 // no such type: nothing
    };
    // Raised before each use, so the five rows get server ids 101 to 105, far from the client ids
    // 1 to 4 and not to be confused with them.
    int serverId = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const size_t before = parts.sound.played.size();
        deliverText(63, playSound(++serverId, c.type, c.object));
        // This must be an ASSERT: the code below takes the last played sound, which has to be the
        // one from this row.
        ASSERT_EQ(before + (c.plays ? 1 : 0), parts.sound.played.size());
        if (!c.plays) {
            // A type that plays nothing must not leave a handle behind either, or a later stop
            // would refer to a sound that does not exist.
            EXPECT_EQ(0u, client->m_sounds_server_to_client.count(serverId));
            continue;
        }
        const RecordingSoundManager::Played& p = parts.sound.played.back();
        EXPECT_EQ("bell", p.name);
        EXPECT_TRUE(p.loop);
        EXPECT_FLOAT_EQ(0.5f, p.volume);
        EXPECT_EQ(c.positioned, p.positioned);
        EXPECT_EQ(c.at, p.pos);
        // The recording manager numbers its sounds from 1 in the order played, so the count of
        // sounds is also the id of the newest one. The two handle maps must mirror each other for
        // that pair.
        const int clientId = static_cast<int>(parts.sound.played.size());
        EXPECT_EQ(clientId, client->m_sounds_server_to_client.at(serverId));
        EXPECT_EQ(serverId, client->m_sounds_client_to_server.at(clientId));
        EXPECT_EQ(c.attached, client->m_sounds_to_objects.count(clientId) == 1);
        if (c.attached) {
            // The object id is cut to 16 bits before it is recorded: 0x10000 + 8 is stored as 8.
            // The record is made even though that object is absent and the sound plays at the
            // message's position.
            EXPECT_EQ(c.object & 0xFFFF, client->m_sounds_to_objects.at(clientId));
        }
    }
    // Sounds go directly to the sound manager; they neither queue a client event nor keep the
    // message.
    EXPECT_TRUE(events().empty());
    EXPECT_EQ("<none>", kept(63));

    // The server stops sound 103 (client sound 3, on object 7): it stops and its records go.
    deliverText(64, "handle: 103");
    EXPECT_EQ(std::vector<int>{3}, parts.sound.stopped);
    // All three maps have to forget the sound. The object map is keyed by the client id 3, not by
    // the server's 103.
    EXPECT_EQ(0u, client->m_sounds_server_to_client.count(103));
    EXPECT_EQ(0u, client->m_sounds_client_to_server.count(3));
    EXPECT_EQ(0u, client->m_sounds_to_objects.count(3));
    // A handle it does not know, or one already stopped, stops nothing.
    deliverText(64, "handle: 103");
    deliverText(64, "handle: -5");
    EXPECT_EQ(1u, parts.sound.stopped.size());
    // Left are 101, 102 and 104: 103 was stopped and 105 never played.
    EXPECT_EQ(3u, client->m_sounds_server_to_client.size());
}

TEST_F(WorldEffects, ParticleMessagesQueueTheirEventsWithTheWholeSpawnerId)
{
    deliverText(70, "pos: { x: 1 y: 2 z: 3 } velocity: { x: 0 y: 1 z: 0 } acceleration: { x: 0 y: -9 z: 0 }"
                    " expirationtime: 2.5 size: 4 collisiondetection: true vertical: false texture: \"spark.png\"");
    ClientEvent spawn = onlyEvent();
    EXPECT_EQ(CE_SPAWN_PARTICLE, spawn.type);
    EXPECT_EQ(v3f(1, 2, 3), spawn.particle.pos);
    EXPECT_EQ(v3f(0, 1, 0), spawn.particle.vel);
    EXPECT_EQ(v3f(0, -9, 0), spawn.particle.acc);
    EXPECT_FLOAT_EQ(2.5f, spawn.particle.expirationtime);
    EXPECT_FLOAT_EQ(4, spawn.particle.size);
    EXPECT_TRUE(spawn.particle.collisiondetection);
    EXPECT_FALSE(spawn.particle.vertical);
    EXPECT_EQ("spark.png", spawn.particle.texture);

    // Amount cut to 16 bits (70000 -> 4464); an id whose low 16 bits are 0 stays whole.
    deliverText(71, std::string("amount: 70000 spawntime: 1 minpos: ") + kV3 + " maxpos: { x: 1 y: 1 z: 1 } minvel: " +
                        kV3 + " maxvel: " + kV3 + " minacc: " + kV3 + " maxacc: " + kV3 +
                        " minexptime: 1 maxexptime: 2 minsize: 1 maxsize: 3 collisiondetection: false"
                        " vertical: true texture: \"smoke.png\" id: 65536 effectfile: \"unused.plist\"");
    ClientEvent add = onlyEvent();
    EXPECT_EQ(CE_ADD_PARTICLESPAWNER, add.type);
    EXPECT_EQ(4464, add.particle.amount);
    // The id is chosen for its low half: 65536 cut to 16 bits would be 0, the key used for local
    // spawners further down.
    EXPECT_EQ(65536u, add.particle.id);
    EXPECT_EQ(v3f(1, 1, 1), add.particle.maxpos);
    EXPECT_FLOAT_EQ(3, add.particle.maxsize);
    EXPECT_TRUE(add.particle.vertical);
    EXPECT_EQ("smoke.png", add.particle.texture);

    // The fieldless DELETE_PARTICLESPAWNER deletes nothing; the legacy form deletes by the
    // same whole id.
    deliver(83, proto::PROTO_TOCLIENT_DELETE_PARTICLESPAWNER());
    EXPECT_TRUE(events().empty());
    deliverText(72, "id: 65536");
    ClientEvent del = onlyEvent();
    EXPECT_EQ(CE_DELETE_PARTICLESPAWNER, del.type);
    EXPECT_EQ(65536u, del.id);

    // Through the particle manager: the server's spawner 65536 goes, a local one at key 0
    // stays.
    // Its texture comes from the connection's texture source.
    ParticleManager* particles = client->getParticleManager();
    // Irrlicht's create calls hand the caller a reference, which the drop below gives back once
    // the image has been passed to the texture source. The image must not be used here after that.
    irr::video::IImage* smoke =
        parts.device->getVideoDriver()->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(4, 4));
    parts.tsrc->insertSourceImage("smoke.png", smoke);
    smoke->drop();
    // The manager receives only the inner particle event, not the client event around it, so the
    // type is set on this copy by hand.
    ParticleEvent p = add.particle;
    p.type = CE_ADD_PARTICLESPAWNER;
    particles->handleParticleEvent(p);
    ASSERT_NE(nullptr, particles->getServerSpawner(65536));
    EXPECT_NE(nullptr, particles->getServerSpawner(65536)->getTexture());
    EXPECT_EQ(parts.tsrc->getTextureForMesh("smoke.png"), particles->getServerSpawner(65536)->getTexture());
    // A local spawner under key 0, where an id cut to 16 bits would land. The manager takes over
    // the pointer; the test does not delete it. The returned id is what finds the spawner again
    // under that key.
    const u32 local = particles->addSpawner(
        0, new ParticleSpawner(particles, particles->getEnvironment(), 1, 0, v3f(), v3f(), v3f(), v3f(), v3f(), v3f(), 1,
                               1, 1, 1, false, false, nullptr, particles->getRandom()));
    ASSERT_EQ(1u, particles->getServerSpawnerCount(65536));
    // Only the inner event is passed on, so it has to carry the id 65536 just as the outer one
    // does.
    p = del.particle;
    p.type = CE_DELETE_PARTICLESPAWNER;
    particles->handleParticleEvent(p);
    EXPECT_EQ(0u, particles->getServerSpawnerCount(65536));
    EXPECT_NE(nullptr, particles->getSpawner(0, local));

    for (int command : {70, 71, 72, 83})
        EXPECT_EQ("<none>", kept(command)) << command;
}

TEST_F(WorldEffects, HudMessagesQueueTheirEventsWithTheValueTheirStatNames)
{
    deliverText(73, "id: 12 type: 300 pos: { x: 0.5 y: 0.25 } name: \"hp\" scale: { x: 2 y: 3 } text: \"heart.png\""
                    " number: 20 item: 4 dir: 1 align: { x: -1 y: 1 } offset: { x: 5 y: 6 }"
                    " world_pos: { x: 7 y: 8 z: 9 } size: { x: 24 y: -24 }");
    ClientEvent add = onlyEvent();
    EXPECT_EQ(CE_HUDADD, add.type);
    EXPECT_EQ(12u, add.id);
    // 300 - 256 = 44.
    EXPECT_EQ(44, add.hudAdd.type) << "type cut to 8 bits";
    EXPECT_EQ(v2f(0.5f, 0.25f), add.hudAdd.pos);
    EXPECT_EQ("hp", add.hudAdd.name);
    EXPECT_EQ(v2f(2, 3), add.hudAdd.scale);
    EXPECT_EQ("heart.png", add.hudAdd.text);
    EXPECT_EQ(20u, add.hudAdd.number);
    EXPECT_EQ(4u, add.hudAdd.item);
    EXPECT_EQ(1u, add.hudAdd.dir);
    EXPECT_EQ(v2f(-1, 1), add.hudAdd.align);
    EXPECT_EQ(v2f(5, 6), add.hudAdd.offset);
    EXPECT_EQ(v3f(7, 8, 9), add.hudAdd.worldPos);
    EXPECT_EQ(v2s32(24, -24), add.hudAdd.size);

    // Every kind of value is sent with every stat, so a row passes only if the handler picks the
    // one its stat names and leaves the others at their defaults.
    const std::string all = " value: { x: 3.9 y: -2.7 } strval: \"txt\" valuev3f: { x: 1 y: 2 z: 3 } intval: 77";
    // The fields after stat are the expected outcome. Stats 0, 2, 7 and 8 take the 2D value, 1 and
    // 3 the text, 9 the 3D vector and 10 the size; the others listed take the integer. For the
    // size, 3.9 and -2.7 lose their fractions towards zero and give 3 and -2.
    struct Case {
        int stat;
        v2f v2;
        std::string s;
        v3f v3;
        v2s32 size;
        u32 data;
    } cases[] = {
        {0, v2f(3.9f, -2.7f), "", v3f(), v2s32(), 0},  {2, v2f(3.9f, -2.7f), "", v3f(), v2s32(), 0},
        {7, v2f(3.9f, -2.7f), "", v3f(), v2s32(), 0},  {8, v2f(3.9f, -2.7f), "", v3f(), v2s32(), 0},
        {1, v2f(), "txt", v3f(), v2s32(), 0},          {3, v2f(), "txt", v3f(), v2s32(), 0},
        {9, v2f(), "", v3f(1, 2, 3), v2s32(), 0},      {10, v2f(), "", v3f(), v2s32(3, -2), 0},
        {4, v2f(), "", v3f(), v2s32(), 77},            {5, v2f(), "", v3f(), v2s32(), 77},
        {6, v2f(), "", v3f(), v2s32(), 77},            {300, v2f(), "", v3f(), v2s32(), 77}, // 300 is stat 44
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stat);
        deliverText(75, "id: 12 stat: " + std::to_string(c.stat) + all);
        ClientEvent change = onlyEvent();
        EXPECT_EQ(CE_HUDCHANGE, change.type);
        EXPECT_EQ(12u, change.id);
        // The stat is cut to 8 bits like the element type above, so 300 arrives as 44 and takes
        // the integer.
        EXPECT_EQ(static_cast<u8>(c.stat), change.hudChange.stat);
        EXPECT_EQ(c.v2, change.hudChange.v2fdata);
        EXPECT_EQ(c.s, change.hudChange.sdata);
        EXPECT_EQ(c.v3, change.hudChange.v3fdata);
        EXPECT_EQ(c.size, change.hudChange.v2s32data);
        EXPECT_EQ(c.data, change.hudChange.data);
    }
    // A size far outside the integer range saturates instead of overflowing.
    deliverText(75, "id: 1 stat: 10 value: { x: 1e20 y: -1e20 }");
    // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int,
    // so negating it would not give an int constant.
    EXPECT_EQ(v2s32(2147483647, -2147483647 - 1), onlyEvent().hudChange.v2s32data);

    deliverText(74, "id: 12");
    ClientEvent rm = onlyEvent();
    EXPECT_EQ(CE_HUDRM, rm.type);
    EXPECT_EQ(12u, rm.id);

    deliverText(79, "bgcolor: 4286611584 type: \"skybox\" params: \"top.png\" params: \"\" params: \"side.png\"");
    ClientEvent sky = onlyEvent();
    EXPECT_EQ(CE_SET_SKY, sky.type);
    // 4286611584 is 0xFF808080 in hexadecimal; the colour passes through with its top byte intact.
    EXPECT_EQ(0xFF808080u, sky.sky.bgcolor);
    EXPECT_EQ("skybox", sky.sky.type);
    // The empty entry in the middle stays, so the entries after it keep their places.
    EXPECT_EQ((std::vector<std::string>{"top.png", "", "side.png"}), sky.sky.params);

    for (int command : {73, 74, 75, 79})
        EXPECT_EQ("<none>", kept(command)) << command;
}

TEST_F(WorldEffects, HudFlagsAndHotbarParametersChangeTheLocalPlayer)
{
    LocalPlayer* player = client->getLocalPlayer();
    ASSERT_NE(nullptr, player);
    deliverText(76, "flags: 5 mask: 0");
    EXPECT_EQ(5u, player->hud_flags);
    // From 5, clearing the mask's bit 1 leaves 4, and setting 2 gives 6. The message before it had
    // mask 0 and cleared nothing.
    deliverText(76, "flags: 2 mask: 1");
    EXPECT_EQ(6u, player->hud_flags) << "the mask's bits are cleared before the flags are set";

    // The count travels as four bytes, highest first. The rows run in order on the same player, so
    // a value that is not taken shows the count of the row before: 23 survives both wrong lengths,
    // even though the five-byte value begins with a valid 5. The lengths are given explicitly
    // because a zero byte would end a plain C string.
    struct Case {
        std::string value;
        s32 count;
    } counts[] = {
        {std::string("\x00\x00\x00\x05", 4), 5},
        {std::string("\x00\x00\x00\x08", 4), 8},
        {std::string("\x00\x00\x00\x18", 4), 8},     // 24: above 23
        {std::string("\x00\x00\x00\x00", 4), 8},     // 0
        {std::string("\xff\xff\xff\xff", 4), 8},     // -1
        {std::string("\x00\x00\x00\x17", 4), 23},    // the largest
        {std::string("\x00\x00\x05", 3), 23},        // not 4 bytes
        {std::string("\x00\x00\x00\x05\x00", 5), 23},
    };
    for (const Case& c : counts) {
        // Built as a message and not as text because the value is raw bytes.
        proto::PROTO_TOCLIENT_HUD_SET_PARAM param;
        param.set_param(1);
        param.set_value(c.value);
        deliver(77, param);
        EXPECT_EQ(c.count, player->hud_hotbar_itemcount) << c.value.size();
    }
    deliverText(77, "param: 2 value: \"bar.png\"");
    deliverText(77, "param: 3 value: \"bar_sel.png\"");
    deliverText(77, "param: 4 value: \"other.png\"");
    EXPECT_EQ("bar.png", player->hotbar_image);
    EXPECT_EQ("bar_sel.png", player->hotbar_selected_image);
    // The image parameters and the unknown parameter 4 leave the count as the last table row left
    // it.
    EXPECT_EQ(23, player->hud_hotbar_itemcount);
    EXPECT_TRUE(events().empty());
}

TEST_F(WorldEffects, ANodeEffectPlaysAtTheCentreOfItsNodeForItsTime)
{
    ParticleManager* particles = client->getParticleManager();
    // The next id the manager hands out.
    u32 next = particles->addIrrParticleSystem(nullptr, "", 0, nullptr, v3f(), v3f(1, 1, 1)) + 1;
    deliverText(198, "target: { x: 1.6 y: 2.2 z: -3.7 } filename: \"fire.pu\" scale: { x: 4 y: 4 z: 4 }"
                     " rotate: { x: 90 y: 0 z: 0 } time: 3");
    // The manager numbers effects one after another, so the effect started by the message has the
    // id after the one added above by hand. Any other effect started in between would shift it.
    irr::scene::ISceneNode* node = particles->getEffectNode(next);
    ASSERT_NE(nullptr, node);
    // The fractions are cut towards zero, which gives node (1, 2, -3), and a node is 10 units
    // wide: (10, 20, -30).
    EXPECT_EQ(v3f(10, 20, -30), node->getPosition());
    EXPECT_EQ(v3f(1, 1, 1), node->getScale()) << "the message's scale is not applied";
    EXPECT_EQ(v3f(0, 0, 0), node->getRotation()) << "nor its rotation";
    EXPECT_TRUE(particles->hasLifetime(next));

    // Without a time the effect stays until removed. A target beyond the 16-bit node range
    // plays at the nearest end of it (not wrapped round to the other side), one that is not a
    // number at node 0.
    deliverText(198, "target: { x: -0.5 y: nan z: 40000 } filename: \"fire.pu\"");
    node = particles->getEffectNode(++next);
    ASSERT_NE(nullptr, node);
    // -0.5 is cut to node 0 and 40000 is held at 32767, which is 327670 in units.
    EXPECT_EQ(v3f(0, 0, 327670), node->getPosition());
    EXPECT_FALSE(particles->hasLifetime(next));
    deliverText(198, "target: { x: -1e30 y: inf z: -32768.5 } filename: \"fire.pu\"");
    node = particles->getEffectNode(++next);
    ASSERT_NE(nullptr, node);
    // The lower end is node -32768, so both -1e30 and -32768.5 give -327680, while infinity gives
    // the upper end, 327670.
    EXPECT_EQ(v3f(-327680, 327670, -327680), node->getPosition());
    // Node effects are started directly in the particle manager, without a client event.
    EXPECT_TRUE(events().empty());
    EXPECT_EQ("<none>", kept(198));
}
