#pragma once
// The address of one inventory slot: the inventory's location, the list's name and the index.
// The item windows select slots by it, and the tooltip is handed one to look the stack up.
//
// Threads: GL thread only.

#include "InventoryLocation.h"

#include <string>

struct ItemSpec {
    InventoryLocation location;
    std::string listName;
    int index = -1; // -1: nothing

    // The slot of the local player's list.
    static ItemSpec currentPlayer(const std::string& list, int index)
    {
        ItemSpec spec;
        spec.location.setCurrentPlayer();
        spec.listName = list;
        spec.index = index;
        return spec;
    }
    // The slot of a node's list.
    static ItemSpec nodeMeta(v3s16 position, const std::string& list, int index)
    {
        ItemSpec spec;
        spec.location.setNodeMeta(position);
        spec.listName = list;
        spec.index = index;
        return spec;
    }

    bool selected() const { return index >= 0; }
    // The same slot: equal locations (an undefined one is never equal), list and index.
    bool sameSlot(const ItemSpec& other) const
    {
        return location == other.location && listName == other.listName && index == other.index;
    }
    void clear() { index = -1; }
};
