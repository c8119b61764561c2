/*
 * Lets the player pick a bag item and send it with a message to the player named in the saved gift
 * packet. refreshUI() lists the giftable bag slots in m_giftSlots and draws one grid cell for
 * each, so a cell index must go through that list to become a bag slot. selectidx() remembers the
 * slot and the item name together, send() asks for confirmation, and give() checks the bag again
 * before anything goes out. The second check is needed because the inventory can change while the
 * question is open.
 */
#include "VxUISendGift.h"

#include "SocialScreens.h"
#include "ui/VxItemCell.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "app/VxAppGame.h"
#include "app/core/VxGetStrRes.h"
#include "net/VxNetNotes.h"
#include "net/clientPacketMgr.h"

#include "IItemDefManager.h"
#include "Inventory.h"
#include "ItemDefinition.h"
#include "LocalPlayer.h"

#include "render/Sprite.h"
#include "render/Texture.h"
#include "ui/ScrollView.h"
#include "ui/Widget.h"

#include "packet_toclient.pb.h"

namespace {
const VxUIBaseRegisterInstance s_register(VxUISendGift::kName, vxScreenFactory<VxUISendGift>);

const char* const kIconSprite = "iconSprite";
const char* const kHeadSprite = "headSprite";

const proto::PROTO_TOCLIENT_GIFT_TOPLAYER* savedGift()
{
    return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_GIFT_TOPLAYER>();
}

// The picture of an item's icon: the controller's lookup, or the definition's picture without
// a controller.
std::string iconOf(const std::string& itemName)
{
    if (VxAppGame::s_instance)
        return VxAppGame::s_instance->getIconByItemName(itemName.c_str());
    const ItemDefinition* def = Client::itemDefinition(itemName);
    return def && !def->inventory_image.empty() ? def->inventory_image : "unknown.png";
}

// The stack in the slot, or null outside the bag or for an empty one.
const ItemStack* stackIn(InventoryList* list, int slot)
{
    if (!list || slot < 0 || static_cast<u32>(slot) >= list->getSize())
        return nullptr;
    const ItemStack& stack = list->getItem(static_cast<u32>(slot));
    return stack.empty() ? nullptr : &stack;
}
} // namespace

InventoryList* VxUISendGift::bag()
{
    LocalPlayer* player = Client::s_instance ? Client::s_instance->getLocalPlayer() : nullptr;
    return player ? player->inventory.getList("main") : nullptr;
}

bool VxUISendGift::isGiftable(const std::string& itemName)
{
    const ItemDefinition* def = Client::itemDefinition(itemName);
    // An item without a definition cannot be given, nor can a bound one or one whose effecttime is
    // 1 or more.
    return def && !def->isbind && def->effecttime < 1;
}

void VxUISendGift::onInit()
{
    AddEditBox("textfield_entermsg", 3, 6);
    observe(notes::toClientInventory, [this] { refreshUI(); });
    onEvent("send", [this] {
        postNotification(notes::uiLeadCallback);
        send();
    });
}

void VxUISendGift::onShow()
{
    // Clears the choice of an earlier show; with slot -1 and no item name, give() sends nothing.
    m_selectedSlot = -1;
    m_selectedItem.clear();
    refreshUI();
}

void VxUISendGift::sortBag()
{
    // Slots are stored in bag order with gaps left out: giftable items in slots 0, 3 and 4 give
    // the list 0, 3, 4, so cell 1 stands for slot 3.
    m_giftSlots.clear();
    InventoryList* list = bag();
    if (!list)
        return;
    for (u32 i = 0; i < list->getSize(); ++i) {
        const ItemStack& stack = list->getItem(i);
        if (!stack.empty() && isGiftable(stack.name))
            m_giftSlots.push_back(static_cast<int>(i));
    }
}

void VxUISendGift::refreshUI()
{
    // Inventory updates also arrive while the screen is hidden; they can be skipped because
    // onShow() refreshes anyway.
    if (!UIisVisible())
        return;
    sortBag();
    const proto::PROTO_TOCLIENT_GIFT_TOPLAYER* gift = savedGift();
    if (gift && gift->has_sendplayer()) {
        if (e2d::Node* head = getNodeByName("image_head")) {
            setValue("text_name", gift->sendplayer().name());
            // The controller supplies the head picture's path when it exists; otherwise the social
            // helper does.
            const std::string icon = VxAppGame::s_instance
                                         ? VxAppGame::s_instance->getPlayerHeadIconPath(gift->sendplayer().headiconurl())
                                         : social::playerHeadIcon(gift->sendplayer().headiconurl());
            social::placeIcon(head, icon, 0.8f, kHeadSprite);
        }
        setValue("text_showrule", gift->rules());
        m_confirmText = gift->confirm();
    }
    const int count = static_cast<int>(m_giftSlots.size());
    // Rounds up so that a partly filled last row still counts: with five columns, 11 items would
    // give (11 + 4) / 5 = 3 rows.
    const int rows = bag() ? (count + kColumns - 1) / kColumns : 0;
    if (e2d::Node* grid = getNodeByName("GiftItemList"))
        grid->removeAllChildren(true);
    if (e2d::Node* holder = getNodeByName("item_gift"))
        holder->removeAllChildren(true);
    setValue("text_itemname", "");
    fillList(
        "GiftItemList", "ItemTemplate", kColumns, rows, kSpacing,
        [this](int index) {
            // Turns the cell's position into a bag slot; an index past the last item is ignored.
            if (index >= 0 && index < static_cast<int>(m_giftSlots.size()))
                selectidx(m_giftSlots[static_cast<size_t>(index)]);
        },
        [this](int index, e2d::ui::Widget* cell) {
            if (!cell)
                return;
            if (index < static_cast<int>(m_giftSlots.size())) {
                setItemUI(cell, m_giftSlots[static_cast<size_t>(index)]);
                return;
            }
            // A place of the last row past the last item.
            cell->setScale(0.f);
            cell->setVisible(false);
            cell->removeFromParent(true);
        },
        nullptr, 0.f, 0.f);
}

void VxUISendGift::setItemUI(e2d::Node* cell, int slot)
{
    const ItemStack* stack = stackIn(bag(), slot);
    if (!cell || !stack)
        return;
    e2d::Node* icon = social::placeIcon(cell, iconOf(stack->name), 0.7f, kIconSprite);
    // Alias parameters switch off texture smoothing, so a small item picture keeps hard edges when
    // scaled. The sprite may have no texture, hence the test.
    if (auto* sprite = dynamic_cast<e2d::Sprite*>(icon); sprite && sprite->getTexture())
        sprite->getTexture()->setAliasTexParameters();
    // The count, wear bar and bind mark go one step above the icon, or at 1 when no icon was
    // placed, so that the picture does not cover them.
    const int z = icon ? icon->getLocalZOrder() : 0;
    if (e2d::Node* count = _getNodeByName("Text_itemnum", cell)) {
        setNodeValue(count, std::to_string(stack->count));
        count->setLocalZOrder(z + 1);
    }
    itemcell::addWearBar(cell, getNodeByName("loadingbar_wear"), stack->wear, z + 1);
    const ItemDefinition* def = Client::itemDefinition(stack->name);
    if (def && (def->isbind || def->effecttime > 0))
        itemcell::addBindMark(cell, getNodeByName("image_itembind"), z + 1);
}

void VxUISendGift::selectidx(int slot)
{
    setValue("text_itemname", "");
    const ItemStack* stack = stackIn(bag(), slot);
    if (stack) {
        const ItemDefinition* def = Client::itemDefinition(stack->name);
        // The name shown to the player is preferred; the internal item name fills in when there is
        // no definition or its showname is empty.
        setValue("text_itemname", def && !def->showname.empty() ? def->showname : stack->name);
    }
    // Stored before the holder is looked up, so the choice counts even if the layout has no place
    // to display it.
    m_selectedSlot = slot;
    m_selectedItem = stack ? stack->name : std::string();
    e2d::Node* holder = getNodeByName("item_gift");
    if (!holder)
        return;
    holder->removeAllChildren(true);
    e2d::Node* templ = getNodeByName("ItemTemplate");
    if (!templ)
        return;
    e2d::NodePtr clone = templ->clone();
    // The changed name keeps a later lookup of "ItemTemplate" from finding this copy instead of
    // the template.
    clone->setName(templ->getName() + "_chosen");
    clone->setVisible(true);
    clone->setPosition(0.f, 0.f);
    // setItemUI() looks "loadingbar_wear" up by name to build the bar, so the copy must not bring
    // a second node of that name.
    clone->removeChildByName("loadingbar_wear");
    holder->addChild(clone);
    setItemUI(clone.get(), slot);
}

void VxUISendGift::send()
{
    const std::string text = getValueString("textfield_entermsg");
    if (text.empty()) {
        postNotification(notes::uiMessage, VxGetStrRes::getInstance()->getStr("giftsend_nomsg"));
        return;
    }
    // What was chosen when the player asked: the slot and its item.
    const int slot = m_selectedSlot;
    const std::string item = m_selectedItem;
    // The lambda holds copies of slot, item and text, so picking another cell or editing the
    // message before the answer does not change what was confirmed.
    confirm(m_confirmText, [this, slot, item, text](bool ok) {
        if (ok)
            give(slot, item, text);
    });
}

void VxUISendGift::give(int slot, const std::string& item, const std::string& text)
{
    const ItemStack* stack = stackIn(bag(), slot);
    const proto::PROTO_TOCLIENT_GIFT_TOPLAYER* gift = savedGift();
    // The slot must still hold the item chosen, and that item may still be given.
    if (!stack || !gift || item.empty() || stack->name != item || !isGiftable(stack->name))
        return;
    const int target = gift->sendplayer().friendid();
    social::withClient([&](Client& client) { client.send_Gift_Player(target, slot, text); });
    hide();
}
