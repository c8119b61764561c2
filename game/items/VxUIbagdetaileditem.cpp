/*
 * Describes the stack in the selected slot and runs its sale, preview and repair. refreshUI()
 * copies the stack into m_shown, which feeds the texts and the sale check, while the preview and
 * the repair button read the bag again. A repair takes two messages: fixItem() records the stack
 * in m_fix and asks for the price, and fixAnswer() compares the reply with that record before the
 * player can confirm the second.
 */
#include "VxUIbagdetaileditem.h"

#include "VxItemsNotes.h"

#include "app/VxAppGame.h"
#include "app/core/VxGetStrRes.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "IItemDefManager.h"
#include "InventoryLocation.h"
#include "ItemDefinition.h"
#include "packet_toclient.pb.h"
#include "ui/Text.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIbagdetaileditem::kName, vxScreenFactory<VxUIbagdetaileditem>);

// How far left of the view button the sell button goes, with the view button shown or not.
const float kSaleBesideView = 271.f, kSaleInViewsPlace = 151.f;

} // namespace

// A level equal to the player's is enough: at level 10 an item for 10 is purple and one for 11
// red.
e2d::Color3B VxUIbagdetaileditem::useLevelColour(int uselv, int lv)
{
    return uselv > lv ? e2d::Color3B(255, 0, 0) : e2d::Color3B(128, 0, 128);
}

void VxUIbagdetaileditem::onInit()
{
    observe(notes::uiBagDetailedUpdate, [this] { updatedetailedUI(); });
    observe(notes::uiEquDetailedUpdate, [this] { _equitmentUI(); });
    observe(notes::toClientItemFix, [this] { fixAnswer(); });
    onEvent("saleitem", [this] { sale(); });
    onEvent("item_view", [this] { itemView(); });
    onEvent("fixitem", [this] { fixItem(); });
}

// The list name is kept for refreshUI(), which takes its slot from the client's selected bag slot
// for the equipment list as well.
void VxUIbagdetaileditem::update(const std::string& listName, bool bag)
{
    setShown("panel_btn", bag);
    if (!Client::s_instance)
        return;
    InventoryLocation location;
    location.setCurrentPlayer();
    Inventory* inventory = Client::s_instance->getInventory(location);
    if (!inventory)
        return;
    m_listName = listName;
    if (inventory->getList(listName))
        refreshUI();
}

void VxUIbagdetaileditem::refreshUI()
{
    if (!Client::s_instance || m_listName.empty())
        return;
    InventoryLocation location;
    location.setCurrentPlayer();
    Inventory* inventory = Client::s_instance->getInventory(location);
    InventoryList* list = inventory ? inventory->getList(m_listName) : nullptr;
    const int slot = Client::s_instance->getSelectedBagSlot();
    if (!list || !inventory->getItemDef() || slot < 0 || static_cast<u32>(slot) >= list->getSize())
        return;
    // A copy, taken before showItemMsg(), which reads the author and the count from it.
    m_shown = list->getItem(static_cast<u32>(slot));
    const ItemDefinition& def = inventory->getItemDef()->get(m_shown.name);
    showItemMsg(def);
    if (VxAppGame::s_instance)
        setValue("title_text", VxAppGame::s_instance->getNameByByItemName(def.name.c_str(), slot));
    else
        setValue("title_text", def.showname);
}

void VxUIbagdetaileditem::showItemMsg(const ItemDefinition& def)
{
    e2d::Node* saleButton = getNodeByName("button_saleitem");
    if (!saleButton)
        return;
    if (e2d::Node* view = getNodeByName("button_item_view")) {
        view->setVisible(def.can_preview);
        // With the view button at x 600 the sell button goes to 329 beside it, or to 449 when the
        // item has no preview; a hidden view button still serves as the anchor.
        const float left = def.can_preview ? kSaleBesideView : kSaleInViewsPlace;
        saleButton->setPosition(view->getPosition().x - left, view->getPosition().y);
    }
    setValue("title_author", m_shown.author.empty() ? std::string() : getStrData("builder_worker") + m_shown.author);
    setValue("Text_itemnum", static_cast<int>(m_shown.count));
    setValue("Text_price", def.coin);
    if (e2d::Node* introduction = getNodeByName("Text_introduction")) {
        createRichText(introduction, def.description, true);
        setValue("Text_uselv", def.uselv);
        const auto* status = itemkit::saved<proto::PROTO_TOCLIENT_PLAYER_UPDATE>();
        // Without a saved player status there is no level to compare with, and the text keeps the
        // colour it has.
        if (auto* uselv = find<e2d::ui::Text>("Text_uselv"); uselv && status)
            uselv->setTextColor(e2d::Color4B(useLevelColour(def.uselv, status->lv()), 255));
    }
}

void VxUIbagdetaileditem::onShow()
{
    if (!getNodeByName("button_fix"))
        return;
    // Hidden first, then shown again only for a stack that exists and is worn; without a client
    // the slot is -1.
    setShown("button_fix", false);
    const ItemStack stack =
        itemkit::stackAt(Client::s_instance ? Client::s_instance->getSelectedBagSlot() : -1);
    setShown("button_fix", stack.count != 0 && stack.wear != 0);
}

// Goes by the copy the popup was filled with, so an empty one opens no dialog. The dialog is asked
// to show before the notification that updates it.
void VxUIbagdetaileditem::sale()
{
    if (m_shown.count == 0)
        return;
    postNotification(notes::uiShow, "bag_sale");
    postNotification(notes::uiBagDetailedSaleUpdate);
    hide();
}

// Closes the popup on every path. The blueprint is looked for in the client's metadata for the
// item name, then in the stack's own metadata, and is requested from the server only when both are
// empty.
void VxUIbagdetaileditem::itemView()
{
    hide();
    Client* client = Client::s_instance;
    if (!client)
        return;
    InventoryList* bag = itemkit::bagList();
    const int slot = client->getSelectedBagSlot();
    if (!bag || slot < 0 || static_cast<u32>(slot) >= bag->getSize())
        return;
    const ItemStack& stack = bag->getItem(static_cast<u32>(slot));
    std::string blueprint = client->getItemMetadata(stack.name);
    if (blueprint.empty())
        blueprint = stack.metadata;
    if (blueprint.empty()) {
        // The world client opens the view when the server's answer comes.
        client->sendRequestItemMetadata(stack.name);
        return;
    }
    if (VxAppGame::s_instance)
        VxAppGame::s_instance->showBlueprintPreview(blueprint);
    else
        postNotification(notes::uiShow, "blueprint_view");
}

void VxUIbagdetaileditem::fixItem()
{
    if (!Client::s_instance || Client::s_instance->getSelectedBagSlot() == -1)
        return;
    // Has to succeed before the request goes out, since the slot sent is the one it recorded.
    if (!m_fix.take())
        return;
    // false asks for the price only; the confirm in fixAnswer() sends the same call with true to
    // repair.
    Client::s_instance->sendFixTool(m_fix.slot, false);
}

void VxUIbagdetaileditem::fixAnswer()
{
    const auto* answer = itemkit::saved<proto::PROTO_TOCLIENT_ITEM_FIX>();
    const auto* status = itemkit::saved<proto::PROTO_TOCLIENT_PLAYER_UPDATE>();
    // A reply for another slot, or one that comes when the recorded stack is no longer there, is
    // dropped without a message.
    if (!answer || !status || !Client::s_instance || answer->itemidx() != m_fix.slot ||
        m_fix.current().empty())
        return;
    // A price of 0 or one above the player's coins only shows the server's text. With 50 asked, 30
    // coins end here and exactly 50 go on to the confirm.
    if (answer->needcoin() == 0 || status->coin() < answer->needcoin()) {
        message(answer->msg());
        return;
    }
    // The callback keeps its own copy, because m_fix may be overwritten by another request before
    // the player answers.
    const itemkit::HeldStack asked = m_fix;
    showMessageProcess(
        answer->msg(),
        [asked](void*) {
            // Only the stack the price was given for, still selected and still worn.
            const ItemStack stack = asked.current();
            if (Client::s_instance && !stack.empty() && stack.wear != 0)
                Client::s_instance->sendFixTool(asked.slot, true);
        },
        "", "");
}
