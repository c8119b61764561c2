/*
 * Wraps the client, the player and the app's icon lookup so that screens can call them before
 * those exist, and adds a panel switch and an icon placer working on the node tree. Without the
 * instance behind them, the calls return false, an empty name, 0 or the unresolved icon name.
 */
#include "SocialScreens.h"

#include "LocalPlayer.h"
#include "app/VxAppGame.h"
#include "ui/VxItemCell.h"
#include "ui/VxUINotes.h"
#include "world/Client.h"

#include "base/Node.h"
#include "render/Sprite.h"
#include "ui/VxUIBase.h"
#include "ui/Widget.h"

namespace social {

bool withClient(const std::function<void(Client&)>& fn)
{
    if (!Client::s_instance)
        return false;
    fn(*Client::s_instance);
    return true;
}

std::string localPlayerName()
{
    LocalPlayer* player = Client::s_instance ? Client::s_instance->getLocalPlayer() : nullptr;
    return player ? player->getName() : std::string();
}

int localPlayerId()
{
    LocalPlayer* player = Client::s_instance ? Client::s_instance->getLocalPlayer() : nullptr;
    return player ? player->id : 0;
}

std::string playerHeadIcon(const std::string& number)
{
    return iconByIconName(number.empty() ? std::string("playerhead_1.png") : "playerheadid_" + number + ".png");
}

namespace {
void enableTree(e2d::Node* node, bool enabled)
{
    // Nodes that are not widgets have no enabled state, but their children are still visited, so
    // nested buttons are reached.
    if (auto* widget = dynamic_cast<e2d::ui::Widget*>(node)) {
        widget->setEnabled(enabled);
        widget->setBright(enabled);
    }
    for (const e2d::NodePtr& child : node->getChildren())
        enableTree(child.get(), enabled);
}
} // namespace

void setPanelEnabled(e2d::Node* panel, bool enabled)
{
    if (!panel)
        return;
    enableTree(panel, enabled);
    // With cascading on, the opacity set on the panel reaches its children, so 128 of 255 draws
    // the panel at about half strength.
    panel->setCascadeOpacityEnabled(true);
    panel->setOpacity(enabled ? 255 : 128);
}

bool isPanelEnabled(e2d::Node* panel)
{
    auto* widget = dynamic_cast<e2d::ui::Widget*>(panel);
    // Looks at the panel's own flag, not its children's; null or a node that is not a widget gives
    // false.
    return widget && widget->isEnabled();
}

e2d::Node* placeIcon(e2d::Node* holder, const std::string& icon, float share, const std::string& name)
{
    if (!holder)
        return nullptr;
    // Removed before the new sprite is made, so the old picture disappears even when the new icon
    // yields none.
    if (e2d::Node* old = holder->getChildByName(name))
        old->removeFromParent(true);
    return itemcell::addIcon(holder, VxUIBase::creatSprite(icon), share, name, false);
}

std::string iconByIconName(const std::string& name)
{
    return VxAppGame::s_instance ? VxAppGame::s_instance->getIconByIconName(name) : name;
}

std::string iconByItemName(const std::string& item)
{
    return VxAppGame::s_instance ? VxAppGame::s_instance->getIconByItemName(item.c_str()) : item;
}

std::string headIcon(const std::string& number)
{
    return iconByIconName(number.empty() ? "playerhead_1.png" : "playerheadid_" + number + ".png");
}

} // namespace social
