// Sounds, particles and effects, the HUD and the sky. Sounds start and stop here through
// the sound manager, follow their objects and are reported to the server once found ended;
// particles, spawners, the HUD and the sky become client events that the game controller
// takes each frame; a node effect starts at once through the particle manager. None of
// these messages is kept for the screens.
#include "world/Client.h"
#include "world/ClientMessages.h"
#include "world/PacketMessage.h"

#include "ClientActiveObject.h"
#include "ClientEnvironment.h"
#include "ISoundManager.h"
#include "LocalPlayer.h"
#include "NetworkPacket.h"
#include "ParticleManager.h"
#include "log.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"
#include "util/numeric.h"

using namespace clientmsg;

namespace {
const float kRemovedSoundsInterval = 2.32f;
} // namespace

// ---- Sounds ----

void Client::handleCommand_PlaySound(NetworkPacket* pkt)
{
    if (!m_sound)
        return;
    const auto& play = message<proto::PROTO_TOCLIENT_PLAY_SOUND>(pkt);
    const u16 objectId = static_cast<u16>(play.object() & 0xFFFF);
    int clientId = -1;
    switch (play.type()) {
    case 0:
        clientId = m_sound->playSound(play.name(), play.loop(), play.gain());
        break;
    case 1:
        clientId = m_sound->playSoundAt(play.name(), play.loop(), play.gain(), vec(play.pos()));
        break;
    case 2: {
        v3f pos = vec(play.pos());
        if (ClientActiveObject* object = m_env->getActiveObject(objectId))
            pos = object->getPosition();
        clientId = m_sound->playSoundAt(play.name(), play.loop(), play.gain(), pos);
        break;
    }
    default:
        break;
    }
    if (clientId == -1)
        return;
    // A server handle given again takes over its record; the sound it named before no
    // longer answers to it.
    auto previous = m_sounds_server_to_client.find(play.id());
    if (previous != m_sounds_server_to_client.end()) {
        m_sounds_client_to_server.erase(previous->second);
        m_sounds_to_objects.erase(previous->second);
    }
    m_sounds_server_to_client[play.id()] = clientId;
    m_sounds_client_to_server[clientId] = play.id();
    if (objectId != 0)
        m_sounds_to_objects[clientId] = objectId;
}

void Client::handleCommand_StopSound(NetworkPacket* pkt)
{
    const auto& stop = message<proto::PROTO_TOCLIENT_STOP_SOUND>(pkt);
    auto it = m_sounds_server_to_client.find(stop.handle());
    if (it == m_sounds_server_to_client.end())
        return;
    const int clientId = it->second;
    if (m_sound)
        m_sound->stopSound(clientId);
    // The sound has ended: its records go with it (the server, which stopped it, needs no
    // report of its removal).
    m_sounds_client_to_server.erase(clientId);
    m_sounds_to_objects.erase(clientId);
    m_sounds_server_to_client.erase(it);
}

void Client::stepSounds(float dtime)
{
    if (m_sound) {
        for (const auto& entry : m_sounds_to_objects)
            if (ClientActiveObject* object = m_env->getActiveObject(entry.second))
                m_sound->updateSoundPosition(entry.first, object->getPosition());
    }

    m_removed_sounds_check_timer += dtime;
    if (m_removed_sounds_check_timer < kRemovedSoundsInterval)
        return;
    m_removed_sounds_check_timer = 0;
    std::vector<int> removed;
    for (auto it = m_sounds_server_to_client.begin(); it != m_sounds_server_to_client.end();) {
        const int clientId = it->second;
        if (m_sound && m_sound->soundExists(clientId)) {
            ++it;
            continue;
        }
        removed.push_back(it->first);
        m_sounds_client_to_server.erase(clientId);
        m_sounds_to_objects.erase(clientId);
        it = m_sounds_server_to_client.erase(it);
    }
    if (!removed.empty())
        sendRemovedSounds(removed);
}

void Client::sendRemovedSounds(std::vector<int>& soundList)
{
    proto::PROTO_TOSERVER_REMOVED_SOUNDS msg;
    msg.set_server_ids(static_cast<u16>(soundList.size()));
    for (int id : soundList)
        msg.add_soundlist(id);
    sendMessage(msg);
}

// ---- Particles and effects ----

void Client::handleCommand_SpawnParticle(NetworkPacket* pkt)
{
    const auto& spawn = message<proto::PROTO_TOCLIENT_SPAWN_PARTICLE>(pkt);
    ClientEvent event;
    event.type = CE_SPAWN_PARTICLE;
    ParticleEvent& p = event.particle;
    p.type = PARTICLE_EVENT_SPAWN_PARTICLE;
    p.pos = vec(spawn.pos());
    p.vel = vec(spawn.velocity());
    p.acc = vec(spawn.acceleration());
    p.expirationtime = spawn.expirationtime();
    p.size = spawn.size();
    p.collisiondetection = spawn.collisiondetection();
    p.vertical = spawn.vertical();
    p.texture = spawn.texture();
    m_client_event_queue.push_back(event);
}

void Client::handleCommand_AddParticleSpawner(NetworkPacket* pkt)
{
    const auto& add = message<proto::PROTO_TOCLIENT_ADD_PARTICLESPAWNER>(pkt);
    ClientEvent event;
    event.type = CE_ADD_PARTICLESPAWNER;
    ParticleEvent& p = event.particle;
    p.type = PARTICLE_EVENT_ADD_SPAWNER;
    p.amount = static_cast<u16>(add.amount());
    p.spawntime = add.spawntime();
    p.minpos = vec(add.minpos());
    p.maxpos = vec(add.maxpos());
    p.minvel = vec(add.minvel());
    p.maxvel = vec(add.maxvel());
    p.minacc = vec(add.minacc());
    p.maxacc = vec(add.maxacc());
    p.minexptime = add.minexptime();
    p.maxexptime = add.maxexptime();
    p.minsize = add.minsize();
    p.maxsize = add.maxsize();
    p.collisiondetection = add.collisiondetection();
    p.vertical = add.vertical();
    p.texture = add.texture();
    // The whole id: adding and deleting key the server's spawners the same way.
    p.id = add.id();
    event.id = add.id();
    m_client_event_queue.push_back(event);
}

void Client::handleCommand_DeleteParticleSpawner(NetworkPacket* pkt)
{
    const auto& del = message<proto::PROTO_TOCLIENT_DELETE_PARTICLESPAWNER_LEGACY>(pkt);
    ClientEvent event;
    event.type = CE_DELETE_PARTICLESPAWNER;
    event.particle.type = PARTICLE_EVENT_DELETE_SPAWNER;
    event.particle.id = del.id();
    event.id = del.id();
    m_client_event_queue.push_back(event);
}

void Client::handleCommand_DeleteParticleSpawnerWithoutId(NetworkPacket*)
{
    // This form names no spawner, so there is nothing it could delete.
    infostream << "Client: TOCLIENT_DELETE_PARTICLESPAWNER names no spawner; ignored" << std::endl;
}

void Client::handleCommand_AddEffectToPos(NetworkPacket* pkt)
{
    const auto& effect = message<proto::PROTO_TOCLIENT_NODE_EFFECT>(pkt);
    if (!m_particle_manager)
        return;
    // The node's centre in world units: each coordinate cut to a whole (16-bit) node, times 10;
    // a far one stays at the end of the node range, NaN is node 0.
    const auto node = [](float c) { return static_cast<float>(saturatingCast<s16>(c)) * 10.0f; };
    const v3f target = vec(effect.target());
    m_particle_manager->addPuParticleSystem(getSceneManager(), effect.filename(), static_cast<float>(effect.time()),
                                            nullptr, v3f(node(target.X), node(target.Y), node(target.Z)),
                                            v3f(1, 1, 1));
}

int Client::startNodeEffect(const std::string& kind, const std::string& file, v3s16 nodePos)
{
    if (!m_particle_manager)
        return 0;
    if (kind == "plist")
        return static_cast<int>(m_particle_manager->addSpawnerWithPlist(file, nodePos));
    // Scene and particle-universe effects sit at the node's centre in world units, for as
    // long as the node keeps them.
    const v3f at(nodePos.X * BS, nodePos.Y * BS, nodePos.Z * BS);
    if (kind == "irr")
        return static_cast<int>(
            m_particle_manager->addIrrParticleSystem(getSceneManager(), file, 0, nullptr, at, v3f(1, 1, 1)));
    if (kind == "pu")
        return static_cast<int>(
            m_particle_manager->addPuParticleSystem(getSceneManager(), file, 0, nullptr, at, v3f(1, 1, 1)));
    return 0;
}

void Client::stopNodeEffect(int id)
{
    if (m_particle_manager && id > 0)
        m_particle_manager->removeSpawner(0, static_cast<u32>(id));
}

// ---- HUD ----

void Client::handleCommand_HudAdd(NetworkPacket* pkt)
{
    const auto& add = message<proto::PROTO_TOCLIENT_HUDADD>(pkt);
    ClientEvent event;
    event.type = CE_HUDADD;
    event.id = static_cast<u32>(add.id());
    ClientEvent::HudAdd& h = event.hudAdd;
    h.type = static_cast<u8>(add.type());
    h.pos = vec(add.pos());
    h.name = add.name();
    h.scale = vec(add.scale());
    h.text = add.text();
    h.number = static_cast<u32>(add.number());
    h.item = static_cast<u32>(add.item());
    h.dir = static_cast<u32>(add.dir());
    h.align = vec(add.align());
    h.offset = vec(add.offset());
    h.worldPos = vec(add.world_pos());
    h.size = v2s32(add.size().x(), add.size().y());
    m_client_event_queue.push_back(event);
}

void Client::handleCommand_HudRemove(NetworkPacket* pkt)
{
    ClientEvent event;
    event.type = CE_HUDRM;
    event.id = message<proto::PROTO_TOCLIENT_HUDRM>(pkt).id();
    m_client_event_queue.push_back(event);
}

void Client::handleCommand_HudChange(NetworkPacket* pkt)
{
    const auto& change = message<proto::PROTO_TOCLIENT_HUDCHANGE>(pkt);
    ClientEvent event;
    event.type = CE_HUDCHANGE;
    event.id = change.id();
    ClientEvent::HudChange& h = event.hudChange;
    h.stat = static_cast<u8>(change.stat());
    switch (h.stat) {
    case 0: // pos
    case 2: // scale
    case 7: // align
    case 8: // offset
        h.v2fdata = vec(change.value());
        break;
    case 1: // name
    case 3: // text
        h.sdata = change.strval();
        break;
    case 9: // world pos
        h.v3fdata = vec(change.valuev3f());
        break;
    case 10: // size, each float cut toward zero
        h.v2s32data = v2s32(saturatingCast<s32>(change.value().x()), saturatingCast<s32>(change.value().y()));
        break;
    default: // number, item, dir, ...
        h.data = change.intval();
        break;
    }
    m_client_event_queue.push_back(event);
}

void Client::handleCommand_HudSetFlags(NetworkPacket* pkt)
{
    const auto& flags = message<proto::PROTO_TOCLIENT_HUD_SET_FLAGS>(pkt);
    if (LocalPlayer* player = getLocalPlayer())
        player->hud_flags = (player->hud_flags & ~flags.mask()) | flags.flags();
}

void Client::handleCommand_HudSetParam(NetworkPacket* pkt)
{
    const auto& param = message<proto::PROTO_TOCLIENT_HUD_SET_PARAM>(pkt);
    LocalPlayer* player = getLocalPlayer();
    if (!player)
        return;
    const std::string& value = param.value();
    switch (param.param()) {
    case 1: { // hotbar item count: a big-endian signed 32-bit count, 1 to 23
        if (value.size() != 4)
            return;
        const u32 raw = (u32(u8(value[0])) << 24) | (u32(u8(value[1])) << 16) | (u32(u8(value[2])) << 8) |
                        u32(u8(value[3]));
        const s32 count = static_cast<s32>(raw);
        if (count >= 1 && count <= 23)
            player->hud_hotbar_itemcount = count;
        break;
    }
    case 2:
        player->hotbar_image = value;
        break;
    case 3:
        player->hotbar_selected_image = value;
        break;
    default:
        break;
    }
}

// ---- Sky ----

void Client::handleCommand_HudSetSky(NetworkPacket* pkt)
{
    const auto& sky = message<proto::PROTO_TOCLIENT_SET_SKY>(pkt);
    ClientEvent event;
    event.type = CE_SET_SKY;
    event.sky.bgcolor = sky.bgcolor();
    event.sky.type = sky.type();
    event.sky.params.assign(sky.params().begin(), sky.params().end());
    m_client_event_queue.push_back(event);
}
