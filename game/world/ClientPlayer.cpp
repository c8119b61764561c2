// The local player: moves the server forces and their acknowledgement, the death screen
// and the respawn, hit points, breath, level and speeds (PLAYER_UPDATE), the player's
// animation speed and eye offsets; the player's share of the frame (controls, the
// environment's step and its damage and breath events) and the position report at the
// server's send interval; the action the player's model plays; and interacting with what
// the player points at.
#include "world/Client.h"
#include "world/ClientMessages.h"
#include "world/PacketMessage.h"

#include <cmath>

#include "CNodeDefManager.h"
#include "ClientEnvironment.h"
#include "ClientMap.h"
#include "LocalPlayer.h"
#include "NetworkPacket.h"
#include "ProtoConverters.h"
#include "app/core/VxNotificationCenter.h"
#include "log.h"
#include "net/clientPacketMgr.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"
#include "ui/VxUINotes.h"
#include "util/numeric.h"
#include "world/ClientHost.h"

using namespace clientmsg;

// ---- Forced moves, death and respawn ----

void Client::handleCommand_MovePlayer(NetworkPacket* pkt)
{
    auto& move = message<proto::PROTO_TOCLIENT_MOVE_PLAYER>(pkt);
    const v3f pos = vec(move.pos());
    // A place or a look that is not a number would stay with the player (and every position
    // report) for good.
    if (!isFinite(pos) || !std::isfinite(move.pitch()) || !std::isfinite(move.yaw())) {
        errorstream << "Client: TOCLIENT_MOVE_PLAYER to a position or look that is not finite; ignored" << std::endl;
        return;
    }
    if (LocalPlayer* player = getLocalPlayer()) {
        player->movementHold = false;
        player->setPosition(pos);
    }
    infostream << "Client got TOCLIENT_MOVE_PLAYER pos=(" << pos.X << "," << pos.Y << "," << pos.Z
               << ") pitch=" << move.pitch() << " yaw=" << move.yaw() << std::endl;
    ClientEvent event;
    event.type = CE_PLAYER_FORCE_MOVE;
    event.pitch = move.pitch();
    event.yaw = move.yaw();
    m_client_event_queue.push_back(event);
    // Damage from the move itself is not the player's.
    m_ignore_damage_timer = 3.0f;
}

void Client::handleCommand_Move_Play(NetworkPacket*)
{
    sendMoveisOk();
}

void Client::sendMoveisOk()
{
    proto::PROTO_TOSERVER_MOVE_PLAYER_OK msg;
    sendMessage(msg);
}

void Client::handleCommand_DeathScreen(NetworkPacket* pkt)
{
    auto& death = message<proto::PROTO_TOCLIENT_DEATHSCREEN>(pkt);
    ClientEvent event;
    event.type = CE_DEATHSCREEN;
    event.setCameraPointTarget = death.set_camera_point_target();
    event.cameraPointTarget = vec(death.camera_point_target());
    m_client_event_queue.push_back(event);
}

void Client::sendRespawn(int ready)
{
    proto::PROTO_TOSERVER_RESPAWN msg;
    setReady(msg, ready);
    sendMessage(msg);
}

// ---- The player's statistics and parameters ----

void Client::handleCommand_HP(NetworkPacket*)
{
    // Hit points come with PLAYER_UPDATE.
}

void Client::handleCommand_Breath(NetworkPacket*)
{
    // Breath comes with PLAYER_UPDATE.
}

void Client::handleCommand_PlayerUpdate(NetworkPacket* pkt)
{
    auto& update = message<proto::PROTO_TOCLIENT_PLAYER_UPDATE>(pkt);
    proto::PROTO_TOCLIENT_PLAYER_UPDATE merged;
    if (auto* saved = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYER_UPDATE>())
        merged = *saved;
    LocalPlayer* player = getLocalPlayer();
    if (player) {
        if (update.has_breath())
            player->breath = static_cast<u16>(update.breath());
        if (update.has_atk_speed())
            player->attackSpeed = update.atk_speed();
        if (update.has_hp()) {
            const u16 before = player->hp;
            const u16 now = static_cast<u16>(update.hp());
            player->hp = now;
            if (now < before) {
                ClientEvent event;
                event.type = CE_PLAYER_DAMAGE;
                event.damage = static_cast<u16>(before - now);
                m_client_event_queue.push_back(event);
            }
        }
    }
    merged.MergeFrom(update);
    if (player)
        player->level = merged.lv();
    if (m_host)
        m_host->reportLevel(merged.lv());
    if (player) {
        if (update.has_move_speed())
            player->moveSpeed = static_cast<float>(update.move_speed()) / 100.0f;
        if (update.has_back_speed())
            player->backSpeed = static_cast<float>(update.back_speed()) / 100.0f;
    }
    clientPacketMgr::getInstance()->keep(merged);
}

void Client::handleCommand_LocalPlayerAnimations(NetworkPacket* pkt)
{
    if (LocalPlayer* player = getLocalPlayer())
        player->local_animation_speed = message<proto::PROTO_TOCLIENT_LOCAL_PLAYER_ANIMATIONS>(pkt).animation_speed();
}

void Client::handleCommand_EyeOffset(NetworkPacket* pkt)
{
    auto& eye = message<proto::PROTO_TOCLIENT_EYE_OFFSET>(pkt);
    if (LocalPlayer* player = getLocalPlayer()) {
        player->eye_offset_first = vec(eye.first());
        player->eye_offset_third = vec(eye.third());
    }
}

u16 Client::getHP()
{
    LocalPlayer* player = getLocalPlayer();
    return player ? player->hp : 0;
}

// ---- The player's share of the frame ----

void Client::setPlayerControl(PlayerControl& control)
{
    if (LocalPlayer* player = getLocalPlayer())
        player->control = control;
}

void Client::stepPlayer(float dtime)
{
    if (LocalPlayer* player = getLocalPlayer())
        player->applyControl(dtime);
    m_env->step(dtime);

    for (;;) {
        ClientEnvEvent event = m_env->getClientEvent();
        if (event.type == CEE_NONE)
            break;
        if (event.type == CEE_PLAYER_DAMAGE) {
            if (m_ignore_damage_timer > 0.0f)
                continue;
            if (event.send_to_server)
                sendDamageType(event.amount, event.damageType, event.damageParam);
            ClientEvent out;
            out.type = CE_PLAYER_DAMAGE;
            out.damage = event.amount;
            m_client_event_queue.push_back(out);
        } else if (event.type == CEE_PLAYER_BREATH) {
            sendBreath(event.breath);
        }
    }
}

void Client::sendDamageType(int damage, const unsigned char& type, int param)
{
    proto::PROTO_TOSERVER_DAMAGE msg;
    msg.set_damage(static_cast<u32>(damage));
    if (proto::DAMAGE_TYPE_IsValid(type))
        msg.set_damagetype(static_cast<proto::DAMAGE_TYPE>(type));
    if (param > 0)
        msg.set_damageparam(param);
    sendMessage(msg);
}

void Client::sendBreath(unsigned short breath)
{
    proto::PROTO_TOSERVER_BREATH msg;
    msg.set_breath(breath);
    sendMessage(msg);
}

void Client::stepPositionReport(float dtime)
{
    // The position goes out at the server's send interval, in state 3 only. The timer
    // counts each frame once; it is kept below 10 s while nothing is sent.
    m_playerpos_send_timer += dtime;
    if (m_playerpos_send_timer >= 10.0f)
        m_playerpos_send_timer = 0.0f;
    if (m_state == STATE_READY && m_playerpos_send_timer >= m_recommended_send_interval) {
        m_playerpos_send_timer = 0.0f;
        sendPlayerPos();
        postNotification(notes::uiPlayerPos);
    }
}

void Client::sendPlayerPos()
{
    LocalPlayer* player = getLocalPlayer();
    if (!player || player->movementHold || !player->isPositionSet())
        return;
    const v3f pos = player->getPosition();
    const v3f speed = player->getSpeed();
    const float pitch = player->getPitch();
    const float yaw = player->getYaw();
    // What is not a number has no report (and, never equal to itself, would be resent at
    // every interval); far values go out as the nearest whole numbers the message carries.
    if (!isFinite(pos) || !isFinite(speed) || !std::isfinite(pitch) || !std::isfinite(yaw))
        return;
    auto same = [](v3f a, v3f b) {
        return std::fabs(a.X - b.X) <= 0.000001f && std::fabs(a.Y - b.Y) <= 0.000001f &&
               std::fabs(a.Z - b.Z) <= 0.000001f;
    };
    if (same(pos, player->last_position) && same(speed, player->last_speed) && pitch == player->last_pitch &&
        yaw == player->last_yaw && player->keyPressed == player->last_keyPressed)
        return;
    player->last_position = pos;
    player->last_speed = speed;
    player->last_pitch = pitch;
    player->last_yaw = yaw;
    player->last_keyPressed = player->keyPressed;

    proto::PROTO_TOSERVER_PLAYERPOS msg;
    auto* p = msg.mutable_position();
    auto hundredths = [](float v) { return saturatingCast<s32>(v * 100); };
    p->set_x(hundredths(pos.X));
    p->set_y(hundredths(pos.Y));
    p->set_z(hundredths(pos.Z));
    auto* s = msg.mutable_speed();
    s->set_x(hundredths(speed.X));
    s->set_y(hundredths(speed.Y));
    s->set_z(hundredths(speed.Z));
    msg.set_pitch(hundredths(pitch));
    msg.set_yaw(hundredths(yaw));
    msg.set_keypressed(player->keyPressed);
    sendMessage(msg);
}

// ---- Actions and interaction ----

void Client::sendChangeAction(int actid, const char* name, int actid2, int speed, int speed2)
{
    LocalPlayer* player = getLocalPlayer();
    if (!player)
        return;
    // A name the table lacks reads as frames 0 and 0 and is added with them.
    const std::pair<int, int>& frames = player->actionFrames[name ? name : ""];
    proto::PROTO_TOSERVER_CHANGEACTION msg;
    msg.set_actid(actid);
    msg.set_startframe(frames.first);
    msg.set_endframe(frames.second);
    msg.set_actid2(actid2);
    msg.set_actid_speed(speed);
    msg.set_actid2_speed(speed2);
    sendMessage(msg);
}

void Client::interact(u8 action, const PointedThing& pointed, int usetime)
{
    if (m_state != STATE_READY) {
        errorstream << "Client::interact() Canceled (not connected)" << std::endl;
        return;
    }
    // A node being removed or already air takes no more interactions. Only a node carries a
    // position: an object's or nothing's pointed thing goes out whatever the node at the
    // origin is (a punch or a bow's release would otherwise be lost over open air).
    if (pointed.type == POINTEDTHING_NODE) {
        ClientMap& map = getClientMap();
        if (map.isNodeRemoving(pointed.node_undersurface))
            return;
        bool valid = false;
        MapNode n = map.getNodeNoEx(pointed.node_undersurface, &valid);
        if (valid && m_nodedef && m_nodedef->get(n).drawtype == NDT_AIRLIKE)
            return;
    }
    postNotification(notes::uiFishingStop);

    proto::PROTO_TOSERVER_INTERACT msg;
    if (proto::INTERACT_ACTION_IsValid(action))
        msg.set_action(static_cast<proto::INTERACT_ACTION>(action));
    msg.set_playeritem(static_cast<u16>(m_playeritem));
    proto_util::fill(msg.mutable_pointed(), &pointed);
    if (usetime > 0)
        msg.set_usetime(usetime);
    sendMessage(msg);
}
