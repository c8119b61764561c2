// Items: their metadata (a blueprint, shown in the preview), splitting, repairing, opening
// bags, strengthening, enchanting, powering devices, dropping, and the recycle bin.
#include "world/Client.h"
#include "world/ClientMessages.h"
#include "world/PacketMessage.h"

#include "CItemDefManager.h"
#include "LocalPlayer.h"
#include "NetworkPacket.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"
#include "ui/VxUINotes.h"
#include "world/ClientHost.h"

using namespace clientmsg;

// Works without a Client at hand by going through the current instance. It gives null when there
// is no instance, no definition manager or no name. The definition stays the manager's, so don't
// delete it or keep it beyond the manager's life.
const ItemDefinition* Client::itemDefinition(const std::string& name)
{
    IItemDefManager* defs = s_instance ? s_instance->getItemDefManager() : nullptr;
    return defs && !name.empty() ? &defs->get(name) : nullptr;
}

// ---- Metadata and splitting ----

void Client::handleCommand_ItemMetadata(NetworkPacket* pkt)
{
    auto& meta = message<proto::PROTO_TOCLIENT_ITEM_METADATA>(pkt);
    // A result other than 0 or an empty text leaves the stored metadata and the screens as they
    // are.
    if (meta.ret() != 0 || meta.metadata().empty())
        return;
    // Stored under the item's name, with the text's length as the entry's size, so that
    // getItemMetadata can return it later.
    m_item_metadata.put(meta.name(), meta.metadata(), meta.metadata().size());
    postNotification(notes::uiShow, "blueprint_view");
    if (m_host)
        m_host->showBlueprintPreview(meta.metadata());
}

// An empty result means that no text is stored under this name. sendRequestItemMetadata asks the
// server, and the answer arrives in handleCommand_ItemMetadata.
std::string Client::getItemMetadata(const std::string& itemname) const
{
    const std::string* text = m_item_metadata.find(itemname);
    return text ? *text : std::string();
}

void Client::sendRequestItemMetadata(std::string name)
{
    if (name.empty())
        return;
    proto::PROTO_TOSERVER_GET_ITEM_METADATA msg;
    msg.set_name(name);
    sendMessage(msg);
}

void Client::sendItemSplit(int itemidx, int num)
{
    proto::PROTO_TOSERVER_ITEM_SPLIT msg;
    msg.set_itemidx(itemidx);
    msg.set_num(num);
    sendMessage(msg);
}

// ---- Repair and bags ----

void Client::handleCommand_FixTool(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::sendFixTool(int itemidx, bool startfix)
{
    proto::PROTO_TOSERVER_ITEM_FIX msg;
    msg.set_itemidx(itemidx);
    msg.set_startfix(startfix);
    sendMessage(msg);
}

void Client::handleCommand_BagOpen(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::sendBagOpen(int itemidx, bool startopen)
{
    proto::PROTO_TOSERVER_BAG_OPEN msg;
    // With a negative index the field stays unset, so the server can tell "no slot given" from
    // slot 0.
    if (itemidx >= 0)
        msg.set_itemidx(itemidx);
    msg.set_startopen(startopen);
    sendMessage(msg);
}

// ---- Strengthening, enchanting and power ----

void Client::handleCommand_Equmentup_Info(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    InventoryLocation here;
    here.setCurrentPlayer();
    Inventory* inventory = getInventory(here);
    const InventoryList* main = inventory ? inventory->getList("main") : nullptr;
    bool strengthenable = false;
    // Stops at the first stack in "main" whose definition has a levup other than 0. Without a
    // player, a "main" list or item definitions, the loop does not run and the player gets the
    // message instead of the screen.
    for (u32 i = 0; main && m_itemdef && i < main->getSize() && !strengthenable; ++i) {
        const ItemStack& stack = main->getItem(i);
        strengthenable = !stack.empty() && m_itemdef->get(stack.name).levup != 0;
    }
    if (strengthenable)
        show("item_strengthen");
    else
        postNotification(notes::uiTextMessage, std::string(getStrData("no_have_strengthen_item")));
}

// Does nothing with the answer, but the table in registerListeners needs a method to point to.
void Client::handleCommand_Equmentup_Result(NetworkPacket*) {}

void Client::sendEqumentupInfo(int idx)
{
    proto::PROTO_TOSERVER_EQUMENTUP_INFO msg;
    msg.set_idx(idx);
    sendMessage(msg);
}

void Client::sendEqumentupUp(int idx, bool test)
{
    proto::PROTO_TOSERVER_EQUMENTUP_UP msg;
    msg.set_idx(idx);
    msg.set_test(test);
    sendMessage(msg);
}

void Client::sendEqumentupCD(int idx)
{
    proto::PROTO_TOSERVER_EQUMENTUP_CD msg;
    msg.set_idx(idx);
    sendMessage(msg);
}

void Client::handleCommand_ItemAddmagic(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::sendItemAddmagic(int itemidx, int gemidx, int magicidx)
{
    proto::PROTO_TOSERVER_ITEM_ADDMAGIC msg;
    msg.set_itemidx(itemidx);
    msg.set_gemidx(gemidx);
    msg.set_magicidx(magicidx);
    sendMessage(msg);
}

void Client::handleCommand_Item_Addpower(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    // A closing message hides the screen. Any other one shows it only if it isn't shown yet, so
    // repeated power updates don't open it again; without a host to ask, it is shown each time.
    if (message<proto::PROTO_TOCLIENT_ITEM_ADDPOWER>(pkt).close_ui())
        hide("propeller");
    else if (!m_host || !m_host->isScreenShown("propeller"))
        show("propeller");
}

void Client::sendItemAddpower(irr::core::vector3d<int> target)
{
    proto::PROTO_TOSERVER_ITEM_ADDPOWER msg;
    setPos(msg.mutable_target(), target.X, target.Y, target.Z);
    sendMessage(msg);
}

// ---- Dropping and the recycle bin ----

void Client::handleCommand_Player_Drop(NetworkPacket*) {}

void Client::handleCommand_Recycle_List(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    // The bin's contents go into the player's own inventory object through recycleFrom. Without a
    // player only the kept message remains.
    if (LocalPlayer* player = getLocalPlayer())
        player->inventory.recycleFrom(&message<proto::PROTO_TOCLIENT_RECYCLE_LIST>(pkt).inventoryinfo());
}

void Client::handleCommand_Recycle_Recover(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::sendRecycleList()
{
    // The message has no fields to fill: its arrival is the whole request, and the list comes back
    // to handleCommand_Recycle_List.
    proto::PROTO_TOSERVER_RECYCLE_LIST msg;
    sendMessage(msg);
}

void Client::sendRecycleRecover(int pos, bool test)
{
    proto::PROTO_TOSERVER_RECYCLE_RECOVER msg;
    msg.set_pos(pos);
    msg.set_test(test);
    sendMessage(msg);
}
