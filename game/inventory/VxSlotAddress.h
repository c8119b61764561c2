#pragma once
// The address of one inventory slot, shared by every item window (bag, chest, server form,
// character sheet), and the one move they turn two touched slots into.
//
// A move is only a request: the world client writes it in the engine's text form
// ("Move <count> <from location> <from list> <from index> <to location> <to list> <to index>")
// and sends it; no window changes an inventory itself, the next TOCLIENT_INVENTORY shows what
// the server made of it.
//
// Threads: GL thread only.

#include "InventoryLocation.h"

#include <string>

class Client;
struct IMoveAction;

struct ItemSpec {
    InventoryLocation location;
    std::string listName;
    int index = -1; // -1: nothing

    // The slot of the local player's list.
    static ItemSpec currentPlayer(const std::string& list, int index);
    // The slot of a node's list.
    static ItemSpec nodeMeta(v3s16 position, const std::string& list, int index);

    bool selected() const { return index >= 0; }
    // The same slot: equal locations (an undefined one is never equal), list and index.
    bool sameSlot(const ItemSpec& other) const
    {
        return location == other.location && listName == other.listName && index == other.index;
    }
    void clear() { index = -1; }
};

// The move of the whole stack at `from` onto `to`, or null (nothing to send) when either
// inventory or list is missing in the world client, or either index lies outside its list.
IMoveAction* makeMove(Client& client, const ItemSpec& from, const ItemSpec& to);
// Builds the move and hands it to the world client, which sends it; false when nothing was sent.
bool exchangeItem(Client& client, const ItemSpec& from, const ItemSpec& to);
