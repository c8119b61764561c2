/*
 * Lists recently crafted recipes, previews the tapped one and passes its id on by a note. onShow
 * builds the empty preview first and then the list, naming the cells of both by number, since
 * showRecipe finds them again by those names. m_historyEntries links a cell index to its recipe,
 * and m_chosenCraftId carries the choice from showRecipe to submitChoice, with -1 for none.
 */
#include "VxUIHistoryCraft.h"

#include "VxCraftTable.h"
#include "VxInventoryKit.h"
#include "VxInventoryNotes.h"

#include "app/VxAppGame.h"
#include "app/core/VxCraftDefManager.h"
#include "app/core/VxGetStrRes.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "LocalPlayer.h"
#include "ui/Widget.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIHistoryCraft::kName, vxScreenFactory<VxUIHistoryCraft>);

const char* const kPreview = "history_high_recipelist";
const char* const kList = "mainitemlist";
const char* const kHighlight = "history_high_craft_highlight";
const char* const kHighlightCopy = "history_high_craft_highlight_clone";

// The cell number is appended to the name: "craft_bag_img" and 3 give "craft_bag_img3".
std::string numbered(const char* name, int n) { return name + std::to_string(n); }

// Renames a list cell and its named child by the cell's number.
void nameCell(e2d::ui::Widget* cell, int i, const char* cellName, const char* childName)
{
    // Cells made from one template share their names, and a lookup by name over the whole screen
    // could not tell them apart. The child has to be found under its template name before it is
    // renamed.
    cell->setName(numbered(cellName, i));
    if (e2d::Node* child = VxUIBase::_getNodeByName(childName, cell))
        child->setName(numbered(childName, i));
}

} // namespace

void VxUIHistoryCraft::onInit()
{
    onEvent("history_sub", [this] { submitChoice(); });
}

void VxUIHistoryCraft::onShow()
{
    createHistoryRecipe();
    createHistoryBag();
}

void VxUIHistoryCraft::onHide() { m_chosenCraftId = -1; }

void VxUIHistoryCraft::createHistoryRecipe()
{
    e2d::Node* preview = getNodeByName(kPreview);
    if (!preview)
        return;
    preview->removeAllChildren();
    fillList(kPreview, "high_history_craft_recipe_tem", 3, 3, 10.f, [](int) {},
             [](int i, e2d::ui::Widget* cell) {
                 nameCell(cell, i, "high_craft_recipe_tem", "history_craft_recipe_img");
             },
             nullptr);
}

void VxUIHistoryCraft::createHistoryBag()
{
    // Emptied before the craft store and player are checked, so without either the list comes out
    // empty instead of showing entries of an earlier opening. The pointers belong to the craft
    // store.
    m_historyEntries.clear();
    VxCraftDefManager* craft = VxAppGame::s_instance ? VxAppGame::s_instance->getCraftDefManager() : nullptr;
    LocalPlayer* player = Client::s_instance ? Client::s_instance->getLocalPlayer() : nullptr;
    if (craft && player)
        m_historyEntries = crafttable::historyEntries(craft->getAllCraft(), player->getHistoryCraft(), kLimit);
    e2d::Node* list = getNodeByName(kList);
    if (!list)
        return;
    list->removeAllChildren();
    const int n = static_cast<int>(m_historyEntries.size());
    // The rows are rounded up: 5 entries give (5 + 3) / 4 = 2 rows, and none give 0. The cells
    // left over in the last row are named too but get no icon, since they have no entry.
    fillList(kList, "high_history_bag_tem", kColumns, (n + kColumns - 1) / kColumns, 10.f,
             [this](int i) { showRecipe(i); },
             [this](int i, e2d::ui::Widget* cell) {
                 nameCell(cell, i, "high_history_bag_tem", "craft_bag_img");
                 if (i >= static_cast<int>(m_historyEntries.size()))
                     return;
                 if (e2d::Node* holder = VxUIBase::_getNodeByName(numbered("craft_bag_img", i), cell))
                     invkit::putIcon(holder, invkit::iconOf(m_historyEntries[static_cast<size_t>(i)]->output));
             },
             nullptr);
    if (e2d::Node* old = _getNodeByName(kHighlightCopy, list))
        old->removeFromParent(true);
    // The marker is copied into the list so that it can take a cell's position directly, and at
    // order 10 it is drawn above the cells. This comes after the fill because emptying the list
    // would remove it. Its own name keeps it apart from the template, and it stays hidden until a
    // tap.
    if (e2d::Node* highlight = getNodeByName(kHighlight)) {
        e2d::NodePtr copy = highlight->clone();
        copy->setName(kHighlightCopy);
        copy->setVisible(false);
        list->addChild(copy, 10);
    }
}

void VxUIHistoryCraft::showRecipe(int index)
{
    e2d::Node* cell = getNodeByName(numbered("high_history_bag_tem", index));
    e2d::Node* highlight = getNodeByName(kHighlightCopy);
    if (!cell || !highlight)
        return;
    highlight->setPosition(cell->getPosition());
    highlight->setVisible(true);
    if (index < 0 || index >= static_cast<int>(m_historyEntries.size()))
        return;
    const VxCraftDefinition& recipe = *m_historyEntries[static_cast<size_t>(index)];
    for (int c = 0; c < 9; ++c) {
        e2d::Node* image = getNodeByName(numbered("history_craft_recipe_img", c));
        if (!image)
            return;
        image->removeAllChildren();
        // Each preview cell is emptied first, so a cell the recipe leaves blank, or a recipe with
        // fewer than nine entries, shows nothing of the one tapped before.
        if (c < static_cast<int>(recipe.recipe.size()) && !recipe.recipe[static_cast<size_t>(c)].empty())
            invkit::putIcon(image, invkit::iconOf(recipe.recipe[static_cast<size_t>(c)]));
    }
    m_chosenCraftId = recipe.id;
}

void VxUIHistoryCraft::submitChoice()
{
    if (m_chosenCraftId == -1) {
        toast(getStrData("select_put_history_craft"));
        return;
    }
    int id = m_chosenCraftId;
    // The id is sent before the window closes, because onHide sets the choice back to -1.
    postNotification(notes::uiHighCraftHistoryOutput, id);
    hide();
}
