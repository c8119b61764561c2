// The client's copy of the world kept in step with the server: map blocks (through the
// local block cache, "map.sqlite"), node changes, masks and metadata, the time of day and
// the day-night ratio the server sets, the blocks unloaded and reported every 5.25 s, and
// the acknowledgements of blocks received and dropped.
#include "world/Client.h"
#include "world/ClientMessages.h"
#include "world/PacketMessage.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sstream>

#include <sys/stat.h>

#include "CItemDefManager.h"
#include "ClientEnvironment.h"
#include "ClientMap.h"
#include "Database.h"
#include "LocalPlayer.h"
#include "MapBlock.h"
#include "MapSector.h"
#include "NetworkPacket.h"
#include "NodeMetadata.h"
#include "QueuedDatabase.h"
#include "ServerMap.h"
#include "Settings.h"
#include "app/core/VxNotificationCenter.h"
#include "exceptions.h"
#include "log.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"
#include "ui/VxUINotes.h"
#include "util/serialize.h"
#include "world/ClientHost.h"

using namespace clientmsg;

namespace {

const float kMapTimerInterval = 5.25f;
const size_t kMaxBlocksPerMessage = 255;

// Creates the path one component at a time, since mkdir does not make missing parents. For "/a/b"
// the leading slash is skipped because partial is still empty, then "/a" is made at the second
// slash and "/a/b" at i == size, the extra pass that covers a path without a trailing slash.
bool makeDirectories(const std::string& path)
{
    std::string partial;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            // EEXIST is no failure: parents usually exist already, and a doubled slash asks for
            // the same directory twice.
            if (!partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
        if (i < path.size())
            partial.push_back(path[i]);
    }
    // EEXIST is also reported when a plain file has that name, so the end result is checked to be
    // a directory.
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

// ---- Map blocks ----

void Client::handleCommand_BlockData(NetworkPacket* pkt)
{
    // With the host's minimap switched off the message is left unread: nothing is cached, applied
    // or acknowledged. Without a host the block is handled as usual.
    if (m_host && !m_host->getMinimapOnOff())
        return;
    auto& block = message<proto::PROTO_TOCLIENT_BLOCKDATA>(pkt);
    const v3s16 p = blockPos(block.p());
    const int hash = static_cast<int>(block.hash());
    if (block.has_s()) {
        // A block is never empty: such a message is a fault of the server's, and neither
        // the cache nor the map takes it.
        if (block.s().empty()) {
            errorstream << "Client: dropped an empty block at (" << p.X << "," << p.Y << "," << p.Z << ")"
                        << std::endl;
            return;
        }
        // The bytes are stored before they are decoded, so a row can hold a block that does not
        // decode; the hash-only path below allows for that. A failed save costs only the cache,
        // and the block is still applied.
        if (m_localdb) {
            try {
                ServerMap::saveBlock(p, block.s(), m_block_cache_tag, hash, m_localdb.get());
            } catch (const DatabaseException& e) {
                dropLocalMapCache(e.what());
            }
        }
        applyBlockData(p, block.s());
        return;
    }
    // Only the hash came: the block must come from the cache. Without a cache, or on a
    // miss, the server is asked once for the block's data and nothing is applied.
    std::string cached;
    // Stays false when there is no cache or when the load throws, so both cases run on to the
    // request at the end.
    bool hit = false;
    if (m_localdb) {
        try {
            hit = ServerMap::loadBlock(p, m_block_cache_tag, hash, m_localdb.get(), cached);
        } catch (const DatabaseException& e) {
            dropLocalMapCache(e.what());
        }
    }
    if (hit) {
        // A row that does not decode counts as a miss (the block stays as it was): the
        // server's answer carries the bytes, which replace the row.
        try {
            applyBlockData(p, cached);
            return;
        } catch (const SerializationError& e) {
            errorstream << "Client: the cached block at (" << p.X << "," << p.Y << "," << p.Z
                        << ") does not decode, asking for it: " << e.what() << std::endl;
        }
    }
    proto::PROTO_TOSERVER_BLOCKDATA request;
    request.mutable_p()->set_x(p.X);
    request.mutable_p()->set_y(p.Y);
    request.mutable_p()->set_z(p.Z);
    sendMessage(request);
}

// Shared by blocks from the network and from the cache. A decoding error leaves through the
// exception before the mesh state is set and before the acknowledgement, and the cache path relies
// on this to ask the server instead.
void Client::applyBlockData(v3s16 p, const std::string& data)
{
    ClientMap& map = getClientMap();
    // A sector is a column found by X and Z; p.Y then picks the block within it.
    MapSector* sector = map.emergeSector(v2s16(p.X, p.Z));
    map.clearRemovingNodes();
    std::istringstream is(data, std::ios::binary);
    MapBlock* block = sector->getBlockNoCreateNoEx(p.Y);
    if (block) {
        // A loaded block is decoded in place, so pointers to it stay valid. Both calls read on
        // from the same stream, so their order must match the order of the bytes.
        block->deSerialize(is, m_server_ser_ver, false);
        block->deSerializeNetworkSpecific(is);
        block->mesh_empty = false;
    } else {
        // Decoded before it is inserted, so an exception frees it here and the map does not see a
        // half-read block.
        auto fresh = std::make_unique<MapBlock>(&map, p, this);
        fresh->deSerialize(is, m_server_ser_ver, false);
        fresh->deSerializeNetworkSpecific(is);
        fresh->mesh_empty = false;
        block = fresh.get();
        // Ownership passes to the sector only when it accepts the block. If it refuses, the
        // unique_ptr deletes the block and no acknowledgement is sent.
        if (!sector->insertBlock(fresh.get()))
            return;
        fresh.release();
        // A mesh is built with the border of the neighbouring blocks, so loaded neighbours that
        // were meshed without this block need a new one.
        for (const v3s16& dir : g_6dirs)
            if (map.getBlockNoCreateNoEx(p + dir))
                addBlockForUpdateMesh(p + dir);
    }
    // A build still queued for the old data finds this state instead of MESHSTATE_BUILD_QUEUED and
    // makes no mesh.
    block->mesh_state = MESHSTATE_NEW_DATA;
    sendGotBlocks(p);
}

void Client::sendGotBlocks(v3s16 block)
{
    proto::PROTO_TOSERVER_GOTBLOCKS msg;
    setPos(msg.add_blocks(), block);
    sendMessage(msg);
}

void Client::stepMapUnload(float dtime)
{
    // Unused blocks are unloaded and reported every 5.25 s.
    m_map_timer_and_unload_interval += dtime;
    if (m_map_timer_and_unload_interval < kMapTimerInterval)
        return;
    // Subtracting keeps the remainder: a timer at 5.30 goes on from 0.05. There is one pass per
    // call, so after a 12 s frame 6.75 s are left and the next step runs another.
    m_map_timer_and_unload_interval -= kMapTimerInterval;
    ClientMap& map = getClientMap();
    if (LocalPlayer* player = getLocalPlayer())
        map.setUnloadCenter(player->getPosition(), player->blockRange);
    std::vector<v3s16> deleted;
    // The map is given the full interval and not dtime, because that is the time since its last
    // pass.
    map.timerUpdate(kMapTimerInterval, g_settings->getFloat("client_unload_unused_data_timeout"), &deleted);
    // Splits the list into messages of at most 255 positions: 600 blocks go out as 255, 255 and
    // 90. An empty list sends nothing.
    for (size_t at = 0; at < deleted.size(); at += kMaxBlocksPerMessage) {
        std::vector<v3s16> batch(deleted.begin() + at,
                                 deleted.begin() + std::min(deleted.size(), at + kMaxBlocksPerMessage));
        sendDeletedBlocks(batch);
    }
}

void Client::sendDeletedBlocks(std::vector<v3s16>& blocks)
{
    proto::PROTO_TOSERVER_DELETEDBLOCKS msg;
    for (const v3s16& p : blocks)
        setPos(msg.add_blocks(), p);
    sendMessage(msg);
}

// ---- The local block cache ----

std::string Client::localMapCacheFolder() const
{
    return m_host ? m_host->getUserFolder() + "/worlds/mapcache" : std::string();
}

void Client::initLocalMapSaving(const std::string& /*address*/, bool is_local_server)
{
    // Each early return leaves the client playing without opening a cache; blocks announced only
    // by hash are then requested from the server.
    if (!g_settings->getBool("enable_local_map_saving") || is_local_server || !m_host)
        return;
    const std::string folder = localMapCacheFolder();
    if (!makeDirectories(folder)) {
        errorstream << "Client: could not create the map cache folder " << folder << std::endl;
        return;
    }
    try {
        // Only a failure to open is caught here, since useLocalMapDatabase handles its own
        // beginSave error.
        useLocalMapDatabase(QueuedDatabase::openSQLite3(folder));
    } catch (const DatabaseException& e) {
        errorstream << "Client: local map saving is off: " << e.what() << std::endl;
        m_localdb.reset();
    }
}

// Takes ownership; null switches the cache off. From here a save stays open while the cache is in
// use: stepMapCache ends and reopens it, and dropping or clearing the cache ends it.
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

// Tries to commit what was already written, then clears m_localdb, which the other methods test. A
// DatabaseException from endSave is only logged, because this runs inside the callers' catch
// blocks.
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
    // The database is closed before its files are removed, so that no open connection goes on
    // using the deleted ones.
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
        // The result of remove is ignored, as the two side files are often absent.
        for (const char* suffix : {"", "-wal", "-shm"})
            std::remove((file + suffix).c_str());
    }
    initLocalMapSaving("", false);
    postNotification(notes::uiHide, "network_bad");
}

void Client::stepMapCache(float dtime)
{
    if (!m_localdb)
        return;
    m_localdb_save_timer += dtime;
    if (m_localdb_save_timer < m_localdb_save_interval)
        return;
    m_localdb_save_timer -= m_localdb_save_interval;
    try {
        // Commits the blocks gathered over the interval in one go, which is much cheaper than a
        // commit per block. If the process dies, those stored since the last commit are lost and
        // have to come from the server again.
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

// ---- Nodes ----

void Client::handleCommand_AddNode(NetworkPacket* pkt)
{
    auto& add = message<proto::PROTO_TOCLIENT_ADDNODE>(pkt);
    const v3s16 p = blockPos(add.p());
    getClientMap().removeRemovingNode(p);
    // The casts keep the low bits only: a param1 of 300 becomes 44.
    MapNode n(static_cast<content_t>(add.param0()), static_cast<u8>(add.param1()), static_cast<u8>(add.param2()));
    addNode(p, n, add.remove_metadata() != 0);
}

void Client::handleCommand_RemoveNode(NetworkPacket* pkt)
{
    const v3s16 p = blockPos(message<proto::PROTO_TOCLIENT_REMOVENODE>(pkt).p());
    getClientMap().removeRemovingNode(p);
    removeNode(p);
}

void Client::addNode(v3s16 p, const MapNode& n, bool remove_metadata)
{
    std::map<v3s16, MapBlock*> modified;
    // A position the map rejects is no error here: the change is dropped, and the loop below
    // handles whatever was collected.
    try {
        getClientMap().addNodeAndUpdate(p, n, modified, remove_metadata);
    } catch (const InvalidPositionException&) {
    }
    for (const auto& entry : modified)
        addUpdateMeshTaskWithEdge(entry.first, false, false);
}

// Runs for the server's message and, through the adapter, for the controller's own removals, so
// the same position may come twice.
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

void Client::handleCommand_NodeMask(NetworkPacket* pkt)
{
    for (const auto& entry : message<proto::PROTO_TOCLIENT_NODE_MASK>(pkt).nodemask())
        getClientMap().setNodeMask(blockPos(entry.pos()), static_cast<u8>(entry.mask() & 0xFF));
}

void Client::handleCommand_POSMetadata(NetworkPacket* pkt)
{
    auto& meta = message<proto::PROTO_TOCLIENT_POS_METADATA>(pkt);
    // An empty string does not clear anything: metadata already on the node stays.
    if (meta.metadata().empty())
        return;
    const v3s16 p = blockPos(meta.pos());
    ClientMap& map = getClientMap();
    NodeMetadata* target = map.getNodeMetadata(p);
    if (!target) {
        // The map takes the pointer whether or not it accepts it, so it must not be deleted here.
        // Attaching before decoding also means that an exception from deSerialize leaks nothing.
        target = new NodeMetadata(m_itemdef);
        if (!map.setNodeMetadata(p, target))
            return; // no block there: the map has dropped it
    }
    std::istringstream is(meta.metadata(), std::ios::binary);
    target->deSerialize(is);
    // Posted after decoding, so that listeners read the new contents.
    postNotification(notes::uiRefreshCommonUiNet);
}

void Client::sendPos_Metadata(v3s16 pos)
{
    proto::PROTO_TOSERVER_POS_METADATA msg;
    setPos(msg.mutable_pos(), pos);
    sendMessage(msg);
}

// ---- Time and light ----

void Client::handleCommand_TimeOfDay(NetworkPacket* pkt)
{
    auto& time = message<proto::PROTO_TOCLIENT_TIME_OF_DAY>(pkt);
    // The unsigned cast comes before the remainder, so the result lies in 0 to 23999 and fits a
    // u16: 24500 gives 500, and even -1 gives 23295.
    const u16 timeOfDay = static_cast<u16>(static_cast<u32>(time.time()) % 24000);
    m_time_of_day_update_timer = 0;
    infostream << "Client: time_of_day=" << timeOfDay << " time_speed=" << time.time_speed()
               << " dr=" << m_env->getDayNightRatio() << std::endl;
}

void Client::handleCommand_OverrideDayNightRatio(NetworkPacket* pkt)
{
    auto& ratio = message<proto::PROTO_TOCLIENT_OVERRIDE_DAY_NIGHT_RATIO>(pkt);
    ClientEvent event;
    event.type = CE_OVERRIDE_DAY_NIGHT_RATIO;
    event.doOverride = ratio.do_override();
    // Maps the low 16 bits to the range from 0 up to but not including 1: 32768 becomes 0.5. The
    // override is queued as an event for whoever calls getClientEvent, and is not applied here.
    event.ratio = static_cast<float>(ratio.ratio() & 0xFFFF) / 65536.0f;
    m_client_event_queue.push_back(event);
}
