#pragma once
// The address of an inventory: nobody, the local player, a named player, a node's
// metadata or a named detached inventory; with its text form.
#include <istream>
#include <ostream>
#include <string>
#include "irr_v3d.h"

struct InventoryLocation {
    enum Type { UNDEFINED = 0, CURRENT_PLAYER = 1, PLAYER = 2, NODEMETA = 3, DETACHED = 4 } type = UNDEFINED;
    std::string name;
    v3s16 p;

    InventoryLocation() = default;
    void setUndefined() { type = UNDEFINED; }
    void setCurrentPlayer() { type = CURRENT_PLAYER; }
    void setPlayer(const std::string& n) { type = PLAYER; name = n; }
    void setNodeMeta(v3s16 pos) { type = NODEMETA; p = pos; }
    void setDetached(const std::string& n) { type = DETACHED; name = n; }

    // Undefined locations are never equal, not even to themselves.
    bool operator==(const InventoryLocation& o) const;
    bool operator!=(const InventoryLocation& o) const { return !(*this == o); }

    // "undefined", "current_player", "player:<name>", "nodemeta:<x>,<y>,<z>", "detached:<name>".
    void serialize(std::ostream& os) const;
    std::string dump() const;
    // Throws SerializationError for text that is none of the forms above.
    void deSerialize(std::istream& is);
    void deSerialize(const std::string& s);
};
