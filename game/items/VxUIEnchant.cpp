/*
 * Lets the player pick equipment, a magic row and a stone, shows the chance of success and sends
 * the request. An inventory note or onShow leads through refreshbag to sortItemlist, which
 * collects the bag slots for both grids and redraws them. Selecting equipment builds its rows;
 * touching a row or selecting another stone recomputes the chance and the button in showStoneInfo.
 * The choice lives in m_magicSlot: -1 until a row is chosen, 0 to add a magic, or the row number
 * from 1 to upgrade one. enchant sends that number with the two bag slots.
 */
#include "VxUIEnchant.h"

#include "VxItemPopupKit.h"
#include "VxItemsNotes.h"
#include "VxShopKit.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "app/core/VxStringUtil.h"
#include "net/VxNetNotes.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "Inventory.h"
#include "ItemDefinition.h"
#include "packet_toclient.pb.h"
#include "ui/ListView.h"
#include "ui/ScrollView.h"

#include <cstdlib>

namespace {

const VxUIBaseRegisterInstance s_register(VxUIEnchant::kName, vxScreenFactory<VxUIEnchant>);

const char* const kEquipGrid = "mainitemlist";
const char* const kStoneGrid = "stoneitemlist";
// The row list is filled up to this many. Equipment with more magics still shows them all, since
// only the adding rows are counted against it.
const int kMagicRows = 5;

// Callers test the result for null before reading it, and copy what a touch handler needs later.
const proto::PROTO_TOCLIENT_ITEM_ADDMAGIC* catalogue() { return itemkit::saved<proto::PROTO_TOCLIENT_ITEM_ADDMAGIC>(); }

std::string equipCell(int i) { return "nodeitemEquip" + std::to_string(i); }
std::string stoneCell(int i) { return "nodeitemStone" + std::to_string(i); }

// Turns a position in a grid's list into a bag slot, or -1 when there is none. With {4, 9},
// position 1 gives 9 and position 2 gives -1. An empty list gives -1 even for the default
// selection 0, so callers test for a negative slot and not for zero, which is a real bag slot.
int slotAt(const std::vector<int>& list, int position)
{
    return position >= 0 && position < static_cast<int>(list.size()) ? list[static_cast<size_t>(position)] : -1;
}

bool pressing(e2d::ui::Widget::TouchEventType type)
{
    return type == e2d::ui::Widget::TouchEventType::BEGAN || type == e2d::ui::Widget::TouchEventType::MOVED;
}

} // namespace

// Row numbers count the matches, not the pieces: an id the catalogue lacks gives no row and uses
// up no number. With catalogue ids 7, 3 the text "3#7" gives {"3", 1, 1} and {"7", 2, 0}, while
// "3#5#7" gives the same two rows. An id listed twice in the catalogue gives two rows.
std::vector<VxUIEnchant::MagicRow> VxUIEnchant::magicRows(const std::string& addmagic,
                                                          const proto::PROTO_TOCLIENT_ITEM_ADDMAGIC& catalogue)
{
    std::vector<MagicRow> rows;
    if (addmagic.find('#') == std::string::npos)
        return rows;
    std::vector<std::string> pieces;
    splitAllChar(pieces, addmagic, "#");
    for (const std::string& piece : pieces) {
        const int id = std::atoi(piece.c_str());
        for (int e = 0; e < catalogue.lists_size(); ++e)
            if (catalogue.lists(e).id() == id)
                rows.push_back({piece, static_cast<int>(rows.size()) + 1, e});
    }
    return rows;
}

int VxUIEnchant::equipSlot() const { return slotAt(m_equip, m_selEquip); }
int VxUIEnchant::stoneSlot() const { return slotAt(m_stones, m_selStone); }

void VxUIEnchant::onInit()
{
    // The result of a request comes back through this note too: the new inventory rebuilds both
    // lists and the selected equipment's rows.
    observe(notes::toClientInventory, [this] { refreshbag(); });
    onEvent("item_strengthen", [this] { enchant(); });
    wireTooltip("item_equip_layout", true);
    wireTooltip("item_stone_layout", false);
}

void VxUIEnchant::wireTooltip(const std::string& name, bool equipment)
{
    auto* widget = getWidgetByName(name);
    if (!widget)
        return;
    widget->setTouchEnabled(true);
    // The slot is looked up at each touch, not when the listener is wired, so the tooltip follows
    // later selections and rebuilt lists. With nothing selected the touch does nothing.
    widget->addTouchEventListener([this, equipment](e2d::ui::Widget*, e2d::ui::Widget::TouchEventType type) {
        const int slot = equipment ? equipSlot() : stoneSlot();
        if (slot < 0)
            return;
        if (pressing(type))
            postNotification(notes::uiShowTipsItem, itemkit::stackAt(slot));
        else
            postNotification(notes::uiHide, "tips");
    });
}

void VxUIEnchant::onShow() { refreshbag(); }

void VxUIEnchant::onHide()
{
    if (e2d::Node* node = getNodeByName("node_cd_time"))
        node->unschedule("schedule_node_cd_time");
}

// Inventory notes also arrive while the screen is not shown; they are skipped here, and onShow
// catches up by calling this again.
void VxUIEnchant::refreshbag()
{
    if (VxUIMgr::getInstance()->isShow(kName) && itemkit::bagList())
        sortItemlist();
}

// Both lists are replaced before either grid is drawn, because the selections are positions in
// them and would otherwise be resolved against old contents.
void VxUIEnchant::sortItemlist()
{
    m_equip = itemkit::slotsWhere([](const ItemStack&, const ItemDefinition& def) { return def.can_addmageic; });
    m_stones = itemkit::slotsWhere([](const ItemStack&, const ItemDefinition& def) { return def.addmagic_gemtype != 0; });
    // Equipment goes first: its selection sets m_magicCount in showEquipInfo, and the stone
    // selection that follows may read that count for the chance of a new magic.
    refreshBagEquipUI();
    refreshBagStoneUI();
}

namespace {

// One of the two grids: cells named by `nameOf`, the stacks of `slots`.
void fillGrid(VxUIScreen& screen, const char* grid, const std::vector<int>& slots,
              const std::function<std::string(int)>& nameOf, const std::function<void(int)>& onClick)
{
    if (e2d::Node* node = screen.getNodeByName(grid))
        node->removeAllChildren();
    InventoryList* bag = itemkit::bagList();
    const int n = static_cast<int>(slots.size());
    const int bagSize = bag ? static_cast<int>(bag->getSize()) : 0;
    // The cell callback holds slots by reference, so the vector must outlive it; both callers pass
    // a member of the screen. With 6 stacks and a bag of 30, cells 0 to 5 are painted, any from 6
    // to 29 are only hidden, and any from 30 on are dropped, as the bag has no such slot.
    screen.fillList(grid, "item_panel", 4, bag ? itemkit::rowsFor(n, 4) : 0, 25.f, onClick,
                    [&screen, &slots, n, bagSize, nameOf](int i, e2d::ui::Widget* cell) {
                        if (i >= bagSize) {
                            itemkit::dropCell(cell);
                            return;
                        }
                        cell->setName(nameOf(i));
                        if (i < n)
                            itemkit::paintCell(screen, cell, itemkit::stackAt(slots[static_cast<size_t>(i)]));
                        else
                            cell->setVisible(false);
                    },
                    nullptr);
    if (auto* view = dynamic_cast<e2d::ui::ScrollView*>(screen.getNodeByName(grid)))
        view->jumpToTop();
}

} // namespace

void VxUIEnchant::refreshBagEquipUI()
{
    fillGrid(*this, kEquipGrid, m_equip, equipCell, [this](int i) { clickEquip(i); });
    // A selection still in range survives the redraw. It is selected again because another stack,
    // or the same one with new magic, may now stand at that position.
    if (m_selEquip < static_cast<int>(m_equip.size()))
        selectEquip();
    else
        m_selEquip = 0;
}

void VxUIEnchant::refreshBagStoneUI()
{
    fillGrid(*this, kStoneGrid, m_stones, stoneCell, [this](int i) { clickStone(i); });
    // A list that shrank may leave the selection past its end: position 3 with three stones left
    // goes back to 0.
    if (m_selStone >= static_cast<int>(m_stones.size()))
        m_selStone = 0;
    selectStone();
}

// Clicking the selected cell again changes nothing, so the rows and the mark on them are not
// rebuilt. Hidden cells past the end of the list are refused by the range test.
void VxUIEnchant::clickEquip(int index)
{
    if (index == m_selEquip || index < 0 || index >= static_cast<int>(m_equip.size()))
        return;
    m_selEquip = index;
    selectEquip();
}

void VxUIEnchant::clickStone(int index)
{
    if (index == m_selStone || index < 0 || index >= static_cast<int>(m_stones.size()))
        return;
    m_selStone = index;
    selectStone();
}

namespace {

// The icon of the stack in `slot` into the emptied holder, centred at half a grid cell and
// scaled to 0.7 of a cell's width.
void putSelectedIcon(VxUIBase& screen, const char* holderName, int slot)
{
    e2d::Node* holder = screen.getNodeByName(holderName);
    if (!holder)
        return;
    // The old icon goes before the new one is looked up, so an empty stack or a missing picture
    // leaves the holder empty and not showing the previous item.
    holder->removeAllChildren();
    const ItemStack stack = itemkit::stackAt(slot);
    e2d::Node* templ = screen.getNodeByName("item_panel");
    e2d::SpritePtr sprite = stack.empty() ? nullptr : VxUIBase::creatSpriteIfFound(shopkit::itemIconName(stack.name));
    if (!sprite || !templ)
        return;
    const e2d::Size cell = templ->getContentSize();
    const float width = sprite->getContentSize().width;
    // The test keeps a sprite without width from causing a division by zero. A cell 100 wide and a
    // sprite 140 wide give a scale of 0.5, so the icon is drawn 70 wide.
    if (width > 0.f)
        sprite->setScale(0.7f * cell.width / width);
    sprite->setPosition(cell.width / 2, cell.height / 2);
    holder->addChild(sprite);
}

} // namespace

// The icon and the rows change only once the highlight could be placed on the cell, which is found
// by the name fillGrid gave it; equipCell must therefore be the same naming function in both
// places.
void VxUIEnchant::selectEquip()
{
    if (!UIisVisible() || !itemkit::placeHighlight(*this, kEquipGrid, equipCell(m_selEquip), "item_highlight_equip_copy"))
        return;
    putSelectedIcon(*this, "equip_img_bg", equipSlot());
    showEquipInfo(m_selEquip);
}

void VxUIEnchant::selectStone()
{
    if (!UIisVisible() || !itemkit::placeHighlight(*this, kStoneGrid, stoneCell(m_selStone), "item_highlight_stone_copy"))
        return;
    putSelectedIcon(*this, "stone_img_bg", stoneSlot());
    const auto* magic = catalogue();
    if (!magic)
        return;
    // A different stone changes the chance of the magic already chosen, so its catalogue entry is
    // found again by id and judged anew. Before a row is chosen m_magicSlot is -1 and
    // showStoneInfo returns at once.
    for (const auto& entry : magic->lists())
        if (entry.id() == m_magicId) {
            showStoneInfo(m_magicSlot, entry.uplev_needgemtype(), entry.lv(), entry.uplev_rate());
            return;
        }
}

void VxUIEnchant::showEquipInfo(int position)
{
    const auto* magic = catalogue();
    auto* list = dynamic_cast<e2d::ui::ListView*>(getNodeByName("item_attri_list"));
    auto* templ = getWidgetByName("panel_item_attri");
    if (!magic || !list || !templ)
        return;
    // The mark lives on a row: it goes with them.
    list->removeAllItems();
    m_mark.reset();
    // These are plain pointers to widgets the list view has just let go of, so they must be
    // dropped together with the rows.
    m_rows.clear();
    m_magicCount = 0;
    const int slot = slotAt(m_equip, position);
    if (slot < 0)
        return;
    const std::vector<MagicRow> rows = magicRows(itemkit::stackAt(slot).addmagic, *magic);
    m_magicCount = static_cast<int>(rows.size());
    auto makeRow = [&](const std::string& name, const std::string& text, int level) {
        e2d::ui::WidgetPtr row = templ->clone();
        row->setName(name);
        row->setVisible(true);
        row->setTouchEnabled(true);
        if (e2d::Node* label = _getNodeByName("item_attri_text", row.get()))
            setNodeValue(label, text);
        // Level 0 stands for a row without a level, as the adding rows pass; its badge and number
        // are hidden.
        for (const char* child : {"item_attri_lv_bg", "item_attri_lv_text"})
            if (e2d::Node* node = _getNodeByName(child, row.get()))
                node->setVisible(level != 0);
        if (e2d::Node* lv = _getNodeByName("item_attri_lv_text", row.get()))
            setNodeValue(lv, level != 0 ? formatPrintf("+ %d", {level}) : std::string());
        // The list must take the row before the local pointer goes out of scope: afterwards the
        // list view is what keeps alive the plain pointer stored in m_rows and returned.
        list->pushBackCustomItem(row);
        m_rows.push_back(row.get());
        return row.get();
    };
    for (const MagicRow& row : rows) {
        const proto::PROTO_MAGIC_INFO entry = magic->lists(row.entry);
        e2d::ui::Widget* widget = makeRow("panel_item_attri" + row.piece, entry.msg(), entry.lv());
        // The row and the entry are captured as copies, since the listener runs long after the
        // local rows vector is gone and the catalogue message may have been replaced.
        widget->addTouchEventListener([this, row, entry](e2d::ui::Widget* sender, e2d::ui::Widget::TouchEventType type) {
            touchMagicRow(row, entry, sender, type);
        });
    }
    // Equipment with two magics gets three adding rows; with five or more it gets none.
    for (int r = m_magicCount; r < kMagicRows; ++r) {
        e2d::ui::Widget* widget = makeRow("panel_item_attri_add_attr", getStrData("can_add_attri"), 0);
        widget->addTouchEventListener(
            [this](e2d::ui::Widget* sender, e2d::ui::Widget::TouchEventType type) { touchAddRow(sender, type); });
    }
}

void VxUIEnchant::touchRow(int row, e2d::ui::Widget::TouchEventType type)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    e2d::ui::Widget* widget = m_rows[static_cast<size_t>(row)];
    // The handler the row was given, as a touch would call it.
    if (const auto& handler = widget->getTouchEventListener())
        handler(widget, type);
}

// Moves the mark to the given row. m_mark is weak because the row owns the effect node: once the
// rows are removed the lock fails and there is nothing to take away. The new node is stored from
// the callback, when playEffect hands it over.
void VxUIEnchant::markRow(e2d::ui::Widget* widget)
{
    if (auto mark = m_mark.lock()) {
        mark->stopAllActions();
        mark->removeFromParent(true);
    }
    m_mark.reset();
    const e2d::Size size = widget->getContentSize();
    playEffect("effect_xuanzhong", static_cast<int>(size.width / 2), static_cast<int>(size.height / 2), 1.5f, true,
               widget, [this](e2d::Node* node) {
                   if (node)
                       m_mark = node->shared_from_this();
               });
}

// Pressing and moving keep the tooltip up; a lifted or cancelled touch hides it, and only a lifted
// one goes on to choose the row.
void VxUIEnchant::touchMagicRow(const MagicRow& row, const proto::PROTO_MAGIC_INFO& entry, e2d::ui::Widget* widget,
                                e2d::ui::Widget::TouchEventType type)
{
    if (pressing(type)) {
        // The tooltip of the row under the finger.
        postNotification(notes::uiShowTipsMagic, static_cast<int>(entry.id()));
        return;
    }
    postNotification(notes::uiHide, "tips");
    if (type != e2d::ui::Widget::TouchEventType::ENDED)
        return;
    markRow(widget);
    m_magicId = std::atoi(row.piece.c_str());
    m_magicSlot = row.slot;
    showStoneInfo(row.slot, entry.uplev_needgemtype(), entry.lv(), entry.uplev_rate());
    setValue("text_uplev_desc", entry.uplev_needmsg());
}

void VxUIEnchant::touchAddRow(e2d::ui::Widget* widget, e2d::ui::Widget::TouchEventType type)
{
    if (type != e2d::ui::Widget::TouchEventType::ENDED)
        return;
    markRow(widget);
    m_magicSlot = 0;
    showStoneInfo(0, 0, 0, 0);
    setValue("text_uplev_desc", getStrData("any_enchant_stone"));
}

// Sets the chance text and the button for the selected stone. A slot above 0 judges an upgrade, 0
// an added magic, and -1 leaves everything as it is. Without a stone definition the chance reads 0
// and the button is hidden.
void VxUIEnchant::showStoneInfo(int slot, int needType, int level, int rate)
{
    auto* button = getWidgetByName("btn_item_strengthen");
    if (!button || slot == -1)
        return;
    const std::string format = getStrData("success_rate");
    const ItemDefinition* stone = itemkit::definitionOf(itemkit::stackAt(stoneSlot()).name);
    if (!stone) {
        setValue("text_succ_rate", formatString(format, "0"));
        button->setVisible(false);
        return;
    }
    if (slot > 0) {
        // The stone must be of the needed type and strictly above the magic's level: a level 2
        // magic takes a stone of level 3, not one of level 2.
        const bool fits = stone->addmagic_gemtype == needType && stone->addmagic_gemlv > level;
        if (fits)
            setValue("btn_item_strengthen_text", getStrData("up_lv"));
        button->setVisible(fits);
        setValue("text_succ_rate", formatString(format, fits ? std::to_string(rate) : std::string("0")));
        return;
    }
    setValue("btn_item_strengthen_text", getStrData("enchant"));
    button->setVisible(true);
    // A new magic's chance depends on how many the equipment carries already.
    if (const auto* magic = catalogue()) {
        // The count is the index into the rates, so showEquipInfo must have run for this
        // equipment. With rates 90, 60, 30, equipment with no magic shows 90, with two 30, and
        // with three, past the end, 0.
        const int count = m_magicCount;
        const std::string chance =
            count < magic->sucessed_rates_size() ? std::to_string(magic->sucessed_rates(count)) : std::string("0");
        setValue("text_succ_rate", formatString(format, chance));
    }
}

void VxUIEnchant::enchant()
{
    const int item = equipSlot();
    const int stone = stoneSlot();
    // Slot 0 passes for the row and for both stacks, as it means an added magic in the one and the
    // first bag slot in the others.
    if (m_magicSlot == -1 || item < 0 || stone < 0 || !Client::s_instance)
        return;
    Client::s_instance->sendItemAddmagic(item, stone, m_magicSlot);
}
