/*
 * Small lookups for the market screens: the bag, item names and pictures, each giving null, an
 * empty string or the unresolved name when the client, the app or the definition is absent.
 * putIcon runs the longest chain, from item name to definition, icon name, resolved image and
 * sprite.
 */
#include "items/MarketKit.h"

#include "app/VxAppGame.h"
#include "app/core/VxGameServices.h"
#include "app/core/VxNotification.h"
#include "ui/VxItemCell.h"
#include "ui/VxUIBase.h"
#include "ui/VxUINotes.h"
#include "world/Client.h"

#include "IItemDefManager.h"
#include "Inventory.h"
#include "ItemDefinition.h"

namespace marketkit {

Client* client() { return Client::s_instance; }

InventoryList* bag() { return Client::s_instance ? Client::s_instance->getBaglist() : nullptr; }

const ItemDefinition* definitionOf(const std::string& name) { return Client::itemDefinition(name); }

std::string showNameOf(const std::string& itemName)
{
    const ItemDefinition* def = definitionOf(itemName);
    return def ? def->showname : std::string();
}

std::string shownName(const std::string& title, const std::string& itemName)
{
    return title.empty() ? showNameOf(itemName) : title;
}

std::string iconByIconName(const std::string& name)
{
    return VxAppGame::s_instance ? VxAppGame::s_instance->getIconByIconName(name) : name;
}

bool putIcon(e2d::Node* holder, const std::string& itemName, float share)
{
    if (!holder)
        return false;
    // Emptied before the lookups, so a holder reused for an item without a picture does not go on
    // showing the previous item's.
    holder->removeAllChildren();
    const ItemDefinition* def = definitionOf(itemName);
    if (!def || def->icon.empty())
        return false;
    return itemcell::addIcon(holder, VxUIBase::creatSpriteIfFound(iconByIconName(def->icon)), share, "", true) !=
           nullptr;
}

void leadCallback() { postNotification(notes::uiLeadCallback); }

void clickSound() { VxGameServices::get().playSound("ui_button", false, 0.1f); }

} // namespace marketkit
