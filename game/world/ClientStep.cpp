// The world client's share of every frame (Client::step), with the position report and
// the two block acknowledgements it sends.
#include "world/Client.h"

#include <cmath>

#include "ClientActiveObject.h"
#include "ClientEnvironment.h"
#include "ClientMap.h"
#include "ClientParticleEnvironment.h"
#include "Database.h"
#include "ISoundManager.h"
#include "LocalPlayer.h"
#include "MapBlock.h"
#include "MapBlockMesh.h"
#include "ParticleManager.h"
#include "Settings.h"
#include "TextureSource.h"
#include "app/core/VxNotificationCenter.h"
#include "log.h"
#include "packet_toserver.pb.h"
#include "util/numeric.h"
#include "world/ClientHost.h"
#include "world/ClientMediaDownloader.h"
#include "world/MeshUpdateThread.h"
#include "world/MiniMapUpdateThread.h"
#include "VxWorldNotes.h"

namespace {
const float kMaxFrameTime = 2.0f;
const float kMapTimerInterval = 5.25f;
const float kRemovedSoundsInterval = 2.32f;
const float kInventoryRevertPeriod = 10.0f;
const size_t kMaxBlocksPerMessage = 255;

void setPos(proto::PROTO_V3S32* out, v3s16 p)
{
    out->set_x(p.X);
    out->set_y(p.Y);
    out->set_z(p.Z);
}
} // namespace

void Client::step(float dtime)
{
    if (dtime > kMaxFrameTime)
        dtime = kMaxFrameTime;
    // A refused client only waits to be deleted.
    if (m_leaving)
        return;

    m_ignore_damage_timer = std::max(0.0f, m_ignore_damage_timer - dtime);
    // New block meshes read the fake-light switch on the mesh worker; particles draw by the
    // controller's two particle switches.
    m_env->setShowLightScene(getShowLightSceneOnOff());
    if (ClientParticleEnvironment* particles = m_particle_manager ? m_particle_manager->getClientEnvironment() : nullptr)
        particles->setSwitches(!m_host || m_host->getParticleOnOff(), !m_host || m_host->getParticlesOnOff());
    m_animation_time += dtime;
    if (m_animation_time > 60.0f)
        m_animation_time -= 60.0f;
    m_time_of_day_update_timer += dtime;

    // The init goes out once, when the first 0.1 s have passed.
    if (m_state == STATE_CREATED) {
        m_init_timer -= dtime;
        if (m_init_timer <= 0.0f) {
            LocalPlayer* player = getLocalPlayer();
            sendLegacyInit(player ? player->getName().c_str() : "", m_password.c_str());
            m_state = STATE_INIT_SENT;
        }
        return;
    }

    stepMedia();

    if (!m_playerinfo_received)
        return;

    ClientMap& map = getClientMap();
    LocalPlayer* player = getLocalPlayer();

    // Unused blocks are unloaded and reported every 5.25 s.
    m_map_timer_and_unload_interval += dtime;
    if (m_map_timer_and_unload_interval >= kMapTimerInterval) {
        m_map_timer_and_unload_interval -= kMapTimerInterval;
        if (player)
            map.setUnloadCenter(player->getPosition(), player->blockRange);
        std::vector<v3s16> deleted;
        map.timerUpdate(kMapTimerInterval, g_settings->getFloat("client_unload_unused_data_timeout"), &deleted);
        for (size_t at = 0; at < deleted.size(); at += kMaxBlocksPerMessage) {
            std::vector<v3s16> batch(deleted.begin() + at,
                                     deleted.begin() + std::min(deleted.size(), at + kMaxBlocksPerMessage));
            sendDeletedBlocks(batch);
        }
    }

    if (player)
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

    stepMeshResults();

    // Local changes to the inventory fall back to the server's copy every 10 s.
    if (m_inventory_from_server && player) {
        const float before = m_inventory_from_server_age;
        m_inventory_from_server_age += dtime;
        if (std::floor(before / kInventoryRevertPeriod) != std::floor(m_inventory_from_server_age / kInventoryRevertPeriod)) {
            player->inventory = *m_inventory_from_server;
            m_inventory_updated = true;
        }
    }

    if (m_sound) {
        for (const auto& entry : m_sounds_to_objects)
            if (ClientActiveObject* object = m_env->getActiveObject(entry.second))
                m_sound->updateSoundPosition(entry.first, object->getPosition());
    }

    m_removed_sounds_check_timer += dtime;
    if (m_removed_sounds_check_timer >= kRemovedSoundsInterval) {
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

    if (m_localdb) {
        m_localdb_save_timer += dtime;
        if (m_localdb_save_timer >= m_localdb_save_interval) {
            m_localdb_save_timer -= m_localdb_save_interval;
            try {
                m_localdb->endSave();
                m_localdb->beginSave();
            } catch (const DatabaseException& e) {
                // A file another connection holds for a moment is committed at the next
                // interval; any other failure ends the cache.
                if (e.busy())
                    infostream << "Client: map cache commit put off: " << e.what() << std::endl;
                else
                    dropLocalMapCache(e.what());
            }
        }
    }

    stepBuildList();
    stepReleaseList();

    if (m_tsrc)
        m_tsrc->updateTimelimit(dtime);
}

void Client::stepMedia()
{
    if (!m_media_downloader || !m_media_downloader->isStarted())
        return;
    m_media_downloader->step(this);
    if (!m_media_downloader->isDone())
        return;
    received_media();
    m_media_downloader.reset();
    if (m_tsrc)
        m_tsrc->loadTexturePackPlist();
    saveResHashIndexTableFile();
    if (m_host)
        m_host->initHandNode();
    notifyLoadingProgress(100, "entering game");
}

void Client::stepMeshResults()
{
    MeshUpdateResult result;
    while (m_mesh_update_thread->getNextResult(result)) {
        if (result.valid) {
            MapBlock* block = getClientMap().getBlockNoCreateNoEx(result.pos);
            if (block) {
                if (block->mesh) {
                    // The new mesh takes over the effects of the one it replaces; a block
                    // that no longer has a mesh keeps none of them running.
                    if (result.mesh)
                        result.mesh->initMapBlockMeshSFX(this, block->mesh->getNodeEffects());
                    else
                        block->mesh->removeAllSFX(this);
                    delete block->mesh;
                } else if (result.mesh) {
                    const NodeEffectTable own = result.mesh->getNodeEffects();
                    result.mesh->initMapBlockMeshSFX(this, own);
                }
                block->mesh = result.mesh;
                if (!result.mesh)
                    block->mesh_empty = true;
                // The block waits on when its data changed after this build was queued: a
                // newer build is queued (it runs only while the state says so), or new data
                // arrived that the draw list has yet to ask a build for.
                const bool newerBuild =
                    result.update && result.update->buildNumber != block->mesh_builds_queued;
                if (!newerBuild && block->mesh_state.load() != MESHSTATE_NEW_DATA)
                    block->mesh_state = MESHSTATE_IDLE;
            } else {
                delete result.mesh;
            }
            if (result.ackToServer)
                sendGotBlocks(result.pos);
            m_minimap_thread->addPosReques(result.pos);
        }
        // Dropping the queued update releases its block references here, on the GL thread.
        result = MeshUpdateResult();
    }
}

void Client::stepBuildList()
{
    while (!m_build_list.empty()) {
        if (m_mesh_update_thread->m_queue_in.size() > 0)
            return;
        const v3s16 p = m_build_list.front();
        m_build_list.pop_front();
        MapBlock* block = getClientMap().getBlockNoCreateNoEx(p);
        if (!block || block->mesh_empty || block->mesh_state.load() != MESHSTATE_IDLE)
            continue;
        addUpdateMeshTaskWithEdge(p, false, false);
        block->mesh_state = MESHSTATE_BUILD_QUEUED;
        return;
    }
}

void Client::stepReleaseList()
{
    while (!m_release_list.empty()) {
        const v3s16 p = m_release_list.front();
        m_release_list.pop_front();
        MapBlock* block = getClientMap().getBlockNoCreateNoEx(p);
        if (!block || !block->mesh || block->mesh_state.load() != MESHSTATE_RELEASE_QUEUED)
            continue;
        block->mesh->removeAllSFX(this);
        delete block->mesh;
        block->mesh = nullptr;
        block->mesh_state = MESHSTATE_IDLE;
        return;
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

void Client::sendGotBlocks(v3s16 block)
{
    proto::PROTO_TOSERVER_GOTBLOCKS msg;
    setPos(msg.add_blocks(), block);
    sendMessage(msg);
}

void Client::sendDeletedBlocks(std::vector<v3s16>& blocks)
{
    proto::PROTO_TOSERVER_DELETEDBLOCKS msg;
    for (const v3s16& p : blocks)
        setPos(msg.add_blocks(), p);
    sendMessage(msg);
}
