/*
 * Fills the recipe book. Showing the screen groups the recipes by the item they make, builds the
 * category tabs and selects one; the tab and the search text then give a list of item names, which
 * is drawn as a scrolling grid. Entry i of that list, cell i and the cell's renamed children share
 * one index, so the names must be settled before the grid is built. Leaving the search field runs
 * the same selection again for the current tab.
 */
#include "VxUIAllCraft.h"

#include "VxCraftTable.h"
#include "VxInventoryKit.h"
#include "VxInventoryNotes.h"

#include "app/VxAppGame.h"
#include "app/core/VxCraftDefManager.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "IItemDefManager.h"
#include "ItemDefinition.h"
#include "render/SpriteFrameCache.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIAllCraft::kName, vxScreenFactory<VxUIAllCraft>);

const char* const kList = "mainitemlist";
const char* const kSearch = "textfield_item_search";

std::string numbered(const char* name, int n) { return name + std::to_string(n); }

const std::map<int, std::string>& categories()
{
    // The function returns a reference, so the empty map has to outlive the call; a missing client
    // then reads as no categories.
    static const std::map<int, std::string> kNone;
    return Client::s_instance ? Client::s_instance->getCategoryNames() : kNone;
}

} // namespace

void VxUIAllCraft::onInit() { AddEditBox(kSearch, 0, 6); }

void VxUIAllCraft::onShow()
{
    getCraftBagData();
    showTableList();
}

void VxUIAllCraft::onHide()
{
    setValue(kSearch, "");
    // A load still running would go on filling cells of the hidden screen.
    cancel("scheduleScrollListLoad");
}

void VxUIAllCraft::handleEditBoxEndEvent(e2d::ui::EditBox* editBox)
{
    VxUIBase::handleEditBoxEndEvent(editBox);
    craftSelectTable(m_currentTab, getValueString(kSearch));
}

void VxUIAllCraft::getCraftBagData()
{
    m_outputRecipes.clear();
    VxCraftDefManager* store = VxAppGame::s_instance ? VxAppGame::s_instance->getCraftDefManager() : nullptr;
    if (!store)
        return;
    // One item may have several recipes, so they are collected in a list per output. The pointers
    // are borrowed from the recipe store and gathered anew at each showing.
    for (const VxCraftDefinition* recipe : store->getAllCraft())
        m_outputRecipes[recipe->output].push_back(recipe);
}

void VxUIAllCraft::showTableList()
{
    if (!find<e2d::ui::ScrollView>("table_listview"))
        return;
    const std::map<int, std::string> tabs = categories();
    invkit::fillCategoryTabs(*this, tabs, "text_com_type", "btn_com_type", [this](int id) {
        if (id != m_currentTab)
            setTableState(id);
    });
    // The tab of an earlier showing is taken again while its category exists. Otherwise, as with
    // the initial -1 when no category has that id, the lowest id is chosen, since the map is
    // ordered.
    if (tabs.count(m_currentTab))
        setTableState(m_currentTab);
    else if (!tabs.empty())
        setTableState(tabs.begin()->first);
    if (auto* list = find<e2d::ui::ScrollView>("table_listview"))
        list->jumpToTop();
}

void VxUIAllCraft::setTableState(int tab)
{
    invkit::markCategoryTab(*this, categories(), "btn_com_type", tab);
    m_currentTab = tab;
    auto* button = getWidgetByName(numbered("btn_com_type", tab));
    if (!button)
        return;
    button->setBright(false);
    button->setTouchEnabled(false);
    craftSelectTable(tab, getValueString(kSearch));
}

void VxUIAllCraft::craftSelectTable(int tab, const std::string& search)
{
    m_bookItems.clear();
    // The names are already cleared here, so a negative tab draws an empty grid.
    if (tab < 0)
        return createCraftList();
    IItemDefManager* defs = Client::s_instance ? Client::s_instance->getItemDefManager() : nullptr;
    if (defs)
        m_bookItems = crafttable::bookEntries(defs->getItemDefNames(), tab, search);
    createCraftList();
}

void VxUIAllCraft::createCraftList()
{
    auto* list = find<e2d::ui::ScrollView>(kList);
    if (!list)
        return;
    // The old load is stopped before its cells are removed, so that it cannot add to the new list.
    cancel("scheduleScrollListLoad");
    list->removeAllChildren();
    list->jumpToTop();
    const int n = static_cast<int>(m_bookItems.size());
    // The rows are rounded up: 10 entries in 3 columns give (10 + 2) / 3 = 4 rows, that is 12
    // cells, and the set-up callback drops cells 10 and 11.
    scheduleScrollListLoad(
        key("scheduleScrollListLoad"), kList, "itemtemplete", kColumns, (n + kColumns - 1) / kColumns, 35.f,
        kFirstCells, [this](int i) { openDetails(i); },
        [this](int i, e2d::ui::Widget* cell) {
            if (i >= static_cast<int>(m_bookItems.size())) {
                invkit::dropCell(cell);
                return;
            }
            // The index goes into the names because the fill step looks parts up by name across
            // the screen; "itemimg" of entry 4 becomes "itemimg4".
            cell->setName(numbered("itemtemplete", i));
            for (const char* child : {"itemimg", "recipecover", "item_name", "item_type", "item_id", "itemimg_rare"})
                if (e2d::Node* part = VxUIBase::_getNodeByName(child, cell))
                    part->setName(numbered(child, i));
        },
        [this](int i) { displayFillList(i); }, false);
}

void VxUIAllCraft::displayFillList(int index)
{
    if (index < 0 || index >= static_cast<int>(m_bookItems.size()))
        return;
    const std::string& name = m_bookItems[static_cast<size_t>(index)];
    const ItemDefinition* def = invkit::definitionOf(name);
    if (!def)
        return;
    setValue(numbered("item_name", index), def->showname);
    e2d::Node* cover = getNodeByName(numbered("recipecover", index));
    if (!cover)
        return;
    std::string icon = invkit::iconOf(name);
    auto recipes = m_outputRecipes.find(name);
    // An item that no recipe makes has no cover. With recipes, a single known one is enough to
    // lift it; the blank icon and "?" need both no known recipe and an item that must be unlocked.
    if (recipes == m_outputRecipes.end()) {
        cover->setVisible(false);
    } else {
        static const std::set<int> kNone;
        const std::set<int>& known = Client::s_instance ? Client::s_instance->getKnownRecipes() : kNone;
        bool anyKnown = false;
        for (const VxCraftDefinition* recipe : recipes->second)
            anyKnown = anyKnown || crafttable::recipeKnown(*recipe, known);
        cover->setVisible(!anyKnown);
        if (!anyKnown && def->needunlock) {
            icon = invkit::blankIcon();
            setValue(numbered("item_name", index), "?");
        }
    }
    e2d::Node* holder = getNodeByName(numbered("itemimg", index));
    if (!holder || !invkit::putIcon(holder, icon))
        return;
    const auto& tabs = categories();
    auto category = tabs.find(def->category);
    if (category != tabs.end())
        setValue(numbered("item_type", index), category->second);
    if (!getNodeByName(numbered("item_id", index)))
        return;
    setValue(numbered("item_id", index), crafttable::bookNumber(def->bookid));
    const std::string frame = "itemrare_" + std::to_string(static_cast<int>(static_cast<signed char>(def->rare))) + ".png";
    // The frame is looked up first, so a rarity without a picture leaves the image as the template
    // has it.
    if (auto* rare = find<e2d::ui::ImageView>(numbered("itemimg_rare", index)))
        if (e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame))
            rare->loadTexture(frame, e2d::ui::Widget::TextureResType::PLIST);
}

void VxUIAllCraft::openDetails(int index)
{
    if (index < 0 || index >= static_cast<int>(m_bookItems.size()) || !getNodeByName(numbered("itemtemplete", index)))
        return;
    postNotification(notes::uiShow, "craft_details");
    postNotification(notes::uiCraftDetailsShowName, m_bookItems[static_cast<size_t>(index)]);
}
