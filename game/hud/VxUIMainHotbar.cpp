// The HUD's hotbar: six cells in "shortcut_bar", each pointing at the bag slot that the
// server's saved SHORTITEM names for it. The server keeps the choice; the client asks it to
// change a cell (SETSHORTITEM) when a new item kind is placed or a stacking tool moves on to
// another stack, and wields slots (PLAYERITEM) on taps.
#include "VxUIMain.h"

#include "HudKit.h"
#include "app/VxAppGame.h"
#include "ui/VxItemCell.h"
#include "world/Client.h"

#include "ClientActiveObject.h"
#include "IItemDefManager.h"
#include "Inventory.h"
#include "LocalPlayer.h"
#include "ObjectRoles.h"
#include "packet_toclient.pb.h"
#include "ui/LoadingBar.h"
#include "ui/Text.h"

namespace {

const char* const kBar = "shortcut_bar";
const char* const kTemplate = "itemteplate";
const char* const kHighlight = "panel_highlight";
const char* const kIconName = "short_icon";
const char* const kWearName = "short_wear";

// The name ties drawing to highlighting: drawHotbarCell gives it to each cell widget and
// updateHighlight looks the widget up by it, so cell 2 is "short_item2" in both.
std::string cellName(int cell) { return "short_item" + std::to_string(cell); }

// An item name without a definition counts as not stacking, so callers then stay with the bag slot
// they were given.
bool stacksAsTool(const std::string& name)
{
    const ItemDefinition* def = Client::itemDefinition(name);
    return def && def->cantoolstack;
}

} // namespace

InventoryList* VxUIMain::getbaglist() { return Client::s_instance ? Client::s_instance->getBaglist() : nullptr; }

ItemStack VxUIMain::getItem(int index)
{
    InventoryList* bag = getbaglist();
    // The sign is tested before the cast: -1, the index of a cell without a slot, would otherwise
    // become a huge unsigned number.
    if (!bag || index < 0 || static_cast<u32>(index) >= bag->getSize())
        return ItemStack();
    return bag->getItem(static_cast<u32>(index));
}

int VxUIMain::getselectItem(const std::string& name, int index)
{
    // Items that don't stack as tools keep the given index even if it is -1 or its slot is empty;
    // callers have to check for both.
    if (!stacksAsTool(name))
        return index;
    InventoryList* bag = getbaglist();
    if (!bag)
        return -1;
    int chosen = -1;
    for (u32 i = 0; i < bag->getSize(); ++i) {
        const ItemStack& stack = bag->getItem(i);
        if (stack.name != name)
            continue;
        if (chosen < 0) {
            chosen = static_cast<int>(i);
            continue;
        }
        // Fewer items first; then, against the choice made by now, less wear.
        if (stack.count < bag->getItem(static_cast<u32>(chosen)).count)
            chosen = static_cast<int>(i);
        if (stack.wear < bag->getItem(static_cast<u32>(chosen)).wear)
            chosen = static_cast<int>(i);
    }
    return chosen;
}

ItemStack VxUIMain::getbagitembyName(const std::string& name, int index)
{
    InventoryList* bag = getbaglist();
    if (!bag)
        return ItemStack();
    // Passing -1 as the index skips this shortcut and forces the sum by name, which is how
    // addshortitem gets the total of an ordinary item.
    if (index >= 0 && static_cast<u32>(index) < bag->getSize() && !stacksAsTool(name))
        return bag->getItem(static_cast<u32>(index));
    ItemStack last;
    int total = 0;
    for (u32 i = 0; i < bag->getSize(); ++i) {
        const ItemStack& stack = bag->getItem(i);
        if (stack.name.empty() || stack.name != name)
            continue;
        // Everything but the count comes from the last match: stacks of 3 and then 5 give the
        // second stack, wear included, with a count of 8.
        last = stack;
        total += stack.count;
    }
    if (!last.name.empty())
        last.count = static_cast<u16>(std::min(total, 65535));
    return last;
}

int VxUIMain::hotbarIndex(int cell) const
{
    return cell >= 0 && static_cast<size_t>(cell) < m_hotbarSlots.size() ? m_hotbarSlots[static_cast<size_t>(cell)]
                                                                          : -1;
}

// The result is false both when no attack plays and when there is no avatar to ask; `hasObject`,
// which may be null, lets the caller tell these apart.
bool VxUIMain::attackPlaying(bool* hasObject)
{
    LocalPlayer* player = Client::s_instance ? Client::s_instance->getLocalPlayer() : nullptr;
    auto* avatar = player ? dynamic_cast<VxAvatarAnimations*>(player->avatar) : nullptr;
    if (hasObject)
        *hasObject = player && player->avatar;
    return avatar && avatar->isPlayingAttack();
}

void VxUIMain::refreshhotbarlist()
{
    // Placing goes first because it works on the slots left by the previous refresh;
    // refreshShortItem then rebuilds them from the saved packet. On the very first call there are
    // no slots yet, so nothing is placed.
    addshortitem();
    refreshShortItem();
}

void VxUIMain::refreshShortItem()
{
    m_hotbarSlots.clear();
    InventoryList* bag = getbaglist();
    const auto* saved = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_SHORTITEM>();
    // Leaving here keeps the slot list empty and the drawn cells as they were. Past this point the
    // client exists, since getbaglist returns null without it.
    if (!bag || !saved)
        return;
    for (const auto& entry : saved->shortlist2()) {
        if (m_hotbarSlots.size() == static_cast<size_t>(kHotbarCells))
            break;
        m_hotbarSlots.push_back(entry.idx());
    }
    Client& client = *Client::s_instance;
    if (!m_hotbarSlots.empty()) {
        if (m_selectedSlot == -1) {
            client.selectPlayerItem(-1);
        } else {
            const int index = hotbarIndex(m_selectedSlot);
            std::string name = getItem(index).name;
            if (index != -1) {
                // An emptied slot has no name any more, so the last one seen there stands in. If a
                // stacking tool in slot 4 is used up and another lies in slot 9, the remembered
                // name lets getselectItem find 9.
                if (name.empty())
                    name = m_rememberedItem;
                else
                    m_rememberedItem = name;
            }
            const int wanted = getselectItem(name, index);
            if (wanted != -1 && !name.empty() && wanted != client.getPlayerItem() && client.getLocalPlayer()) {
                bool hasObject = false;
                const bool attacking = attackPlaying(&hasObject);
                // Without an avatar the hands are emptied and the selection dropped. During an
                // attack nothing changes, and a later refresh can make the switch.
                if (!hasObject) {
                    client.selectPlayerItem(-1);
                    updateHighlight(-1);
                } else if (!attacking) {
                    client.selectPlayerItem(wanted);
                    // The wielded stack is no longer the one the cell points at, so the server is
                    // told and the local slot is changed too, which makes the redraw below use the
                    // new stack.
                    if (wanted != index) {
                        client.sendShortItemInfo(m_selectedSlot, name.c_str(), wanted, false);
                        m_hotbarSlots[static_cast<size_t>(m_selectedSlot)] = wanted;
                    }
                }
            }
        }
    }
    if (e2d::Node* bar = getNodeByName(kBar))
        bar->removeAllChildren();
    m_wearTemplate = getNodeByName("loadingbar_wear");
    fillList(
        kBar, kTemplate, kHotbarCells, 1, 10.f, [this](int cell) { tapHotbarCell(cell); },
        [this](int cell, e2d::ui::Widget* widget) { drawHotbarCell(cell, widget); }, nullptr);
    // This has to follow fillList, because the highlight is placed by looking up the freshly named
    // cell.
    updateHighlight(m_selectedSlot);
}

void VxUIMain::drawHotbarCell(int cell, e2d::ui::Widget* widget)
{
    widget->setName(cellName(cell));
    widget->setVisible(true);
    auto* count = dynamic_cast<e2d::ui::Text*>(widget->getChildByName("item_num"));
    if (count)
        count->setString("");
    // A cell beyond the server's list gets -1, which yields an empty stack, and the widget stays
    // visible but blank.
    const int index = hotbarIndex(cell);
    const ItemStack shown = getbagitembyName(getItem(index).name, index);
    if (index < 0 || shown.count == 0 || shown.name.empty())
        return;
    const e2d::Size size = widget->getContentSize();
    std::string icon = "unknown.png";
    if (VxAppGame::s_instance)
        icon = VxAppGame::s_instance->getIconByItemName(shown.name.c_str());
    else if (const ItemDefinition* def = Client::itemDefinition(shown.name))
        icon = def->inventory_image.empty() ? icon : def->inventory_image; // without the controller
    // The layers build on the icon's order: count at +1, cover at +2, wear bar at +3. With no icon
    // they start from 0.
    int z = 0;
    if (e2d::Sprite* sprite = itemcell::addIcon(widget, creatSprite(icon), 0.8f, kIconName, true))
        z = sprite->getLocalZOrder();
    if (count) {
        count->setString(std::to_string(shown.count));
        count->setLocalZOrder(z + 1);
    }
    if (e2d::Node* cover = widget->getChildByName("itemcove"))
        cover->setLocalZOrder(z + 2);
    if (shown.wear > 0)
        if (e2d::Node* wear = m_wearTemplate) {
            // A copy is added, so the one template can serve several worn cells in the same
            // redraw.
            e2d::NodePtr bar = wear->clone();
            bar->setName(kWearName);
            bar->setVisible(true);
            bar->setPosition(size.width * 0.5f, size.height * 0.25f);
            if (auto* loading = dynamic_cast<e2d::ui::LoadingBar*>(bar.get()))
                loading->setPercent(static_cast<float>(hudkit::wearPercent(shown.wear)));
            widget->addChild(bar, z + 3);
        }
}

void VxUIMain::tapHotbarCell(int cell)
{
    if (!Client::s_instance)
        return;
    Client& client = *Client::s_instance;
    const int index = hotbarIndex(cell);
    const ItemStack tapped = getItem(index);
    const int wanted = getselectItem(tapped.name, index);
    // A cell with no bag slot can still be selected: it gets the highlight while the hands are
    // emptied, and the remembered name is cleared so that a later refresh doesn't bring the old
    // tool back.
    if (wanted == -1) {
        m_rememberedItem.clear();
        updateHighlight(cell);
        client.selectPlayerItem(-1);
        return;
    }
    if (!getbaglist())
        return;
    const ItemStack wielded = getItem(client.getPlayerItem());
    const ItemStack next = getItem(wanted);
    bool hasObject = false;
    const bool attacking = attackPlaying(&hasObject);
    // Slots are compared, not cells. The second condition keeps a repeated tap on an empty slot
    // selecting its cell; without it that tap would take the branch that removes the highlight.
    if (wanted != client.getPlayerItem() || (wielded.empty() && next.empty())) {
        if (hasObject && !attacking) {
            // refreshShortItem falls back on this name once the slot runs empty.
            m_rememberedItem = next.name;
            updateHighlight(cell);
            client.selectPlayerItem(wanted);
        }
        // The name is shown even when an attack or a missing avatar prevented the switch.
        const ItemStack shown = getbagitembyName(tapped.name, index);
        if (shown.count > 0 && VxAppGame::s_instance)
            VxAppGame::s_instance->showNameByItemName(shown, -1);
    } else if (hasObject && !attacking) {
        updateHighlight(-1);
        client.selectPlayerItem(-1);
    }
}

void VxUIMain::updateHighlight(int slot)
{
    e2d::Node* frame = getNodeByName(kHighlight);
    if (!frame)
        return;
    if (slot == -1) {
        frame->setVisible(false);
        m_selectedSlot = -1;
        return;
    }
    frame->setVisible(true);
    e2d::Node* bar = getNodeByName(kBar);
    e2d::Node* cell = getNodeByName(cellName(slot));
    // When the cell can't be found, the previous selection is kept.
    if (!bar || !cell)
        return;
    // The cell's place in the bar's own space (the bar's inner container may be scrolled).
    const e2d::Vec2 inBar = bar->convertToNodeSpace(cell->getParent()->convertToWorldSpace(cell->getPosition()));
    frame->setPosition(bar->getPosition() + inBar);
    m_selectedSlot = slot;
}

void VxUIMain::addshortitem()
{
    if (m_hotbarSlots.empty())
        return;
    InventoryList* bag = getbaglist();
    if (!bag || !Client::s_instance)
        return;
    // Names are read afresh through the slot list on each call, so a cell filled earlier in the
    // loop at once counts as taken.
    auto cellItem = [this](size_t cell) { return getItem(m_hotbarSlots[cell]).name; };
    for (u32 i = 0; i < bag->getSize(); ++i) {
        bool anyEmpty = false;
        for (size_t c = 0; c < m_hotbarSlots.size(); ++c)
            anyEmpty = anyEmpty || cellItem(c).empty();
        if (!anyEmpty)
            break;
        const ItemStack& stack = bag->getItem(i);
        if (stack.count == 0 || stack.name.empty())
            continue;
        bool shown = false;
        for (size_t c = 0; c < m_hotbarSlots.size(); ++c)
            shown = shown || cellItem(c) == stack.name;
        // With no totals recorded yet there is nothing to compare with, so the first pass only
        // records them and doesn't treat the whole bag as new.
        if (shown || m_itemTotals.empty())
            continue;
        // Totals by name are compared, so moving or splitting a stack is no gain: 5 before and 5
        // now is skipped, 5 before and 8 now is placed. The count() test avoids inserting a zero
        // entry.
        const int before = m_itemTotals.count(stack.name) ? m_itemTotals[stack.name] : 0;
        if (getbagitembyName(stack.name, -1).count <= before)
            continue;
        // Armour never goes into the hotbar: it is passed over (the server would refuse it).
        const ItemDefinition* def = Client::itemDefinition(stack.name);
        if (def && def->group == "armor")
            continue;
        for (size_t c = 0; c < m_hotbarSlots.size(); ++c) {
            if (!cellItem(c).empty())
                continue;
            Client::s_instance->sendShortItemInfo(static_cast<int>(c), stack.name.c_str(), static_cast<int>(i), true);
            // Marking the cell here also stops a second stack of the same item from taking another
            // cell in this pass.
            m_hotbarSlots[c] = static_cast<int>(i);
            break;
        }
    }
    // This is recorded even when the loop stopped because no cell was empty, so items gained while
    // the bar was full aren't placed once a cell becomes free, unless their total rises again.
    m_itemTotals = hudkit::totalByName(*bag);
}
