#pragma once
// What the market screens share: the world client and its item definitions, the saved
// packets by message type, item names and icons, and a guarded click.
//
// Threads: GL thread only.

#include "net/clientPacketMgr.h"

#include <functional>
#include <string>

class Client;
class InventoryList;
struct ItemDefinition;

namespace e2d {
class Node;
}

namespace marketkit {

// The saved message of the server command that carries M, or null.
template <class M>
const M* saved()
{
    return clientPacketMgr::getInstance()->find<M>();
}

// The world client, or null.
Client* client();
// The local player's list "main", or null.
InventoryList* bag();
// The definition of an item in the world client's store; null without a world client or for
// an empty name.
const ItemDefinition* definitionOf(const std::string& name);
// The definition's show name ("" without one).
std::string showNameOf(const std::string& itemName);
// The shown name of a stack: its title, else its definition's show name.
std::string shownName(const std::string& title, const std::string& itemName);
// The controller's resolution of an icon name (the name itself without a controller).
std::string iconByIconName(const std::string& name);
// The item's definition icon as a sprite centred on `holder` in place of its children, scaled
// to `share` of the holder's width; false when there is no picture.
bool putIcon(e2d::Node* holder, const std::string& itemName, float share);
// The start of every button handler: the newbie guide sees the touch.
void leadCallback();
// The click of ordinary buttons.
void clickSound();

} // namespace marketkit
