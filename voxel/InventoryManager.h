#pragma once
// What inventory screens and form handlers need from the world client: the inventory
// at a location, and a way to hand an action to the server.
#include "Inventory.h"
#include "InventoryAction.h"
#include "InventoryLocation.h"

class InventoryManager {
public:
    virtual ~InventoryManager() = default;
    // The inventory at the location, or null.
    virtual Inventory* getInventory(const InventoryLocation& loc) = 0;
    // Takes ownership of the action, sends it and deletes it.
    virtual void inventoryAction(InventoryAction* action) = 0;
};
