/*
 * Lets the player lay magic box items from the bag on a 3 x 3 grid and asks the server to craft
 * from them. No recipe is searched here: once enough cells are filled, m_magicOutput gets a fixed
 * name, and that alone makes the submit events and the submitter work. The request carries the bag
 * slots of the grid, and the answer either frees the button at once or plays the effect first.
 * Since a craft can use up the bag, recheckGrid then takes cells whose items are gone through the
 * tap path before the button opens again.
 */
#include "VxUIMagicBox.h"

#include "VxInventoryKit.h"
#include "VxInventoryNotes.h"

#include "app/core/VxGameServices.h"
#include "app/core/VxGetStrRes.h"
#include "net/VxNetNotes.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "Inventory.h"
#include "ItemDefinition.h"
#include "LocalPlayer.h"
#include "packet_toclient.pb.h"
#include "ui/Button.h"
#include "ui/Text.h"

#include <cstdlib>
#include <map>

namespace {

const VxUIBaseRegisterInstance s_register(VxUIMagicBox::kName, vxScreenFactory<VxUIMagicBox>);

const char* const kEffect = "effect_hecheng";
const char* const kButton = "button_highcraft";
const char* const kButtonText = "text_com";
const e2d::Color4B kButtonOn(255, 246, 197, 255);
const e2d::Color4B kButtonOff(166, 166, 166, 255);

VxCraftGrid::Names gridNames()
{
    VxCraftGrid::Names names;
    names.tapMark.clear();
    return names;
}

// An item without a definition counts as not allowed.
bool magicItem(const ItemStack& stack)
{
    const ItemDefinition* def = invkit::definitionOf(stack.name);
    return def && def->ismagicboxitem;
}

} // namespace

VxUIMagicBox::VxUIMagicBox() : VxUIScreen("VxUIMagicBox"), m_grid(*this, gridNames(), magicItem)
{
    // The submitter works on a craft definition, so m_request serves as one with only the output
    // and a time of 0 set here. It is handed out only while m_magicOutput is filled; otherwise the
    // submitter gets null, as if no recipe matched.
    m_request.output = kOutput;
    m_request.time = 0.f;
    // The count of the dialog is never sent: one request whatever it holds.
    m_submitter = std::make_unique<VxCraftSubmitter>(
        *this, VxCraftSubmitter::highNames(*this),
        [this]() -> const VxCraftDefinition* { return m_magicOutput.empty() ? nullptr : &m_request; },
        [this](int, int) { sendMagicCraft(); }, [this] { recheckGrid(); });
}

void VxUIMagicBox::onInit()
{
    AddEditBox("text_high_multicom_set_input", 3, 2);
    // The HUD names its selected hotbar cell: the box selects that cell's bag slot.
    observeText(notes::receiveUpdateBag, [this](const std::string& text, bool isNull) {
        // Null or empty text means no selection and stays -1, without going through the hotbar
        // conversion. Text such as "3" becomes cell 3 and then that cell's bag slot.
        const int cell = isNull || text.empty() ? -1 : std::atoi(text.c_str());
        m_grid.selectSlot(cell < 0 ? -1 : VxCraftGrid::slotOfHotbarCell(cell));
    });
    observe(notes::toClientInventory, [this] {
        if (UIisVisible())
            refreshbag();
    });
    observe(notes::uiSynthesisEnable, [this] { setSubmitTouchEnable(); });
    observe(notes::toClientMagicCraft, [this] { onAnswer(); });
    observe(notes::toClientMagicOpen, [this] { showBoxTexts(); });
    onEvent("high_submit", [this] {
        if (!m_magicOutput.empty())
            m_submitter->submit();
    });
    onEvent("high_multicom_set", [this] { m_submitter->openMulti(0); });
    onEvent("high_multicom_cancel", [this] { m_submitter->cancelMulti(); });
    onEvent("high_multicom_submit", [this] {
        if (!m_magicOutput.empty())
            m_submitter->submitMulti();
    });
    onEvent("history_high_craft", [this] { openHistory(); });
}

void VxUIMagicBox::initResolutionSize()
{
    VxUIBase::initResolutionSize();
    invkit::fitDialog(*this, "panel_multicom", "node_multicom");
}

void VxUIMagicBox::onShow()
{
    m_submitter->resetLock();
    clearData();
    initRecipe();
    refreshbag();
    // The texts are set here as well as on the open message, so they appear whether that message
    // came before or after the window was shown.
    showBoxTexts();
}

void VxUIMagicBox::onHide()
{
    m_submitter->resetLock();
    cancel("CD_Time");
    cancel("CD_Time_multicom_submit");
    postNotification(notes::uiShow, "main");
}

void VxUIMagicBox::handleEditBoxEndEvent(e2d::ui::EditBox* editBox)
{
    VxUIBase::handleEditBoxEndEvent(editBox);
    m_submitter->clampCount();
}

// ---- Showing ----

void VxUIMagicBox::clearData()
{
    e2d::Node* multi = getNodeByName("panel_multicom");
    if (multi && clearOutput())
        multi->setVisible(false);
}

bool VxUIMagicBox::clearOutput()
{
    // The nodes are checked before anything changes, so a false return means the old output is
    // still whole. Emptying m_magicOutput is what makes the submit events refuse.
    e2d::Node* nodeCom = getNodeByName("node_com");
    auto* button = find<e2d::ui::Button>(kButton);
    auto* label = find<e2d::ui::Text>(kButtonText);
    e2d::Node* output = getNodeByName("craft_output");
    if (!nodeCom || !button || !label || !output)
        return false;
    nodeCom->setVisible(false);
    button->setTouchEnabled(false);
    button->setBright(false);
    label->setTextColor(kButtonOff);
    m_magicOutput.clear();
    setValue("craft_output_text", "");
    output->removeAllChildren();
    return true;
}

void VxUIMagicBox::initRecipe()
{
    m_grid.buildGrid([this](int cell) { showRecipeItemDes(cell); });
}

void VxUIMagicBox::refreshbag()
{
    if (UIisVisible())
        m_grid.refreshBag();
}

void VxUIMagicBox::showBoxTexts()
{
    const auto* open = invkit::saved<proto::PROTO_TOCLIENT_MAGIC_OPEN>();
    if (!open)
        return;
    setValue("ui_title_text", open->magicname());
    setValueRichText("text_description", open->magicruledesc(), false);
    // Points and their maximum are shown as one text: 30 of 100 reads "30/100".
    setValue("text_nengliang", std::to_string(open->magicpoint()) + "/" + std::to_string(open->magicpointmax()));
}

// ---- The grid ----

bool VxUIMagicBox::isItemNumEnough(int cell, int slot) const
{
    const int held = invkit::stackAt(VxCraftGrid::bag(), slot).count;
    const int cells = m_grid.cellsHolding(slot);
    // A cell that already holds the slot is part of the count, so it needs no further item; a new
    // cell needs one more. With 2 held and 2 cells laid, a third cell fails as 2 > 2 is false,
    // while a tap on one of the two passes as 2 >= 2.
    const bool holds = cell >= 0 && cell < VxCraftGrid::kCells && m_grid.slots()[static_cast<size_t>(cell)] == slot;
    return holds ? held >= cells : held > cells;
}

void VxUIMagicBox::showRecipeItemDes(int cell)
{
    const int slot = m_grid.selectedSlot();
    // With no slot selected there is nothing to count, so the tap goes straight to the grid. A
    // refused tap returns before lay, leaving grid and output as they were.
    if (slot != -1 && !isItemNumEnough(cell, slot)) {
        toast(getStrData("magiccraft_noenough"));
        return;
    }
    m_grid.lay(cell);
    compareRecipeDiscover();
}

bool VxUIMagicBox::craftRecipeLoopSplit() const { return m_grid.filledSlots() >= kCellsNeeded; }

void VxUIMagicBox::compareRecipeDiscover()
{
    // The output is cleared even when too few cells are filled, so taking an item away locks the
    // button again.
    if (!clearOutput() || !craftRecipeLoopSplit())
        return;
    m_magicOutput = kOutput;
    showNineRecipe();
}

void VxUIMagicBox::showNineRecipe()
{
    auto* button = find<e2d::ui::Button>(kButton);
    auto* label = find<e2d::ui::Text>(kButtonText);
    if (!button || !label)
        return;
    button->setTouchEnabled(true);
    button->setBright(true);
    label->setTextColor(kButtonOn);
    setValue("text_node_unenough", "");
    if (e2d::Node* nodeCom = getNodeByName("node_com"))
        nodeCom->setVisible(true);
    // The button is already open at this point; only the output icon waits for a saved player
    // update.
    if (invkit::saved<proto::PROTO_TOCLIENT_PLAYER_UPDATE>())
        invkit::putIcon(getNodeByName("craft_output"), invkit::iconOf(kOutput));
}

std::vector<int> VxUIMagicBox::soreCraftUi() const
{
    std::vector<int> invalid;
    std::map<int, int> uses;
    const InventoryList* bag = VxCraftGrid::bag();
    for (int cell = 0; cell < VxCraftGrid::kCells; ++cell) {
        const int slot = m_grid.slots()[static_cast<size_t>(cell)];
        if (slot < 0)
            continue;
        const ItemStack stack = invkit::stackAt(bag, slot);
        // Uses are counted in cell order, so only the cells beyond the stack fail: a slot holding
        // 2 and laid on cells 0, 3 and 7 reports just cell 7. A different item in the slot fails
        // all of its cells, because the name no longer matches the one on the grid.
        if (++uses[slot] > stack.count || stack.name != m_grid.names()[static_cast<size_t>(cell)])
            invalid.push_back(cell);
    }
    return invalid;
}

void VxUIMagicBox::recheckGrid()
{
    // The list of bad cells is made once, before the loop changes the grid. Dropping the highlight
    // before each cell keeps a selected item from being laid there.
    for (int cell : soreCraftUi()) {
        m_grid.updateHighlight(-1);
        showRecipeItemDes(cell);
    }
    // Needed even when no cell was bad, since the loop then ran no check and the button would keep
    // its old state.
    compareRecipeDiscover();
}

// ---- Crafting ----

void VxUIMagicBox::sendMagicCraft()
{
    const auto* open = invkit::saved<proto::PROTO_TOCLIENT_MAGIC_OPEN>();
    if (!open || !Client::s_instance)
        return;
    // All nine cells are sent in grid order, with a negative slot for an empty one. The box type
    // comes from the last open message, and without that message nothing is sent.
    std::vector<int> slots(m_grid.slots().begin(), m_grid.slots().end());
    Client::s_instance->sendMagicCraft(slots, open->magictype());
}

void VxUIMagicBox::setSubmitTouchEnable()
{
    if (!UIisVisible() || !find<e2d::ui::Button>(kButton))
        return;
    // The submitter's lock is released first; recheckGrid then decides from the present bag
    // whether the craft button may open.
    m_submitter->resetLock();
    recheckGrid();
}

void VxUIMagicBox::onAnswer()
{
    const auto* answer = invkit::saved<proto::PROTO_TOCLIENT_MAGIC_CRAFT>();
    if (!answer)
        return;
    // A refusal has no effect to wait for, so the button is freed now. After a success that is
    // left to the note named at the end of the effect list in playComEffects.
    if (answer->ret() != 0)
        setSubmitTouchEnable();
    else
        playComEffects();
}

void VxUIMagicBox::playComEffects()
{
    e2d::Node* grid = getNodeByName("sudokubg");
    if (!UIisVisible() || !grid)
        return;
    const e2d::Vec2 at = grid->getPosition();
    playEffectList({kEffect, std::to_string(static_cast<int>(at.x + 3)), std::to_string(static_cast<int>(at.y + 7)),
                    notes::uiSynthesisEnable.name});
    VxGameServices::get().playSound("ui_craft", false, 1.0f);
}

void VxUIMagicBox::openHistory()
{
    LocalPlayer* player = Client::s_instance ? Client::s_instance->getLocalPlayer() : nullptr;
    if (!player || player->getHistoryCraft().empty()) {
        toast(getStrData("no_history_craft"));
        return;
    }
    postNotification(notes::uiShow, "history_high_craft");
}
