/*
 * Fills in the details of the item held in the client's m_detailsItem and opens its blueprint on
 * request. The view button takes the blueprint from what is already at hand, or else asks the
 * server for it. A market answer comes back through showBlueprintView, which stores it in
 * m_metadata under its auction id before opening the view, so a later press needs no second
 * request.
 */
#include "items/VxUIItemDetails.h"

#include "items/MarketKit.h"
#include "items/VxItemsNotes.h"
#include "ui/VxUINotes.h"

#include "app/VxAppGame.h"
#include "app/core/VxGetStrRes.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "Inventory.h"
#include "ItemDefinition.h"
#include "packet_toclient.pb.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIItemDetails::kName, vxScreenFactory<VxUIItemDetails>);

} // namespace

void VxUIItemDetails::onInit()
{
    onEvent("item_view", [this] { view(); });
    observe(notes::toClientAuctionItemMetadata, [this] { showBlueprintView(); });
}

void VxUIItemDetails::onShow() { showItemDetails(); }

void VxUIItemDetails::onClear() { m_metadata.clear(); }

void VxUIItemDetails::showItemDetails()
{
    Client* client = marketkit::client();
    if (!client || !getNodeByName("panel_view_btn") || !getNodeByName("node_price"))
        return;
    const ItemStack& stack = client->m_detailsItem;
    const ItemDefinition* def = marketkit::definitionOf(stack.name);
    // A title on the stack itself wins over the definition's display name; with neither, the text
    // is empty.
    setValue("item_title_text", stack.title.empty() && def ? def->showname : stack.title);
    setValue("title_author", stack.author.empty() ? std::string() : getStrData("builder_worker") + stack.author);
    setValue("text_itemnum", stack.count);
    if (e2d::Node* intro = getNodeByName("text_introduction")) {
        createRichText(intro, def ? def->description : std::string(), false);
        setValue("text_uselv", def ? def->uselv : 0);
        // Without a definition the item counts as not previewable, so the button stays hidden and
        // view() cannot be reached from it.
        setShown("panel_view_btn", def && def->can_preview);
        setShown("node_price", false);
    }
}

// Which screen is shown decides where the blueprint comes from; the bag is tested first and wins
// if both are open.
void VxUIItemDetails::view()
{
    Client* client = marketkit::client();
    VxUIMgr* mgr = VxUIMgr::getInstance();
    if (!client)
        return;
    if (mgr->isShow("bag")) {
        InventoryList* main = marketkit::bag();
        const int slot = client->getSelectedBagSlot();
        // The sign is tested before the cast: -1 as an unsigned number would be huge, and the
        // message of the two tests together is that only a slot inside the bag is read.
        if (!main || slot < 0 || static_cast<u32>(slot) >= main->getSize())
            return;
        const ItemStack& stack = main->getItem(static_cast<u32>(slot));
        // Metadata the client knows for the item name goes before the stack's own; a request is
        // sent only when both are empty.
        std::string blueprint = client->getItemMetadata(stack.name);
        if (blueprint.empty())
            blueprint = stack.metadata;
        if (!blueprint.empty())
            openView(blueprint);
        else
            client->sendRequestItemMetadata(stack.name);
    } else if (mgr->isShow("blueprint")) {
        const auto cached = m_metadata.find(client->m_curAuctionId);
        if (cached != m_metadata.end())
            openView(cached->second);
        else
            client->sendRequestAuctionItemMetadata(client->m_curAuctionId);
    }
}

void VxUIItemDetails::showBlueprintView()
{
    const auto* meta = marketkit::saved<proto::PROTO_TOCLIENT_AUCTION_ITEM_METADATA>();
    // An answer with a nonzero ret is dropped and not stored, so the next press asks again.
    if (!meta || meta->ret() != 0)
        return;
    m_metadata[meta->auctionid()] = meta->metadata();
    openView(meta->metadata());
}

void VxUIItemDetails::openView(const std::string& blueprint)
{
    // The details make way first, then the preview opens. Without the game object only the screen
    // note is posted, and it does not carry the blueprint.
    hide();
    if (VxAppGame::s_instance)
        VxAppGame::s_instance->showBlueprintPreview(blueprint);
    else
        postNotification(notes::uiShow, "blueprint_view");
}
