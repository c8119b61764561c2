#pragma once
// Requests to change inventories, sent to the server in their text form: move a count
// of items between slots, drop items, craft.
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include "InventoryLocation.h"
#include "irr_v3d.h"

enum { IACTION_MOVE = 0, IACTION_DROP = 1, IACTION_CRAFT = 2 };

struct InventoryAction {
    virtual ~InventoryAction() = default;
    virtual u16 getType() const = 0;
    virtual void serialize(std::ostream& os) const = 0;
    std::string toString() const;
    // Reads one action's text form; throws SerializationError on malformed text.
    static std::unique_ptr<InventoryAction> deSerialize(std::istream& is);
};

struct IMoveAction : InventoryAction {
    u16 count = 0;
    InventoryLocation from_inv;
    std::string from_list;
    s16 from_i = -1;
    InventoryLocation to_inv;
    std::string to_list;
    s16 to_i = -1;

    u16 getType() const override { return IACTION_MOVE; }
    // "Move <count> <from location> <from list> <from index> <to location> <to list> <to index>"
    void serialize(std::ostream& os) const override;
};

struct IDropAction : InventoryAction {
    u16 count = 0;
    InventoryLocation from_inv;
    std::string from_list;
    s16 from_i = -1;

    u16 getType() const override { return IACTION_DROP; }
    // "Drop <count> <from location> <from list> <from index>"
    void serialize(std::ostream& os) const override;
};

struct ICraftAction : InventoryAction {
    u16 count = 0;
    InventoryLocation craft_inv;

    u16 getType() const override { return IACTION_CRAFT; }
    // "Craft <count> <location>"
    void serialize(std::ostream& os) const override;
};
