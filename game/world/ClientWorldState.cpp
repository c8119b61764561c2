// Handlers that keep the client's copy of the world in step with the server: map blocks
// (through the local block cache), node changes, masks and metadata, the player's
// inventories and item metadata, active objects, forced moves, the death screen, the
// player's statistics and a few of the local player's parameters.
#include "world/Client.h"
#include "world/PacketMessage.h"

#include <cmath>
#include <sstream>

#include "CItemDefManager.h"
#include "ClientEnvironment.h"
#include "ClientMap.h"
#include "Database.h"
#include "LocalPlayer.h"
#include "MapBlock.h"
#include "MapSector.h"
#include "NetworkPacket.h"
#include "NodeMetadata.h"
#include "ServerMap.h"
#include "app/core/VxNotificationCenter.h"
#include "log.h"
#include "net/clientPacketMgr.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"
#include "util/numeric.h"
#include "util/serialize.h"
#include "world/ClientHost.h"

namespace {

v3s16 blockPos(const proto::PROTO_V3S32& p)
{
    return v3s16(static_cast<s16>(p.x()), static_cast<s16>(p.y()), static_cast<s16>(p.z()));
}

v3f vec(const proto::PROTO_V3F& p)
{
    return v3f(p.x(), p.y(), p.z());
}

} // namespace

// ---- Map ----

void Client::handleCommand_BlockData(NetworkPacket* pkt)
{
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
    sendMessage(128, request);
}

void Client::applyBlockData(v3s16 p, const std::string& data)
{
    ClientMap& map = getClientMap();
    MapSector* sector = map.emergeSector(v2s16(p.X, p.Z));
    map.clearRemovingNodes();
    std::istringstream is(data, std::ios::binary);
    MapBlock* block = sector->getBlockNoCreateNoEx(p.Y);
    if (block) {
        block->deSerialize(is, m_server_ser_ver, false);
        block->deSerializeNetworkSpecific(is);
        block->mesh_empty = false;
    } else {
        auto fresh = std::make_unique<MapBlock>(&map, p, this);
        fresh->deSerialize(is, m_server_ser_ver, false);
        fresh->deSerializeNetworkSpecific(is);
        fresh->mesh_empty = false;
        block = fresh.get();
        if (!sector->insertBlock(fresh.get()))
            return;
        fresh.release();
        for (const v3s16& dir : g_6dirs)
            if (map.getBlockNoCreateNoEx(p + dir))
                addBlockForUpdateMesh(p + dir);
    }
    block->mesh_state = MESHSTATE_NEW_DATA;
    sendGotBlocks(p);
}

void Client::handleCommand_AddNode(NetworkPacket* pkt)
{
    auto& add = message<proto::PROTO_TOCLIENT_ADDNODE>(pkt);
    const v3s16 p = blockPos(add.p());
    getClientMap().removeRemovingNode(p);
    MapNode n(static_cast<content_t>(add.param0()), static_cast<u8>(add.param1()), static_cast<u8>(add.param2()));
    addNode(p, n, add.remove_metadata() != 0);
}

void Client::handleCommand_RemoveNode(NetworkPacket* pkt)
{
    const v3s16 p = blockPos(message<proto::PROTO_TOCLIENT_REMOVENODE>(pkt).p());
    getClientMap().removeRemovingNode(p);
    removeNode(p);
}

void Client::handleCommand_NodeMask(NetworkPacket* pkt)
{
    for (const auto& entry : message<proto::PROTO_TOCLIENT_NODE_MASK>(pkt).nodemask())
        getClientMap().setNodeMask(blockPos(entry.pos()), static_cast<u8>(entry.mask() & 0xFF));
}

void Client::handleCommand_POSMetadata(NetworkPacket* pkt)
{
    auto& meta = message<proto::PROTO_TOCLIENT_POS_METADATA>(pkt);
    if (meta.metadata().empty())
        return;
    const v3s16 p = blockPos(meta.pos());
    ClientMap& map = getClientMap();
    NodeMetadata* target = map.getNodeMetadata(p);
    if (!target) {
        target = new NodeMetadata(m_itemdef);
        if (!map.setNodeMetadata(p, target))
            return; // no block there: the map has dropped it
    }
    std::istringstream is(meta.metadata(), std::ios::binary);
    target->deSerialize(is);
    postNotification("game.ui.refreshcommonui.net", nullptr);
}

void Client::handleCommand_TimeOfDay(NetworkPacket* pkt)
{
    auto& time = message<proto::PROTO_TOCLIENT_TIME_OF_DAY>(pkt);
    const u16 timeOfDay = static_cast<u16>(static_cast<u32>(time.time()) % 24000);
    m_time_of_day_update_timer = 0;
    infostream << "Client: time_of_day=" << timeOfDay << " time_speed=" << time.time_speed()
               << " dr=" << m_env->getDayNightRatio() << std::endl;
}

// ---- Inventories and item data ----

void Client::takeInventory(const google::protobuf::Message& inventoryMessage)
{
    const auto& msg = static_cast<const proto::PROTO_TOCLIENT_INVENTORY&>(inventoryMessage);
    LocalPlayer* player = getLocalPlayer();
    if (!player)
        return;
    player->inventory.from(&msg.inventoryinfo());
    m_inventory_updated = true;
    m_inventory_from_server = std::make_unique<Inventory>(player->inventory);
    m_inventory_from_server_age = 0;
    m_category_names.clear();
    for (const auto& category : msg.catelist())
        m_category_names[category.id()] = category.name();
    notifyLoadingProgress(10, "received inventory");
}

void Client::handleCommand_Inventory(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    takeInventory(*pkt->getMessage());
}

void Client::handleCommand_InventoryUpdate(NetworkPacket* pkt)
{
    auto* saved = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_INVENTORY>(39);
    if (!saved)
        return;
    proto::PROTO_TOCLIENT_INVENTORY merged(*saved);
    proto::PROTO_INVENTORY_LIST* main = nullptr;
    for (auto& list : *merged.mutable_inventoryinfo()->mutable_m_lists())
        if (list.m_name() == "main") {
            main = &list;
            break;
        }
    if (!main)
        return;
    for (const auto& update : message<proto::PROTO_TOCLIENT_INVENTORY_UPDATE>(pkt).itemupdate()) {
        const int index = update.updateidx();
        if (index < 0 || index >= main->itemlist_size())
            continue;
        proto::PROTO_ITEMSTACK* slot = main->mutable_itemlist(index);
        if (update.has_item()) {
            *slot = update.item();
        } else {
            slot->Clear();
            slot->set_pos(index);
            slot->set_name("");
            slot->set_count(0);
        }
    }
    clientPacketMgr::getInstance()->addClientSavePacket(39, &merged);
    takeInventory(merged);
    postNotification("TOCLIENT_INVENTORY", nullptr);
}

void Client::handleCommand_DetachedInventory(NetworkPacket* pkt)
{
    std::istringstream is(message<proto::PROTO_TOCLIENT_DETACHED_INVENTORY>(pkt).s(), std::ios::binary);
    const std::string name = deSerializeString(is);
    infostream << "Client: Detached inventory update: \"" << name << "\"" << std::endl;
    std::unique_ptr<Inventory>& inventory = m_detached_inventories.put(name);
    if (!inventory)
        inventory = std::make_unique<Inventory>(m_itemdef);
    inventory->deSerialize(is);
}

void Client::handleCommand_InventoryFormSpec(NetworkPacket* pkt)
{
    if (LocalPlayer* player = getLocalPlayer())
        player->inventory_formspec = message<proto::PROTO_TOCLIENT_INVENTORY_FORMSPEC>(pkt).inventory_formspec();
}

void Client::handleCommand_Recycle_List(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    if (LocalPlayer* player = getLocalPlayer())
        player->inventory.recycleFrom(&message<proto::PROTO_TOCLIENT_RECYCLE_LIST>(pkt).inventoryinfo());
}

void Client::handleCommand_ItemMetadata(NetworkPacket* pkt)
{
    auto& meta = message<proto::PROTO_TOCLIENT_ITEM_METADATA>(pkt);
    if (meta.ret() != 0 || meta.metadata().empty())
        return;
    m_item_metadata.put(meta.name(), meta.metadata(), meta.metadata().size());
    postNotification("game.ui.show", std::string("blueprint_view"));
    if (m_host)
        m_host->showBlueprintPreview(meta.metadata());
}

void Client::handleCommand_Craft_History(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    auto& history = message<proto::PROTO_TOCLIENT_CRAFT_HISTORY>(pkt);
    LocalPlayer* player = getLocalPlayer();
    if (!player || history.logs().empty())
        return;
    std::vector<int> ids = player->getHistoryCraft();
    for (const auto& log : history.logs())
        ids.push_back(log.craftid());
    player->setHistoryCraft(ids);
}

void Client::handleCommand_Item_Book(NetworkPacket* pkt)
{
    m_known_recipes.clear();
    for (int id : message<proto::PROTO_TOCLIENT_ITEM_BOOK>(pkt).craftid())
        m_known_recipes.insert(id);
}

void Client::handleCommand_Item_Book_Update(NetworkPacket* pkt)
{
    for (int id : message<proto::PROTO_TOCLIENT_ITEM_BOOK_UPDATE>(pkt).craftid())
        m_known_recipes.insert(id);
}

// ---- Objects and the player ----

void Client::handleCommand_ActiveObjectRemoveAdd(NetworkPacket* pkt)
{
    const std::string& datas = message<proto::PROTO_TOCLIENT_ACTIVE_OBJECT_REMOVE_ADD>(pkt).datas();
    BufReader reader(datas);
    const u16 removed = reader.getU16();
    for (u16 i = 0; i < removed; ++i)
        m_env->removeActiveObject(reader.getU16());
    const u16 added = reader.getU16();
    for (u16 i = 0; i < added; ++i) {
        const u16 id = reader.getU16();
        const u8 type = reader.getU8();
        const std::string data = reader.getLongString();
        m_env->addActiveObject(id, type, data);
    }
    if (m_host) {
        m_host->initCameraMode();
        m_host->setInWorld(true);
    }
}

void Client::handleCommand_ActiveObjectMessages(NetworkPacket* pkt)
{
    const std::string& datas = message<proto::PROTO_TOCLIENT_ACTIVE_OBJECT_MESSAGES>(pkt).datas();
    BufReader reader(datas);
    while (!reader.atEnd()) {
        const u16 id = reader.getU16();
        if (reader.atEnd())
            break;
        m_env->processActiveObjectMessage(id, reader.getString());
    }
}

void Client::handleCommand_HP(NetworkPacket*)
{
    // Hit points come with PLAYER_UPDATE.
}

void Client::handleCommand_Breath(NetworkPacket*)
{
    // Breath comes with PLAYER_UPDATE.
}

void Client::handleCommand_PlayerItem(NetworkPacket*)
{
    infostream << "Client: WARNING: Ignoring TOCLIENT_PLAYERITEM" << std::endl;
}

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

void Client::handleCommand_DeathScreen(NetworkPacket* pkt)
{
    auto& death = message<proto::PROTO_TOCLIENT_DEATHSCREEN>(pkt);
    ClientEvent event;
    event.type = CE_DEATHSCREEN;
    event.setCameraPointTarget = death.set_camera_point_target();
    event.cameraPointTarget = vec(death.camera_point_target());
    m_client_event_queue.push_back(event);
}

void Client::handleCommand_ShowFormSpec(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    auto& form = message<proto::PROTO_TOCLIENT_SHOW_FORMSPEC>(pkt);
    ClientEvent event;
    event.type = CE_SHOW_FORMSPEC;
    event.formspec = form.formspec();
    event.formname = form.formname();
    m_client_event_queue.push_back(event);
}

void Client::handleCommand_OverrideDayNightRatio(NetworkPacket* pkt)
{
    auto& ratio = message<proto::PROTO_TOCLIENT_OVERRIDE_DAY_NIGHT_RATIO>(pkt);
    ClientEvent event;
    event.type = CE_OVERRIDE_DAY_NIGHT_RATIO;
    event.doOverride = ratio.do_override();
    event.ratio = static_cast<float>(ratio.ratio() & 0xFFFF) / 65536.0f;
    m_client_event_queue.push_back(event);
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

void Client::handleCommand_PlayerUpdate(NetworkPacket* pkt)
{
    auto& update = message<proto::PROTO_TOCLIENT_PLAYER_UPDATE>(pkt);
    proto::PROTO_TOCLIENT_PLAYER_UPDATE merged;
    if (auto* saved = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYER_UPDATE>(107))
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
    clientPacketMgr::getInstance()->addClientSavePacket(107, &merged);
}
