#pragma once
// What the item popups (strengthening, enchanting, device power) share: the saved packets by
// message type, the bag and the world client's item definitions, and the parts of a grid cell
// (icon, count, wear bar, bind mark) and of its highlight.
//
// Threads: GL thread only.

#include "net/clientPacketMgr.h"
#include "ui/VxCountField.h"

#include <functional>
#include <string>
#include <vector>

class InventoryList;
class VxUIBase;
struct ItemDefinition;
struct ItemStack;

namespace e2d {
class Node;
}

namespace itemkit {

// The saved message of the server command that carries M, or null.
template <class M>
const M* saved()
{
    return clientPacketMgr::getInstance()->find<M>();
}

// The local player's list "main", or null without a world client or a bag.
InventoryList* bagList();
// The definition of an item in the world client's store; null without a world client or for
// an empty name.
const ItemDefinition* definitionOf(const std::string& name);
// A copy of the bag's stack at `slot`; an empty stack outside the bag.
ItemStack stackAt(int slot);
// The bag slots, from 0 up, whose stack holds something and passes `keep`.
std::vector<int> slotsWhere(const std::function<bool(const ItemStack&, const ItemDefinition&)>& keep);

// The holder emptied, then the picture `image` (nearest filtering) at (w/2, h/2) scaled to
// `scale` of the holder's width; false when the picture does not exist.
bool putPicture(e2d::Node* holder, const std::string& image, float scale);

// Fills a grid cell with a stack: its icon centred at 0.7 of the cell's width, the count in the
// cell's "text_itemnum" above it, a visible clone of the screen's "loadingbar_wear" at
// (0.5 w, 0.25 h) for a worn stack, a clone of "image_itembind" named with "clone" appended at
// (19, 57) for a bound or time-limited item.
void paintCell(VxUIBase& screen, e2d::Node* cell, const ItemStack& stack);
// Shrinks a cell to scale 0, hides it and takes it from its parent.
void dropCell(e2d::Node* cell);
// Hides the screen's template "item_highlight", removes the grid's child `copyName` and, when
// the grid holds a node named `cellName`, adds a visible clone of the template there under
// `copyName`. False when the template or the grid is missing.
bool placeHighlight(VxUIBase& screen, const std::string& gridName, const std::string& cellName,
                    const std::string& copyName);

// Rows of a grid of `count` cells in `columns` columns.
inline int rowsFor(int count, int columns) { return count <= 0 ? 0 : (count + columns - 1) / columns; }

// ----- the count dialogs of a bag stack (sale, split) -----

// The count fields' helpers (ui/VxCountField.h), under the names the item dialogs use.
using countfield::countFits;
using countfield::typedCount;
using countfield::wireCountField;

// The bag stack a dialog was opened on: its slot and item, checked again before a request so
// that a slot chosen since, or a stack moved or used up meanwhile, sends nothing.
struct HeldStack {
    int slot = -1;
    std::string name;
    // Takes the world client's selected bag slot and the stack there; false without a bag or
    // for an empty slot.
    bool take();
    // The stack, still in its slot and still selected; an empty stack otherwise.
    ItemStack current() const;
};

// Posts "game.ui.lead.callback" and plays "ui_button" at 0.1: the start of every button.
void buttonPressed();

} // namespace itemkit
