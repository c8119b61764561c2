// The inventory: the server's copy of each player's bag ("main"), sent whole when the player
// is ready; moves and drops within it, answered with the changed slots; the held slot.
#include "DevServerInternal.h"

#include <sstream>

#include "CItemDefManager.h"
#include "InventoryAction.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

namespace devserver {

void DevServer::registerInventoryHandlers()
{
    on<proto::PROTO_TOSERVER_INVENTORY_ACTION>(&DevServer::onInventoryAction);
    on<proto::PROTO_TOSERVER_PLAYERITEM>(&DevServer::onPlayerItem);
}

// The bag a player starts with, sent with every slot listed (the empty ones too), so that
// an update's index is its slot.
void DevServer::sendBag(Player& p)
{
    p.main = std::make_unique<InventoryList>("main", 32, m_items.get());
    const std::pair<const char*, u16> stacks[] = {
        {"default:pick_stone", 1}, {"default:dirt", 50}, {"default:stone", 99}, {"default:tree", 20}};
    for (size_t i = 0; i < sizeof(stacks) / sizeof(stacks[0]); ++i)
        p.main->getItem(static_cast<u32>(i)) = ItemStack(stacks[i].first, stacks[i].second, 0, "", m_items.get());
    proto::PROTO_TOCLIENT_INVENTORY inventory;
    proto::PROTO_INVENTORY_LIST* main = inventory.mutable_inventoryinfo()->add_m_lists();
    main->set_m_name("main");
    main->set_m_width(8);
    main->set_m_size(static_cast<int>(p.main->getSize()));
    main->set_m_unlocknum(static_cast<int>(p.main->getSize()));
    for (u32 i = 0; i < p.main->getSize(); ++i) {
        proto::PROTO_ITEMSTACK* stack = main->add_itemlist();
        stack->set_pos(static_cast<int>(i));
        stack->set_name(p.main->getItem(i).name);
        stack->set_count(p.main->getItem(i).count);
    }
    proto::PROTO_CATEGORY* category = inventory.add_catelist();
    category->set_id(1);
    category->set_name("blocks");
    send(p, inventory);
}

void DevServer::onPlayerItem(Player& p, const google::protobuf::Message& message)
{
    p.wielded = static_cast<u16>(static_cast<const proto::PROTO_TOSERVER_PLAYERITEM&>(message).item());
}

void DevServer::onInventoryAction(Player& p, const google::protobuf::Message& message)
{
    const std::string& text = static_cast<const proto::PROTO_TOSERVER_INVENTORY_ACTION&>(message).s();
    std::unique_ptr<InventoryAction> action;
    try {
        std::istringstream is(text);
        action = InventoryAction::deSerialize(is);
    } catch (const std::exception& e) {
        m_log << "client " << p.id << ": inventory action not read: " << e.what() << std::endl;
        return;
    }
    if (!p.main || !action)
        return;
    // The server keeps the player's bag only.
    auto inBag = [&](const InventoryLocation& loc, const std::string& list, s16 i) {
        return loc.type == InventoryLocation::CURRENT_PLAYER && list == "main" && i >= 0 &&
               static_cast<u32>(i) < p.main->getSize();
    };
    if (auto* move = dynamic_cast<IMoveAction*>(action.get())) {
        if (!inBag(move->from_inv, move->from_list, move->from_i) || !inBag(move->to_inv, move->to_list, move->to_i) ||
            move->from_i == move->to_i) {
            m_log << "client " << p.id << ": inventory action refused: " << text << std::endl;
            return;
        }
        ItemStack& from = p.main->getItem(static_cast<u32>(move->from_i));
        ItemStack& to = p.main->getItem(static_cast<u32>(move->to_i));
        const u16 count = std::min<u16>(move->count == 0 ? from.count : move->count, from.count);
        if (from.empty() || count == 0)
            return;
        if (to.empty() || to.name == from.name) {
            const u16 room = static_cast<u16>(std::max<int>(0, m_items->get(from.name).stack_max - to.count));
            const u16 moved = std::min(count, room);
            if (moved == 0)
                return;
            if (to.empty())
                to = ItemStack(from.name, moved, from.wear, from.metadata, m_items.get());
            else
                to.count = static_cast<u16>(to.count + moved);
            from.count = static_cast<u16>(from.count - moved);
            if (from.count == 0)
                from.clear();
        } else if (count == from.count) {
            std::swap(from, to);
        } else {
            return;
        }
        ++m_inventoryActions;
        sendInventorySlots(p, {static_cast<u32>(move->from_i), static_cast<u32>(move->to_i)});
    } else if (auto* drop = dynamic_cast<IDropAction*>(action.get())) {
        if (!inBag(drop->from_inv, drop->from_list, drop->from_i))
            return;
        ItemStack& from = p.main->getItem(static_cast<u32>(drop->from_i));
        const u16 count = std::min<u16>(drop->count == 0 ? from.count : drop->count, from.count);
        if (count == 0)
            return;
        from.count = static_cast<u16>(from.count - count);
        if (from.count == 0)
            from.clear();
        ++m_inventoryActions;
        sendInventorySlots(p, {static_cast<u32>(drop->from_i)});
    }
}

void DevServer::sendInventorySlots(Player& p, const std::vector<u32>& slots)
{
    proto::PROTO_TOCLIENT_INVENTORY_UPDATE update;
    for (u32 slot : slots) {
        proto::PROTO_ITEM_UPDATE* entry = update.add_itemupdate();
        entry->set_updateidx(static_cast<int>(slot));
        const ItemStack& stack = p.main->getItem(slot);
        if (stack.empty())
            continue; // no item: the slot empties
        proto::PROTO_ITEMSTACK* item = entry->mutable_item();
        item->set_pos(static_cast<int>(slot));
        item->set_name(stack.name);
        item->set_count(stack.count);
        item->set_wear(stack.wear);
    }
    send(p, update);
}

} // namespace devserver
