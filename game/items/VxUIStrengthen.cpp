/*
 * Lists the bag items that can be strengthened and shows the chosen one's chance, cost and
 * bonuses. A click just sends the item's slot to the server; the selection moves when the answer
 * is saved and updateHighlight matches its slot against m_list. m_list holds bag slots and
 * m_selected is an index into it, checked against the list's size before use. The cooldown from
 * the same answer runs down in m_cdSeconds, which locks the strengthen button and sets the price
 * of ending it early.
 */
#include "VxUIStrengthen.h"

#include "VxItemPopupKit.h"
#include "VxItemsNotes.h"
#include "VxShopKit.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "net/VxNetNotes.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "Inventory.h"
#include "ItemDefinition.h"
#include "packet_toclient.pb.h"
#include "ui/ListView.h"
#include "ui/ScrollView.h"

#include <cmath>

namespace {

const VxUIBaseRegisterInstance s_register(VxUIStrengthen::kName, vxScreenFactory<VxUIStrengthen>);

const char* const kGrid = "mainitemlist";

std::string cellName(int i) { return "nodeitem" + std::to_string(i); }

const proto::PROTO_TOCLIENT_EQUMENTUP_INFO* info() { return itemkit::saved<proto::PROTO_TOCLIENT_EQUMENTUP_INFO>(); }

} // namespace

// The rate counts ten-thousandths: addlv 3, base 40 and rate 500 give 60000 / 10000 = 6.0.
double VxUIStrengthen::bonusOf(int addlv, int base, int rate)
{
    // 64-bit: the product of three server values overflows an int.
    return static_cast<double>(static_cast<int64_t>(addlv) * base * rate) / 10000.0;
}

// Bonuses under 1 keep two decimals, so that 0.25 does not read as 0; larger ones are cut to whole
// numbers, 6.9 to "+ 6".
std::string VxUIStrengthen::bonusText(double bonus)
{
    if (bonus < 1.0)
        return formatPrintf("+ %.2f", {bonus});
    return formatPrintf("+ %d", {static_cast<long long>(bonus)});
}

// From one day on, whole days alone are shown: 90061 gives 1 day. Below that, 3725 gives
// "01:02:05".
std::string VxUIStrengthen::cooldownText(int t)
{
    if (t >= 86400)
        return formatPrintf("%d%s", {t / 86400, getStrData("tian")});
    const int minutes = t >= 3600 ? (t / 60) % 60 : t / 60;
    return formatPrintf("%02d:%02d:%02d", {t / 3600, minutes, t % 60});
}

// A started minute costs a full one: with cdgold 2, 60 seconds cost 2 and 61 cost 4. Dividing by
// 60.0 keeps the fraction that ceil needs.
int64_t VxUIStrengthen::earlyEndGold(int cdgold, int seconds)
{
    return static_cast<int64_t>(cdgold) * static_cast<int64_t>(std::ceil(seconds / 60.0));
}

// This rate counts ten-thousandths as well, so 7500 gives "75%".
std::string VxUIStrengthen::chanceText(int rate)
{
    return formatPrintf("%d%%", {static_cast<int>(rate / 10000.0 * 100.0)});
}

void VxUIStrengthen::onInit()
{
    observe(notes::toClientInventory, [this] { refreshbag(); });
    // An update keeps m_list and redraws the selected item, while the full inventory message
    // rebuilds the list.
    observe(notes::toClientInventoryUpdate, [this] { updateHighlight(); });
    observe(notes::toClientEqumentupInfo, [this] { updateHighlight(); });
    onEvent("item_strengthen", [this] { strengthen(); });
    onEvent("cd_time_up", [this] { endCooldown(); });
}

void VxUIStrengthen::onShow()
{
    refreshbag();
    if (const auto* now = info()) {
        const int seconds = now->cdtime();
        refreshCDTime(&seconds);
    }
}

// Stops the countdown while the screen is hidden; onShow sets the seconds again from the saved
// answer.
void VxUIStrengthen::onHide()
{
    if (e2d::Node* node = getNodeByName("node_cd_time"))
        node->unschedule(kCountdown);
}

void VxUIStrengthen::refreshbag()
{
    if (VxUIMgr::getInstance()->isShow(kName) && itemkit::bagList())
        sortItemlist();
}

// Collects the slots whose definition has a nonzero levup and does no ordering of its own. Slots
// are kept instead of stacks, so drawing reads the bag's current contents.
void VxUIStrengthen::sortItemlist()
{
    m_list = itemkit::slotsWhere([](const ItemStack&, const ItemDefinition& def) { return def.levup != 0; });
    refreshBagUI();
}

void VxUIStrengthen::refreshBagUI()
{
    if (e2d::Node* grid = getNodeByName(kGrid))
        grid->removeAllChildren();
    InventoryList* bag = itemkit::bagList();
    const int n = static_cast<int>(m_list.size());
    const int bagSize = bag ? static_cast<int>(bag->getSize()) : 0;
    // A cell past the bag's size is dropped; one past the list but inside the bag is switched off
    // by name, which is why it is named first. With 5 items, cells 0 to 4 are painted.
    fillList(kGrid, "item_panel", 4, bag ? itemkit::rowsFor(n, 4) : 0, 25.f, [this](int i) { clickCell(i); },
             [this, n, bagSize](int i, e2d::ui::Widget* cell) {
                 if (i >= bagSize) {
                     itemkit::dropCell(cell);
                     return;
                 }
                 cell->setName(cellName(i));
                 if (i < n)
                     itemkit::paintCell(*this, cell, itemkit::stackAt(m_list[static_cast<size_t>(i)]));
                 else
                     setShown(cellName(i), false);
             },
             nullptr);
    if (auto* view = dynamic_cast<e2d::ui::ScrollView*>(getNodeByName(kGrid)))
        view->jumpToTop();
    if (m_list.empty() || !Client::s_instance)
        return;
    // Asks again for the selected item, or for the first when nothing is selected yet, so that the
    // panel follows the rebuilt list.
    if (m_selected < 0)
        Client::s_instance->sendEqumentupInfo(m_list.front());
    else if (m_selected < n)
        Client::s_instance->sendEqumentupInfo(m_list[static_cast<size_t>(m_selected)]);
}

// Leaves m_selected alone; it changes when the answer arrives. A click on the selected cell sends
// nothing.
void VxUIStrengthen::clickCell(int index)
{
    if (index != m_selected && index >= 0 && index < static_cast<int>(m_list.size()) && Client::s_instance)
        Client::s_instance->sendEqumentupInfo(m_list[static_cast<size_t>(index)]);
}

void VxUIStrengthen::updateHighlight()
{
    const auto* now = info();
    if (!now)
        return;
    // Turns the answer's slot into a list position: with slots {2, 5, 9}, slot 5 selects 1. A slot
    // not in the list leaves the selection as it is. This runs for a hidden screen too.
    for (size_t p = 0; p < m_list.size(); ++p)
        if (m_list[p] == now->idx())
            m_selected = static_cast<int>(p);
    if (!VxUIMgr::getInstance()->isShow(kName) || m_selected < 0)
        return;
    if (!itemkit::placeHighlight(*this, kGrid, cellName(m_selected), "item_highlight_copy"))
        return;
    showItemInfo(m_selected);
}

void VxUIStrengthen::showItemInfo(int position)
{
    const auto* now = info();
    if (!now || position < 0 || position >= static_cast<int>(m_list.size()))
        return;
    const ItemStack stack = itemkit::stackAt(m_list[static_cast<size_t>(position)]);
    const ItemDefinition* def = itemkit::definitionOf(stack.name);
    if (!def)
        return;
    setValue("item_name_text", stack.title.empty() ? def->showname : stack.title);
    if (!itemkit::putPicture(getNodeByName("strengthen_output"), shopkit::iconNameOf(def->icon), 0.7f))
        return;
    setValue("text_succ_rate", now->has_upitem_rate() ? chanceText(now->upitem_rate()) : std::string("0%"));
    setValue("text_descripe", now->has_msg() ? now->msg() : std::string());
    auto* trend = getWidgetByName("btn_updown_trend");
    if (!trend)
        return;
    if (now->rate_up())
        trend->setBright(true);
    else
        trend->setEnabled(false);
    const int addlv = static_cast<int>(stack.addlv);
    // The cost grows with addlv: needcoin 100 and needcoin_rate 20 make 160 at addlv 3. The sum is
    // made in 64 bits, and the text is emptied if either field is missing.
    if (now->has_needcoin() && now->has_needcoin_rate())
        setValue("text_consume_coin",
                 formatPrintf(getStrData("use_up_coin"),
                              {static_cast<long long>(now->needcoin()) +
                               static_cast<long long>(now->needcoin_rate()) * addlv}));
    else
        setValue("text_consume_coin", "");
    auto* rows = dynamic_cast<e2d::ui::ListView*>(getNodeByName("item_attri_list"));
    auto* templ = getWidgetByName("panel_item_attri");
    const auto* movement = itemkit::saved<proto::PROTO_TOCLIENT_MOVEMENT>();
    if (!rows || !templ || !movement)
        return;
    rows->removeAllItems();
    // Pairs each base value with its rate from the saved MOVEMENT message. ap, dp and hp need a
    // positive base; crit is listed for a negative one as well.
    const struct {
        bool shown;
        const char* key;
        int base;
        int rate;
    } attributes[] = {{def->ap > 0, "attri_attack_power", def->ap, movement->uplev_ap()},
                      {def->dp > 0, "attri_defence_power", def->dp, movement->uplev_dp()},
                      {def->hp > 0, "attri_hp_power", def->hp, movement->uplev_hp()},
                      {def->crit != 0, "attri_crit_power", def->crit, movement->uplev_crit()}};
    for (const auto& a : attributes) {
        if (!a.shown)
            continue;
        e2d::ui::WidgetPtr row = templ->clone();
        row->setVisible(true);
        if (e2d::Node* text = _getNodeByName("item_attri_text", row.get()))
            setNodeValue(text, formatPrintf(getStrData(a.key), {a.base}));
        const double bonus = bonusOf(addlv, a.base, a.rate);
        // With addlv 0 or a zero rate, the bonus and its background are hidden.
        const bool shown = addlv != 0 && bonus != 0.0;
        if (e2d::Node* bg = _getNodeByName("item_attri_add_bg", row.get()))
            bg->setVisible(shown);
        if (e2d::Node* value = _getNodeByName("item_attri_add_value", row.get())) {
            value->setVisible(shown);
            if (shown)
                setNodeValue(value, bonusText(bonus));
        }
        rows->pushBackCustomItem(row);
    }
    e2d::Node* level = getNodeByName("item_value_node");
    if (!level)
        return;
    level->setVisible(addlv != 0);
    setValue("item_value", addlv != 0 ? formatPrintf("+ %d", {addlv}) : std::string());
    const int seconds = now->cdtime();
    refreshCDTime(&seconds);
}

void VxUIStrengthen::setStrengthenButton(bool enabled)
{
    if (auto* button = getWidgetByName("btn_item_strengthen")) {
        button->setEnabled(enabled);
        button->setBright(enabled);
    }
}

// Restarts the countdown; a null pointer changes nothing. The old timer is removed before a new
// one is set under the same key.
void VxUIStrengthen::refreshCDTime(const int* seconds)
{
    if (!seconds)
        return;
    m_cdSeconds = *seconds;
    setStrengthenButton(m_cdSeconds == 0);
    e2d::Node* node = getNodeByName("node_cd_time");
    if (!node)
        return;
    node->unschedule(kCountdown);
    // Zero and negative values both end the cooldown at once and free the button.
    if (m_cdSeconds < 1) {
        setValue("text_cd_time", "00:00:00");
        setStrengthenButton(true);
        return;
    }
    node->schedule(
        [this, node](float) {
            // The button is freed one tick after zero is shown: from 2, the ticks show 1 and 0,
            // and the third stops the timer.
            if (m_cdSeconds <= 0) {
                node->unschedule(kCountdown);
                setStrengthenButton(true);
                return;
            }
            --m_cdSeconds;
            setValue("text_cd_time", cooldownText(m_cdSeconds));
            setStrengthenButton(false);
        },
        1.0f, kCountdown);
}

// Sends the selected slot and draws nothing; the observers set in onInit redraw when the server's
// messages come.
void VxUIStrengthen::strengthen()
{
    if (m_selected >= 0 && m_selected < static_cast<int>(m_list.size()) && Client::s_instance)
        Client::s_instance->sendEqumentupUp(m_list[static_cast<size_t>(m_selected)], false);
}

void VxUIStrengthen::endCooldown()
{
    if (m_cdSeconds <= 0) {
        postNotification(notes::uiTextMessage, std::string(getStrData("no_need_strengthen_cd")));
        return;
    }
    const auto* now = info();
    if (!now || !now->has_cdgold() || m_selected < 0 || m_selected >= static_cast<int>(m_list.size()))
        return;
    // The slot is copied for the callback, so the confirmation applies to the item that was
    // selected when the question opened.
    const int slot = m_list[static_cast<size_t>(m_selected)];
    // The price is fixed from the seconds left at this moment: 125 seconds count as 3 minutes.
    const std::string text =
        formatPrintf(getStrData("strengthen_cd_time_up"), {static_cast<long long>(earlyEndGold(now->cdgold(), m_cdSeconds))}, 256);
    showMessageProcess(text, [slot](void*) {
        if (Client::s_instance)
            Client::s_instance->sendEqumentupCD(slot);
    });
}
