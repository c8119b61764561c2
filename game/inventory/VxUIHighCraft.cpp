/*
 * Matches the items laid on a 3 x 3 grid against the craft store and offers the matching recipe
 * for crafting. Taps, history picks and the end of a craft lead to compareRecipeDiscover, which
 * clears the output, searches again and lets showNineRecipe measure the bag and unlock the
 * buttons. m_matchedRecipe is the shared state: the submitter reads it through a callback, the
 * submit events test it, and playComEffects takes the history id from it. Because each search
 * starts from a locked button, only a match the bag can pay for opens it.
 */
#include "VxUIHighCraft.h"

#include "VxInventoryKit.h"
#include "VxInventoryNotes.h"

#include "app/core/VxCraftDefManager.h"
#include "app/core/VxGameServices.h"
#include "app/core/VxGetStrRes.h"
#include "net/VxNetNotes.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "ItemDefinition.h"
#include "LocalPlayer.h"
#include "packet_toclient.pb.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIHighCraft::kName, vxScreenFactory<VxUIHighCraft>);

const char* const kButton = "button_highcraft";
const char* const kButtonText = "text_com";
const char* const kMultiButton = "high_multicom_btn";
const char* const kShortText = "text_node_unenough";
const char* const kEffect = "effect_hecheng";

const e2d::Color4B kCraftable(255, 246, 197, 255);
const e2d::Color4B kGrey(166, 166, 166, 255);

// Touch and brightness change together, so a button that looks grey is also dead to taps.
void setLocked(e2d::ui::Widget* button, bool locked)
{
    button->setTouchEnabled(!locked);
    button->setBright(!locked);
}

} // namespace

VxUIHighCraft::VxUIHighCraft() : VxUIScreen("VxUIHighCraft"), m_grid(*this)
{
    // The submitter asks for the recipe through the callback each time, so it sees the current
    // match and not the one from construction, when there is none. Its last argument lets it start
    // a new search.
    m_submitter = std::make_unique<VxCraftSubmitter>(
        *this, VxCraftSubmitter::highNames(*this), [this] { return m_matchedRecipe; },
        VxCraftSubmitter::sendToServer, [this] { compareRecipeDiscover(); });
}

void VxUIHighCraft::onInit()
{
    AddEditBox("text_high_multicom_set_input", 3, 2);
    observeText(notes::receiveUpdateBag, [this](const std::string& text, bool isNull) {
        refreshbagself(invkit::bagCellOf(text, isNull));
    });
    observe(notes::toClientInventory, [this] { refreshbag(); });
    observe(notes::uiSynthesisEnable, [this] { setSubmitTouchEnable(); });
    observe(notes::toClientCraft, [this] { playComEffects(); });
    observe(notes::uiHighCraftHistoryOutput, [this](const int& id) { loadHistoryRecipe(id); });
    // Both crafts need a matched recipe.
    onEvent("high_submit", [this] {
        if (m_matchedRecipe)
            m_submitter->submit();
    });
    onEvent("high_multicom_set", [this] { m_submitter->openMulti(m_maxCraftCount); });
    onEvent("high_multicom_cancel", [this] { m_submitter->cancelMulti(); });
    onEvent("high_multicom_submit", [this] {
        if (m_matchedRecipe)
            m_submitter->submitMulti();
    });
    onEvent("history_high_craft", [this] { openHistory(); });
}

void VxUIHighCraft::initResolutionSize()
{
    VxUIBase::initResolutionSize();
    invkit::fitDialog(*this, "panel_multicom", "node_multicom");
}

void VxUIHighCraft::onShow()
{
    // The old match and output go first, then the grid is built, then the bag list is filled. With
    // m_matchedRecipe null after clearData, the submit events do nothing until a new search finds
    // a recipe.
    m_submitter->resetLock();
    clearData();
    initRecipe();
    refreshbag();
}

void VxUIHighCraft::onHide()
{
    postNotification(notes::uiShow, "main");
    m_submitter->stopProgress();
    m_submitter->resetLock();
}

void VxUIHighCraft::handleEditBoxEndEvent(e2d::ui::EditBox* editBox)
{
    VxUIBase::handleEditBoxEndEvent(editBox);
    m_submitter->clampCount();
}

// ---- The output ----

bool VxUIHighCraft::clearOutput()
{
    auto* button = find<e2d::ui::Button>(kButton);
    auto* label = find<e2d::ui::Text>(kButtonText);
    e2d::Node* nodeCom = getNodeByName("node_com");
    e2d::Node* desc = getNodeByName("output_desc_node");
    e2d::Node* output = getNodeByName("craft_output");
    // All nodes are looked up before the first change, so the output is either cleared completely
    // or left untouched. Callers stop on false.
    if (!button || !label || !nodeCom || !desc || !output)
        return false;
    nodeCom->setVisible(false);
    setLocked(button, true);
    label->setTextColor(kGrey);
    desc->setVisible(false);
    m_matchedRecipe = nullptr;
    setValue("craft_output_text", "");
    output->removeAllChildren();
    return true;
}

void VxUIHighCraft::clearData()
{
    e2d::Node* multi = getNodeByName("panel_multicom");
    if (!multi || !clearOutput())
        return;
    multi->setVisible(false);
}

void VxUIHighCraft::initRecipe()
{
    m_grid.buildGrid([this](int cell) { showRecipeItemDes(cell); });
}

void VxUIHighCraft::refreshbag()
{
    // Inventory messages also arrive while the table is closed; onShow refreshes the bag itself,
    // so nothing is lost by skipping them.
    if (!VxUIMgr::getInstance()->isShow(kName))
        return;
    m_grid.refreshBag();
}

void VxUIHighCraft::refreshbagself(int hotbarCell) { m_grid.selectSlot(VxCraftGrid::slotOfHotbarCell(hotbarCell)); }

void VxUIHighCraft::showRecipeItemDes(int cell)
{
    // A tap the grid ignored changed no cell, so the result shown still stands and no search is
    // needed.
    if (m_grid.lay(cell) != VxCraftGrid::Tap::Ignored)
        compareRecipeDiscover();
}

void VxUIHighCraft::compareRecipeDiscover()
{
    // Clearing comes before the search, so a grid that matches nothing ends with no recipe, no
    // output and a locked button.
    if (!clearOutput())
        return;
    VxCraftDefManager* craft = invkit::craftDefs();
    if (!craft)
        return;
    // The pointer leads into the craft store's definitions and is not owned here.
    m_matchedRecipe = crafttable::findGridRecipe(craft->getAllCraft(), m_grid.names());
    if (m_matchedRecipe)
        showNineRecipe();
}

void VxUIHighCraft::showNineRecipe()
{
    auto* button = find<e2d::ui::Button>(kButton);
    auto* label = find<e2d::ui::Text>(kButtonText);
    e2d::Node* desc = getNodeByName("output_desc_node");
    e2d::Node* output = getNodeByName("craft_output");
    if (!m_matchedRecipe || !button || !label || !desc || !output)
        return;
    const VxCraftDefinition& recipe = *m_matchedRecipe;
    m_needs = crafttable::makeCraftStruct(&recipe);
    // Needs are measured per item name and not per stack: two stacks of 30 and 12 of one item
    // count as 42. The map is a member, so it has to be emptied first or the totals of the last
    // search would be added in.
    m_bagTotals.clear();
    if (const InventoryList* bag = VxCraftGrid::bag())
        for (u32 i = 0; i < bag->getSize(); ++i) {
            const ItemStack& stack = bag->getItem(i);
            if (!stack.name.empty())
                m_bagTotals[stack.name] += stack.count;
        }
    crafttable::countAvailability(m_needs, m_bagTotals);
    // Only the unlocking is done here; with something missing the button simply stays as
    // clearOutput locked it.
    if (m_needs.missingCount == 0) {
        setLocked(button, false);
        label->setTextColor(kCraftable);
        setValue(kShortText, "");
    } else {
        setValue(kShortText, std::string(getStrData("fastbuild_notenough")));
    }
    if (!setShown("node_com", recipe.time <= VxCraftSubmitter::kStoveAbove))
        return;
    auto* multi = find<e2d::ui::Button>(kMultiButton);
    if (!multi)
        return;
    // The multi-craft button needs at least two crafts. With a maxCount of 1 the button is locked
    // and hidden and m_maxCraftCount keeps its earlier value, which is read only when the
    // multi-craft dialog opens.
    const bool several = m_needs.maxCount >= 2;
    if (several)
        m_maxCraftCount = m_needs.maxCount;
    setLocked(multi, !several);
    multi->setVisible(several);
    desc->setVisible(true);
    const ItemDefinition* def = invkit::definitionOf(recipe.output);
    e2d::Node* text = getNodeByName("text_description");
    if (!text)
        return;
    createRichText(text, std::string(getStrData("description")) + (def ? def->description : std::string()), false);
    setValue("text_recipename", def ? def->showname : std::string());
    // The use level needs the player's level from this message. Without it the method ends here,
    // before the output count and icon are set.
    const auto* update = invkit::saved<proto::PROTO_TOCLIENT_PLAYER_UPDATE>();
    if (!update)
        return;
    const int uselv = def ? def->uselv : 0;
    if (getNodeByName("node_userlv")) {
        // The level line shows only for a use level above 1. It informs the player and does not
        // lock the craft button.
        setShown("node_userlv", uselv > 1);
        if (uselv > 1) {
            setValue("text_uselv", uselv);
            // The label keeps its colour between recipes, so both cases set one: use level 10
            // turns red for a player of level 8, while at level 10 the colour is copied back from
            // text_havename.
            if (auto* shown = find<e2d::ui::Text>("text_uselv")) {
                if (update->lv() < uselv)
                    shown->setTextColor(e2d::Color4B(255, 0, 0, 255));
                else if (auto* normal = find<e2d::ui::Text>("text_havename"))
                    shown->setTextColor(normal->getTextColor());
            }
        }
    }
    setValue("craft_output_text", recipe.count);
    invkit::putIcon(output, invkit::iconOf(recipe.output));
}

// ---- Crafting and its answer ----

void VxUIHighCraft::setSubmitTouchEnable()
{
    if (!UIisVisible())
        return;
    auto* button = find<e2d::ui::Button>(kButton);
    if (!button)
        return;
    // The unlocking is provisional: compareRecipeDiscover locks the button again at once and opens
    // it only if the bag still pays for another craft.
    setLocked(button, false);
    setShown("panel_effect_over", false);
    compareRecipeDiscover();
}

void VxUIHighCraft::playComEffects()
{
    e2d::Node* root = getUINode();
    e2d::Node* board = getNodeByName("sudokubg");
    if (!root || !root->isVisible() || !board)
        return;
    VxGameServices::get().playSound("ui_craft", false, 1.0f);
    const e2d::Vec2 at = board->getPosition();
    // The effect is placed relative to the grid board, with whole numbers passed as text. The last
    // entry names the note that setSubmitTouchEnable answers.
    playEffectList({kEffect, std::to_string(static_cast<int>(at.x + 3)), std::to_string(static_cast<int>(at.y + 7)),
                    notes::uiSynthesisEnable.name});
    // Only a craft the server made goes into the history.
    const auto* answer = invkit::saved<proto::PROTO_TOCLIENT_CRAFT>();
    LocalPlayer* player = Client::s_instance ? Client::s_instance->getLocalPlayer() : nullptr;
    // A ret of 0 is the success answer. Any other value still plays the effect above but leaves
    // the history alone, as does a recipe that is not for the advanced table.
    if (!m_matchedRecipe || !answer || answer->ret() != 0 || !player || !crafttable::onAdvancedTable(*m_matchedRecipe))
        return;
    player->setHistoryCraft(crafttable::historyWithNewest(player->getHistoryCraft(), m_matchedRecipe->id));
}

// ---- The history ----

void VxUIHighCraft::openHistory()
{
    LocalPlayer* player = Client::s_instance ? Client::s_instance->getLocalPlayer() : nullptr;
    if (!player || player->getHistoryCraft().empty()) {
        toast(getStrData("no_history_craft"));
        return;
    }
    postNotification(notes::uiShow, "history_high_craft");
}

void VxUIHighCraft::loadHistoryRecipe(int craftId)
{
    VxCraftDefManager* craft = invkit::craftDefs();
    const VxCraftDefinition* recipe = craft ? crafttable::advancedRecipeById(craft->getAllCraft(), craftId) : nullptr;
    // An id the store does not hold changes nothing.
    if (!recipe)
        return;
    m_matchedRecipe = recipe;
    // The recipe's cells go onto the grid and the normal search runs again, which replaces the
    // match set above. If several recipes share the same nine cells, the first in store order is
    // the one offered, whatever id was picked.
    m_grid.load(recipe->recipe);
    compareRecipeDiscover();
}
