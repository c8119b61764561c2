/*
 * Runs the crafting screen: a tabbed, searchable recipe list beside a 3 by 3 grid that shows the
 * picked recipe and the ingredients the bag lacks. Data passes through three stages:
 * m_groupRecipes (the craft group after the search), m_recipesByCategory (indices into it, made
 * along with new bag counts) and m_shownRecipes (sorted copies for the current tab).
 * getCraftBagData fills the first, craftRecipeLoopSplit the second, and setTableState leads to the
 * third and the list cells. Cells appear over several frames, so a pick is retried until its cell
 * exists. The submitter reads m_selectedCraft, the recipe last drawn.
 */
#include "VxUISynthesis.h"

#include "VxInventoryKit.h"
#include "VxInventoryNotes.h"

#include "app/VxAppGame.h"
#include "app/core/VxCraftDefManager.h"
#include "app/core/VxGameServices.h"
#include "app/core/VxGetStrRes.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"
#include "world/VxWorldNotes.h"

#include "IItemDefManager.h"
#include "Inventory.h"
#include "ItemDefinition.h"
#include "base/Director.h"
#include "packet_toclient.pb.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

#include <cmath>

namespace {

const VxUIBaseRegisterInstance s_register(VxUISynthesis::kName, vxScreenFactory<VxUISynthesis>);

const char* const kList = "mainitemlist";
const char* const kGrid = "recipelist";
// Names of the two copies of "craft_highlight" that createCraftList makes anew, one inside the
// list and one inside the grid. They take turns: the code that shows one hides the other.
const char* const kListHighlight = "craft_highlight_clone";
const char* const kGridHighlight = "craft_highlight_recipe";
const char* const kSearch = "textfield_item_search";
const char* const kEffect = "effect_hecheng";

// Cells cloned from one template share its names; the number lets a lookup by name find a single
// cell. numbered("itemimg", 4) is "itemimg4".
std::string numbered(const char* name, int n) { return name + std::to_string(n); }

// Null means there is no client or item manager, not that the item is unknown: get hands back a
// reference, so with a manager the result is never null. craftRecipeLoopSplit therefore also tests
// for the name "unknown".
const ItemDefinition* definition(const std::string& name)
{
    IItemDefManager* defs = Client::s_instance ? Client::s_instance->getItemDefManager() : nullptr;
    return defs ? &defs->get(name) : nullptr;
}

void setLocked(e2d::ui::Widget* button, bool locked)
{
    button->setTouchEnabled(!locked);
    button->setBright(!locked);
}

// Places the highlight copy `name` over `cell` (in the highlight's parent space) and shows it.
void showHighlightAt(e2d::Node* highlight, e2d::Node* cell)
{
    if (!highlight || !cell)
        return;
    highlight->setPosition(cell->getPosition());
    highlight->setLocalZOrder(10);
    highlight->setVisible(true);
}

} // namespace

// The submitter asks for the recipe through a callback, so it gets whatever m_selectedCraft is at
// that moment, not a recipe fixed here. It must exist before onInit, onShow or onHide run, because
// they use it unchecked.
VxUISynthesis::VxUISynthesis() : VxUIScreen("VxUISynthesis")
{
    VxCraftSubmitter::Names names;
    names.lockKey = key("submit");
    names.multiLockKey = key("multicom_submit");
    names.tickKey = key("CD_Time");
    names.multiTickKey = key("CD_Time_multicom_submit");
    m_submitter = std::make_unique<VxCraftSubmitter>(
        *this, names, [this] { return m_selectedCraft; }, VxCraftSubmitter::sendToServer,
        [this] { craftUIupdate(); });
}

void VxUISynthesis::onInit()
{
    AddEditBox("text_multicom_set_input", 0, 2);
    AddEditBox(kSearch, 0, 6);
    // The nine grid cells are made once and renamed with 0 to 8. drawRecipe, clearCraftRecipe and
    // showRecipeItemDes find them by these names, so a renaming has to be carried through all of
    // them.
    fillList(kGrid, "craft_recipe_tem", 3, 3, 10.f, [this](int cell) { showRecipeItemDes(cell); },
             [](int c, e2d::ui::Widget* cell) {
                 cell->setName(numbered("craft_recipe_tem", c));
                 if (e2d::Node* img = VxUIBase::_getNodeByName("craft_recipe_img", cell))
                     img->setName(numbered("craft_recipe_img", c));
                 if (e2d::Node* cover = VxUIBase::_getNodeByName("craft_recipe_cover", cell)) {
                     cover->setName(numbered("craft_recipe_cover", c));
                     cover->setVisible(false);
                 }
             },
             nullptr);
    onEvent("multicom_set", [this] { m_submitter->openMulti(m_maxCraftCount); });
    onEvent("multicom_cancel", [this] { m_submitter->cancelMulti(); });
    onEvent("multicom_submit", [this] { m_submitter->submitMulti(); });
    onEvent("submit", [this] { m_submitter->submit(); });
    onEvent("output_skip", [this] { outputSkip(); });
    // This refresh goes back to tab 0, while the one given to the submitter, craftUIupdate, keeps
    // the current tab.
    observe(notes::uiCraftRecipeUpdate, [this] { openCraftUIupdate(); });
    observe(notes::uiSynthesisAnimation, [this] { playComEffects(); });
    saveLeadUIPos(false);
}

// getCraftBagData has to run before showTableList: it settles the craft group, may discard the
// remembered tab, and leaves a fresh bag count that the second call uses up. The empty search
// matches the field, which onHide clears.
void VxUISynthesis::onShow()
{
    m_submitter->resetLock();
    e2d::Node* multi = getNodeByName("panel_multicom");
    if (!multi)
        return;
    multi->setVisible(false);
    getCraftBagData("");
    showTableList();
}

void VxUISynthesis::onHide()
{
    m_submitter->resetLock();
    setValue(kSearch, "");
    // Without this, a pick still waiting for its cell would go on retrying every frame after the
    // screen is hidden.
    cancel("showCraftRecipe");
    cancel("scheduleScrollListLoad");
    postNotification(notes::uiEffectsCloseAnimation, kEffect);
}

void VxUISynthesis::initResolutionSize()
{
    // The root centred in the window and the backdrop over it, as every screen; then the
    // multi-craft dialog's veil over the window too, its plate kept where the layout has it.
    VxUIBase::initResolutionSize();
    invkit::fitDialog(*this, "panel_multicom", "node_multicom");
}

// Both edit boxes end here. While the multi-craft dialog is open the edit concerns its count, so
// clamping is enough; otherwise the search text is applied and the list rebuilt.
void VxUISynthesis::handleEditBoxEndEvent(e2d::ui::EditBox* editBox)
{
    VxUIBase::handleEditBoxEndEvent(editBox);
    m_submitter->clampCount();
    if (isShownNode("panel_multicom"))
        return;
    getCraftBagData(getValueString(kSearch));
    showTableList();
}

// ---- The recipe table ----

void VxUISynthesis::getCraftBagData(const std::string& search)
{
    m_groupRecipes.clear();
    const int group = VxAppGame::s_instance ? VxAppGame::s_instance->getShowCraftGroupCom() : -1;
    // Tab ids are looked up in the group's own categories, so a new group starts from -1, no tab,
    // and showTableList opens its first category. With the group unchanged the tab survives a
    // search or a reopening.
    if (group != m_craftGroup)
        m_currentTab = -1;
    m_craftGroup = group;
    VxCraftDefManager* craft = invkit::craftDefs();
    const std::string& name = craft ? craft->getGroupName(m_craftGroup) : std::string();
    setValue("ui_title_text", name.empty() ? std::string(getStrData("com_craft")) : name);
    if (craft) {
        // An admin gets the recipes of all groups, while the title and the tabs still follow
        // m_craftGroup.
        const bool admin = Client::s_instance && Client::s_instance->checkLocalPrivilege("admin");
        const VxCraftDefManager::Recipes& recipes = admin ? craft->getAllCraft() : craft->get(m_craftGroup);
        for (const VxCraftDefinition* recipe : recipes) {
            if (!search.empty()) {
                const ItemDefinition* def = definition(recipe->output);
                // A match in either text is enough. The search is case-sensitive and looks inside
                // words: in the name "Iron Sword", "word" is found but "sword" is not.
                if (!def || (def->showname.find(search) == std::string::npos &&
                             def->description.find(search) == std::string::npos))
                    continue;
            }
            m_groupRecipes.push_back(crafttable::makeCraftStruct(recipe));
        }
    }
    craftRecipeLoopSplit();
    // Has to follow craftRecipeLoopSplit, which resets the flag; set any earlier, it would be lost
    // and the bag counted twice.
    m_tableFresh = true;
}

// Adds up the main list by item name, so stacks of 99, 99 and 5 count as 203. The map is emptied
// before any early return: without a client or an inventory the bag counts as empty instead of
// keeping old numbers.
void VxUISynthesis::loopBagItemSplit()
{
    m_bagCounts.clear();
    if (!Client::s_instance)
        return;
    InventoryLocation location;
    location.setCurrentPlayer();
    Inventory* inventory = Client::s_instance->getInventory(location);
    const InventoryList* main = inventory ? inventory->getList("main") : nullptr;
    if (!main)
        return;
    for (u32 i = 0; i < main->getSize(); ++i) {
        const ItemStack& stack = main->getItem(i);
        if (!stack.name.empty())
            m_bagCounts[stack.name] += stack.count;
    }
}

// Recounts what the bag allows for each recipe and regroups the indices. The recipes themselves
// stay, so a search filter outlives the recount. A recipe whose output is undefined gets no
// category and reaches no tab, though outputSkip, which walks m_groupRecipes, can still find it.
void VxUISynthesis::craftRecipeLoopSplit()
{
    m_tableFresh = false;
    m_recipesByCategory.clear();
    loopBagItemSplit();
    for (size_t i = 0; i < m_groupRecipes.size(); ++i) {
        CraftStruct& craft = m_groupRecipes[i];
        crafttable::countAvailability(craft, m_bagCounts);
        const ItemDefinition* def = definition(craft.output);
        if (!def || def->name == "unknown")
            continue;
        craft.sortId = def->sortid;
        // Stores a position, valid only until m_groupRecipes is refilled or reordered.
        m_recipesByCategory[crafttable::categoryOf(*craft.craftDef)].push_back(i);
    }
}

// ---- Tabs and the list ----

void VxUISynthesis::showTableList()
{
    // Gives the code below an empty set to work on when there is no craft manager; no tab is then
    // selected.
    static const VxCraftDefManager::Categories kNone;
    VxCraftDefManager* craft = invkit::craftDefs();
    const VxCraftDefManager::Categories& categories = craft ? craft->getItemCategory(m_craftGroup) : kNone;
    invkit::fillCategoryTabs(*this, categories, "text_com_type", "btn_com_type",
                             [this](int id) {
                                 if (id != m_currentTab)
                                     setTableState(id);
                             },
                             "com_hint");
    // The same bag was counted a moment ago when the table was made for this list.
    if (!m_tableFresh)
        craftRecipeLoopSplit();
    // The fresh count is good for one use, since the bag may have changed by the next call.
    m_tableFresh = false;
    if (categories.count(m_currentTab))
        setTableState(m_currentTab);
    else if (!categories.empty())
        setTableState(categories.begin()->first);
    if (auto* tabs = find<e2d::ui::ScrollView>("table_listview"))
        tabs->jumpToTop();
}

void VxUISynthesis::setTableState(int tab)
{
    m_selectedIndex = 0;
    static const VxCraftDefManager::Categories kNone;
    VxCraftDefManager* craft = invkit::craftDefs();
    m_currentTab = tab;
    invkit::markCategoryTab(*this, craft ? craft->getItemCategory(m_craftGroup) : kNone, "btn_com_type", tab);
    craftSelectTable(tab);
}

// Tab 0 gathers the categories, any other tab is one category. What gets sorted are copies, never
// m_groupRecipes itself, because m_recipesByCategory holds positions in it.
void VxUISynthesis::craftSelectTable(int tab)
{
    m_selectedIndex = 0;
    if (tab == 0) {
        m_shownRecipes.clear();
        allCraftRecipeSort();
        return;
    }
    auto found = m_recipesByCategory.find(tab);
    if (found != m_recipesByCategory.end()) {
        m_shownRecipes.clear();
        m_shownRecipes.reserve(found->second.size());
        for (size_t i : found->second)
            m_shownRecipes.push_back(m_groupRecipes[i]);
        craftRecipeSort();
        return;
    }
    e2d::Node* list = getNodeByName(kList);
    if (list && getNodeByName(kGrid)) {
        cancel("scheduleScrollListLoad");
        if (auto* scroll = dynamic_cast<e2d::ui::ScrollView*>(list))
            scroll->removeAllChildren();
        else
            list->removeAllChildren();
    }
}

void VxUISynthesis::craftRecipeSort()
{
    crafttable::sortRecipes(m_shownRecipes);
    createCraftList();
}

// Relies on craftSelectTable having emptied m_shownRecipes, since with nothing in categories 1 to
// 4 the vector is listed as it stands. A recipe filed under any other number does not appear in
// tab 0. The closing sort covers the joined list, so sortRecipes, not the category, has the last
// word on the order.
void VxUISynthesis::allCraftRecipeSort()
{
    std::vector<CraftStruct> all;
    for (int category = 1; category <= 4; ++category) {
        auto found = m_recipesByCategory.find(category);
        if (found == m_recipesByCategory.end())
            continue;
        std::vector<CraftStruct> part;
        for (size_t i : found->second)
            part.push_back(m_groupRecipes[i]);
        crafttable::sortRecipes(part);
        all.insert(all.end(), part.begin(), part.end());
    }
    if (!all.empty())
        m_shownRecipes = std::move(all);
    crafttable::sortRecipes(m_shownRecipes);
    createCraftList();
}

void VxUISynthesis::createCraftList()
{
    // A load for the previous list may still be adding cells; it has to stop before the children
    // are removed, or it would go on filling the emptied list.
    cancel("scheduleScrollListLoad");
    e2d::Node* list = getNodeByName(kList);
    e2d::Node* grid = getNodeByName(kGrid);
    e2d::Node* highlight = getNodeByName("craft_highlight");
    if (!list || !grid || !highlight)
        return;
    list->removeAllChildren();
    // The list's old highlight goes with its children, but the grid keeps its cells, so its copy
    // is removed by name. Otherwise every rebuild would leave one more behind.
    if (e2d::Node* old = grid->getChildByName(kGridHighlight))
        old->removeFromParent(true);
    e2d::NodePtr listCopy = highlight->clone();
    listCopy->setName(kListHighlight);
    listCopy->setVisible(false);
    list->addChild(listCopy);
    e2d::NodePtr gridCopy = highlight->clone();
    gridCopy->setName(kGridHighlight);
    gridCopy->setVisible(false);
    grid->addChild(gridCopy);
    const int n = static_cast<int>(m_shownRecipes.size());
    // Rows are rounded up. With 4 columns, for example, 9 recipes give (9 + 3) / 4 = 3 rows and 12
    // cells; cells 9 to 11 have no recipe and are hidden when they are set up.
    scheduleScrollListLoad(
        key("scheduleScrollListLoad"), kList, "itemtemplete", kColumns, (n + kColumns - 1) / kColumns, 30.f,
        kFirstCells, [this](int i) { showCraftRecipe(i); },
        [this](int i, e2d::ui::Widget* cell) {
            cell->setName(numbered("itemtemplete", i));
            if (e2d::Node* img = VxUIBase::_getNodeByName("itemimg", cell))
                img->setName(numbered("itemimg", i));
            if (e2d::Node* cover = VxUIBase::_getNodeByName("recipecover", cell)) {
                cover->setName(numbered("recipecover", i));
                cover->setVisible(false);
            }
            if (i >= static_cast<int>(m_shownRecipes.size()))
                cell->setVisible(false);
        },
        [this](int i) { displayFillList(i); }, false, nullptr, 0.f, 0.f, true);
    updateCraftBag();
    saveLeadUIPos(true);
}

void VxUISynthesis::displayFillList(int index)
{
    if (index < 0 || index >= static_cast<int>(m_shownRecipes.size()))
        return;
    const CraftStruct& recipe = m_shownRecipes[static_cast<size_t>(index)];
    if (e2d::Node* holder = getNodeByName(numbered("itemimg", index)))
        invkit::putIcon(holder, invkit::iconOf(recipe.output));
    setShown(numbered("recipecover", index), recipe.missingCount != 0);
}

// Finds the last picked output again, as its index may change with every sort. The last recipe
// that can be made wins, otherwise the first with the fewest missing: missing counts 2, 0, 1, 0
// select index 3, and 2, 1, 1 select index 1. With no match the index stays as the caller left it.
void VxUISynthesis::updateCraftBag()
{
    int lastMade = -1, fewest = -1;
    for (size_t i = 0; i < m_shownRecipes.size(); ++i) {
        const CraftStruct& recipe = m_shownRecipes[i];
        if (recipe.output != m_selectedOutput)
            continue;
        if (recipe.missingCount == 0)
            lastMade = static_cast<int>(i);
        else if (fewest < 0 || recipe.missingCount < m_shownRecipes[static_cast<size_t>(fewest)].missingCount)
            fewest = static_cast<int>(i);
    }
    if (lastMade >= 0)
        m_selectedIndex = lastMade;
    else if (fewest >= 0)
        m_selectedIndex = fewest;
    scheduleShowRecipe();
}

void VxUISynthesis::scheduleShowRecipe()
{
    // Again every frame until the list loader has built the selected cell; an index outside
    // the list ends it (an empty list never builds one).
    every("showCraftRecipe", 0.f, [this] {
        if (m_selectedIndex < 0 || m_selectedIndex >= static_cast<int>(m_shownRecipes.size())) {
            cancel("showCraftRecipe");
            return;
        }
        showCraftRecipe(m_selectedIndex);
    });
}

// ---- The panel ----

void VxUISynthesis::showCraftRecipe(int index)
{
    m_selectedIndex = index;
    e2d::Node* cell = getNodeByName(numbered("itemtemplete", index));
    if (!cell)
        return;
    cancel("showCraftRecipe");
    if (e2d::Node* list = getNodeByName(kList))
        showHighlightAt(_getNodeByName(kListHighlight, list), cell);
    setShown(kGridHighlight, false);
    if (index < 0 || index >= static_cast<int>(m_shownRecipes.size()))
        return;
    const CraftStruct recipe = m_shownRecipes[static_cast<size_t>(index)];
    m_selectedOutput = recipe.output;
    // The recipe crafted is the one drawn: set before anything can end the drawing.
    m_selectedCraft = recipe.craftDef;
    // Hidden first and offered again only at the end, so a drawing that stops early cannot leave
    // the button showing for the previous recipe.
    setMultiButton(0);
    if (!drawRecipe(recipe))
        return;
    const ItemDefinition* def = definition(recipe.output);
    if (const auto* update = invkit::saved<proto::PROTO_TOCLIENT_PLAYER_UPDATE>()) {
        if (def && getNodeByName("node_userlv")) {
            if (def->uselv > 1) {
                setShown("node_userlv", true);
                setValue("text_uselv", def->uselv);
                auto* uselv = find<e2d::ui::Text>("text_uselv");
                auto* normal = find<e2d::ui::Text>("text_havename");
                // Red marks a level the player has not reached, such as 20 for a player at 15.
                // Otherwise the name text's colour is taken over, which also undoes an earlier
                // red.
                if (uselv)
                    uselv->setTextColor(def->uselv > update->lv() ? e2d::Color4B(255, 0, 0, 255)
                                        : normal            ? normal->getTextColor()
                                                            : uselv->getTextColor());
            } else {
                setShown("node_userlv", false);
            }
        }
    }
    setShown("btn_output_skip", false);
    if (auto* list = find<e2d::ui::ScrollView>(kList)) {
        // The range check above guarantees that n is at least 1. Index 6 of 12 scrolls to 50
        // percent.
        const float n = static_cast<float>(m_shownRecipes.size());
        list->scrollToPercentVertical(100.f * static_cast<float>(index) / n, 1.0f, false);
    }
    setMultiButton(recipe.maxCount);
}

// Returns false when the drawing stops early, for want of a definition or an icon, and
// showCraftRecipe then stops too. The counts are copied because they are used up cell by cell:
// with `have` at 2 and three cells of the same item, the first two are clear and the third is
// covered.
bool VxUISynthesis::drawRecipe(const CraftStruct& recipe)
{
    const VxCraftDefinition* craft = recipe.craftDef;
    std::map<std::string, CraftStruct::RecipeStruct> left = recipe.ingredients;
    clearCraftRecipe();
    if (!craft)
        return false;
    for (size_t p = 0; p < craft->recipe.size(); ++p) {
        const int cell = crafttable::cellOfPosition(static_cast<int>(p), craft->width);
        // A position that falls outside the nine cells ends the ingredients only; the output and
        // the texts are still drawn.
        if (cell < 0 || cell > 8)
            break;
        setShown(numbered("craft_recipe_tem", static_cast<int>(p)), true);
        const std::string& name = craft->recipe[p];
        if (name.empty()) {
            setShown(numbered("craft_recipe_cover", cell), false);
            continue;
        }
        CraftStruct::RecipeStruct& held = left[name];
        if (held.have > 0) {
            --held.have;
            setShown(numbered("craft_recipe_cover", cell), false);
        } else {
            setShown(numbered("craft_recipe_cover", cell), true);
        }
        e2d::Node* holder = getNodeByName(numbered("craft_recipe_img", cell));
        if (!holder || !invkit::putIcon(holder, invkit::iconOf(name)))
            return false;
    }
    const bool made = recipe.missingCount == 0;
    // One of the two nodes is shown: a time of exactly 1 belongs to "node_com", 1.5 to
    // "node_stove".
    setShown("node_com", craft->time <= 1.0f);
    setShown("node_stove", craft->time > 1.0f);
    e2d::Node* output = getNodeByName("craft_output");
    if (!output || !invkit::putIcon(output, invkit::iconOf(recipe.output)))
        return false;
    if (auto* button = find<e2d::ui::Button>("button_config"))
        setLocked(button, !made);
    setShown("craft_outputcover", !made);
    if (auto* count = find<e2d::ui::Text>("craft_output_text"))
        count->setTextColor(made ? e2d::Color4B(0, 255, 0, 255) : e2d::Color4B(255, 0, 0, 255));
    setValue("craft_output_text", craft->count);
    const ItemDefinition* def = definition(recipe.output);
    if (def) {
        if (e2d::Node* text = getNodeByName("text_description"))
            createRichText(text, std::string(getStrData("description")) + def->description, false);
        setValue("text_iconname", def->icon);
        setValue("text_recipename", def->showname);
    }
    return true;
}

void VxUISynthesis::showOutputRecipe(const CraftStruct& recipe) { drawRecipe(recipe); }

// A count of 0 or 1 hides and locks the button and leaves m_maxCraftCount alone; 2 or more is
// stored, to be passed to openMulti later.
void VxUISynthesis::setMultiButton(int maxCount)
{
    auto* button = find<e2d::ui::Button>("multicom_btn");
    if (!button)
        return;
    const bool several = maxCount > 1;
    if (several)
        m_maxCraftCount = maxCount;
    setLocked(button, !several);
    button->setVisible(several);
}

// drawRecipe starts with this, so cells that a smaller recipe does not use keep no icon or cover
// from the one before.
void VxUISynthesis::clearCraftRecipe()
{
    setValue("text_description", "");
    if (e2d::Node* text = getNodeByName("text_description"))
        createRichText(text, "", false);
    setValue("text_iconname", "");
    setValue("text_recipename", "");
    for (int c = 0; c < 9; ++c) {
        if (e2d::Node* holder = getNodeByName(numbered("craft_recipe_img", c)))
            holder->removeAllChildren();
        setShown(numbered("craft_recipe_cover", c), false);
    }
    setValue("craft_text", "");
    if (e2d::Node* output = getNodeByName("craft_output"))
        output->removeAllChildren();
    setShown("craft_outputcover", false);
    setValue("craft_output_text", "");
}

// Turns the touched cell back into a recipe position, using the width of the drawn recipe, and
// remembers the ingredient for outputSkip. m_selectedCraft does not change: the texts describe the
// ingredient, but a submit still concerns the drawn recipe.
void VxUISynthesis::showRecipeItemDes(int cell)
{
    if (!setShown("btn_output_skip", true))
        return;
    if (!getNodeByName(numbered("craft_recipe_tem", cell)) || !m_selectedCraft)
        return;
    const int p = crafttable::positionOfCell(cell, m_selectedCraft->width);
    if (p < 0 || p >= static_cast<int>(m_selectedCraft->recipe.size()))
        return;
    m_selectedIngredient = m_selectedCraft->recipe[static_cast<size_t>(p)];
    if (m_selectedIngredient.empty()) {
        setShown("btn_output_skip", false);
        return;
    }
    setShown(kListHighlight, false);
    if (e2d::Node* grid = getNodeByName(kGrid))
        showHighlightAt(_getNodeByName(kGridHighlight, grid), getNodeByName(numbered("craft_recipe_tem", cell)));
    const ItemDefinition* def = definition(m_selectedIngredient);
    if (!def)
        return;
    setValue("text_iconname", def->icon);
    if (e2d::Node* text = getNodeByName("text_description")) {
        createRichText(text, std::string(getStrData("description")) + def->description, false);
        setValue("text_recipename", def->showname);
    }
}

void VxUISynthesis::outputSkip()
{
    if (m_selectedIngredient.empty()) {
        setShown("btn_output_skip", false);
        return;
    }
    // Looks through the whole group, not just the current tab, though a search narrows it, and
    // takes the first match. m_selectedOutput stays with the list's pick, so the next rebuild
    // selects by that again.
    for (const CraftStruct& recipe : m_groupRecipes) {
        if (recipe.output != m_selectedIngredient)
            continue;
        setShown(kGridHighlight, false);
        m_selectedCraft = recipe.craftDef;
        setMultiButton(0);
        showOutputRecipe(recipe);
        setMultiButton(recipe.maxCount);
        return;
    }
    message(getStrData("output_recipe_null"));
}

// ---- After a craft ----

void VxUISynthesis::playComEffects()
{
    e2d::Node* root = getUINode();
    e2d::Node* grid = getNodeByName("sudokubg");
    if (!root || !root->isVisible() || !grid)
        return;
    const e2d::Vec2 at = grid->getPosition();
    // The position travels as text without its fraction: an x of 120.6 becomes 123.
    playEffectList({kEffect, std::to_string(static_cast<int>(at.x + 3)), std::to_string(static_cast<int>(at.y + 7)),
                    notes::uiSynthesisEnable.name});
    VxGameServices::get().playSound("ui_craft", false, 1.0f);
}

// Recounts the bag and lists the current tab again. Resetting the index does not lose the pick,
// because updateCraftBag finds it by output. Nothing happens while "panel_effect_over" is visible.
void VxUISynthesis::craftUIupdate()
{
    e2d::Node* shield = getNodeByName("panel_effect_over");
    if (!shield || shield->isVisible() || !VxUIMgr::getInstance()->isShow(kName))
        return;
    m_selectedIndex = 0;
    craftRecipeLoopSplit();
    setTableState(m_currentTab);
}

// Unlike craftUIupdate, this does not ask whether the screen is shown, and it ends on tab 0.
void VxUISynthesis::openCraftUIupdate()
{
    e2d::Node* shield = getNodeByName("panel_effect_over");
    if (!shield || shield->isVisible())
        return;
    m_selectedIndex = 0;
    craftRecipeLoopSplit();
    m_currentTab = 0;
    setTableState(0);
}
