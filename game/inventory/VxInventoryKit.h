#pragma once
// What the inventory screens share: the saved packets by message type, the world client's
// item definitions, and the parts of an item cell (icon, count, wear bar, bind mark).
//
// Threads: GL thread only.

#include "net/clientPacketMgr.h"

#include <functional>
#include <map>
#include <string>

class InventoryList;
class VxCraftDefManager;
class VxUIBase;
struct ItemDefinition;
struct ItemStack;

namespace e2d {
class Node;
}

namespace invkit {

// The name of the icon sprite put into a cell.
extern const char* const kIconSprite;

// The saved message of the server command that carries M, or null.
template <class M>
const M* saved()
{
    return clientPacketMgr::getInstance()->find<M>();
}

// The definition of an item in the world client's store; null without a world client or for
// an empty name.
const ItemDefinition* definitionOf(const std::string& name);
// The definition shows a bind mark: bound, or with an effect time.
bool showsBindMark(const std::string& name);
// The display name: the definition's show name, else the item name.
std::string displayName(const std::string& name);

// The world client's craft recipes; null without a game.
VxCraftDefManager* craftDefs();
// The hotbar cell a "game.receive.updatebag" text names: its number, -1 for null or a text that
// does not start with one.
int bagCellOf(const std::string& text, bool isNull);

// A copy of the stack at `index`; an empty stack without a list or outside it.
ItemStack stackAt(const InventoryList* list, int index);
// A copy of the last stack named `name` with the total count of the name in the list; an
// empty stack when none holds it.
ItemStack totalOf(const InventoryList* list, const std::string& name);

// The picture of an item's icon (the controller's lookup: a sprite frame, a file, or
// "unknown.png").
std::string iconOf(const std::string& itemName);
// Puts the item's icon ("iconSprite", nearest filtering) in the middle of `cell`, scaled to
// `scale` of the cell's width; returns its z-order (0 without an icon).
int drawIcon(e2d::Node* cell, const std::string& itemName, float scale);
// The item's icon `icon` (a sprite frame or a file) in place of the holder's children, centred,
// at 0.7 of the holder's width; false when the icon has no picture.
bool putIcon(e2d::Node* holder, const std::string& icon);
// The icon of an item the player has yet to discover.
std::string blankIcon();
// A visible clone of the wear bar template at (0.5 w, 0.25 h) showing (65535 - wear) x 100 /
// 65535 percent; nothing for no wear or no template.
void addWearBar(e2d::Node* cell, e2d::Node* templ, unsigned wear, int z);
// A visible clone of the bind mark template named its name + "clone" at (19, 57).
void addBindMark(e2d::Node* cell, e2d::Node* templ, int z);

// The category tabs of a bag grid: "table_listview" filled with clones of "item_list_left", one
// row per category of the world client (ascending id, spacing -2); each row's text child
// `textName` and button child `buttonName` are renamed with the category id appended, the text
// shows the category's name, and a released button posts "game.ui.lead.callback", calls
// `onSelect` with the id and plays "ui_button" at 0.1. The list then scrolls to its top.
void fillCategoryTabs(VxUIBase& screen, const std::string& textName, const std::string& buttonName,
                      std::function<void(int)> onSelect);
// The same with the given categories; the row's child `hintName` (when named) takes the id too.
void fillCategoryTabs(VxUIBase& screen, const std::map<int, std::string>& categories, const std::string& textName,
                      const std::string& buttonName, std::function<void(int)> onSelect,
                      const std::string& hintName = "");
// Every category's button bright and touchable, the one of `tab` dim and untouchable.
void markCategoryTab(VxUIBase& screen, const std::string& buttonName, int tab);
void markCategoryTab(VxUIBase& screen, const std::map<int, std::string>& categories, const std::string& buttonName,
                     int tab);

// A crafting window's dialog veil `panel` over the whole window, its plate `inner` kept where
// the layout has it on a window taller or shorter than the root (after the base's fitting).
void fitDialog(VxUIBase& screen, const std::string& panel, const std::string& inner);

// Scales a node to 0, hides it and takes it from its parent.
void dropCell(e2d::Node* cell);

} // namespace invkit
