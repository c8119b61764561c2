/*
 * Turns two slot addresses into one move request: both are resolved against the client's
 * inventories first, and an action is built and handed over only when both hold. No list is
 * changed here.
 */
#include "VxSlotAddress.h"

#include "world/Client.h"

#include "Inventory.h"
#include "InventoryAction.h"

namespace {

// The list a slot address names, or null; `index` must lie inside it.
InventoryList* listOf(Client& client, const ItemSpec& spec)
{
    Inventory* inventory = client.getInventory(spec.location);
    InventoryList* list = inventory ? inventory->getList(spec.listName) : nullptr;
    // The sign is tested before the cast, so the unsigned comparison sees only zero or more; an
    // index equal to the size is already outside.
    if (!list || spec.index < 0 || static_cast<u32>(spec.index) >= list->getSize())
        return nullptr;
    return list;
}

} // namespace

IMoveAction* makeMove(Client& client, const ItemSpec& from, const ItemSpec& to)
{
    InventoryList* source = listOf(client, from);
    if (!source || !listOf(client, to))
        return nullptr;
    // The whole stack moves; what lands where is the server's decision.
    const ItemStack stack = source->getItem(static_cast<u32>(from.index));
    // Both addresses are checked before this allocation, so a null result leaves nothing to free.
    auto* move = new IMoveAction;
    move->count = stack.count;
    move->from_inv = from.location;
    move->from_list = from.listName;
    move->from_i = static_cast<s16>(from.index);
    move->to_inv = to.location;
    move->to_list = to.listName;
    move->to_i = static_cast<s16>(to.index);
    return move;
}

bool exchangeItem(Client& client, const ItemSpec& from, const ItemSpec& to)
{
    IMoveAction* move = makeMove(client, from, to);
    if (!move)
        return false;
    client.inventoryAction(move);
    return true;
}
