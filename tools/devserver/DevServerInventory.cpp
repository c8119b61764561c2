// The inventory: the server's copy of each player's bag ("main", 30 slots and 5 locked cells),
// sent whole with the hotbar when the player is ready; moves and drops within it, answered with
// the changed slots; the held slot; the hotbar's cells (SHORTITEM after every SETSHORTITEM);
// unlocking a cell (a question, then one more slot).
#include "DevServerInternal.h"

#include <algorithm>
#include <sstream>

#include "CItemDefManager.h"
#include "InventoryAction.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

namespace devserver {

// A plain scan over the slots; an absent item gives 0. The sum is an int because several stacks
// together can exceed what one u16 count holds. The starting bag's shears, 1 in slot 4 and 2 in
// slot 9, count as 3.
int countInList(const InventoryList& list, const std::string& name)
{
    int total = 0;
    for (u32 i = 0; i < list.getSize(); ++i)
        if (list.getItem(i).name == name)
            total += list.getItem(i).count;
    return total;
}

// With too few in the list it takes what there is and reports no shortfall, hence the count
// beforehand. Slots are appended to `changed` from the highest index down, and entries already
// there are kept. Taking 3 shears from 1 in slot 4 and 2 in slot 9 empties both and appends 9,
// then 4.
void takeFromList(InventoryList& list, const std::string& name, int count, std::vector<u32>& changed)
{
    // The index is unsigned, so the decrement sits in the test: the body sees size - 1 down to 0,
    // and an empty list never enters it.
    for (u32 i = list.getSize(); i-- > 0 && count > 0;) {
        ItemStack& stack = list.getItem(i);
        if (stack.name != name)
            continue;
        // min keeps the subtraction from going below zero, so the narrowing back to u16 cannot
        // wrap.
        const int used = std::min<int>(stack.count, count);
        stack.count = static_cast<u16>(stack.count - used);
        count -= used;
        if (stack.count == 0)
            stack.clear();
        // Reached only for a stack that gave something, so a caller can hand `changed` to
        // sendInventorySlots as it is.
        changed.push_back(i);
    }
}

void DevServer::registerInventoryHandlers()
{
    on<proto::PROTO_TOSERVER_INVENTORY_ACTION>(&DevServer::onInventoryAction);
    on<proto::PROTO_TOSERVER_PLAYERITEM>(&DevServer::onPlayerItem);
    on<proto::PROTO_TOSERVER_SETSHORTITEM>(&DevServer::onSetShortItem);
    on<proto::PROTO_TOSERVER_BAG_OPEN>(&DevServer::onBagOpen);
    // The storage and form handlers are registered from here, so this one call sets up all three
    // groups.
    registerStorageHandlers();
    registerFormHandlers();
}

// The bag a player starts with: 30 slots and 5 locked cells after them, every slot listed
// (the empty ones too) so that an update's index is its slot; then the hotbar.
void DevServer::sendBag(Player& p)
{
    // The lists are created before anything fills them, and the two sends come last so that they
    // carry what addItemPopupStacks and startRole have put in place.
    p.main = std::make_unique<InventoryList>("main", 30, m_items.get());
    p.locked = 5;
    struct Start {
        u32 slot;
        const char* name;
        u16 count;
        u16 wear;
    };
    const Start stacks[] = {{0, "default:pick_stone", 1, 0},     {1, "default:dirt", 50, 0},
                            {2, "default:stone", 99, 0},         {3, "default:tree", 20, 0},
                            {4, "default:shears", 1, 30000},     {6, "default:helmet_iron", 1, 0},
                            {7, "default:gem_bound", 3, 0},      {8, "default:apple", 12, 0},
                            {9, "default:shears", 2, 9000},      {12, "default:sand", 40, 0}};
    // Slots are assigned by index, not appended, so the gaps in the table (5, 10 and 11) stay
    // empty.
    for (const Start& s : stacks)
        p.main->getItem(s.slot) = ItemStack(s.name, s.count, s.wear, "", m_items.get());
    // Each entry is a bag slot and -1 is an empty cell. The vector's length fixes the number of
    // cells: onSetShortItem refuses an index beyond it.
    p.hotbar = {0, 1, 2, 4, -1, -1};
    p.wifi = std::make_unique<InventoryList>("more_chests:wifi", 20, m_items.get());
    p.wifi->getItem(0) = ItemStack("default:apple", 6, 0, "", m_items.get());
    p.wifi->getItem(3) = ItemStack("default:gem_bound", 2, 0, "", m_items.get());
    p.sold = {ItemStack("default:stone", 10, 0, "", m_items.get()), ItemStack("default:shears", 1, 0, "", m_items.get())};
    addItemPopupStacks(p);
    startRole(p);
    sendWholeBag(p);
    sendShortItems(p);
}

// Needed whenever an update of single slots cannot tell the change: a new bag size or locked
// count, or a change in a list other than "main". The bag must exist; the wifi list is optional.
void DevServer::sendWholeBag(Player& p)
{
    proto::PROTO_TOCLIENT_INVENTORY inventory;
    proto::PROTO_INVENTORY_LIST* main = inventory.mutable_inventoryinfo()->add_m_lists();
    main->set_m_name("main");
    main->set_m_width(10);
    main->set_m_size(static_cast<int>(p.main->getSize()));
    // Locked cells are sent only as this number. They are not part of m_size, so a fresh bag goes
    // out as size 30 with 5 locked.
    main->set_m_unlocknum(p.locked);
    for (u32 i = 0; i < p.main->getSize(); ++i) {
        const ItemStack& item = p.main->getItem(i);
        proto::PROTO_ITEMSTACK* stack = main->add_itemlist();
        stack->set_pos(static_cast<int>(i));
        stack->set_name(item.name);
        stack->set_count(item.count);
        stack->set_wear(item.wear);
        setStackTexts(*stack, item);
        // Level and magic are set only when the stack has them, as sendInventorySlots does too. A
        // new stack field has to be added in both places, or the client's view would depend on
        // which message came last.
        if (item.addlv)
            stack->set_addlv(static_cast<int>(item.addlv));
        if (!item.addmagic.empty())
            stack->set_addmagic(item.addmagic);
    }
    if (p.wifi) {
        proto::PROTO_INVENTORY_LIST* wifi = inventory.mutable_inventoryinfo()->add_m_lists();
        wifi->set_m_name(p.wifi->getName());
        wifi->set_m_width(10);
        wifi->set_m_size(static_cast<int>(p.wifi->getSize()));
        for (u32 i = 0; i < p.wifi->getSize(); ++i) {
            const ItemStack& item = p.wifi->getItem(i);
            proto::PROTO_ITEMSTACK* stack = wifi->add_itemlist();
            stack->set_pos(static_cast<int>(i));
            stack->set_name(item.name);
            stack->set_count(item.count);
        }
    }
    addRoleLists(p, inventory);
    for (const auto& c : bagCategories()) {
        proto::PROTO_CATEGORY* category = inventory.add_catelist();
        category->set_id(c.first);
        category->set_name(c.second);
    }
    send(p, inventory);
}

// Shared by the whole bag and the single-slot update so that both describe a stack's texts alike;
// an empty text leaves its field unset.
void DevServer::setStackTexts(proto::PROTO_ITEMSTACK& out, const ItemStack& stack)
{
    if (!stack.metadata.empty())
        out.set_metadata(stack.metadata);
    if (!stack.title.empty())
        out.set_title(stack.title);
    if (!stack.author.empty())
        out.set_author(stack.author);
}

const std::vector<std::pair<int, std::string>>& DevServer::bagCategories()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const std::vector<std::pair<int, std::string>> categories = {
        {1, "Blocks"}, {2, "Tools"}, {3, "Armour"}, {4, "Blueprints"}};
    return categories;
}

void DevServer::sendShortItems(Player& p)
{
    proto::PROTO_TOCLIENT_SHORTITEM shortItems;
    for (int slot : p.hotbar) {
        proto::PROTO_SHORTITEM* entry = shortItems.add_shortlist2();
        // The order of the tests matters: a cell of -1 cast to u32 would be a huge index, so the
        // sign is checked before the cast, and the bag's existence before its size.
        const bool inBag = p.main && slot >= 0 && static_cast<u32>(slot) < p.main->getSize();
        // Empty cells are sent too, with no name and their -1, so an entry's position in the list
        // is its cell number. The name is looked up at each send, as the hotbar stores only slots.
        entry->set_itemname(inBag ? p.main->getItem(static_cast<u32>(slot)).name : "");
        entry->set_idx(slot);
    }
    send(p, shortItems);
}

void DevServer::onSetShortItem(Player& p, const google::protobuf::Message& message)
{
    const auto& set = static_cast<const proto::PROTO_TOSERVER_SETSHORTITEM&>(message);
    // `idx` is the hotbar cell and must be one of the existing cells; a message outside them is
    // dropped without an answer.
    if (set.idx() < 0 || static_cast<size_t>(set.idx()) >= p.hotbar.size() || !p.main)
        return;
    const int slot = set.location();
    // A location outside the bag or on an empty slot clears the cell instead of being refused. So
    // sending -1 empties a cell, and the reply shows the client what was really stored.
    p.hotbar[static_cast<size_t>(set.idx())] =
        slot >= 0 && static_cast<u32>(slot) < p.main->getSize() && !p.main->getItem(static_cast<u32>(slot)).empty()
            ? slot
            : -1;
    sendShortItems(p);
}

// Unlocking a cell: the question is answered with its price; the confirmation opens one more
// slot, which the whole bag then shows.
void DevServer::onBagOpen(Player& p, const google::protobuf::Message& message)
{
    const auto& open = static_cast<const proto::PROTO_TOSERVER_BAG_OPEN&>(message);
    if (!p.main)
        return;
    // The first message, without `startopen`, changes nothing and only brings the question back
    // for the same cell index.
    if (!open.startopen()) {
        proto::PROTO_TOCLIENT_BAG_OPEN answer;
        answer.set_itemidx(open.itemidx());
        answer.set_startopen(false);
        answer.set_msg("Unlock one more bag slot for 20 gems?");
        send(p, answer);
        return;
    }
    if (p.locked <= 0)
        return;
    // A larger list is built and the stacks copied at the same indexes, so the hotbar's slot
    // numbers still hold. Replacing p.main destroys the old list, so no reference to one of its
    // stacks may be kept across this call.
    auto bigger = std::make_unique<InventoryList>("main", p.main->getSize() + 1, m_items.get());
    for (u32 i = 0; i < p.main->getSize(); ++i)
        bigger->getItem(i) = p.main->getItem(i);
    p.main = std::move(bigger);
    // One cell moves from locked to open, so their sum stays the same: 30 + 5 becomes 31 + 4.
    --p.locked;
    sendWholeBag(p);
}

void DevServer::onPlayerItem(Player& p, const google::protobuf::Message& message)
{
    p.wielded = static_cast<u16>(static_cast<const proto::PROTO_TOSERVER_PLAYERITEM&>(message).item());
}

void DevServer::onInventoryAction(Player& p, const google::protobuf::Message& message)
{
    const std::string& text = static_cast<const proto::PROTO_TOSERVER_INVENTORY_ACTION&>(message).s();
    std::unique_ptr<InventoryAction> action;
    // The action arrives as text from the client, and the parser throws on text it cannot read.
    // Catching that here costs only this one action: it is logged and the connection goes on.
    try {
        std::istringstream is(text);
        action = InventoryAction::deSerialize(is);
    } catch (const std::exception& e) {
        m_log << "client " << p.id << ": inventory action not read: " << e.what() << std::endl;
        return;
    }
    if (!p.main || !action)
        return;
    // The server keeps the player's bag, the player's wifi list and the chests it placed.
    auto inBag = [&](const InventoryLocation& loc, const std::string& list, s16 i) {
        return loc.type == InventoryLocation::CURRENT_PLAYER && list == "main" && i >= 0 &&
               static_cast<u32>(i) < p.main->getSize();
    };
    if (auto* move = dynamic_cast<IMoveAction*>(action.get())) {
        InventoryList* fromList = storageList(p, move->from_inv, move->from_list);
        InventoryList* toList = storageList(p, move->to_inv, move->to_list);
        // A move onto itself has to be refused: `from` and `to` below would be the same stack, and
        // clearing one would clear the other.
        const bool sameSlot = fromList == toList && move->from_i == move->to_i;
        // A null list is one storageList did not give for that location. Both indexes are checked
        // against their own list, since the two can differ in size.
        if (!fromList || !toList || sameSlot || move->from_i < 0 || move->to_i < 0 ||
            static_cast<u32>(move->from_i) >= fromList->getSize() || static_cast<u32>(move->to_i) >= toList->getSize()) {
            m_log << "client " << p.id << ": inventory action refused: " << text << std::endl;
            return;
        }
        if (!roleMoveAllowed(p, *move)) {
            m_log << "client " << p.id << ": inventory action refused: " << text << std::endl;
            return;
        }
        // References are taken only now, after the range checks and roleMoveAllowed; from here on
        // both point at two different existing slots.
        ItemStack& from = fromList->getItem(static_cast<u32>(move->from_i));
        ItemStack& to = toList->getItem(static_cast<u32>(move->to_i));
        // A count of 0 asks for the whole stack, and a larger count than the slot holds is cut
        // down to what is there.
        const u16 count = std::min<u16>(move->count == 0 ? from.count : move->count, from.count);
        if (from.empty() || count == 0)
            return;
        if (to.empty() || to.name == from.name) {
            // Worked out in int so that a target above its stack size gives 0 rather than a
            // wrapped u16. With a stack size of 20, moving 10 batteries onto 15 leaves room for 5;
            // those move and the other 5 stay at the source.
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
            // Different items trade places, but only when the whole stack is moved; part of a
            // stack has no slot to go to, so that case changes nothing.
            std::swap(from, to);
        } else {
            return;
        }
        // Counts only the actions that changed something; refused and empty ones have returned
        // before.
        ++m_inventoryActions;
        // Within the bag the two slots are enough for the client. If either end lies elsewhere,
        // the branch is skipped and the whole inventory goes out.
        if (inBag(move->from_inv, move->from_list, move->from_i) && inBag(move->to_inv, move->to_list, move->to_i)) {
            sendInventorySlots(p, {static_cast<u32>(move->from_i), static_cast<u32>(move->to_i)});
            return;
        }
        // A chest's side: its metadata first, then the whole inventory the windows redraw on.
        for (const InventoryLocation* loc : {&move->from_inv, &move->to_inv})
            if (loc->type == InventoryLocation::NODEMETA)
                sendChest(p, loc->p);
        sendWholeBag(p);
        // Putting on or taking off equipment also has the role's values sent, after the inventory
        // that shows the change.
        if (fromList == p.equipment.get() || toList == p.equipment.get())
            sendRoleValues(p);
    } else if (auto* drop = dynamic_cast<IDropAction*>(action.get())) {
        // Drops are taken only from the player's own bag; one that names another list or a slot
        // outside the bag is ignored.
        if (!inBag(drop->from_inv, drop->from_list, drop->from_i))
            return;
        ItemStack& from = p.main->getItem(static_cast<u32>(drop->from_i));
        const u16 count = std::min<u16>(drop->count == 0 ? from.count : drop->count, from.count);
        // An empty slot ends here, because its count of 0 caps whatever was asked for.
        if (count == 0)
            return;
        from.count = static_cast<u16>(from.count - count);
        if (from.count == 0)
            from.clear();
        ++m_inventoryActions;
        sendInventorySlots(p, {static_cast<u32>(drop->from_i)});
    }
}

// Sends the present state of the listed slots, so it must be called after the change. It checks
// neither the bag nor the indexes: callers pass slots they have already validated.
void DevServer::sendInventorySlots(Player& p, const std::vector<u32>& slots)
{
    proto::PROTO_TOCLIENT_INVENTORY_UPDATE update;
    for (u32 slot : slots) {
        proto::PROTO_ITEM_UPDATE* entry = update.add_itemupdate();
        entry->set_updateidx(static_cast<int>(slot));
        const ItemStack& stack = p.main->getItem(slot);
        // The entry keeps its index but gets no item, which is how an emptied slot is told apart
        // from one that is not in the update.
        if (stack.empty())
            continue; // no item: the slot empties
        proto::PROTO_ITEMSTACK* item = entry->mutable_item();
        item->set_pos(static_cast<int>(slot));
        item->set_name(stack.name);
        item->set_count(stack.count);
        item->set_wear(stack.wear);
        setStackTexts(*item, stack);
        if (stack.addlv)
            item->set_addlv(static_cast<int>(stack.addlv));
        if (!stack.addmagic.empty())
            item->set_addmagic(stack.addmagic);
    }
    send(p, update);
}

} // namespace devserver
