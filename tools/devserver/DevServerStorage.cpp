// Storage beyond the bag: chests placed on request, each with its own list "main" and a form
// the client draws as the chest window, a wifi chest (no list of its own: it shows the
// player's "more_chests:wifi"), node metadata on request, the recycle bin with its buy-back,
// and the family store. The chat commands:
//   "/chest"          a chest under the player's feet, the player looking down at it
//   "/chest wifi"     a wifi chest there instead
//   "/familyright N"  the player's right in its family, joining "Stonecutters" without one
//                     (10 opens the store's own dialog)
#include "DevServerInternal.h"

#include <sstream>

#include "CItemDefManager.h"
#include "InventoryLocation.h"
#include "MapNode.h"
#include "NodeMetadata.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

namespace devserver {

// Binds the storage messages to their handlers, which cast without a check, so each type must stay
// with its own handler. Chests live in m_chests by node position: the chat command creates or
// replaces one, storageList finds its items and sendChest turns it into the metadata a client
// receives, at once or on request. The recycle bin works on p.sold, whose indexes are the
// positions the client sends back. Handlers that change the bag finish by sending it whole.
void DevServer::registerStorageHandlers()
{
    on<proto::PROTO_TOSERVER_POS_METADATA>(&DevServer::onPosMetadata);
    on<proto::PROTO_TOSERVER_NODEMETA_FIELDS>(&DevServer::onNodemetaFields);
    on<proto::PROTO_TOSERVER_RECYCLE_LIST>(&DevServer::onRecycleList);
    on<proto::PROTO_TOSERVER_RECYCLE_RECOVER>(&DevServer::onRecycleRecover);
    on<proto::PROTO_TOSERVER_FAMILY_INVENTORY_ADD>(&DevServer::onFamilyInventoryAdd);
}

// The pointer stays owned by the player or the chest, and null means that nothing matches, so
// callers have to test it.
InventoryList* DevServer::storageList(Player& p, const InventoryLocation& location, const std::string& list)
{
    if (location.type == InventoryLocation::CURRENT_PLAYER) {
        if (list == "main")
            return p.main.get();
        if (list == "more_chests:wifi")
            return p.wifi.get();
        if (list == "equipment")
            return p.equipment.get();
        return nullptr;
    }
    if (location.type == InventoryLocation::NODEMETA && list == "main") {
        // A wifi chest is found here as well, but it has no list of its own and still gives null.
        auto found = m_chests.find(location.p);
        return found != m_chests.end() ? found->second.main.get() : nullptr;
    }
    return nullptr;
}

// The chest's metadata as the client's map keeps it.
void DevServer::sendChest(Player& p, v3s16 position)
{
    // A position without a chest gets no answer at all.
    auto found = m_chests.find(position);
    if (found == m_chests.end())
        return;
    // A temporary object that exists only to be serialised; the items are copied into it and the
    // chest keeps its own list.
    NodeMetadata meta(m_items.get());
    meta.setString("formspec", found->second.form);
    meta.setString("infotext", "Chest");
    if (found->second.main) {
        InventoryList* list = meta.getInventory()->addList("main", found->second.main->getSize());
        for (u32 i = 0; i < list->getSize(); ++i)
            list->getItem(i) = found->second.main->getItem(i);
    }
    // Binary mode, so that no byte of the serialised data is altered as a line ending.
    std::ostringstream os(std::ios::binary);
    meta.serialize(os);
    proto::PROTO_TOCLIENT_POS_METADATA answer;
    answer.mutable_pos()->set_x(position.X);
    answer.mutable_pos()->set_y(position.Y);
    answer.mutable_pos()->set_z(position.Z);
    answer.set_metadata(os.str());
    send(p, answer);
}

// The player's right in its family; a player without one joins "Stonecutters" with it.
void DevServer::sendFamily(Player& p, int right)
{
    const int pid = rolePid(p.name);
    Family* family = familyOf(pid);
    if (!family) {
        family = m_families->byId(11);
        FamilyMember me;
        me.pid = pid;
        me.name = p.name;
        me.icon = headOf(p.name);
        me.lv = p.status.lv;
        me.online = true;
        // The null test must come first, since addMember takes the family by reference. On failure
        // nothing is sent.
        if (!family || !m_families->addMember(*family, me))
            return;
    }
    // member(pid) is used without a test because the player is in the family by now, either found
    // by familyOf or just added.
    family->member(pid)->right = right;
    sendFamilyInfo(p);
}

// True means that the text was a command and is used up; on false onChat offers it to the next
// handler.
bool DevServer::onStorageCommand(Player& p, const std::string& text)
{
    std::istringstream words(text);
    std::string command;
    words >> command;
    if (command == "/familyright") {
        // Stays 5 when no number follows; a word that is not a number turns it into 0.
        int right = 5;
        words >> right;
        sendFamily(p, right);
        return true;
    }
    if (command != "/chest")
        return false;
    std::string kind;
    words >> kind;
    // The node under the feet becomes the chest; the player looks straight down at it.
    const v3s16 feet(static_cast<s16>(std::floor(p.position.X / BS + 0.5f)),
                     static_cast<s16>(std::floor(p.position.Y / BS + 0.5f)),
                     static_cast<s16>(std::floor(p.position.Z / BS + 0.5f)));
    // The feet are rounded to the nearest node with floor, which also holds below zero: -3.7
    // becomes -4, where a plain cast would give -3. One node lower is the one the player stands
    // on.
    const v3s16 at = feet - v3s16(0, 1, 0);
    // Creates the entry or reuses the one at this place, so repeating the command resets the
    // chest's contents.
    Chest& chest = m_chests[at];
    if (kind == "wifi") {
        // Needed when an ordinary chest stood here, or storageList and sendChest would go on
        // showing its items.
        chest.main.reset();
        chest.form = "uibelongto[box]uititle[Wifi chest]";
    } else {
        chest.main = std::make_unique<InventoryList>("main", 20, m_items.get());
        chest.main->getItem(0) = ItemStack("default:tree", 30, 0, "", m_items.get());
        chest.main->getItem(3) = ItemStack("default:stone", 12, 0, "", m_items.get());
        chest.main->getItem(5) = ItemStack("default:shears", 1, 20000, "", m_items.get());
        chest.form = "uibelongto[box]uititle[Old chest]";
    }
    changeNode(at, MapNode(WorldGenerator::TREE));
    sendChest(p, at);
    // Just short of straight down; sendMovePlayer carries the new view to the client.
    p.pitch = 89.f;
    sendMovePlayer(p);
    return true;
}

void DevServer::onPosMetadata(Player& p, const google::protobuf::Message& message)
{
    const auto& request = static_cast<const proto::PROTO_TOSERVER_POS_METADATA&>(message);
    sendChest(p, v3s16(static_cast<s16>(request.pos().x()), static_cast<s16>(request.pos().y()),
                       static_cast<s16>(request.pos().z())));
}

void DevServer::onNodemetaFields(Player& p, const google::protobuf::Message& message)
{
    const auto& fields = static_cast<const proto::PROTO_TOSERVER_NODEMETA_FIELDS&>(message);
    // The form handler sees the message first; the echo then lists each field, as in "Form fields:
    // name=value".
    onFormNodeFields(p, message);
    std::string line = "Form fields:";
    for (const auto& field : fields.fields())
        line += " " + field.name() + "=" + field.value();
    sendChatLine(p, line, proto::CHAT_CHANNEL_MSGBOXTIP, "devserver", 0, p.name);
}

// Emptied entries are listed too, so each pos stays equal to the index in p.sold. The message is
// not read, which lets onRecycleRecover pass its own.
void DevServer::onRecycleList(Player& p, const google::protobuf::Message&)
{
    proto::PROTO_TOCLIENT_RECYCLE_LIST answer;
    proto::PROTO_INVENTORY_LIST* list = answer.mutable_inventoryinfo()->add_m_lists();
    list->set_m_name("recycle");
    list->set_m_width(10);
    list->set_m_size(static_cast<int>(p.sold.size()));
    for (size_t i = 0; i < p.sold.size(); ++i) {
        proto::PROTO_ITEMSTACK* stack = list->add_itemlist();
        stack->set_pos(static_cast<int>(i));
        stack->set_name(p.sold[i].name);
        stack->set_count(p.sold[i].count);
    }
    send(p, answer);
}

void DevServer::onRecycleRecover(Player& p, const google::protobuf::Message& message)
{
    const auto& recover = static_cast<const proto::PROTO_TOSERVER_RECYCLE_RECOVER&>(message);
    const int pos = recover.pos();
    // The negative test comes before the cast, which would turn -1 into a huge index.
    if (pos < 0 || static_cast<size_t>(pos) >= p.sold.size() || p.sold[static_cast<size_t>(pos)].empty() || !p.main)
        return;
    ItemStack& item = p.sold[static_cast<size_t>(pos)];
    // A test request only fetches the question to show and moves nothing.
    if (recover.test()) {
        proto::PROTO_TOCLIENT_RECYCLE_RECOVER answer;
        answer.set_pos(pos);
        answer.set_canrecver(true);
        answer.set_msg("Buy back " + std::to_string(item.count) + " x " + m_items->get(item.name).showname +
                       " for 30 coins?");
        send(p, answer);
        return;
    }
    for (u32 i = 0; i < p.main->getSize(); ++i)
        if (p.main->getItem(i).empty()) {
            p.main->getItem(i) = item;
            // Cleared, not erased, so the positions of the other sold items do not shift. With no
            // free slot the loop ends without a move and the item stays in the bin.
            item.clear();
            break;
        }
    onRecycleList(p, message);
    sendWholeBag(p);
}

void DevServer::onFamilyInventoryAdd(Player& p, const google::protobuf::Message& message)
{
    const auto& add = static_cast<const proto::PROTO_TOSERVER_FAMILY_INVENTORY_ADD&>(message);
    if (!p.main || add.itemidx() < 0 || static_cast<u32>(add.itemidx()) >= p.main->getSize())
        return;
    ItemStack& stack = p.main->getItem(static_cast<u32>(add.itemidx()));
    if (stack.empty())
        return;
    // Built before the clear below, which empties the name and count it reads.
    const std::string line = std::to_string(stack.count) + " x " + m_items->get(stack.name).showname +
                             " went into the family store.";
    stack.clear();
    sendWholeBag(p);
    sendChatLine(p, line, proto::CHAT_CHANNEL_MSGBOXTIP, "devserver", 0, p.name);
}

} // namespace devserver
