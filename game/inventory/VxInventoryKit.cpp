/*
 * Supplies inventory screens with item lookups, stack totals, cell drawing and category tabs. Item
 * facts come from the world client's definitions and icons from the app controller, with fallbacks
 * when a definition or the controller is absent. `drawIcon` returns the icon's z order, which a
 * caller can pass on to `addWearBar` and `addBindMark`. `fillCategoryTabs` renames each row's
 * button with its category id and `markCategoryTab` looks buttons up by those names, so filling
 * comes first and both need the same `buttonName`.
 */
#include "VxInventoryKit.h"

#include "ui/VxItemCell.h"

#include "app/VxAppGame.h"
#include "ui/VxUIBase.h"
#include "world/Client.h"

#include "Inventory.h"
#include "IItemDefManager.h"
#include "ItemDefinition.h"
#include "app/core/VxGameServices.h"
#include "app/core/VxNotification.h"
#include "base/Director.h"
#include "ui/ListView.h"
#include "ui/ScrollView.h"
#include "ui/VxUINotes.h"

#include <algorithm>
#include <exception>

namespace invkit {

// Icons are attached under this name, which is how `drawIcon` finds the one to replace.
const char* const kIconSprite = "iconSprite";

const ItemDefinition* definitionOf(const std::string& name) { return Client::itemDefinition(name); }

bool showsBindMark(const std::string& name)
{
    const ItemDefinition* def = definitionOf(name);
    // An item with a positive effect time gets the mark even when it is not bound.
    return def && (def->isbind || def->effecttime > 0);
}

std::string displayName(const std::string& name)
{
    const ItemDefinition* def = definitionOf(name);
    // An unknown item, or one without a show name, appears under its raw item name.
    return def && !def->showname.empty() ? def->showname : name;
}

VxCraftDefManager* craftDefs()
{
    // Null while there is no app controller, so callers have to test the result.
    return VxAppGame::s_instance ? VxAppGame::s_instance->getCraftDefManager() : nullptr;
}

int bagCellOf(const std::string& text, bool isNull)
{
    if (isNull)
        return -1;
    try {
        // `stoi` throws for text without a leading number and for values beyond `int`; both end as
        // -1. It stops at the first non-digit, so "12x" gives 12, and "-5" comes through as -5,
        // which `stackAt` turns into an empty stack.
        return std::stoi(text);
    } catch (const std::exception&) {
        return -1;
    }
}

ItemStack stackAt(const InventoryList* list, int index)
{
    // The sign is tested before the cast to unsigned, so the -1 of `bagCellOf` gives an empty
    // stack like an index past the end. The result is a copy; changing it does not touch the list.
    if (!list || index < 0 || static_cast<u32>(index) >= list->getSize())
        return ItemStack();
    return list->getItem(static_cast<u32>(index));
}

// Adds up all stacks of one name: stacks of 99, 99 and 10 give a count of 208. The other fields
// are those of the last matching stack, and without a match the result is an empty stack.
ItemStack totalOf(const InventoryList* list, const std::string& name)
{
    ItemStack last;
    if (!list || name.empty())
        return last;
    int total = 0;
    for (u32 i = 0; i < list->getSize(); ++i) {
        const ItemStack& stack = list->getItem(i);
        if (stack.name != name)
            continue;
        last = stack;
        total += stack.count;
    }
    // The sum is kept in an `int` and capped because the count field has 16 bits: 70000 becomes
    // 65535, where a plain cast would wrap to 4464.
    if (!last.name.empty())
        last.count = static_cast<u16>(std::min(total, 65535));
    return last;
}

std::string iconOf(const std::string& itemName)
{
    if (VxAppGame::s_instance)
        return VxAppGame::s_instance->getIconByItemName(itemName.c_str());
    // Without the controller (a screen tested on its own) the definition's picture.
    const ItemDefinition* def = definitionOf(itemName);
    return def && !def->inventory_image.empty() ? def->inventory_image : "unknown.png";
}

int drawIcon(e2d::Node* cell, const std::string& itemName, float scale)
{
    // An empty name returns before the old icon is removed, so this call does not clear a cell.
    if (!cell || itemName.empty())
        return 0;
    // Only the earlier icon is taken out and the cell's other children stay; without this,
    // repeated draws would pile up icons.
    if (e2d::Node* old = cell->getChildByName(kIconSprite))
        old->removeFromParent(true);
    e2d::Sprite* icon = itemcell::addIcon(cell, VxUIBase::creatSprite(iconOf(itemName)), scale, kIconSprite, true);
    return icon ? icon->getLocalZOrder() : 0;
}

bool putIcon(e2d::Node* holder, const std::string& icon)
{
    if (!holder)
        return false;
    // Unlike `drawIcon`, this empties the holder completely, so it suits only nodes that hold
    // nothing but the icon.
    holder->removeAllChildren();
    return itemcell::addIcon(holder, VxUIBase::creatSprite(icon), 0.7f, kIconSprite, false) != nullptr;
}

std::string blankIcon() { return "ui/craft/craft_unknown.png"; }

void addWearBar(e2d::Node* cell, e2d::Node* templ, unsigned wear, int z)
{
    itemcell::addWearBar(cell, templ, wear, z);
}

void addBindMark(e2d::Node* cell, e2d::Node* templ, int z)
{
    itemcell::addBindMark(cell, templ, z);
}

void fillCategoryTabs(VxUIBase& screen, const std::string& textName, const std::string& buttonName,
                      std::function<void(int)> onSelect)
{
    // Without a world client the empty map is used, which clears the tabs and adds no rows.
    static const std::map<int, std::string> kNone;
    fillCategoryTabs(screen, Client::s_instance ? Client::s_instance->getCategoryNames() : kNone, textName,
                     buttonName, std::move(onSelect));
}

void fillCategoryTabs(VxUIBase& screen, const std::map<int, std::string>& categories, const std::string& textName,
                      const std::string& buttonName, std::function<void(int)> onSelect, const std::string& hintName)
{
    e2d::Node* tabs = screen.getNodeByName("table_listview");
    if (auto* list = dynamic_cast<e2d::ui::ListView*>(tabs))
        list->removeAllItems();
    else if (tabs)
        tabs->removeAllChildren();
    // Copied into a vector so that a row number can index it; rows follow ascending category id.
    // The row callback captures its own copy, but holds `screen` by reference, so the screen must
    // outlive it.
    std::vector<std::pair<int, std::string>> rows(categories.begin(), categories.end());
    if (!rows.empty())
        screen.fillList(
            "table_listview", "item_list_left", 1, static_cast<int>(rows.size()), -2.f, nullptr,
            [&screen, rows, textName, buttonName, hintName, onSelect](int r, e2d::ui::Widget* row) {
                if (static_cast<size_t>(r) >= rows.size())
                    return;
                const int id = rows[static_cast<size_t>(r)].first;
                row->setVisible(true);
                // The row itself takes no touches; the button inside it handles the press.
                row->setTouchEnabled(false);
                if (e2d::Node* label = VxUIBase::_getNodeByName(textName, row)) {
                    label->setName(textName + std::to_string(id));
                    screen.setNodeValue(label, rows[static_cast<size_t>(r)].second);
                }
                if (!hintName.empty())
                    if (e2d::Node* hint = VxUIBase::_getNodeByName(hintName, row))
                        hint->setName(hintName + std::to_string(id));
                if (auto* button = dynamic_cast<e2d::ui::Widget*>(VxUIBase::_getNodeByName(buttonName, row))) {
                    // The id suffix makes the name unique on the screen: a base of "tab" and
                    // category 3 give "tab3". The lookup above uses the bare name and therefore
                    // has to come before the rename.
                    button->setName(buttonName + std::to_string(id));
                    button->addTouchEventListener([id, onSelect](e2d::ui::Widget*, e2d::ui::Widget::TouchEventType type) {
                        // A press passes through several touch events; acting only on the end
                        // selects once per press and ignores a cancelled touch.
                        if (type != e2d::ui::Widget::TouchEventType::ENDED)
                            return;
                        postNotification(notes::uiLeadCallback);
                        if (onSelect)
                            onSelect(id);
                        VxGameServices::get().playSound("ui_button", false, 0.1f);
                    });
                }
            },
            nullptr);
    // Done after the rows are in, so a refilled list starts at its first category.
    if (auto* list = dynamic_cast<e2d::ui::ScrollView*>(screen.getNodeByName("table_listview")))
        list->jumpToTop();
}

void markCategoryTab(VxUIBase& screen, const std::string& buttonName, int tab)
{
    if (Client::s_instance)
        markCategoryTab(screen, Client::s_instance->getCategoryNames(), buttonName, tab);
}

void markCategoryTab(VxUIBase& screen, const std::map<int, std::string>& categories, const std::string& buttonName,
                     int tab)
{
    // Only the categories have buttons ("all", 0, has none).
    for (const auto& category : categories)
        if (auto* button = screen.getWidgetByName(buttonName + std::to_string(category.first))) {
            // The chosen tab is dimmed and cannot be pressed again. Every category button is set
            // on each call, so moving from 3 to 4 also frees 3 without remembering it, and tab 0
            // leaves all of them pressable.
            button->setBright(category.first != tab);
            button->setTouchEnabled(category.first != tab);
        }
}

void dropCell(e2d::Node* cell)
{
    if (!cell)
        return;
    // Scale and visibility are set before the removal, because removing the cell may release its
    // last reference and leave the pointer unusable.
    cell->setScale(0.f);
    cell->setVisible(false);
    cell->removeFromParent(true);
}

void fitDialog(VxUIBase& screen, const std::string& panel, const std::string& inner)
{
    e2d::Node* root = screen.getUINode();
    e2d::Node* veil = screen.getNodeByName(panel);
    if (!root || !veil)
        return;
    const e2d::Size window = e2d::Director::getInstance()->getWinSize();
    veil->setContentSize(window);
    // Moves the plate by half the height difference: a root 1280 high in a window 1136 high shifts
    // it down by 72, and a taller window shifts it up. The shift starts from the current position,
    // so a second call would move the plate again.
    if (e2d::Node* plate = screen.getNodeByName(inner))
        plate->setPositionY(plate->getPositionY() - (root->getContentSize().height - window.height) / 2);
}

} // namespace invkit
