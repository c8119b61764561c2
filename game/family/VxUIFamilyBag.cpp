/*
 * Draws the family's storage from the last saved inventory packet and turns a tap and a typed
 * count into a take request. Packets arrive as notifications: the two inventory ones rebuild the
 * grid, the two information ones renew just the texts and buttons. Cells are tied to stacks by
 * index, while the choice is kept as an item id in m_chosen, which clickCell sets and
 * refreshItemInfo clears once that id is no longer stored. Taking runs from itemget through a
 * question to answerTake, and both look the stack up afresh instead of keeping a pointer to it.
 */
#include "VxUIFamilyBag.h"

#include "VxFamilyKit.h"
#include "VxFamilyNotes.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "ui/VxCountField.h"
#include "ui/VxItemCell.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "ItemDefinition.h"
#include "packet_toclient.pb.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"

using Storage = proto::PROTO_TOCLIENT_FAMILY_INVENTORY;
using FamilyInfo = proto::PROTO_TOCLIENT_FAMILY_INFO;

namespace {
const VxUIBaseRegisterInstance s_register(VxUIFamilyBag::kName, vxScreenFactory<VxUIFamilyBag>);

const char* const kGrid = "item_listview";
const char* const kTemplate = "ItemTemplate";
const char* const kHighlight = "bag_highlight";
// Named apart from the template, so that updatehightlight finds and removes the copy and not the
// original it clones from.
const char* const kHighlightCopy = "bag_hightlight_copy";
const char* const kCountField = "textfield_getnum";
const char* const kIcon = "iconSprite";
constexpr float kColumnSpacing = 45.f;
constexpr float kRowSpacing = 12.f;

// fillCell gives a cell this name and clickCell finds the cell by it, so index 12 is "pNode12" in
// both.
std::string cellName(int index) { return "pNode" + std::to_string(index); }
} // namespace

void VxUIFamilyBag::onInit()
{
    observe(notes::toClientFamilyInventory, [this] { refreshlist(); });
    observe(notes::toClientFamilyInventoryUpdate, [this] { refreshlist(); });
    observe(notes::toClientFamilyInfo, [this] { refreshItemInfo(); });
    observe(notes::toClientFamilyMy, [this] { refreshItemInfo(); });
    onEvent("itemget", [this] { itemget(); });
    // The check passes for whatever is typed; the count is held against the stack in itemget, when
    // the button is pressed.
    countfield::wireCheckedField(*this, kCountField, [](int) { return true; }, nullptr);
}

void VxUIFamilyBag::onShow()
{
    postNotification(notes::uiHide, "main");
    if (Client::s_instance)
        Client::s_instance->sendOpenFamilyFnventory();
}

void VxUIFamilyBag::onHide()
{
    postNotification(notes::uiShow, "main");
    // The next showing then starts without a choice.
    m_chosen = 0;
    if (Client::s_instance)
        Client::s_instance->sendCloseFamilyFnventory();
}

void VxUIFamilyBag::refreshlist()
{
    // Runs before the grid is looked up, so the texts and buttons are renewed even when there is
    // no grid to fill.
    refreshItemInfo();
    const Storage* storage = familykit::saved<Storage>();
    if (!storage)
        return;
    auto* grid = find<e2d::ui::ScrollView>(kGrid);
    if (!grid)
        return;
    // The highlight goes with the old cells; the choice stays until the next click.
    grid->removeAllChildren();
    // Rounds up to whole rows: a maxsize of 25 gives (25 + 9) / 10 = 3 rows, so 30 cells, of which
    // fillCell hides the last 5. A maxsize of zero or less gives no rows.
    const int rows = storage->maxsize() > 0 ? (storage->maxsize() + kColumns - 1) / kColumns : 0;
    fillList(kGrid, kTemplate, kColumns, rows, 0.f, [this](int i) { clickCell(i); },
             [this](int i, e2d::ui::Widget* cell) { fillCell(i, cell); }, nullptr, kColumnSpacing, kRowSpacing);
    grid->jumpToTop();
}

void VxUIFamilyBag::fillCell(int index, e2d::ui::Widget* cell)
{
    const Storage* storage = familykit::saved<Storage>();
    if (!storage || index >= storage->maxsize()) {
        cell->setScale(0.f);
        cell->setVisible(false);
        return;
    }
    cell->setName(cellName(index));
    // A place without a stack stays visible and named, but gets no icon, count or wear bar.
    if (index >= storage->itemlist_size())
        return;
    const auto& item = storage->itemlist(index);
    // Stays 0 when no icon could be made, which puts the count and the wear bar at 1; otherwise
    // they sit one above the icon.
    int z = 0;
    if (e2d::Sprite* icon = itemcell::addIcon(cell, creatSpriteIfFound(familykit::iconName(item.itemname())), 0.8f,
                                              kIcon, true))
        z = icon->getLocalZOrder();
    if (e2d::Node* count = _getNodeByName("Text_itemnum", cell)) {
        setNodeValue(count, std::to_string(item.count()));
        count->setLocalZOrder(z + 1);
    }
    // Wear outside 1 to 65535 draws no bar, so the cast to unsigned never meets a negative value.
    if (item.wear() >= 1 && item.wear() <= 65535)
        itemcell::addWearBar(cell, getNodeByName("loadingbar_wear"), static_cast<unsigned>(item.wear()), z + 1);
}

void VxUIFamilyBag::clickCell(int index)
{
    const Storage* storage = familykit::saved<Storage>();
    e2d::Node* grid = getNodeByName(kGrid);
    e2d::Node* cell = grid ? _getNodeByName(cellName(index), grid) : nullptr;
    // A click on an empty place lands here as well and drops the current choice.
    if (!storage || index < 0 || index >= storage->itemlist_size() || !cell) {
        updatehightlight(nullptr);
        m_chosen = 0;
        refreshItemInfo();
        return;
    }
    const auto& item = storage->itemlist(index);
    // A second click on the chosen stack drops it. Zero stands for no choice, so it never counts
    // as a match.
    if (m_chosen != 0 && m_chosen == item.itemid()) {
        m_chosen = 0;
        updatehightlight(nullptr);
    } else {
        m_chosen = item.itemid();
        updatehightlight(cell);
        familykit::showName(item.itemname());
    }
    // Must come after m_chosen is settled, because refreshItemInfo looks the stack up by it.
    refreshItemInfo();
}

void VxUIFamilyBag::updatehightlight(e2d::Node* cell)
{
    e2d::Node* templ = getNodeByName(kHighlight);
    if (!templ)
        return;
    templ->setVisible(false);
    // The old copy goes before `cell` is checked, so null leaves no highlight and a new cell never
    // leaves two.
    if (e2d::Node* grid = getNodeByName(kGrid))
        if (e2d::Node* old = _getNodeByName(kHighlightCopy, grid))
            old->removeFromParent(true);
    if (!cell || !cell->getParent())
        return;
    // The copy joins the cell's own parent, where the cell's position and anchor hold unchanged,
    // one layer above the cell.
    e2d::NodePtr copy = templ->clone();
    copy->setName(kHighlightCopy);
    copy->setAnchorPoint(cell->getAnchorPoint());
    copy->setPosition(cell->getPosition());
    copy->setVisible(true);
    cell->getParent()->addChild(copy, cell->getLocalZOrder() + 1);
}

void VxUIFamilyBag::refreshItemInfo()
{
    const Storage* storage = familykit::saved<Storage>();
    if (!storage)
        return;
    setValue("family_gold", storage->gold());
    setValue("family_coin", storage->coin());
    const proto::PROTO_FAMILY_ITEM* item = familykit::storedItem(*storage, m_chosen);
    if (item) {
        // The name, then the description in brackets when the item has one.
        const ItemDefinition* def = familykit::definitionOf(item->itemname());
        std::string name = familykit::displayName(item->itemname());
        if (def && !def->description.empty())
            name += "(" + def->description + ")";
        setValue("text_itemname", name);
        setValue("family_itemnum", item->count());
        setValue("family_needrank", item->needexp());
    } else {
        // Reached with nothing chosen and also when the chosen stack has left the storage, so a
        // stale id is dropped at the next refresh.
        m_chosen = 0;
        updatehightlight(nullptr);
        setValue("text_itemname", "");
        setValue("family_itemnum", 0);
        setValue("family_needrank", 0);
    }

    const FamilyInfo* info = familykit::saved<FamilyInfo>();
    if (!info)
        return;
    setValue("family_canuserank", info->mylastexp());
    auto* get = find<e2d::ui::Button>("btn_get");
    if (!get || !getNodeByName("btn_savecoin") || !getNodeByName("btn_savegold"))
        return;
    setShown("btn_savecoin", true);
    setShown("btn_savegold", true);
    // A currency counts as held when its maximum or its balance is not zero: coinmax 1000 with
    // coin 0 keeps both coin buttons shown, while 0 and 0 hides both.
    const bool holdsCoin = storage->coinmax() != 0 || storage->coin() != 0;
    const bool holdsGold = storage->goldmax() != 0 || storage->gold() != 0;
    if (info->myright() <= 1)
        familykit::setButtonOn(get, item && item->needexp() <= info->mylastexp());
    else if (holdsCoin)
        familykit::setButtonOn(get, true);
    setShown("btn_getcoin", holdsCoin);
    if (!holdsCoin)
        setShown("btn_savecoin", false);
    setShown("btn_getgold", holdsGold);
    if (!holdsGold)
        setShown("btn_savegold", false);
}

long long VxUIFamilyBag::takeCost(const proto::PROTO_FAMILY_ITEM& item, int n)
{
    // The threshold of one item, rounded down, times the count taken.
    if (item.count() <= 0)
        return 0;
    // With needexp 100 and count 3 one item costs 33, so taking 2 costs 66. The division comes
    // first; multiplying first would give a different rounding.
    return static_cast<long long>(n) * (item.needexp() / item.count());
}

void VxUIFamilyBag::itemget()
{
    const Storage* storage = familykit::saved<Storage>();
    const proto::PROTO_FAMILY_ITEM* item = storage ? familykit::storedItem(*storage, m_chosen) : nullptr;
    if (!item || !familykit::saved<FamilyInfo>())
        return;
    const int n = countfield::typedCount(getValueString(kCountField));
    if (!countfield::countFits(n, item->count())) {
        postNotification(notes::uiTextMessage, std::string(getStrData("bagsale numError")));
        return;
    }
    const long long cost = takeCost(*item, n);
    const int itemid = item->itemid();
    const std::string question =
        formatPrintf(getStrData("familyinventory_get"), {cost, n, familykit::displayName(item->itemname())}, 127);
    // The answer may come after a newer storage has been saved, so the id, count and cost are
    // captured as plain values and no pointer to the item is.
    confirm(question, [this, itemid, n, cost](bool ok) {
        if (ok)
            answerTake(itemid, n, cost);
    });
}

void VxUIFamilyBag::answerTake(int itemid, int n, long long cost)
{
    // What was asked about, if it still stands: the same stack, still holding n, for the cost
    // the question named.
    const Storage* storage = familykit::saved<Storage>();
    const proto::PROTO_FAMILY_ITEM* item = storage ? familykit::storedItem(*storage, itemid) : nullptr;
    // The cost is worked out again because other takes can shift it: 2 out of needexp 100 and
    // count 3 was asked at 66, but with count 5 it would be 40, and nothing is sent.
    if (!item || !countfield::countFits(n, item->count()) || takeCost(*item, n) != cost || !Client::s_instance)
        return;
    // The last two arguments are amounts of coin and gold, which stay zero when an item is taken.
    Client::s_instance->sendGetFamilyInventory(itemid, n, 0, 0);
}
