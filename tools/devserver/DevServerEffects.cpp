// Effects: what "/effects" sends its speaker (a sound, a particle burst and a spawner, a HUD
// text, a plain sky and an effect at the torch), and the messages pushed to every playing
// client from any thread (sendToPlayers), sent at the server thread's next pass. The torch
// itself and its effect file are the world generator's.
#include "DevServerInternal.h"

#include <unistd.h>

#include "WorldGenerator.h"
#include "constants.h"
#include "packet_toclient.pb.h"

namespace devserver {

namespace {

// Copies the numbers as they are; whether they count nodes or world units is up to the caller.
void setV3(proto::PROTO_V3F* out, v3f v)
{
    out->set_x(v.X);
    out->set_y(v.Y);
    out->set_z(v.Z);
}

void setV2(proto::PROTO_V2F* out, float x, float y)
{
    out->set_x(x);
    out->set_y(y);
}

} // namespace

void DevServer::sendEffects(Player& p)
{
    const v3s16 torch = m_world.torchPos();
    // The torch's position is in nodes; sounds and particles here take world units, BS to a node.
    const v3f torchCentre(torch.X * BS, torch.Y * BS, torch.Z * BS);
    // Two nodes above the player's position, so the sound and the single particle start over its
    // head.
    const v3f head = p.position + v3f(0, 2 * BS, 0);

    proto::PROTO_TOCLIENT_PLAY_SOUND sound;
    sound.set_id(1);
    sound.set_name("default_place_node");
    sound.set_gain(1);
    sound.set_type(1); // at a position
    setV3(sound.mutable_pos(), head);
    sound.set_object(0);
    sound.set_loop(false);
    send(p, sound);

    proto::PROTO_TOCLIENT_SPAWN_PARTICLE particle;
    setV3(particle.mutable_pos(), head);
    setV3(particle.mutable_velocity(), v3f(0, 5, 0));
    setV3(particle.mutable_acceleration(), v3f(0, -2, 0));
    particle.set_expirationtime(3);
    particle.set_size(2);
    particle.set_collisiondetection(false);
    particle.set_vertical(false);
    particle.set_texture("default_grass.png");
    send(p, particle);

    proto::PROTO_TOCLIENT_ADD_PARTICLESPAWNER spawner;
    spawner.set_amount(30);
    spawner.set_spawntime(3);
    // The box is two nodes wide and deep around the torch's centre and reaches one node up from
    // it.
    setV3(spawner.mutable_minpos(), torchCentre - v3f(BS, 0, BS));
    setV3(spawner.mutable_maxpos(), torchCentre + v3f(BS, BS, BS));
    setV3(spawner.mutable_minvel(), v3f(-1, 2, -1));
    setV3(spawner.mutable_maxvel(), v3f(1, 6, 1));
    setV3(spawner.mutable_minacc(), v3f(0, -1, 0));
    setV3(spawner.mutable_maxacc(), v3f(0, -1, 0));
    spawner.set_minexptime(1);
    spawner.set_maxexptime(2);
    spawner.set_minsize(1);
    spawner.set_maxsize(3);
    spawner.set_collisiondetection(false);
    spawner.set_vertical(false);
    spawner.set_texture("default_sand.png");
    spawner.set_id(1);
    send(p, spawner);

    proto::PROTO_TOCLIENT_HUDADD hud;
    hud.set_id(1);
    hud.set_type(1); // text
    setV2(hud.mutable_pos(), 0.5f, 0.1f);
    hud.set_name("devserver");
    setV2(hud.mutable_scale(), 100, 20);
    hud.set_text("effects");
    hud.set_number(0xFFFFFF);
    hud.set_item(0);
    hud.set_dir(0);
    setV2(hud.mutable_align(), 0, 0);
    setV2(hud.mutable_offset(), 0, 0);
    setV3(hud.mutable_world_pos(), v3f());
    hud.mutable_size()->set_x(0);
    hud.mutable_size()->set_y(0);
    send(p, hud);

    proto::PROTO_TOCLIENT_SET_SKY sky;
    sky.set_bgcolor(0xFF406080);
    sky.set_type("plain");
    send(p, sky);

    proto::PROTO_TOCLIENT_NODE_EFFECT effect;
    // Unlike the positions above, this target is given in node coordinates, without the factor BS.
    setV3(effect.mutable_target(), v3f(torch.X, torch.Y, torch.Z));
    effect.set_filename(WorldGenerator::TORCH_EFFECT);
    effect.set_time(3);
    send(p, effect);
}



// The message is serialized on the calling thread, so the caller may change or destroy it as soon
// as this returns.
void DevServer::sendToPlayers(int command, const google::protobuf::Message& message)
{
    {
        std::lock_guard<std::mutex> lock(m_outboxMutex);
        m_outbox.emplace_back(command, message.SerializeAsString());
    }
    // The write wakes the server thread if it is waiting. Its result can be ignored, as the
    // message is already queued and goes out at the next pass in any case; a negative descriptor
    // skips the wake in the same way.
    if (m_wakeFd >= 0) {
        uint64_t one = 1;
        ssize_t ignored = ::write(m_wakeFd, &one, sizeof(one));
        (void)ignored;
    }
}

void DevServer::sendOutbox()
{
    // Swapping takes the whole queue in one short step. The sends run without the lock, so a
    // thread calling sendToPlayers does not wait for them.
    std::vector<std::pair<int, std::string>> outbox;
    {
        std::lock_guard<std::mutex> lock(m_outboxMutex);
        outbox.swap(m_outbox);
    }
    // A client that is not yet playing misses these messages for good: the queue was emptied and
    // nothing is kept for later.
    for (const auto& message : outbox)
        for (auto& p : m_players)
            if (p->stage == Player::Playing && !p->closed) {
                sendBody(*p, message.first, message.second);
                // Counts deliveries and not messages: one message to three players adds 3.
                ++m_pushed;
            }
}

} // namespace devserver
