#pragma once
// What the family storage screens share: the saved messages by type, an item's display name
// and icon, the buttons' on/off look, the storage's stacks by id.
//
// Threads: GL thread only.

#include "net/clientPacketMgr.h"

#include <string>

struct ItemDefinition;

namespace e2d::ui {
class Widget;
}
namespace proto {
class PROTO_FAMILY_ITEM;
class PROTO_TOCLIENT_FAMILY_INVENTORY;
} // namespace proto

namespace familykit {

// The saved message of the server command that carries M, or null.
template <class M>
const M* saved()
{
    return clientPacketMgr::getInstance()->find<M>();
}

// The definition of an item in the world client's store, or null.
const ItemDefinition* definitionOf(const std::string& name);
// The name players see: the controller's, else the definition's, else the item name.
std::string displayName(const std::string& name);
// The picture of an item's icon ("" when unknown).
std::string iconName(const std::string& name);
// Shows the item's name on the banner as the controller does (nothing without one).
void showName(const std::string& name);

// The stored stack with that id, or null (none for id 0).
const proto::PROTO_FAMILY_ITEM* storedItem(const proto::PROTO_TOCLIENT_FAMILY_INVENTORY& storage, int itemid);

// A button enabled and bright, or disabled and dim.
void setButtonOn(e2d::ui::Widget* button, bool on);

} // namespace familykit
