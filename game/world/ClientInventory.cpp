// Inventories and crafting: the player's inventory (whole, and by slot updates folded into
// the kept copy), the local changes that fall back to the server's copy every 10 s,
// detached inventories, the inventory's and the server's forms, the hotbar (the wielded
// slot and the shortcut bar), inventory actions; crafting results and the crafting
// screens, the crafting history, the recipe book, the magic box and fast build.
#include "world/Client.h"
#include "world/ClientMessages.h"
#include "world/PacketMessage.h"

#include <cmath>
#include <sstream>

#include "CItemDefManager.h"
#include "ClientEnvironment.h"
#include "ClientMap.h"
#include "LocalPlayer.h"
#include "NetworkPacket.h"
#include "NodeMetadata.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "log.h"
#include "net/VxNetNotes.h"
#include "net/clientPacketMgr.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"
#include "ui/VxUINotes.h"
#include "ui/VxUIServerForm.h"
#include "util/serialize.h"
#include "world/ClientHost.h"

using namespace clientmsg;

namespace {

// In seconds, the unit of dtime. It must stay above zero because stepInventoryRevert divides by
// it.
const float kInventoryRevertPeriod = 10.0f;

// A form's fields, at most 65535 of them (the first in name order).
template <class M>
void addFields(M& msg, const std::map<std::string, std::string>& fields)
{
    size_t n = 0;
    for (const auto& field : fields) {
        // n goes up only after the comparison: of 65536 fields, the first 65535 see n from 0 to
        // 65534 and are added, and the last sees 65535 and ends the loop.
        if (n++ == 0xFFFF)
            break;
        auto* entry = msg.add_fields();
        entry->set_name(field.first);
        entry->set_value(field.second);
    }
}

// The form bridge's view of the world client: whatever client is the one instance now.
class FormBridge : public VxFormSpecClient {
public:
    // s_instance is read anew at each call, so the bridge holds no Client pointer that could go
    // stale. Fields sent while there is no Client are dropped.
    void sendInventoryFields(const std::string& formName, const std::map<std::string, std::string>& fields) override
    {
        if (Client::s_instance)
            Client::s_instance->sendInventoryFields(formName, fields);
    }
    void sendNodemetaFields(v3s16 position, const std::string& formName,
                            const std::map<std::string, std::string>& fields) override
    {
        if (Client::s_instance)
            Client::s_instance->sendNodemetaFields(position, formName, fields);
    }
    // The result is borrowed from the client's map. It is null without a Client and may be null
    // where the node has no metadata, so callers must test it.
    NodeMetadata* getNodeMetadata(v3s16 position) override
    {
        return Client::s_instance ? Client::s_instance->getClientMap().getNodeMetadata(position) : nullptr;
    }
};

} // namespace

void Client::installFormBridge(bool install)
{
    // One stateless object serves every Client in turn. Being static, it outlives any form that
    // still points to it, and uninstalling only sets the form code's pointer to null.
    static FormBridge bridge;
    VxUIFormSpec::getInstance()->setClient(install ? &bridge : nullptr);
}

// ---- The player's inventory ----

void Client::takeInventory(const google::protobuf::Message& inventoryMessage)
{
    // The cast is unchecked, so a caller must pass a PROTO_TOCLIENT_INVENTORY: either the packet's
    // own message or the merged copy from handleCommand_InventoryUpdate.
    const auto& msg = static_cast<const proto::PROTO_TOCLIENT_INVENTORY&>(inventoryMessage);
    LocalPlayer* player = getLocalPlayer();
    if (!player)
        return;
    player->inventory.from(&msg.inventoryinfo());
    m_inventory_updated = true;
    // The snapshot is a separate copy, taken after from() has filled the player's inventory and
    // before any local change can touch it. Setting its age to 0 gives local changes a new period
    // before stepInventoryRevert undoes them.
    m_inventory_from_server = std::make_unique<Inventory>(player->inventory);
    m_inventory_from_server_age = 0;
    // The names are replaced as a whole. A slot update loses none of them, since the merged
    // message still carries the category list of the last full inventory.
    m_category_names.clear();
    for (const auto& category : msg.catelist())
        m_category_names[category.id()] = category.name();
    notifyLoadingProgress(10, "received inventory");
}

void Client::handleCommand_Inventory(NetworkPacket* pkt)
{
    // Kept first, and even when there is no player yet: this copy is the base that later slot
    // updates are folded into.
    keepForScreens(pkt);
    takeInventory(*pkt->getMessage());
}

void Client::handleCommand_InventoryUpdate(NetworkPacket* pkt)
{
    // Slot updates hold only the changed slots, so without a kept full inventory there is nothing
    // to apply them to and they are dropped.
    auto* saved = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_INVENTORY>();
    if (!saved)
        return;
    // The work is done on a copy. If it has no "main" list, the method returns with the kept
    // message unchanged.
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
        // An index outside the list is skipped and the other updates still apply. With 32 slots, 0
        // to 31 are accepted and 32 is not; an update never makes the list longer.
        if (index < 0 || index >= main->itemlist_size())
            continue;
        proto::PROTO_ITEMSTACK* slot = main->mutable_itemlist(index);
        if (update.has_item()) {
            *slot = update.item();
        } else {
            // An update without an item empties the slot. Clear() also wipes the position, so it
            // is written back to match the slot's place in the list.
            slot->Clear();
            slot->set_pos(index);
            slot->set_name("");
            slot->set_count(0);
        }
    }
    // Store, apply, then post: whoever reacts to the note finds both the kept message and the
    // player's inventory up to date, and the next slot update builds on this result.
    clientPacketMgr::getInstance()->keep(merged);
    takeInventory(merged);
    postNotification(notes::toClientInventory);
}

void Client::stepInventoryRevert(float dtime)
{
    // Local changes to the inventory fall back to the server's copy every 10 s.
    LocalPlayer* player = getLocalPlayer();
    if (!m_inventory_from_server || !player)
        return;
    // The revert happens when the age crosses a multiple of the period. From 9.98 with a step of
    // 0.05 it reaches 10.03, the floors are 0 and 1, and the copy is restored. A long step from 8
    // to 31 reverts once. Time runs from the server's last inventory, not from the local change,
    // so a change made at 9.9 lasts about 0.1 s.
    const float before = m_inventory_from_server_age;
    m_inventory_from_server_age += dtime;
    if (std::floor(before / kInventoryRevertPeriod) != std::floor(m_inventory_from_server_age / kInventoryRevertPeriod)) {
        player->inventory = *m_inventory_from_server;
        m_inventory_updated = true;
    }
}

// Reading clears the flag, so one change is reported to one caller; a second caller would get
// false.
bool Client::getLocalInventoryUpdated()
{
    bool updated = m_inventory_updated;
    m_inventory_updated = false;
    return updated;
}

// Without a player, dst keeps what it held.
void Client::getLocalInventory(Inventory& dst)
{
    if (LocalPlayer* player = getLocalPlayer())
        dst = player->inventory;
}

// Returns the live inventory, not a copy, and the caller does not own it. Null means that the
// player, node or detached inventory is not known here, or that the location has another type.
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

// Node and detached locations belong to no player and give null.
LocalPlayer* Client::getPlayer(const InventoryLocation& loc)
{
    if (loc.type == InventoryLocation::CURRENT_PLAYER)
        return getLocalPlayer();
    if (loc.type == InventoryLocation::PLAYER)
        return m_env->getPlayer(loc.name.c_str());
    return nullptr;
}

// Points into the live inventory, whose contents takeInventory and stepInventoryRevert replace, so
// fetch it again rather than keep it. It may be null even with a player.
InventoryList* Client::getBaglist()
{
    LocalPlayer* player = getLocalPlayer();
    return player ? player->inventory.getList("main") : nullptr;
}

// Takes ownership: the action must come from new and must not be used after the call.
// sendInventoryAction leaves it with the caller.
void Client::inventoryAction(InventoryAction* action)
{
    sendInventoryAction(action);
    delete action;
}

void Client::sendInventoryAction(InventoryAction* action)
{
    // The action travels as its own serialized bytes inside a single message field. Nothing is
    // changed in the local inventory here.
    std::ostringstream os(std::ios::binary);
    action->serialize(os);
    proto::PROTO_TOSERVER_INVENTORY_ACTION msg;
    msg.set_s(os.str());
    sendMessage(msg);
}

// ---- Detached inventories and forms ----

void Client::handleCommand_DetachedInventory(NetworkPacket* pkt)
{
    // The name and the inventory share one stream, so the name must be read first; deSerialize
    // goes on from where it ends.
    std::istringstream is(message<proto::PROTO_TOCLIENT_DETACHED_INVENTORY>(pkt).s(), std::ios::binary);
    const std::string name = deSerializeString(is);
    infostream << "Client: Detached inventory update: \"" << name << "\"" << std::endl;
    // put gives the entry for this name. Only an empty entry gets a new Inventory; an existing one
    // is refilled in place.
    std::unique_ptr<Inventory>& inventory = m_detached_inventories.put(name);
    if (!inventory)
        inventory = std::make_unique<Inventory>(m_itemdef);
    inventory->deSerialize(is);
}

Inventory* Client::getDetachedInventory(const std::string& name) const
{
    const std::unique_ptr<Inventory>* inventory = m_detached_inventories.find(name);
    return inventory ? inventory->get() : nullptr;
}

void Client::handleCommand_InventoryFormSpec(NetworkPacket* pkt)
{
    if (LocalPlayer* player = getLocalPlayer())
        player->inventory_formspec = message<proto::PROTO_TOCLIENT_INVENTORY_FORMSPEC>(pkt).inventory_formspec();
}

void Client::handleCommand_ShowFormSpec(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    auto& form = message<proto::PROTO_TOCLIENT_SHOW_FORMSPEC>(pkt);
    // The form is not opened here: it goes into the event queue, for whoever takes events from
    // there.
    ClientEvent event;
    event.type = CE_SHOW_FORMSPEC;
    event.formspec = form.formspec();
    event.formname = form.formname();
    m_client_event_queue.push_back(event);
}

// Unlike sendInventoryFields, this also sends the node's position, which tells the server whose
// form was filled in.
void Client::sendNodemetaFields(v3s16 p, const std::string& formname,
                                const std::map<std::string, std::string>& fields)
{
    proto::PROTO_TOSERVER_NODEMETA_FIELDS msg;
    setPos(msg.mutable_p(), p);
    msg.set_formname(formname);
    addFields(msg, fields);
    sendMessage(msg);
}

void Client::sendInventoryFields(const std::string& formname, const std::map<std::string, std::string>& fields)
{
    proto::PROTO_TOSERVER_INVENTORY_FIELDS msg;
    msg.set_formname(formname);
    addFields(msg, fields);
    sendMessage(msg);
}

// ---- The hotbar ----

void Client::handleCommand_PlayerItem(NetworkPacket*)
{
    infostream << "Client: WARNING: Ignoring TOCLIENT_PLAYERITEM" << std::endl;
}

void Client::selectPlayerItem(int slot)
{
    ItemStack stack;
    InventoryList* main = getBaglist();
    // The sign is tested before the cast, because -1 as u32 would be 4294967295. For -1, a missing
    // list or a slot past the end, the stack stays empty.
    if (slot >= 0 && main && static_cast<u32>(slot) < main->getSize())
        stack = main->getItem(static_cast<u32>(slot));
    // Must run before m_playeritem is overwritten. With slot 2 held, choosing 2 again with an item
    // in it lets fishing go on; choosing 3, -1 or an empty slot stops it.
    if ((slot != m_playeritem || slot == -1 || stack.empty()) && m_host && m_host->isFishing())
        postNotification(notes::uiFishingStop);
    m_playeritem = slot;
    // No stack has changed, but the flag makes getLocalInventoryUpdated report the new selection.
    m_inventory_updated = true;
    sendPlayerItem(slot);
}

void Client::sendPlayerItem(int item)
{
    if (!getLocalPlayer())
        return;
    proto::PROTO_TOSERVER_PLAYERITEM msg;
    msg.set_item(static_cast<u32>(item));
    sendMessage(msg);
}

void Client::handleCommand_ShortItem(NetworkPacket* pkt) { keepForScreens(pkt); }

// Returns true only when the request was sent. A null item name is treated as an empty one, and
// silent affects the level message alone.
bool Client::sendShortItemInfo(int idx, const char* itemname, int location, bool silent)
{
    const std::string name = itemname ? itemname : "";
    if (!m_itemdef)
        return false;
    const ItemDefinition& def = m_itemdef->get(name);
    auto* update = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYER_UPDATE>();
    // The level is checked only once a player update with a level above 0 is kept. An item with
    // uselv 10 is refused at level 8 and passes at level 10.
    if (update && update->lv() > 0 && def.uselv > update->lv() && !name.empty() && !def.showname.empty()) {
        if (!silent)
            postNotification(notes::uiTextMessage, std::string(getStrData("uselv_notreach")));
        return false;
    }
    if (def.group == "armor") {
        postNotification(notes::uiTextMessage, std::string(getStrData("bag_shortitem_canfan")));
        return false;
    }
    proto::PROTO_TOSERVER_SETSHORTITEM msg;
    msg.set_idx(idx);
    msg.set_shortitem(name);
    msg.set_location(location);
    sendMessage(msg);
    return true;
}

// ---- Crafting, the recipe book, the magic box and fast build ----

void Client::handleCommand_Craft(NetworkPacket* pkt)
{
    // The advanced table reads the answer's result when the command's name is posted.
    keepForScreens(pkt);
    const auto& craft = message<proto::PROTO_TOCLIENT_CRAFT>(pkt);
    postNotification(notes::uiSynthesisAnimation);
    // A result other than 0 is a failure, and its text comes from the server. The animation note
    // is posted either way.
    if (craft.ret() != 0)
        postNotification(notes::uiTextMessage, craft.errmsg());
}

void Client::sendCraftOutPut(int id, unsigned count)
{
    proto::PROTO_TOSERVER_CRAFT msg;
    msg.set_id(id);
    msg.set_count(static_cast<int>(count));
    sendMessage(msg);
}

void Client::handleCommand_OpenCraftGroup(NetworkPacket* pkt)
{
    postNotification(notes::uiOpenSynthesis, std::to_string(message<proto::PROTO_TOCLIENT_OPEN_CRAFT_GROUP>(pkt).group()));
}

void Client::handleCommand_Craft_History(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    auto& history = message<proto::PROTO_TOCLIENT_CRAFT_HISTORY>(pkt);
    LocalPlayer* player = getLocalPlayer();
    if (!player || history.logs().empty())
        return;
    // The new ids are appended to a copy of the player's history, which is then set back whole;
    // repeated ids are not filtered out.
    std::vector<int> ids = player->getHistoryCraft();
    for (const auto& log : history.logs())
        ids.push_back(log.craftid());
    player->setHistoryCraft(ids);
}

void Client::handleCommand_Item_Book(NetworkPacket* pkt)
{
    // The full book replaces the known recipes, while handleCommand_Item_Book_Update only adds to
    // them.
    m_known_recipes.clear();
    for (int id : message<proto::PROTO_TOCLIENT_ITEM_BOOK>(pkt).craftid())
        m_known_recipes.insert(id);
}

void Client::handleCommand_Item_Book_Update(NetworkPacket* pkt)
{
    for (int id : message<proto::PROTO_TOCLIENT_ITEM_BOOK_UPDATE>(pkt).craftid())
        m_known_recipes.insert(id);
}

void Client::handleCommand_Magic_Open(NetworkPacket* pkt)
{
    // Kept before the screen is shown, so that the screen can find the message as it opens.
    keepForScreens(pkt);
    show("magic_box");
}

void Client::handleCommand_Magic_Craft(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::sendMagicCraft(std::vector<int>& items, int magictype)
{
    proto::PROTO_TOSERVER_MAGIC_CRAFT msg;
    // Entries are sent in the order given and none is skipped, so each keeps its place in the
    // grid.
    for (int item : items)
        msg.add_itemlist3x3(item);
    msg.set_magictype(magictype);
    sendMessage(msg);
}

void Client::handleCommand_FastBuild(NetworkPacket* pkt) { keepForScreens(pkt); }
