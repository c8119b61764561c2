/*
 * Answers item name and icon questions through the running game controller when there is one and
 * through the item definitions otherwise, with small helpers for stored stacks and buttons.
 */
#include "VxFamilyKit.h"

#include "app/VxAppGame.h"
#include "world/Client.h"

#include "IItemDefManager.h"
#include "ItemDefinition.h"
#include "packet_toclient.pb.h"
#include "ui/Widget.h"

namespace familykit {

const ItemDefinition* definitionOf(const std::string& name) { return Client::itemDefinition(name); }

std::string displayName(const std::string& name)
{
    if (VxAppGame::s_instance)
        return VxAppGame::s_instance->getNameByByItemName(name.c_str(), -1);
    const ItemDefinition* def = definitionOf(name);
    return def && !def->showname.empty() ? def->showname : name;
}

std::string iconName(const std::string& name)
{
    if (VxAppGame::s_instance)
        return VxAppGame::s_instance->getIconByItemName(name.c_str());
    const ItemDefinition* def = definitionOf(name);
    if (!def)
        return "";
    // A definition without an icon of its own is pictured by its inventory image, which may itself
    // be empty.
    return def->icon.empty() ? def->inventory_image : def->icon;
}

void showName(const std::string& name)
{
    if (VxAppGame::s_instance)
        VxAppGame::s_instance->showNameByItemName(name.c_str(), -1);
}

const proto::PROTO_FAMILY_ITEM* storedItem(const proto::PROTO_TOCLIENT_FAMILY_INVENTORY& storage, int itemid)
{
    // Id 0 is refused before the search, so an entry that carries 0 is never returned. Among equal
    // ids the first wins, and the pointer leads into `storage`.
    if (itemid == 0)
        return nullptr;
    for (const auto& item : storage.itemlist())
        if (item.itemid() == itemid)
            return &item;
    return nullptr;
}

void setButtonOn(e2d::ui::Widget* button, bool on)
{
    if (!button)
        return;
    button->setEnabled(on);
    button->setBright(on);
}

} // namespace familykit
