// The world client's making and tearing down, the receive and send paths, the frame's
// order (each feature's share of it lives in that feature's file), and the engine's
// interfaces that belong to no one feature. The handlers and senders of each feature are
// in their own files (see README.md).
#include "world/Client.h"

#include <irrlicht.h>

#include "CItemDefManager.h"
#include "CNodeDefManager.h"
#include "ClientEnvironment.h"
#include "ClientMap.h"
#include "ClientParticleEnvironment.h"
#include "Database.h"
#include "ItemVisualsMaker.h"
#include "MapBlock.h"
#include "LocalPlayer.h"
#include "NetworkPacket.h"
#include "ParticleManager.h"
#include "Settings.h"
#include "ShaderSource.h"
#include "TextureSource.h"
#include "app/core/VxNotificationCenter.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "exceptions.h"
#include "log.h"
#include "net/ClientNet.h"
#include "net/VxNetNotes.h"
#include "net/VxProtoMgr.h"
#include "net/clientPacketMgr.h"
#include "services/UserDefault.h"
#include "ui/VxUINotes.h"
#include "world/ClientHost.h"
#include "world/ClientMediaDownloader.h"
#include "world/MeshUpdateThread.h"
#include "world/MiniMapUpdateThread.h"

#include <google/protobuf/message.h>

Client* Client::s_instance = nullptr;

namespace {
const s32 kClientMapId = 666;
const float kMaxFrameTime = 2.0f;

// Deletes a block's mesh, stopping its node effects first.
void releaseBlockMesh(MapBlockMesh* mesh)
{
    if (!mesh)
        return;
    mesh->removeAllSFX(Client::s_instance);
    delete mesh;
}
} // namespace

Client::Client(irr::IrrlichtDevice* device, const char* playername, std::string password, MapDrawControl& control,
               IWritableTextureSource* tsrc, IWritableShaderSource* shsrc, CItemDefManager* itemdef,
               IWritableNodeDefManager* nodedef, ISoundManager* sound, MtEventManager* event, bool /*ipv6*/,
               ClientHost* host)
    : m_device(device), m_tsrc(tsrc), m_shsrc(shsrc), m_itemdef(itemdef), m_nodedef(nodedef), m_sound(sound),
      m_event(event), m_host(host)
{
    // 1. The mesh worker, not started.
    m_mesh_update_thread = std::make_unique<MeshUpdateThread>(this);

    // 2. The map under the scene's root, the environment on it, the particles on that.
    irr::scene::ISceneManager* smgr = getSceneManager();
    auto* map = new ClientMap(this, control, smgr ? smgr->getRootSceneNode() : nullptr, smgr, kClientMapId);
    map->setDrawHost(this);
    m_env = std::make_unique<ClientEnvironment>(map, smgr, tsrc, this, device);
    m_particle_manager = std::make_unique<ParticleManager>(m_env.get());
    // Particles take their textures from the connection's texture source, as everything else
    // drawn in the world does.
    m_particle_manager->getClientEnvironment()->setTextureGetter(
        [tsrc](const std::string& name) { return tsrc ? tsrc->getTextureForMesh(name) : nullptr; });
    m_mesh_update_thread->setCrackSource([this] { return getCrack(); });
    m_mesh_update_thread->setLightState(m_env.get());
    g_mapBlockMeshReleaser = releaseBlockMesh;
    // Item visuals are made by the world view's node mesher.
    m_visuals_maker = std::make_unique<ItemVisualsMaker>();
    if (m_itemdef)
        m_itemdef->setVisualsMaker(m_visuals_maker.get());

    // 3. State, the password, the media downloader and the minimap worker.
    m_password = std::move(password);
    m_media_downloader = std::make_unique<ClientMediaDownloader>(this);
    m_minimap_thread = std::make_unique<MiniMapUpdateThread>(this);
    m_minimap_thread->setMap(map);
    m_minimap_thread->setPlayerPosition([this] {
        LocalPlayer* player = getLocalPlayer();
        return player ? player->getPosition() : v3f();
    });
    m_minimap_thread->setMinimapEnabled([this] { return m_minimap_enabled.load(); });
    m_minimap_thread->setControllerSwitch([this] { return !m_host || m_host->getMinimapOnOff(); });

    // 4. The device's memory in megabytes, toward zero.
    m_device_memory = m_host ? static_cast<int>(m_host->appTotalMemory()) : 0;
    map->setDeviceMemory(m_device_memory > 0 ? static_cast<u32>(m_device_memory) : 0);
    map->setMeshReleaseHandler([this](v3s16 p) { addBlockForDeleteMesh(p); });

    // 5. The minimap switch.
    m_minimap_enabled = e2d::UserDefault::getInstance()->getBoolForKey("gameset_map", true);

    // 6. The one instance, then 7. the local player.
    s_instance = this;
    installFormBridge(true);
    m_env->addPlayer(new LocalPlayer(this, playername));

    // 8. How often the local map-block cache commits.
    m_localdb_save_interval = g_settings->getU16("server_map_save_interval");

    // 9. Opening the mail panel asks for the mail list.
    addObserver(notes::playerOpenEmailList, [this](const char*) { sendOpenedEmailPanel(this); }, this);

    // 10. The listeners of the server-to-client table, this client's only.
    registerListeners();

    // 11. Received frames.
    addObserver(notes::netReceiverData, [this](const NetFrame& frame) { ProcessDataEx(const_cast<NetFrame*>(&frame)); }, this);

    VxFileUtils::setMediaNameSource(this);
}

Client::~Client()
{
    // 1. The socket closes at once.
    ClientNet::getInstance()->doClose();

    // 2. The mesh worker stops; what it left is freed with the blocks it references.
    m_mesh_update_thread->stop();
    m_mesh_update_thread->wait();
    MeshUpdateResult result;
    while (m_mesh_update_thread->getNextResult(result)) {
        delete result.mesh;
        result = MeshUpdateResult();
    }
    m_mesh_update_thread->m_queue_in.clear();

    // 3. The minimap worker stops; its picture and block references go.
    m_minimap_thread->stop();
    m_minimap_thread->wait();
    m_minimap_thread->cleanData();

    // 4. Inventories, and the item visuals made for this connection.
    if (m_itemdef)
        m_itemdef->setVisualsMaker(nullptr);
    m_inventory_from_server.reset();
    m_detached_inventories.clear();

    // 5. The meshes made from media.
    {
        std::lock_guard<std::mutex> lock(m_meshDataMutex);
        for (auto& entry : m_node_meshes)
            entry.second->drop();
        m_node_meshes.clear();
    }
    if (irr::scene::ISceneManager* smgr = getSceneManager()) {
        irr::scene::IMeshCache* cache = smgr->getMeshCache();
        while (cache->getMeshCount() > 0)
            cache->removeMesh(cache->getMeshByIndex(0));
        cache->clear();
    }

    // 6. The progress screen's delayed close would otherwise run on a freed client.
    e2d::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);

    // 7. Observers. The driver's textures are not removed wholesale: the 2D layer draws
    // through the same driver and owns textures there; the texture source frees its own.
    removeObserver(this);
    if (VxFileUtils::getMediaNameSource() == this)
        VxFileUtils::setMediaNameSource(nullptr);

    // 8. The instance goes; the members follow, the environment before the mesh worker.
    if (s_instance == this) {
        installFormBridge(false);
        s_instance = nullptr;
    }
    m_localdb.reset();
    m_particle_manager.reset();
    m_env.reset();
}

// ---- Connection ----

void Client::connect(const std::string& address, bool is_local_server)
{
    initLocalMapSaving(address, is_local_server);
}

void Client::Stop()
{
    m_mesh_update_thread->stop();
    if (m_localdb) {
        infostream << "Local map saving ended." << std::endl;
        try {
            m_localdb->endSave();
        } catch (const DatabaseException& e) {
            errorstream << "Client: " << e.what() << std::endl;
        }
    }
}

void Client::Send(NetworkPacket* pkt)
{
    ClientNet::getInstance()->sendPacket(pkt->getBuffer());
}

void Client::sendCommand(int command, google::protobuf::Message& message)
{
    NetworkPacket pkt(&message, 0, command);
    Send(&pkt);
}

void Client::ProcessDataEx(void* data)
{
    const auto* frame = static_cast<const NetFrame*>(data);
    // A frame holds its 4-byte length and a 2-byte command id before the message.
    if (!frame || frame->size() < 6) {
        errorstream << "Client: dropped a frame of " << (frame ? frame->size() : 0) << " bytes" << std::endl;
        return;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(frame->data());
    const int command = (int(bytes[4]) << 8) | int(bytes[5]);
    VxProtoMgr::getInstance()->toClient.processPacket(command, bytes + 6, static_cast<int>(frame->size() - 6), 0);
}

void Client::keepForScreens(NetworkPacket* pkt)
{
    clientPacketMgr::getInstance()->addClientSavePacket(pkt->getCommand(), pkt->getMessage());
}

// ---- The frame ----

void Client::step(float dtime)
{
    if (dtime > kMaxFrameTime)
        dtime = kMaxFrameTime;
    // A refused client only waits to be deleted.
    if (m_leaving)
        return;

    stepClocks(dtime);
    if (m_state == STATE_CREATED) {
        stepInit(dtime);
        return;
    }
    stepMedia();
    // The world's part waits for the player's record.
    if (!m_playerinfo_received)
        return;
    stepMapUnload(dtime);
    stepPlayer(dtime);
    stepPositionReport(dtime);
    stepMeshResults();
    stepInventoryRevert(dtime);
    stepSounds(dtime);
    stepMapCache(dtime);
    stepBuildList();
    stepReleaseList();
    if (m_tsrc)
        m_tsrc->updateTimelimit(dtime);
}

void Client::stepClocks(float dtime)
{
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
}

// ---- con::PeerHandler ----

void Client::peerAdded(con::Peer* peer)
{
    infostream << "Client::peerAdded(): peer->id=" << (peer ? peer->id : 0) << std::endl;
}

void Client::deletingPeer(con::Peer* /*peer*/, bool timeout)
{
    infostream << "Client::deletingPeer(): Server Peer is getting deleted (timeout=" << timeout << ")" << std::endl;
}

// ---- IGameDef ----

IItemDefManager* Client::getItemDefManager()
{
    return m_itemdef;
}

INodeDefManager* Client::getNodeDefManager()
{
    return m_nodedef;
}

ITextureSource* Client::getTextureSource()
{
    return m_tsrc;
}

IShaderSource* Client::getShaderSource()
{
    return m_shsrc;
}

u16 Client::allocateUnknownNodeId(const std::string& /*name*/)
{
    // The server owns the node ids; a name it did not define stays unknown.
    errorstream << "Client::allocateUnknownNodeId(): Client cannot allocate node IDs" << std::endl;
    return CONTENT_UNKNOWN;
}

irr::scene::ISceneManager* Client::getSceneManager()
{
    return m_device ? m_device->getSceneManager() : nullptr;
}

bool Client::checkLocalPrivilege(const std::string& priv)
{
    return m_privileges.count(priv) > 0;
}

// ---- IMapDrawHost ----

u32 Client::getDayNightRatio()
{
    return m_env->getDayNightRatio();
}

bool Client::getMapRenderOnOff()
{
    return !m_host || m_host->getMapRenderOnOff();
}

bool Client::getShowLightSceneOnOff()
{
    return m_host && m_host->getShowLightSceneOnOff();
}

bool Client::getCloudsRenderOnOff()
{
    return !m_host || m_host->getCloudsRenderOnOff();
}

bool Client::getSkyRenderOnOff()
{
    return !m_host || m_host->getSkyRenderOnOff();
}

// ---- Events and the world ----

ClientEvent Client::getClientEvent()
{
    if (m_client_event_queue.empty())
        return ClientEvent();
    ClientEvent event = m_client_event_queue.front();
    m_client_event_queue.pop_front();
    return event;
}

LocalPlayer* Client::getLocalPlayer()
{
    return m_env ? m_env->getLocalPlayer() : nullptr;
}

ClientMap& Client::getClientMap()
{
    return m_env->getClientMap();
}
