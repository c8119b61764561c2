/*
 * Gives screens guarded access to the client, notification observers with a visibility gate, and
 * drawing helpers for item cells, highlights and tabs. The drawing helpers find their earlier
 * children by name and remove them before adding new ones, so repeated calls replace instead of
 * piling up. Templates are cloned and the originals left as they are. The observer and the tab
 * handlers hold plain pointers, so their targets must outlive them.
 */
#include "HudKit.h"

#include "app/VxAppGame.h"
#include "app/core/VxGameServices.h"
#include "app/core/VxNotificationCenter.h"
#include "ui/VxItemCell.h"
#include "ui/VxUIBase.h"
#include "ui/VxUINotes.h"
#include "world/Client.h"

#include "Inventory.h"
#include "LocalPlayer.h"
#include "base/Actions.h"
#include "render/Sprite.h"
#include "ui/LoadingBar.h"
#include "ui/Text.h"
#include "ui/Widget.h"

namespace hudkit {

const char* const kCellIcon = "cell_icon";
const char* const kCellCount = "cell_count";
const char* const kCellWear = "cell_wear";
const char* const kCellBind = "cell_bind";

void observePacket(VxUIBase& screen, const VxNote<void>& notification, std::function<void()> fn, Gate gate)
{
    VxUIBase* target = &screen;
    addObserver(notification,
                [target, fn = std::move(fn), gate] {
                    // The gate is asked when the notification arrives, not when the observer is
                    // added. A notification it holds back is dropped and not replayed, so a gated
                    // screen has to refresh itself when it is shown.
                    if (gate == Gate::Visible && !target->UIisVisible())
                        return;
                    if (gate == Gate::Shown && !(target->getUINode() && target->getUINode()->isVisible()))
                        return;
                    fn();
                },
                target);
}

bool withClient(const std::function<void(Client&)>& fn)
{
    if (!Client::s_instance)
        return false;
    fn(*Client::s_instance);
    return true;
}

bool withLocalPlayer(const std::function<void(LocalPlayer&)>& fn)
{
    LocalPlayer* player = Client::s_instance ? Client::s_instance->getLocalPlayer() : nullptr;
    if (!player)
        return false;
    fn(*player);
    return true;
}

int wearPercent(unsigned wear)
{
    // The clamp keeps the unsigned subtraction from wrapping. The division rounds down: wear 0
    // gives 100, wear 1 gives 99, wear 32768 gives 49 and wear 65535 gives 0.
    if (wear > 65535u)
        wear = 65535u;
    return static_cast<int>((65535u - wear) * 100u / 65535u);
}

void drawItemCell(e2d::Node* cell, const ItemStack& stack, const ItemCellParts& parts)
{
    if (!cell)
        return;
    // Old parts go before the empty-stack test, so drawing an empty stack clears the cell.
    for (const char* name : {kCellIcon, kCellCount, kCellWear, kCellBind})
        if (e2d::Node* old = cell->getChildByName(name))
            old->removeFromParent(true);
    if (stack.name.empty() || stack.count == 0)
        return;
    const e2d::Size size = cell->getContentSize();
    const std::string icon =
        VxAppGame::s_instance ? VxAppGame::s_instance->getIconByItemName(stack.name.c_str()) : stack.name;
    itemcell::addIcon(cell, VxUIBase::creatSprite(icon), parts.scale, kCellIcon, true);
    if (parts.count && stack.count > 1) {
        auto count = e2d::ui::Text::create(std::to_string(stack.count), "", 18.f);
        // Anchored at its bottom right corner, so longer numbers grow to the left: in a cell 80
        // wide the text ends at x 76.
        count->setAnchorPoint(e2d::Vec2(1.f, 0.f));
        count->setPosition(size.width - 4.f, 2.f);
        count->setName(kCellCount);
        cell->addChild(count, 1);
    }
    if (parts.wearTemplate && stack.wear > 0) {
        e2d::NodePtr bar = parts.wearTemplate->clone();
        bar->setVisible(true);
        bar->setPosition(size.width * 0.5f, size.height * 0.25f);
        bar->setName(kCellWear);
        cell->addChild(bar, 2);
        // A template of another widget type is still shown, just without a percentage.
        if (auto* loading = dynamic_cast<e2d::ui::LoadingBar*>(bar.get()))
            loading->setPercent(static_cast<float>(wearPercent(stack.wear)));
    }
    if (parts.bindTemplate && parts.bound) {
        e2d::NodePtr mark = parts.bindTemplate->clone();
        mark->setVisible(true);
        mark->setPosition(19.f, 57.f);
        mark->setName(kCellBind);
        cell->addChild(mark, 2);
    }
}

std::map<std::string, int> totalByName(const InventoryList& list)
{
    std::map<std::string, int> totals;
    for (u32 i = 0; i < list.getSize(); ++i) {
        const ItemStack& stack = list.getItem(i);
        if (!stack.name.empty() && stack.count > 0)
            totals[stack.name] += stack.count;
    }
    return totals;
}

void moveHighlight(e2d::Node* templ, e2d::Node* container, e2d::Node* cell, const std::string& copyName,
                   bool flash)
{
    if (!container)
        return;
    // Removed before the template and cell are tested; this is how a null cell just takes the
    // highlight away.
    if (e2d::Node* old = container->getChildByName(copyName))
        old->removeFromParent(true);
    if (!templ || !cell)
        return;
    e2d::NodePtr copy = templ->clone();
    copy->setName(copyName);
    copy->setVisible(true);
    // The cell need not be a direct child of the container, so its centre goes through world space
    // into the container's own coordinates. One step above the cell's order, the copy is drawn
    // over it if they are siblings.
    const e2d::Vec2 world = cell->convertToWorldSpace(
        e2d::Vec2(cell->getContentSize().width / 2, cell->getContentSize().height / 2));
    copy->setPosition(container->convertToNodeSpace(world));
    container->addChild(copy, cell->getLocalZOrder() + 1);
    if (flash)
        copy->runAction(e2d::Blink::create(0.5f, 2));
}

CategoryTabs::CategoryTabs(VxUIBase& screen, std::vector<std::string> names, std::function<void(int)> onSelect)
    : m_screen(screen), m_names(std::move(names)), m_onSelect(std::move(onSelect))
{
    for (size_t i = 0; i < m_names.size(); ++i) {
        auto* tab = m_screen.getWidgetByName(m_names[i]);
        if (!tab)
            continue;
        tab->setTouchEnabled(true);
        // The index is the position in the list of names, so a tab missing from the layout does
        // not shift the ones after it.
        const int index = static_cast<int>(i);
        tab->addTouchEventListener([this, index](e2d::ui::Widget*, e2d::ui::Widget::TouchEventType type) {
            if (type != e2d::ui::Widget::TouchEventType::ENDED)
                return;
            VxGameServices::get().playSound("ui_button", false, 0.1f);
            postNotification(notes::uiLeadCallback);
            select(index, true);
        });
    }
}

void CategoryTabs::select(int index, bool notify)
{
    // Set before the callback runs, so onSelect already reads the new value from selected(). An
    // index that matches no tab, such as -1, dims them all.
    m_selected = index;
    for (size_t i = 0; i < m_names.size(); ++i)
        if (auto* tab = m_screen.getWidgetByName(m_names[i]))
            tab->setBright(static_cast<int>(i) == index);
    if (notify && m_onSelect)
        m_onSelect(index);
}

} // namespace hudkit
