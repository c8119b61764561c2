/*
 * Puts a blueprint's texts over the preview and passes finger movements to the game controller,
 * VxAppGame. Notifications store the opener, shop entry id or item name beforehand; onShow then
 * uses the opener to decide where the texts come from. A touch listener keeps the fingers that are
 * down in m_fingers, reports each change of that set and forwards the whole set on every move.
 * close goes through hide, so onHide is the one place where the preview is ended.
 */
#include "items/VxUIBlueprintView.h"

#include "app/VxAppGame.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "IItemDefManager.h"
#include "Inventory.h"
#include "ItemDefinition.h"
#include "LocalPlayer.h"
#include "packet_toclient.pb.h"

#include "base/Director.h"
#include "base/Event.h"
#include "base/EventDispatcher.h"
#include "base/EventListener.h"

#include <vector>

namespace {

const VxUIBaseRegisterInstance s_register("blueprint_view", vxScreenFactory<VxUIBlueprintView>, false);

} // namespace

VxUIBlueprintView::~VxUIBlueprintView()
{
    // The listener's callbacks capture this, so it must leave the dispatcher before the screen is
    // gone.
    if (m_listener)
        e2d::Director::getInstance()->getEventDispatcher()->removeEventListener(m_listener.get());
}

void VxUIBlueprintView::onInit()
{
    // A second call would register the observers and the listener twice; the root node is needed
    // because the listener takes its priority from it.
    if (m_listener || !m_pUINode)
        return;
    addObserver(notes::uiBlueprintViewModelName,
                [this](const char* opener) { setViewModelName(opener ? opener : ""); }, this);
    addObserver(notes::uiBlueprintViewItemId, [this](int id) { setItemId(id); }, this);
    addObserver(notes::uiBlueprintViewItemName, [this](const char* name) { showItemViewName(name ? name : ""); },
                this);
    addEventHandler("blueprint", [this](void*) { close(); });
    // Behind the screen's widgets (they are drawn after the root, so they are asked first)
    // and in front of the screens under it: every other finger turns or zooms the preview.
    m_listener = e2d::EventListenerTouchOneByOne::create();
    // A touch claimed here goes no further, so the screens underneath don't react to it.
    m_listener->setSwallowTouches(true);
    m_listener->onTouchBegan = [this](e2d::Touch* touch, e2d::Event*) {
        // Returning false leaves the touch unclaimed while the view is hidden, so others can have
        // it.
        if (!m_pUINode || !m_pUINode->isVisible())
            return false;
        m_fingers[touch->getId()] = touch;
        if (VxAppGame::s_instance)
            VxAppGame::s_instance->previewTouchesChanged();
        return true;
    };
    m_listener->onTouchMoved = [this](e2d::Touch* touch, e2d::Event*) {
        m_fingers[touch->getId()] = touch;
        forward();
    };
    // Ended and cancelled share one handler: a cancelled touch gets no end event, and its finger
    // would otherwise stay in the map.
    const auto up = [this](e2d::Touch* touch, e2d::Event*) {
        m_fingers.erase(touch->getId());
        if (VxAppGame::s_instance)
            VxAppGame::s_instance->previewTouchesChanged();
    };
    m_listener->onTouchEnded = up;
    m_listener->onTouchCancelled = up;
    e2d::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener,
                                                                                            m_pUINode);
}

void VxUIBlueprintView::initResolutionSize()
{
    VxUIBase::initResolutionSize();
    const e2d::Size window = e2d::Director::getInstance()->getWinSize();
    if (e2d::Node* author = getNodeByName("author")) {
        // With the anchor at top centre, the panel's upper edge meets the window's: a 1280 x 720
        // window puts it at (640, 720).
        author->setAnchorPoint(e2d::Vec2(0.5f, 1.f));
        author->setPosition(window.width / 2, window.height);
    }
    if (e2d::Node* back = getNodeByName(kBackdrop))
        back->setContentSize(e2d::Size(back->getContentSize().width, window.height));
}

void VxUIBlueprintView::showTexts(const std::string& name, const std::string& author, const std::string& description)
{
    if (name.empty())
        getNodeByName("author_img")->setVisible(false);
    // With an author, name and author use their own two fields; without one, the name goes to
    // "s_name" alone. The unused fields are blanked because they may still hold the texts of an
    // earlier show.
    if (!author.empty()) {
        setValue("text_autor", author);
        setValue("text_name", name);
        setValue("s_name", "");
    } else {
        setValue("text_autor", "");
        setValue("text_name", "");
        setValue("s_name", name);
    }
    if (!description.empty()) {
        setValue("desc_text_name", description);
        getNodeByName("desc_img")->setVisible(true);
    }
}

void VxUIBlueprintView::onShow()
{
    postNotification(notes::uiHideNoAction, "rocking_bar");
    postNotification(notes::uiHide, "jump");
    Client* client = Client::s_instance;
    LocalPlayer* player = client ? client->getLocalPlayer() : nullptr;
    InventoryList* bag = player ? player->inventory.getList("main") : nullptr;
    e2d::Node* authorPanel = getNodeByName("author_img");
    e2d::Node* descPanel = getNodeByName("desc_img");
    if (!bag || !authorPanel || !descPanel)
        return;
    // Both panels are reset on each show: showTexts may hide the author panel but never shows it,
    // and shows the description panel but never hides it.
    authorPanel->setVisible(true);
    descPanel->setVisible(false);
    if (!m_opener.empty())
        postNotification(notes::uiHideNoAction, m_opener);

    IItemDefManager* defs = client->getItemDefManager();
    const auto authorLine = [](const std::string& author) {
        return formatPrintf("%s:%s", {std::string(getStrData("author")), author});
    };
    if (m_opener == "blueprint") {
        const auto* list = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_AUCTION_LIST>();
        if (!list)
            return;
        // The listing is found by the auction id the client holds as current; with no match the
        // texts stay unchanged.
        for (const auto& listing : list->selllist())
            if (listing.auctionid() == client->m_curAuctionId)
                showTexts(listing.item().title(), authorLine(listing.item().author()),
                          defs->get(listing.item().name()).description);
    } else if (m_opener == "shop") {
        const auto* shop = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_SHOPINFO>();
        if (!shop)
            return;
        for (const auto& entry : shop->itemlist())
            if (entry.id() == m_shopItemId)
                showTexts(entry.name(), "", entry.description());
    } else if (m_opener == "bag") {
        const int slot = client->getSelectedBagSlot();
        if (slot < 0 || static_cast<u32>(slot) >= bag->getSize())
            return;
        // A stack without its own title shows the definition's name. An empty author is passed on
        // as empty, without the "author:" prefix, so that showTexts picks the layout with the name
        // alone.
        const ItemStack& stack = bag->getItem(static_cast<u32>(slot));
        const ItemDefinition& def = defs->get(stack.name);
        showTexts(stack.title.empty() ? def.showname : stack.title,
                  stack.author.empty() ? std::string() : authorLine(stack.author), def.description);
    } else if (m_opener == "game_craft") {
        const ItemDefinition& def = defs->get(m_itemName);
        showTexts(def.showname, "", def.description);
    } else {
        authorPanel->setVisible(false);
        descPanel->setVisible(false);
    }
}

void VxUIBlueprintView::close()
{
    hide(); // which also ends the preview (onHide)
    m_itemName.clear();
    // Reading m_opener after hide works because onHide leaves it set; clearing it there would
    // bring up "main" every time.
    if (m_opener.empty())
        postNotification(notes::uiShow, "main");
    else
        postNotification(notes::uiShowNoAction, m_opener);
}

void VxUIBlueprintView::onHide()
{
    // Forgets the shop entry, so a later show can't pick it up again without a new id. The touch
    // pointers are not owned here and are dropped as well.
    m_shopItemId = -1;
    m_fingers.clear();
    // However the view is hidden, the preview ends with it: a preview left on would keep the
    // world from being drawn behind whatever shows next.
    if (VxAppGame::s_instance)
        VxAppGame::s_instance->closeBlueprintPreview();
}

void VxUIBlueprintView::forward()
{
    if (!VxAppGame::s_instance)
        return;
    std::vector<e2d::Touch*> touches;
    // Every finger that is down is sent, not just the one that moved. The map is ordered by touch
    // id, so a finger keeps its place in the list while the set stays the same.
    for (const auto& finger : m_fingers)
        touches.push_back(finger.second);
    VxAppGame::s_instance->previewTouchesMoved(touches);
}
