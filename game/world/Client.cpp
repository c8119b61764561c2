#include "world/Client.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include <irrlicht.h>

#include "CItemDefManager.h"
#include "CNodeDefManager.h"
#include "ClientEnvironment.h"
#include "ClientMap.h"
#include "ClientParticleEnvironment.h"
#include "ContentMapBlock.h"
#include "ItemVisualsMaker.h"
#include "MapBlock.h"
#include "QueuedDatabase.h"
#include "LocalPlayer.h"
#include "MS3DReader.h"
#include "NetworkPacket.h"
#include "NodeMetadata.h"
#include "ParticleManager.h"
#include "Settings.h"
#include "ShaderSource.h"
#include "TextureSource.h"
#include "ISoundManager.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "platform/FileUtils.h"
#include "render/Image.h"
#include "exceptions.h"
#include "log.h"
#include "net/ClientNet.h"
#include "net/VxProtoMgr.h"
#include "services/UserDefault.h"
#include "util/hex.h"
#include "util/sha1.h"
#include "world/ClientHost.h"
#include "world/ClientMediaDownloader.h"
#include "world/MeshUpdateThread.h"
#include "world/MiniMapUpdateThread.h"
#include "VxWorldNotes.h"
#include "net/VxNetNotes.h"
#include "ui/VxUINotes.h"

#include <google/protobuf/message.h>
#include <sys/stat.h>

Client* Client::s_instance = nullptr;

namespace {
const s32 kClientMapId = 666;

// Deletes a block's mesh, stopping its node effects first.
void releaseBlockMesh(MapBlockMesh* mesh)
{
    if (!mesh)
        return;
    mesh->removeAllSFX(Client::s_instance);
    delete mesh;
}

bool endsWith(const std::string& s, const std::string& suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool makeDirectories(const std::string& path)
{
    std::string partial;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
        if (i < path.size())
            partial.push_back(path[i]);
    }
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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
    m_env->addPlayer(new LocalPlayer(this, playername));

    // 8. How often the local map-block cache commits.
    m_localdb_save_interval = g_settings->getU16("server_map_save_interval");

    // 9. Opening the mail panel asks for the mail list.
    addObserver(notes::playerOpenEmailList, [this] { sendOpenedEmailPanel(this); }, this);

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
    if (s_instance == this)
        s_instance = nullptr;
    m_localdb.reset();
    m_particle_manager.reset();
    m_env.reset();
}

// ---- Connection ----

void Client::connect(const std::string& address, bool is_local_server)
{
    initLocalMapSaving(address, is_local_server);
}

std::string Client::localMapCacheFolder() const
{
    return m_host ? m_host->getUserFolder() + "/worlds/mapcache" : std::string();
}

void Client::initLocalMapSaving(const std::string& /*address*/, bool is_local_server)
{
    if (!g_settings->getBool("enable_local_map_saving") || is_local_server || !m_host)
        return;
    const std::string folder = localMapCacheFolder();
    if (!makeDirectories(folder)) {
        errorstream << "Client: could not create the map cache folder " << folder << std::endl;
        return;
    }
    try {
        useLocalMapDatabase(QueuedDatabase::openSQLite3(folder));
    } catch (const DatabaseException& e) {
        errorstream << "Client: local map saving is off: " << e.what() << std::endl;
        m_localdb.reset();
    }
}

void Client::useLocalMapDatabase(std::unique_ptr<Database> db)
{
    m_localdb = std::move(db);
    m_localdb_save_timer = 0;
    if (!m_localdb)
        return;
    try {
        m_localdb->beginSave();
    } catch (const DatabaseException& e) {
        dropLocalMapCache(e.what());
    }
}

void Client::dropLocalMapCache(const std::string& why)
{
    errorstream << "Client: local map saving is off: " << why << std::endl;
    if (!m_localdb)
        return;
    try {
        m_localdb->endSave();
    } catch (const DatabaseException& e) {
        errorstream << "Client: " << e.what() << std::endl;
    }
    m_localdb.reset();
}

void Client::clearMapCache()
{
    postNotification(notes::uiShow, "network_bad");
    if (m_localdb) {
        try {
            m_localdb->endSave();
        } catch (const DatabaseException& e) {
            errorstream << "Client: " << e.what() << std::endl;
        }
        m_localdb.reset();
    }
    if (m_host) {
        // The write-ahead log goes too: SQLite would read a stale one into the new file.
        const std::string file = localMapCacheFolder() + "/map.sqlite";
        for (const char* suffix : {"", "-wal", "-shm"})
            std::remove((file + suffix).c_str());
    }
    initLocalMapSaving("", false);
    postNotification(notes::uiHide, "network_bad");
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

void Client::afterContentReceived(irr::IrrlichtDevice* /*device*/)
{
    infostream << "Client::afterContentReceived() started" << std::endl;
    if (m_tsrc)
        m_tsrc->rebuildImagesAndTextures();
    if (m_shsrc)
        m_shsrc->rebuildShaders();
    if (m_nodedef) {
        m_nodedef->updateAliases(m_itemdef);
        m_nodedef->setNodeRegistrationStatus(true);
        m_nodedef->runNodeResolverCallbacks();
        m_nodedef->updateTextures(this, [](void*, unsigned, unsigned) {}, nullptr);
    }
    if (g_settings->getBool("preload_item_visuals") && m_itemdef) {
        for (const std::string& name : m_itemdef->getAll()) {
            m_itemdef->getInventoryTexture(name, this);
            m_itemdef->getWieldMesh(name, this);
        }
    }
    // Node meshes are loaded here, on the GL thread, before the mesh worker starts.
    loadNodeMeshes();
    // The minimap worker reads the colours of the nodes' first tiles: they are made here so
    // that it never waits for the GL thread.
    if (m_nodedef && m_tsrc) {
        for (u32 id = 0; id < CNodeDefManager::kProtocolTableSize; ++id) {
            const ContentFeatures& f = m_nodedef->get(content_t(id));
            if (!f.name.empty() && f.drawtype != NDT_AIRLIKE && !f.tiledef[0].name.empty())
                m_tsrc->getTextureId(f.tiledef[0].name);
        }
    }
    m_mesh_update_thread->start();
    m_minimap_thread->start();
    m_state = STATE_READY;
    sendReady();
    m_content_ready = true;
    infostream << "Client::afterContentReceived() done" << std::endl;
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

// ---- InventoryManager ----

Inventory* Client::getInventory(const InventoryLocation& loc)
{
    switch (loc.type) {
    case InventoryLocation::CURRENT_PLAYER:
        return getLocalPlayer() ? &getLocalPlayer()->inventory : nullptr;
    case InventoryLocation::PLAYER: {
        LocalPlayer* player = m_env->getPlayer(loc.name.c_str());
        return player ? &player->inventory : nullptr;
    }
    case InventoryLocation::NODEMETA: {
        NodeMetadata* meta = m_env->getMap().getNodeMetadata(loc.p);
        return meta ? meta->getInventory() : nullptr;
    }
    case InventoryLocation::DETACHED:
        return getDetachedInventory(loc.name);
    default:
        return nullptr;
    }
}

void Client::inventoryAction(InventoryAction* action)
{
    sendInventoryAction(action);
    delete action;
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

irr::scene::IAnimatedMesh* Client::getMesh(const std::string& filename)
{
    std::string data;
    {
        std::lock_guard<std::mutex> lock(m_meshDataMutex);
        auto it = m_mesh_data.find(filename);
        if (it == m_mesh_data.end()) {
            errorstream << "Client::getMesh(): Mesh not found: \"" << filename << "\"" << std::endl;
            return nullptr;
        }
        data = it->second;
    }
    irr::scene::ISceneManager* smgr = getSceneManager();
    if (!smgr)
        return nullptr;
    // Every caller gets an instance of its own, out of the scene manager's cache, so one
    // object's animation and colours never reach another's. Models come from the server:
    // they are read by the checked Milkshape reader, never by the 3D library's own loaders,
    // and a model's textures come through the texture source like every other image.
    std::string why = "only Milkshape 3D models are read";
    irr::scene::IAnimatedMesh* mesh = nullptr;
    if (endsWith(filename, ".ms3d")) {
        auto texture = [this](const std::string& name) -> irr::video::ITexture* {
            return m_tsrc && m_tsrc->isKnownSourceImage(name) ? m_tsrc->getTexture(name) : nullptr;
        };
        mesh = irr::scene::readMS3D(smgr, reinterpret_cast<const irr::u8*>(data.data()), data.size(), &why,
                                    texture);
    }
    if (!mesh) {
        std::lock_guard<std::mutex> lock(m_meshDataMutex);
        if (m_refused_meshes.insert(filename).second)
            errorstream << "Client::getMesh(): cannot read the model \"" << filename << "\": " << why << std::endl;
    }
    return mesh;
}

bool Client::getModelsOnOff()
{
    return m_host ? m_host->getModelsOnOff() : true;
}

void Client::postObjectMessage(const std::string& text)
{
    postNotification(notes::uiMessage, text);
}

void Client::postFishingStop()
{
    postNotification(notes::uiFishingStop);
}

void Client::showSelectObjInfo()
{
    if (m_host)
        m_host->showSelectObjInfo();
}

std::string Client::getStrData(const std::string& key)
{
    return ::getStrData(key);
}

void Client::playSound(const std::string& name, bool loop, float gain)
{
    if (m_sound)
        m_sound->playSound(name, loop, gain);
}

void Client::loadNodeMeshes()
{
    std::vector<std::string> names;
    {
        std::lock_guard<std::mutex> lock(m_meshDataMutex);
        for (const auto& entry : m_mesh_data)
            if (!m_node_meshes.count(entry.first))
                names.push_back(entry.first);
    }
    for (const std::string& name : names) {
        irr::scene::IAnimatedMesh* animated = getMesh(name);
        if (!animated)
            continue;
        irr::scene::IMesh* frame = animated->getMesh(0);
        irr::scene::IMesh* copy = frame ? cloneStaticMesh(frame) : nullptr;
        animated->drop();
        if (!copy)
            continue;
        std::lock_guard<std::mutex> lock(m_meshDataMutex);
        m_node_meshes[name] = copy;
    }
}

irr::scene::IMesh* Client::getNodeMesh(const std::string& filename)
{
    std::lock_guard<std::mutex> lock(m_meshDataMutex);
    auto it = m_node_meshes.find(filename);
    if (it == m_node_meshes.end()) {
        errorstream << "Client::getMesh(): Mesh not found: \"" << filename << "\"" << std::endl;
        return nullptr;
    }
    return cloneStaticMesh(it->second);
}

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

bool Client::hasMeshData(const std::string& filename) const
{
    std::lock_guard<std::mutex> lock(m_meshDataMutex);
    return m_mesh_data.count(filename) > 0;
}

// ---- VxMediaNameSource ----

bool Client::hasMediaNames() const
{
    return !m_media_name_map.empty();
}

std::string Client::getHashFileName(const std::string& name) const
{
    auto it = m_media_name_map.find(name);
    if (it != m_media_name_map.end())
        return it->second;
    // The resource lookup asks by lower-cased base name; the table answers any case.
    auto entry = m_media_name_table.find(mediaTableKey(name));
    return entry == m_media_name_table.end() ? name : entry->second;
}

// ---- Events, progress and queries ----

ClientEvent Client::getClientEvent()
{
    if (m_client_event_queue.empty())
        return ClientEvent();
    ClientEvent event = m_client_event_queue.front();
    m_client_event_queue.pop_front();
    return event;
}

bool Client::getChatMessage(ChatStruct& out)
{
    if (m_chat_queue.empty())
        return false;
    out = m_chat_queue.front();
    m_chat_queue.pop_front();
    return true;
}

namespace {
// The text of a progress record: printf-style, cut to 511 bytes.
std::string progressText(const char* format, va_list args)
{
    char buffer[512];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    return buffer;
}
} // namespace

void Client::notifyLoadingProgress(int step, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LoadingProgress record{progressText(format, args), 0};
    va_end(args);
    if (step < 0)
        m_loading_percent = 0;
    else
        m_loading_percent += step;
    record.percent = m_loading_percent;
    postNotification(notes::loadingBarScreen, record);
}

void Client::notifyMediaLoadingProgress(int percent, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LoadingProgress record{progressText(format, args), percent < 0 ? 0 : percent};
    va_end(args);
    postNotification(notes::uiMediaLoadingBar, record);
}

void Client::showMediaload()
{
    m_media_progress_shown = true;
    postNotification(notes::uiLoadBarShowMediaProgress);
}

u16 Client::getHP()
{
    LocalPlayer* player = getLocalPlayer();
    return player ? player->hp : 0;
}

int Client::getCrackLevel()
{
    std::lock_guard<std::mutex> lock(m_crackMutex);
    return m_crack_level;
}

std::pair<int, v3s16> Client::getCrack() const
{
    std::lock_guard<std::mutex> lock(m_crackMutex);
    return std::make_pair(m_crack_level, m_crack_pos);
}

v3s16 Client::getCrackPos() const
{
    std::lock_guard<std::mutex> lock(m_crackMutex);
    return m_crack_pos;
}

bool Client::getLocalInventoryUpdated()
{
    bool updated = m_inventory_updated;
    m_inventory_updated = false;
    return updated;
}

void Client::getLocalInventory(Inventory& dst)
{
    if (LocalPlayer* player = getLocalPlayer())
        dst = player->inventory;
}

LocalPlayer* Client::getPlayer(const InventoryLocation& loc)
{
    if (loc.type == InventoryLocation::CURRENT_PLAYER)
        return getLocalPlayer();
    if (loc.type == InventoryLocation::PLAYER)
        return m_env->getPlayer(loc.name.c_str());
    return nullptr;
}

void Client::setPlayerControl(PlayerControl& control)
{
    if (LocalPlayer* player = getLocalPlayer())
        player->control = control;
}

std::string Client::getItemMetadata(const std::string& itemname) const
{
    const std::string* text = m_item_metadata.find(itemname);
    return text ? *text : std::string();
}

Inventory* Client::getDetachedInventory(const std::string& name) const
{
    const std::unique_ptr<Inventory>* inventory = m_detached_inventories.find(name);
    return inventory ? inventory->get() : nullptr;
}

// ---- World ----

LocalPlayer* Client::getLocalPlayer()
{
    return m_env ? m_env->getLocalPlayer() : nullptr;
}

ClientMap& Client::getClientMap()
{
    return m_env->getClientMap();
}

InventoryList* Client::getBaglist()
{
    LocalPlayer* player = getLocalPlayer();
    return player ? player->inventory.getList("main") : nullptr;
}

void Client::addNode(v3s16 p, const MapNode& n, bool remove_metadata)
{
    std::map<v3s16, MapBlock*> modified;
    try {
        getClientMap().addNodeAndUpdate(p, n, modified, remove_metadata);
    } catch (const InvalidPositionException&) {
    }
    for (const auto& entry : modified)
        addUpdateMeshTaskWithEdge(entry.first, false, false);
}

void Client::removeNode(v3s16 p)
{
    std::map<v3s16, MapBlock*> modified;
    try {
        getClientMap().removeNodeAndUpdate(p, modified);
    } catch (const InvalidPositionException&) {
    }
    for (const auto& entry : modified)
        addUpdateMeshTaskWithEdge(entry.first, false, true);
}

void Client::addUpdateMeshTask(v3s16 blockpos, bool ack_to_server, bool /*urgent*/)
{
    MapBlock* block = getClientMap().getBlockNoCreateNoEx(blockpos);
    if (!block)
        return;
    if (m_host && !m_host->getMapUpdateOnOff())
        return;
    // Marked before it is queued: the worker builds only a block marked so, and may take
    // the entry the moment it is in the queue.
    block->mesh_state = MESHSTATE_BUILD_QUEUED;
    m_mesh_update_thread->m_queue_in.addBlock(blockpos, block, ack_to_server);
}

void Client::addUpdateMeshTaskWithEdge(v3s16 blockpos, bool ack_to_server, bool urgent)
{
    addUpdateMeshTask(blockpos, ack_to_server, urgent);
    for (const v3s16& dir : g_6dirs)
        addUpdateMeshTask(blockpos + dir, false, false);
}

void Client::addBlockForUpdateMesh(v3s16 blockpos)
{
    for (const v3s16& p : m_build_list)
        if (p == blockpos)
            return;
    m_build_list.push_back(blockpos);
}

void Client::addBlockForDeleteMesh(v3s16 blockpos)
{
    for (const v3s16& p : m_release_list)
        if (p == blockpos)
            return;
    m_release_list.push_back(blockpos);
}

// ---- Media ----

void Client::addHashFile(const std::string& name, const std::string& hashname)
{
    m_media_name_map[name] = hashname;
    m_media_name_table[mediaTableKey(name)] = hashname;
}

std::string Client::mediaTableKey(const std::string& name)
{
    // The resource lookup hashes the lower-cased base name, so the table does too.
    std::string base = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    for (char& c : base)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return sha1_hex(base);
}

void Client::saveResHashIndexTableFile()
{
    if (!m_host)
        return;
    const std::string path = m_host->getUserFolder() + "/cache/media/" + sha1_hex("resfiletable.bin");
    std::string records;
    for (const auto& entry : m_media_name_table)
        records += entry.first + entry.second;
    // Written whole beside the old table and renamed over it, so a write that fails (a full
    // disk, say) leaves the previous table as it was for the next start.
    if (!e2d::FileUtils::getInstance()->writeStringToFile(records, path))
        errorstream << "Client: could not write the media name table \"" << path << "\"" << std::endl;
}

bool Client::loadMedia(const std::string& data, const std::string& filename, const std::string& hashname)
{
    static const char* const imageExts[] = {".png", ".jpg", ".bmp", ".tga", ".pcx", ".ppm", ".psd", ".wal", ".rgb"};
    for (const char* ext : imageExts) {
        if (!endsWith(filename, ext))
            continue;
        // Tested with the 2D engine's decoder, which refuses oversized and malformed pictures
        // (and formats it does not read) without the driver ever seeing the file.
        e2d::Image image;
        if (!image.initWithImageData(reinterpret_cast<const unsigned char*>(data.data()), data.size())) {
            errorstream << "Client: Cannot create image from data of file \"" << filename << "\"" << std::endl;
            return false;
        }
        if (m_tsrc)
            m_tsrc->insertFilename2HashTable(filename, hashname);
        return true;
    }
    if (endsWith(filename, ".ogg")) {
        verbosestream << "Client: Attempting to load sound file \"" << filename << "\"" << std::endl;
        return true;
    }
    static const char* const modelExts[] = {".x", ".b3d", ".md2", ".obj", ".ms3d"};
    for (const char* ext : modelExts) {
        if (!endsWith(filename, ext))
            continue;
        verbosestream << "Client: Storing model into memory: \"" << filename << "\"" << std::endl;
        std::lock_guard<std::mutex> lock(m_meshDataMutex);
        if (m_mesh_data.count(filename))
            errorstream << "Multiple models with name \"" << filename << "\" found; replacing previous model"
                        << std::endl;
        m_mesh_data[filename] = data;
        m_refused_meshes.erase(filename);
        return true;
    }
    if (endsWith(filename, ".plist")) {
        if (data.size() >= 203 && data.compare(197, 6, "frames") == 0 && m_tsrc) {
            const std::string base = filename.substr(0, filename.size() - 6);
            if (base == "modtexpak")
                m_tsrc->setModTexturePackPlistData(data);
            else
                m_tsrc->addUIIconSpriteFramePlist(base, data);
        }
        return true;
    }
    static const char* const keptExts[] = {".csb", ".mp3", ".csv", ".c3b", ".fsh", ".vsh", ".ttf", ".irr"};
    for (const char* ext : keptExts)
        if (endsWith(filename, ext))
            return true;
    errorstream << "Client: Don't know how to load file \"" << filename << "\"" << std::endl;
    return true;
}
