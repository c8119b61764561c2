/*
 * Runs the character sheet: worn equipment beside the wearable bag items, the titles, the
 * companion line and the skill plan. Its parts are redrawn from the inventory or the server's
 * saved messages when a notification set up in onInit arrives. Touches on slots and bag cells meet
 * in m_selection, which decides whether a touch selects, deselects or leads to exchangeItem. Slots
 * and listed bag cells share one numbering, nodeitem0 upwards with the slots first, and
 * updateHighlight relies on it. Skill changes stay in m_pendingSkillPoints and
 * m_pendingSkillLevels, which showPlayerSkill starts and saveSkills sends.
 */
#include "VxUIRole.h"

#include "VxInventoryKit.h"
#include "VxInventoryNotes.h"

#include "app/VxAppGame.h"
#include "app/core/VxGetStrRes.h"
#include "net/VxNetNotes.h"
#include "ui/VxUIDataMgr.h"
#include "ui/VxUILog.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "IItemDefManager.h"
#include "Inventory.h"
#include "ItemDefinition.h"
#include "render/Sprite.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

#include "packet_toclient.pb.h"

#include <algorithm>
#include <cstdio>

namespace {

const VxUIBaseRegisterInstance s_register(VxUIRole::kName, vxScreenFactory<VxUIRole>);

const char* const kBagColumn = "BagItemList";
const char* const kSlotPanel = "Panel_player";
const char* const kHighlight = "panel_highlight";
const char* const kBagHighlightCopy = "bag_hightlight_copy";
const char* const kSlotHighlightCopy = "short_hightlightt_copy";
const char* const kTitleHighlightCopy = "panel_titlehightlight_copy";
const char* const kNoEquipment = "Not found VxUIRole getequipmentlist";

// The slot widget of each equipment type (index = type).
const char* const kSlotWidgets[] = {nullptr, "panel_armet", "panel_jacket", "panel_leg",
                                    "panel_shoe", "panel_fashion", "panel_wing"};

Client* client() { return Client::s_instance; }

std::string format(const char* pattern, int n)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, n);
    return text;
}
std::string cellName(int k) { return format("nodeitem%d", k); }
std::string levelText(int level, int maximum)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", level, maximum);
    return text;
}

// A server colour 0xAARRGGBB as the text's colour, alpha included.
e2d::Color4B argb(int32_t colour)
{
    // The cast to unsigned keeps the shifts free of sign bits, and each narrowing keeps the low
    // byte: 0xFF336699 gives red 0x33, green 0x66, blue 0x99 and alpha 0xFF.
    const auto c = static_cast<uint32_t>(colour);
    return e2d::Color4B(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c),
                        static_cast<uint8_t>(c >> 24));
}
e2d::Color4B titleColour(const proto::PROTO_TITLE_INFO& title)
{
    // A title the player does not have is shown in opaque grey, whatever colour the server gave
    // it.
    return title.hasget() ? argb(title.color()) : e2d::Color4B(e2d::Color3B::gray(), 255);
}
void setLabel(e2d::Node* node, const std::string& text, const e2d::Color4B* colour = nullptr)
{
    // The cast yields null for a missing node or one that is no text, so callers can pass the
    // result of a lookup without testing it.
    if (auto* label = dynamic_cast<e2d::ui::Text*>(node)) {
        label->setString(text);
        if (colour)
            label->setTextColor(*colour);
    }
}

// A sprite of an icon the server names: a sprite frame, else a picture file; null for none.
e2d::SpritePtr iconSprite(const std::string& icon)
{
    const std::string name = VxAppGame::s_instance ? VxAppGame::s_instance->getIconByIconName(icon) : icon;
    return VxUIBase::creatSpriteIfFound(name);
}
// Puts an icon in the middle of `frame` (3 points up), 0.8 of the frame each way.
void placeIcon(e2d::Node* frame, const e2d::SpritePtr& icon)
{
    const e2d::Size area = frame->getContentSize();
    const e2d::Size own = icon->getContentSize();
    icon->setPosition(e2d::Vec2(area.width * 0.5f, area.height * 0.5f + 3.f));
    // The axes are scaled separately, so the icon's proportions follow the frame: a 40 x 40 icon
    // in a 100 x 60 frame gets 2 and 1.2. An icon without a size keeps its scale instead of
    // dividing by zero.
    if (own.width > 0 && own.height > 0)
        icon->setScale(0.8f * area.width / own.width, 0.8f * area.height / own.height);
    frame->addChild(icon);
}

template <class M>
const M* saved()
{
    return invkit::saved<M>();
}

// Finds a skill's name, icon and level data by id. The pointer leads into the saved SKILL_LIST, so
// it is used within the calling method and not stored; null means no list yet or an id that is not
// in it.
const proto::SKILL_INFO* skillInfo(int skillId)
{
    const auto* list = saved<proto::PROTO_TOCLIENT_SKILL_LIST>();
    if (!list)
        return nullptr;
    for (const proto::SKILL_INFO& skill : list->allskills())
        if (skill.skillid() == skillId)
            return &skill;
    return nullptr;
}

} // namespace

VxUIRole::VxUIRole() : VxUIScreen("VxUIRole")
{
    m_selection.clear();
}

// Null without a client, without the player's inventory or without an "equipment" list. The list
// is asked for again on each call, so no pointer to it is kept between events.
InventoryList* VxUIRole::getequipmentlist()
{
    if (!client())
        return nullptr;
    InventoryLocation location;
    location.setCurrentPlayer();
    Inventory* inventory = client()->getInventory(location);
    return inventory ? inventory->getList("equipment") : nullptr;
}

InventoryList* VxUIRole::getbaglist()
{
    if (!client())
        return nullptr;
    InventoryLocation location;
    location.setCurrentPlayer();
    Inventory* inventory = client()->getInventory(location);
    return inventory ? inventory->getList("main") : nullptr;
}

int VxUIRole::slotCount()
{
    const InventoryList* equipment = getequipmentlist();
    if (!equipment)
        return kMaxSlots;
    // Index 0 of the equipment list is no slot, hence the minus one: a list of size 7 has slots 1
    // to 6. A list of size 0 would give -1, which the lower bound turns into 0.
    return std::max(0, std::min(kMaxSlots, static_cast<int>(equipment->getSize()) - 1));
}

void VxUIRole::onInit()
{
    observe(notes::toClientInventory, [this] { RefreshMsg(); });
    // showPlayerSkill does not test whether the sheet is visible, so the test is made here;
    // RefreshMsg and RefreshPlayinfo make their own.
    observe(notes::toClientSkillCdForSheet, [this] {
        if (UIisVisible())
            showPlayerSkill();
    });
    observeText(notes::uiRoleUpdate, [this](const std::string&, bool) {
        RefreshMsg();
        RefreshPlayinfo();
    });
    observe(notes::toClientPlayerUpdate, [this] { RefreshPlayinfo(); });
    observe(notes::toClientLoveInfo, [this] { RefreshLoveinfo(); });
    observe(notes::toClientLovePos, [this] { RefreshLovePos(); });
    observe(notes::toClientTitleAll, [this] { refreshTitle(); });

    // Only an owned title can be worn (the button is off for the others; this holds for any
    // other way the event may come).
    onEvent("addwear", [this] {
        const auto* all = saved<proto::PROTO_TOCLIENT_TITLE_ALL>();
        if (m_selectedTitleId == -1 || !client() || !all)
            return;
        const auto& mine = all->mytitle();
        if (std::find(mine.begin(), mine.end(), m_selectedTitleId) != mine.end())
            client()->sendUseTitle(m_selectedTitleId);
    });
    // The numbers are equipment types and must agree with the indexes of kSlotWidgets; fashion is
    // 5 and wing 6 there too.
    const std::pair<const char*, int> slots[] = {{"armet", 1}, {"jacket", 2}, {"leg", 3},
                                                 {"shoe", 4},  {"wing", 6},   {"fashion", 5}};
    for (const auto& slot : slots) {
        const int s = slot.second;
        onEvent(slot.first, [this, s] { selectcallback(s); });
    }
    onEvent("details", [this] {
        if (!m_selection.selected() || !client())
            return;
        InventoryLocation location;
        location.setCurrentPlayer();
        Inventory* inventory = client()->getInventory(location);
        if (!inventory || !inventory->getList(m_selection.listName))
            return;
        // The slot index is stored before the detail screen is asked for. The index alone does not
        // tell a bag slot from an equipment slot, so the list's name picks the notification that
        // follows.
        client()->setSelectedBagSlot(m_selection.index);
        postNotification(notes::uiShow, "bag_detailed_tem");
        if (m_selection.listName == "main")
            postNotification(notes::uiBagDetailedUpdate);
        else
            postNotification(notes::uiEquDetailedUpdate);
    });
    // Goes through the slots one by one and lets facelift put on the best bag item for each. An
    // item has one type, so two slots never compete for the same one.
    onEvent("exchange", [this] {
        const int count = slotCount();
        for (int s = 1; s <= count; ++s)
            facelift(s);
    });
    onEvent("equi_call", [this] {
        // With a bag item selected, selectcallback uses the item's own slot and not the one
        // passed, so 1 merely names a slot to get past its range test.
        if (m_selection.listName == "main" && m_selection.selected())
            selectcallback(1);
    });
    onEvent("skill_save", [this] { saveSkills(); });
    m_selection.location.setCurrentPlayer();
}

// The selection is cleared before updateHighlight, which reads it for the item name, and
// m_selectedTitleId is reset before refreshTitle, so that the first title row filled becomes the
// selected one. Equipment, bag and values are drawn by RefreshMsg and RefreshPlayinfo, on the
// notifications from onInit.
void VxUIRole::onShow()
{
    m_selection.clear();
    m_selectedTitleId = -1;
    updateTitleLight(-1);
    updateHighlight(-1);
    refreshTitle();
    RefreshLoveinfo();
    showPlayerSkill();
}

// ---------------------------------------------------------------------------------------
// Equipment and the bag column

void VxUIRole::RefreshMsg()
{
    if (!VxUIMgr::getInstance()->isShow(kName))
        return;
    if (!getequipmentlist()) {
        vxUILog("%s", kNoEquipment);
        return;
    }
    sortItemlist();
}

// Gives the equipment slot an item belongs in, or 0 for an empty stack, an item without a
// definition, or a type this player's equipment list has no slot for. Callers take 0 as "cannot be
// worn".
int VxUIRole::slotOf(const ItemStack& stack) const
{
    if (stack.empty())
        return 0;
    const ItemDefinition* def = invkit::definitionOf(stack.name);
    const int type = def ? def->equipmenttype : 0;
    return type >= 1 && type <= slotCount() ? type : 0;
}

void VxUIRole::sortItemlist()
{
    // m_listedSlots maps a cell of the bag column to its bag slot: with wearable items in slots 2,
    // 5 and 9, cell 1 stands for slot 5. It must be rebuilt before RefreshUI, which takes the
    // number of rows and the content of the cells from it.
    m_listedSlots.clear();
    InventoryList* bag = getbaglist();
    if (bag && client() && client()->getItemDefManager())
        for (u32 i = 0; i < bag->getSize(); ++i)
            if (slotOf(bag->getItem(i)) != 0)
                m_listedSlots.push_back(static_cast<int>(i));
    RefreshUI();
    refreshEquipList(getequipmentlist());
}

void VxUIRole::RefreshUI()
{
    const int n = static_cast<int>(m_listedSlots.size());
    // Four cells a row, rounded up, plus one spare row, and at least 5: 16 items need 4 rows and
    // get 5, 17 need 5 and get 6. The spare cells give the player an empty place to touch when
    // taking an item off.
    const int rows = std::max(5, (n + 3) / 4 + 1);
    if (e2d::Node* column = getNodeByName(kBagColumn))
        column->removeAllChildren();
    fillList(kBagColumn, "itemLayout", 4, rows, 20.f, [this](int i) { touchBagCell(i); },
             [this](int i, e2d::ui::Widget* cell) { fillBagCell(i, cell); }, nullptr);
}

void VxUIRole::fillBagCell(int i, e2d::ui::Widget* cell)
{
    if (i >= static_cast<int>(m_listedSlots.size()))
        return;
    // The equipment slots use the first names, so bag cells start after them: with 6 slots, bag
    // cell 0 is nodeitem6. touchBagCell adds the same offset for the highlight.
    cell->setName(cellName(i + slotCount()));
    drawItem(cell, invkit::stackAt(getbaglist(), m_listedSlots[static_cast<size_t>(i)]));
}

void VxUIRole::drawItem(e2d::Node* cell, const ItemStack& stack)
{
    // The wear bar goes one above the z order that drawIcon returns, so that the icon does not
    // cover it.
    const int z = invkit::drawIcon(cell, stack.name, 0.8f);
    invkit::addWearBar(cell, getNodeByName("loadingbar_wear"), stack.wear, z + 1);
}

void VxUIRole::refreshEquipList(InventoryList* equipment)
{
    // The count also bounds the index into kSlotWidgets, whose last entry is 6, so raising
    // kMaxSlots needs a new entry there.
    const int count = slotCount();
    for (int s = 1; s <= count; ++s)
        fillEquieType(s, kSlotWidgets[s], invkit::stackAt(equipment, s));
}

void VxUIRole::fillEquieType(int type, const char* widget, const ItemStack& stack)
{
    // A slot has its layout name only until it is first filled; then it is renamed to its cell
    // name and found by the second lookup. Type 1 starts as panel_armet and becomes nodeitem0, and
    // it keeps that name when it is emptied again.
    e2d::Node* slot = _getNodeByName(widget, m_pUINode);
    if (!slot)
        slot = _getNodeByName(cellName(type - 1), m_pUINode);
    if (!slot)
        return;
    slot->removeAllChildren();
    // The placeholder has the widget's name with an underscore added, such as panel_armet_, and
    // shows only while nothing is worn there.
    if (e2d::Node* placeholder = _getNodeByName(std::string(widget) + "_", m_pUINode))
        placeholder->setVisible(stack.empty());
    if (stack.empty())
        return;
    slot->setName(cellName(type - 1));
    drawItem(slot, stack);
}

// The selection is filled in before updateHighlight, because that call also writes the item's name
// and posts the tips from m_selection. The index is a slot of the named list, while highlight is a
// cell number.
void VxUIRole::select(const std::string& list, int index, int highlight)
{
    m_selection.location.setCurrentPlayer();
    m_selection.listName = list;
    m_selection.index = index;
    updateHighlight(highlight);
}

void VxUIRole::deselect()
{
    m_selection.clear();
    updateHighlight(-1);
}

// Returns -1 both for a full bag and for a missing one; touchBagCell reports either as a full bag.
int VxUIRole::firstEmptyBagSlot() const
{
    const InventoryList* bag = getbaglist();
    if (!bag)
        return -1;
    for (u32 i = 0; i < bag->getSize(); ++i)
        if (bag->getItem(i).empty())
            return static_cast<int>(i);
    return -1;
}

void VxUIRole::selectcallback(int s)
{
    InventoryList* equipment = getequipmentlist();
    if (!equipment) {
        vxUILog("%s", kNoEquipment);
        return;
    }
    // Slot s needs a list of at least s + 1 entries, since entry 0 is no slot, and must lie within
    // the slots the sheet shows.
    if (static_cast<int>(equipment->getSize()) < s + 1 || s > slotCount())
        return;
    // With nothing selected, only a slot that holds an item can be picked; an empty one is
    // ignored. Cell numbers start at 0, so slot s is lit as cell s - 1.
    if (!m_selection.selected()) {
        if (!equipment->getItem(static_cast<u32>(s)).empty())
            select("equipment", s, s - 1);
        return;
    }
    if (m_selection.listName == "equipment") {
        // Touching the selected slot again lets go of it, and touching another moves the selection
        // there; worn items are never exchanged with each other.
        if (m_selection.index == s)
            deselect();
        else
            select("equipment", s, s - 1);
        return;
    }
    // A bag item goes to the slot of its own type, whichever slot was touched.
    const int own = slotOf(invkit::stackAt(getbaglist(), m_selection.index));
    if (own != 0)
        exchangeItem(m_selection, ItemSpec::currentPlayer("equipment", own));
}

void VxUIRole::touchBagCell(int i)
{
    const int n = static_cast<int>(m_listedSlots.size());
    // A cell beyond the listed items gives -1, the mark of an empty cell in the branches below.
    // With 3 items listed, a touch on cell 3 or later counts as empty.
    const int b = i >= 0 && i < n ? m_listedSlots[static_cast<size_t>(i)] : -1;
    const int highlight = i + slotCount();
    if (!m_selection.selected()) {
        if (b >= 0)
            select("main", b, highlight);
        return;
    }
    if (m_selection.listName == "main") {
        if (b < 0) {
            deselect();
            return;
        }
        if (b != m_selection.index) {
            select("main", b, highlight);
            return;
        }
        // The same item twice: helmets, jackets, legs and shoes are worn this way; fashion and
        // wings only by a slot, "equi_call" or "exchange".
        const int own = slotOf(invkit::stackAt(getbaglist(), b));
        // Fashion (5) and wing (6) fail this test, so a second touch on them merely ends the
        // selection.
        if (own >= 1 && own <= 4)
            exchangeItem(m_selection, ItemSpec::currentPlayer("equipment", own));
        deselect();
        return;
    }
    // An equipment slot is selected.
    if (b >= 0) {
        // The bag item goes into its own slot (the worn item comes back in its place); an item
        // of another slot leaves the selected one as it is.
        if (firstEmptyBagSlot() < 0) {
            postNotification(notes::uiItemDefMessage, getStrData("baglist_is_full"));
            return;
        }
        const int own = slotOf(invkit::stackAt(getbaglist(), b));
        if (own == 0)
            return;
        exchangeItem(ItemSpec::currentPlayer("main", b), ItemSpec::currentPlayer("equipment", own));
        return;
    }
    // The bag may have changed since the slot was selected, so the slot is looked at again; an
    // empty one has nothing to take off.
    if (invkit::stackAt(getequipmentlist(), m_selection.index).empty())
        return;
    // A touch on an empty cell means "take it off". The item goes to the first empty bag slot, as
    // the touched cell lists no bag slot of its own.
    const int empty = firstEmptyBagSlot();
    if (empty < 0) {
        postNotification(notes::uiItemDefMessage, getStrData("baglist_is_full"));
        return;
    }
    exchangeItem(m_selection, ItemSpec::currentPlayer("main", empty));
}

// Asks for the move and ends the selection. "from" is often a reference to m_selection itself, so
// deselect must come after the request; clearing it first would wipe the source. If a list or the
// client is missing, nothing is sent and the selection stays.
void VxUIRole::exchangeItem(const ItemSpec& from, const ItemSpec& to)
{
    if (!getequipmentlist() || !getbaglist() || !client())
        return;
    ::exchangeItem(*client(), from, to);
    deselect();
}

// Puts the best listed bag item of type s into slot s if it beats the worn one. Candidates come
// from m_listedSlots as sortItemlist last left it, while the stacks are read from the bag now.
void VxUIRole::facelift(int s)
{
    InventoryList* equipment = getequipmentlist();
    InventoryList* bag = getbaglist();
    if (!equipment || !bag)
        return;
    // An item's worth is the plain sum of ap, hp and dp: 5, 10 and 3 score 18. An item without a
    // definition scores 0.
    auto score = [](const ItemStack& stack) {
        const ItemDefinition* def = invkit::definitionOf(stack.name);
        return def ? static_cast<long>(def->ap) + def->hp + def->dp : 0L;
    };
    auto ofType = [&](int slot) {
        const ItemDefinition* def = invkit::definitionOf(invkit::stackAt(bag, slot).name);
        return def && def->equipmenttype == s;
    };
    int candidate = -1; // a bag slot; -1 while the worn item leads
    long best = 0;
    const ItemStack worn = invkit::stackAt(equipment, s);
    if (!worn.empty()) {
        best = score(worn);
    } else {
        // An empty slot starts from the first bag item of the type, whatever its score, so that
        // even an item worth 0 is put on. Without such an item the slot is left alone.
        for (int slot : m_listedSlots)
            if (ofType(slot)) {
                candidate = slot;
                break;
            }
        if (candidate < 0)
            return;
        best = score(invkit::stackAt(bag, candidate));
    }
    // Only a strictly higher score wins, so a tie keeps the worn item or the earlier bag slot:
    // worn 10 against 12, 12 and 9 picks the first 12.
    for (int slot : m_listedSlots)
        if (ofType(slot) && score(invkit::stackAt(bag, slot)) > best) {
            candidate = slot;
            best = score(invkit::stackAt(bag, slot));
        }
    if (candidate >= 0)
        exchangeItem(ItemSpec::currentPlayer("main", candidate), ItemSpec::currentPlayer("equipment", s));
}

// Marks cell k by cloning the hidden highlight template, with -1 for no mark. At most one mark
// stays: the earlier copies are removed from both the bag column and the slot panel before -1 ends
// the method.
void VxUIRole::updateHighlight(int k)
{
    // This comes first so that the name and tips follow the selection even when the layout lacks
    // the highlight nodes.
    showselecedName();
    e2d::Node* templ = getNodeByName(kHighlight);
    if (!templ)
        return;
    templ->setVisible(false);
    e2d::Node* column = getNodeByName(kBagColumn);
    e2d::Node* slots = getNodeByName(kSlotPanel);
    if (!column || !slots)
        return;
    if (e2d::Node* old = _getNodeByName(kBagHighlightCopy, column))
        old->removeFromParent(true);
    if (e2d::Node* old = slots->getChildByName(kSlotHighlightCopy))
        old->removeFromParent(true);
    if (k == -1)
        return;
    e2d::Node* cell = _getNodeByName(cellName(k), m_pUINode);
    if (!cell)
        return;
    // Cells below slotCount() are equipment. The two kinds of copy have different names and
    // parents, so the next call can find and remove either: with 6 slots, 5 is a worn item and 6
    // the first bag cell.
    const bool slot = k < slotCount();
    e2d::NodePtr copy = templ->clone();
    copy->setName(slot ? kSlotHighlightCopy : kBagHighlightCopy);
    copy->setAnchorPoint(cell->getAnchorPoint());
    copy->setPosition(cell->getPosition());
    copy->setVisible(true);
    (slot ? slots : column)->addChild(copy, cell->getLocalZOrder() + 1);
}

void VxUIRole::showselecedName()
{
    e2d::Node* label = getNodeByName("item_name");
    if (!m_selection.selected()) {
        setLabel(label, "");
        return;
    }
    // The tips are sent the whole selection, so the receiver gets the list name as well as the
    // index.
    postNotification(notes::uiShowTips, m_selection);
    InventoryList* list = m_selection.listName == "equipment" ? getequipmentlist() : getbaglist();
    const ItemStack stack = invkit::stackAt(list, m_selection.index);
    if (!stack.empty())
        setLabel(label, invkit::displayName(stack.name));
}

// ---------------------------------------------------------------------------------------
// Values and the companion line

void VxUIRole::RefreshPlayinfo()
{
    if (!VxUIMgr::getInstance()->isShow(kName))
        return;
    const auto* update = saved<proto::PROTO_TOCLIENT_PLAYER_UPDATE>();
    if (!update)
        return;
    // The worn title's id arrives in the same update, so the title texts are refreshed along with
    // the values.
    setTitleInfo();
    // The sheet's three labels read these fields of the update, in this order.
    setValue("life_value", std::to_string(update->ap()));
    setValue("attack_value", std::to_string(update->dp()));
    setValue("defense_value", std::to_string(update->pk()));
}

void VxUIRole::RefreshLoveinfo()
{
    const auto* love = saved<proto::PROTO_TOCLIENT_LOVE_INFO>();
    if (!love) {
        setValue("text_lovenum", "");
        return;
    }
    setValue("text_lovename",
             std::string(getStrData("role_lovename")) + getStrData("chat_titleleft") + love->name() + getStrData("chat_titleright"));
    setValue("text_lovenum", std::string(getStrData("role_lovenum")) + std::to_string(love->honey()));
}

void VxUIRole::RefreshLovePos()
{
    const auto* love = saved<proto::PROTO_TOCLIENT_LOVE_INFO>();
    // Changes the number alone and leaves the name as RefreshLoveinfo wrote it; a message without
    // the honey field leaves both.
    if (love && love->has_honey())
        setValue("text_lovenum", std::string(getStrData("role_lovenum")) + std::to_string(love->honey()));
}

// ---------------------------------------------------------------------------------------
// Titles

std::vector<int> VxUIRole::titleIds() const
{
    std::vector<int> ids;
    for (const auto& title : m_titles)
        ids.push_back(title.id());
    return ids;
}

// Rebuilds m_titles and the title list from the saved message. m_titles is brought up to date
// before the list node is looked for, so titleIds is right even when the layout has no such node.
void VxUIRole::refreshTitle()
{
    const auto* all = saved<proto::PROTO_TOCLIENT_TITLE_ALL>();
    if (!all)
        return;
    m_titles.clear();
    // A hidden title is listed only if the player has it.
    for (const proto::PROTO_TITLE_INFO& title : all->titlelist())
        if (!title.hide() || title.hasget())
            m_titles.push_back(title);
    // Titles the player has come first, then the rest, each group by rising id: owned 7 and 3 with
    // unowned 1 become 3, 7, 1.
    std::stable_sort(m_titles.begin(), m_titles.end(), [](const auto& a, const auto& b) {
        if (a.hasget() != b.hasget())
            return a.hasget();
        return a.id() < b.id();
    });
    // A selected title that is no longer listed is dropped; -1 lets fillTitleRow pick the first
    // row again.
    if (m_selectedTitleId != -1 &&
        std::none_of(m_titles.begin(), m_titles.end(), [this](const auto& t) { return t.id() == m_selectedTitleId; }))
        m_selectedTitleId = -1;
    e2d::Node* list = getNodeByName("titlelist");
    if (!list)
        return;
    list->removeAllChildren();
    fillList("titlelist", "temptitleitem", 1, static_cast<int>(m_titles.size()), 5.f,
             [this](int n) {
                 if (n < 0 || n >= static_cast<int>(m_titles.size()))
                     return;
                 m_selectedTitleId = m_titles[static_cast<size_t>(n)].id();
                 updateTitleLight(n);
             },
             [this](int n, e2d::ui::Widget* row) { fillTitleRow(n, row); }, nullptr);
}

void VxUIRole::fillTitleRow(int n, e2d::ui::Widget* row)
{
    if (n < 0 || n >= static_cast<int>(m_titles.size()))
        return;
    const proto::PROTO_TITLE_INFO& title = m_titles[static_cast<size_t>(n)];
    // The row is named before anything else because updateTitleLight, called below, finds it by
    // this name.
    row->setName(format("temptitleitem%d", n));
    const e2d::Color4B colour = titleColour(title);
    setLabel(_getNodeByName("text_showtitle", row), title.name(), &colour);
    // With no title selected, the first row takes the selection, so the detail texts have
    // something to show. Otherwise the row of the selected title gets its light back, as the
    // rebuild removed the old rows and the light with them.
    if (m_selectedTitleId == -1 && n == 0) {
        m_selectedTitleId = title.id();
        updateTitleLight(0);
    } else if (m_selectedTitleId == title.id()) {
        updateTitleLight(n);
    }
}

// Moves the light to a row, or takes it away for -1. The title texts are refreshed first in either
// case, so callers set m_selectedTitleId before calling. The copy is a child of the row, so its
// position is relative to the row.
void VxUIRole::updateTitleLight(int row)
{
    setTitleInfo();
    if (e2d::Node* old = _getNodeByName(kTitleHighlightCopy, m_pUINode))
        old->removeFromParent(true);
    if (row == -1)
        return;
    e2d::Node* templ = getNodeByName("panel_titlehightlight");
    e2d::Node* target = _getNodeByName(format("temptitleitem%d", row), m_pUINode);
    if (!templ || !target)
        return;
    e2d::NodePtr copy = templ->clone();
    copy->setName(kTitleHighlightCopy);
    copy->setPosition(e2d::Vec2(0.f, -3.f));
    copy->setVisible(true);
    target->addChild(copy);
}

void VxUIRole::setTitleInfo()
{
    auto* wear = dynamic_cast<e2d::ui::Widget*>(getNodeByName("btn_addwear"));
    const auto* update = saved<proto::PROTO_TOCLIENT_PLAYER_UPDATE>();
    const auto* all = saved<proto::PROTO_TOCLIENT_TITLE_ALL>();
    if (!wear || !update || !all)
        return;
    // Searches the server's full list and not m_titles, so a worn title that the sheet does not
    // list can still be named.
    auto byId = [all](int id) -> const proto::PROTO_TITLE_INFO* {
        for (const auto& title : all->titlelist())
            if (title.id() == id)
                return &title;
        return nullptr;
    };
    if (e2d::Node* now = getNodeByName("nowtitle")) {
        if (const auto* worn = byId(update->title())) {
            const e2d::Color4B colour = titleColour(*worn);
            setLabel(now, worn->name(), &colour);
        } else {
            setLabel(now, "");
        }
    }
    const proto::PROTO_TITLE_INFO* picked = m_selectedTitleId != -1 ? byId(m_selectedTitleId) : nullptr;
    if (picked) {
        // Ownership is taken from mytitle, the same list "addwear" checks before sending, so the
        // button and the event agree.
        const auto& mine = all->mytitle();
        const bool owned = std::find(mine.begin(), mine.end(), picked->id()) != mine.end();
        wear->setEnabled(owned);
        wear->setBright(owned);
        const e2d::Color4B colour = titleColour(*picked);
        setLabel(getNodeByName("text_selecttitlle"), picked->name(), &colour);
        setValue("text_gettitleway", picked->info());
        setValueRichText("text_gettitleway_dsc", picked->desc(), false);
        return;
    }
    // Nothing is selected, or the id is not in the server's list: the details are emptied and the
    // button is locked.
    setValue("text_selecttitlle", "");
    setValue("text_gettitleway", "");
    setValueRichText("text_gettitleway_dsc", "", false);
    wear->setEnabled(false);
    wear->setBright(false);
}

// ---------------------------------------------------------------------------------------
// Skills

int VxUIRole::getSkillCurPoint(int skillId) const
{
    // Gives the planned level, which may be above the server's; 0 for a skill no row has been
    // filled for.
    auto found = m_pendingSkillLevels.find(skillId);
    return found == m_pendingSkillLevels.end() ? 0 : found->second;
}

// Starts the skill plan afresh from the saved messages: free points from PLAYER_UPDATE, levels
// from SKILL_CD. A plan not yet saved is lost when this runs again, which onShow and each skill
// notification to the visible sheet bring about. Without a profession the skill area gives way to
// a notice.
void VxUIRole::showPlayerSkill()
{
    auto* save = dynamic_cast<e2d::ui::Button*>(getNodeByName("btn_skill_save"));
    auto* templ = dynamic_cast<e2d::ui::Widget*>(getNodeByName("skill_item_panel"));
    e2d::Node* area = getNodeByName("node_skill");
    e2d::Node* notice = getNodeByName("skill_text_profess");
    if (!save || !templ || !area || !notice)
        return;
    // The plan starts equal to the server's state, so there is nothing to save yet;
    // refreshSkillSave shows the button after a change.
    save->setVisible(false);
    const auto* update = saved<proto::PROTO_TOCLIENT_PLAYER_UPDATE>();
    if (!update)
        return;
    m_pendingSkillPoints = update->skillpoint();
    const auto* cds = saved<proto::PROTO_TOCLIENT_SKILL_CD>();
    if (update->profess() == 0) {
        area->setVisible(false);
        notice->setVisible(true);
        if (cds)
            setNodevalueRichText(notice, cds->noprofess(), false);
        return;
    }
    area->setVisible(true);
    setNodevalueRichText(notice, "", false);
    notice->setVisible(false);
    setValue("skil_cur_lev_text", std::to_string(m_pendingSkillPoints));
    auto* list = dynamic_cast<e2d::ui::ScrollView*>(getNodeByName("skill_list"));
    if (!cds || cds->skillcd_size() == 0 || !list)
        return;
    list->removeAllChildren();
    list->jumpToTop();
    // The old plan must be emptied before the rows are loaded, since fillSkillRow enters the
    // levels again row by row.
    m_pendingSkillLevels.clear();
    scheduleScrollListLoad(key("scheduleShowPlayerSkill"), "skill_list", "skill_item_panel", 1, cds->skillcd_size(), 3.f,
                           4, nullptr, [this](int r, e2d::ui::Widget* row) { fillSkillRow(r, row); }, nullptr, false);
}

void VxUIRole::fillSkillRow(int r, e2d::ui::Widget* row)
{
    const auto* cds = saved<proto::PROTO_TOCLIENT_SKILL_CD>();
    if (!cds || r < 0 || r >= cds->skillcd_size())
        return;
    const proto::SKILL_CD& c = cds->skillcd(r);
    // The level is entered before the skill's description is looked up, so a skill without one is
    // still part of what saveSkills sends.
    m_pendingSkillLevels[c.skillid()] = c.lev();
    const proto::SKILL_INFO* s = skillInfo(c.skillid());
    if (!s)
        return;
    const int id = c.skillid();
    // The parts get the skill's id in their names so that they differ from row to row; skillMinus
    // and skillPlus write the level through skill_text_lev_ and the id.
    row->setName(format("skill_item_panel_%d", id));
    e2d::Node* name = _getNodeByName("skill_text", row);
    e2d::Node* caption = _getNodeByName("skill_title_lev", row);
    e2d::Node* level = _getNodeByName("skill_text_lev", row);
    e2d::Node* frame = _getNodeByName("skill_icon_bg", row);
    e2d::Node* minus = _getNodeByName("btn_skill_minus", row);
    e2d::Node* plus = _getNodeByName("btn_skill_plus", row);
    if (name)
        name->setName(format("skill_text_%d", id));
    if (caption)
        caption->setName(format("skill_title_lev_%d", id));
    if (level)
        level->setName(format("skill_text_lev_%d", id));
    if (frame)
        frame->setName(format("skill_icon_bg_%d", id));
    if (minus)
        minus->setName(format("btn_skill_minus_%d", id));
    if (plus)
        plus->setName(format("btn_skill_plus%d", id));
    setLabel(name, s->name());
    setLabel(level, levelText(c.lev(), s->lvdata_size()));
    e2d::SpritePtr icon = iconSprite(s->icon());
    auto* frameWidget = dynamic_cast<e2d::ui::Widget*>(frame);
    // A row without an icon or a frame widget ends here, so its minus and plus buttons get no
    // listener.
    if (!icon || !frameWidget)
        return;
    placeIcon(frameWidget, icon);
    frameWidget->setTouchEnabled(true);
    frameWidget->addTouchEventListener([this, id](e2d::ui::Widget*, e2d::ui::Widget::TouchEventType type) {
        using T = e2d::ui::Widget::TouchEventType;
        if (type == T::BEGAN || type == T::MOVED) {
            // The notification carries only the skill's id, so the planned level is stored where
            // the tip can read it before the tip is asked for.
            VxUIDataMgr::getInstance()->setSkillPointVxUIRole(getSkillCurPoint(id));
            postNotification(notes::uiShowTipsSkill, VxSkillTip{id});
        } else {
            postNotification(notes::uiHide, "tips");
        }
    });
    // The listeners outlive this call, so they copy the row index and the direction. skillPlus and
    // skillMinus look the index up in SKILL_CD again at each touch.
    auto wire = [this, r](e2d::Node* button, bool up) {
        if (auto* widget = dynamic_cast<e2d::ui::Widget*>(button))
            widget->addTouchEventListener([this, r, up](e2d::ui::Widget*, e2d::ui::Widget::TouchEventType type) {
                if (type != e2d::ui::Widget::TouchEventType::ENDED)
                    return;
                if (up)
                    skillPlus(r);
                else
                    skillMinus(r);
            });
    };
    wire(minus, false);
    wire(plus, true);
}

void VxUIRole::skillMinus(int r)
{
    const auto* cds = saved<proto::PROTO_TOCLIENT_SKILL_CD>();
    if (!cds || r < 0 || r >= cds->skillcd_size())
        return;
    const proto::SKILL_CD& c = cds->skillcd(r);
    const proto::SKILL_INFO* s = skillInfo(c.skillid());
    auto planned = m_pendingSkillLevels.find(c.skillid());
    // The server's level is the floor, so only points planned here can be taken back: server level
    // 3, planned 5, goes to 4 and then 3, and a further touch does nothing.
    if (!s || planned == m_pendingSkillLevels.end() || planned->second <= c.lev())
        return;
    ++m_pendingSkillPoints;
    --planned->second;
    setValue(format("skill_text_lev_%d", c.skillid()), levelText(planned->second, s->lvdata_size()));
    refreshSkillSave();
}

void VxUIRole::skillPlus(int r)
{
    const auto* cds = saved<proto::PROTO_TOCLIENT_SKILL_CD>();
    if (!cds || r < 0 || r >= cds->skillcd_size())
        return;
    const proto::SKILL_CD& c = cds->skillcd(r);
    const proto::SKILL_INFO* s = skillInfo(c.skillid());
    auto planned = m_pendingSkillLevels.find(c.skillid());
    // A skill not learned yet (level 0) is not raised here: the point stays free.
    if (!s || planned == m_pendingSkillLevels.end() || m_pendingSkillPoints <= 0 ||
        planned->second >= s->lvdata_size() || planned->second < 1)
        return;
    // One point moves from the free points to the skill and skillMinus moves it back, so their sum
    // stays the same. With 2 points and level 3 of 5, two touches give 5/5 and 0 points.
    --m_pendingSkillPoints;
    ++planned->second;
    setValue(format("skill_text_lev_%d", c.skillid()), levelText(planned->second, s->lvdata_size()));
    refreshSkillSave();
}

void VxUIRole::refreshSkillSave()
{
    const auto* update = saved<proto::PROTO_TOCLIENT_PLAYER_UPDATE>();
    if (!update)
        return;
    // Comparing the points is enough to see a change: no level goes below the server's, so the
    // free points match the update again only when each raise has been taken back.
    setShown("btn_skill_save", m_pendingSkillPoints != update->skillpoint());
    setValue("skil_cur_lev_text", std::to_string(m_pendingSkillPoints));
}

void VxUIRole::saveSkills()
{
    // The map is empty until a skill row has been filled, so there is no question without skills.
    if (m_pendingSkillLevels.empty())
        return;
    std::string text;
    // The question lists each planned skill and not just the raised ones, one per line, such as
    // the name followed by ",4". A skill without a description has no name to show and is left out
    // of the text only.
    for (const auto& entry : m_pendingSkillLevels)
        if (const proto::SKILL_INFO* s = skillInfo(entry.first)) {
            char line[32];
            std::snprintf(line, sizeof line, ",%d\n", entry.second);
            text += s->name() + line;
        }
    showMessageProcess(text, [this](void* answer) {
        // The levels are read when the answer comes, not when the question was built. The whole
        // map is sent, unchanged levels included; a null answer sends nothing and keeps the plan.
        if (answer && client())
            client()->sendSkillLearn(m_pendingSkillLevels);
    });
}
