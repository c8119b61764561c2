/*
 * Bag lookups and cell drawing for the item popups, plus the check that a dialog still refers to
 * the stack it was opened on. The lookups go through the world client and yield null or an empty
 * stack without one, so callers test the result rather than the client. Cell parts are found and
 * replaced by node name, which lets a cell or grid be drawn again. HeldStack needs take() when a
 * dialog opens and current() before each use of the stack.
 */
#include "VxItemPopupKit.h"

#include "VxShopKit.h"

#include "app/core/VxGameServices.h"
#include "app/core/VxNotification.h"
#include "ui/VxItemCell.h"
#include "ui/VxUIBase.h"
#include "ui/VxUINotes.h"
#include "world/Client.h"

#include "IItemDefManager.h"
#include "Inventory.h"
#include "ItemDefinition.h"
#include "render/Texture.h"
#include "ui/LoadingBar.h"

#include <algorithm>

namespace itemkit {

namespace {
const char* const kIconSprite = "iconSprite";
}

InventoryList* bagList() { return Client::s_instance ? Client::s_instance->getBaglist() : nullptr; }

const ItemDefinition* definitionOf(const std::string& name) { return Client::itemDefinition(name); }

ItemStack stackAt(int slot)
{
    InventoryList* bag = bagList();
    // The sign is tested before the cast, so the -1 that take() stores without a client never
    // becomes a large unsigned index.
    if (!bag || slot < 0 || static_cast<u32>(slot) >= bag->getSize())
        return ItemStack();
    return bag->getItem(static_cast<u32>(slot));
}

std::vector<int> slotsWhere(const std::function<bool(const ItemStack&, const ItemDefinition&)>& keep)
{
    std::vector<int> slots;
    InventoryList* bag = bagList();
    for (u32 i = 0; bag && i < bag->getSize(); ++i) {
        const ItemStack& stack = bag->getItem(i);
        // Empty stacks and items without a definition both end as null here, which is why `keep`
        // can receive the definition by reference.
        const ItemDefinition* def = stack.count != 0 ? definitionOf(stack.name) : nullptr;
        if (def && keep(stack, *def))
            slots.push_back(static_cast<int>(i));
    }
    return slots;
}

bool putPicture(e2d::Node* holder, const std::string& image, float scale)
{
    if (!holder)
        return false;
    holder->removeAllChildren();
    return itemcell::addIcon(holder, VxUIBase::creatSpriteIfFound(image), scale, kIconSprite, true) != nullptr;
}

void paintCell(VxUIBase& screen, e2d::Node* cell, const ItemStack& stack)
{
    if (!cell)
        return;
    if (e2d::Node* old = cell->getChildByName(kIconSprite))
        old->removeFromParent(true);
    // Stays 0 when the item has no icon, so the count, wear bar and bind mark are then placed at
    // order 1; otherwise they sit one above the icon.
    int z = 0;
    if (e2d::Sprite* icon = itemcell::addIcon(cell, VxUIBase::creatSpriteIfFound(shopkit::itemIconName(stack.name)),
                                              0.7f, kIconSprite, true))
        z = icon->getLocalZOrder();
    if (e2d::Node* count = VxUIBase::_getNodeByName("text_itemnum", cell)) {
        screen.setNodeValue(count, std::to_string(stack.count));
        count->setLocalZOrder(z + 1);
    }
    if (stack.wear != 0)
        itemcell::addWearBar(cell, screen.getNodeByName("loadingbar_wear"), stack.wear, z + 1);
    const ItemDefinition* def = definitionOf(stack.name);
    if (def && (def->isbind || def->effecttime > 0))
        itemcell::addBindMark(cell, screen.getNodeByName("image_itembind"), z + 1);
}

void dropCell(e2d::Node* cell)
{
    if (!cell)
        return;
    cell->setScale(0.f);
    cell->setVisible(false);
    cell->removeFromParent(true);
}

bool placeHighlight(VxUIBase& screen, const std::string& gridName, const std::string& cellName,
                    const std::string& copyName)
{
    e2d::Node* templ = screen.getNodeByName("item_highlight");
    e2d::Node* grid = screen.getNodeByName(gridName);
    if (!templ || !grid)
        return false;
    templ->setVisible(false);
    if (e2d::Node* old = grid->getChildByName(copyName))
        old->removeFromParent(true);
    // The old copy is already gone at this point, so a cell name that is not in the grid clears
    // the highlight and still counts as success.
    e2d::Node* cell = VxUIBase::_getNodeByName(cellName, grid);
    if (!cell)
        return true;
    e2d::NodePtr copy = templ->clone();
    copy->setName(copyName);
    copy->setAnchorPoint(cell->getAnchorPoint());
    copy->setPosition(cell->getPosition());
    copy->setVisible(true);
    grid->addChild(copy, cell->getLocalZOrder() + 1);
    return true;
}

void buttonPressed()
{
    postNotification(notes::uiLeadCallback);
    VxGameServices::get().playSound("ui_button", false, 0.1f);
}

bool HeldStack::take()
{
    // Slot and name are overwritten even when the result is false, so a failed take() also forgets
    // the stack held before.
    slot = Client::s_instance ? Client::s_instance->getSelectedBagSlot() : -1;
    const ItemStack stack = stackAt(slot);
    name = stack.name;
    return !stack.empty();
}

ItemStack HeldStack::current() const
{
    if (!Client::s_instance || Client::s_instance->getSelectedBagSlot() != slot)
        return ItemStack();
    ItemStack stack = stackAt(slot);
    // Only the name is compared, not the count: a stack that shrank from 10 to 4 is still
    // returned, with its present count of 4, so callers should read the count from this result.
    return stack.name == name ? stack : ItemStack();
}

} // namespace itemkit
