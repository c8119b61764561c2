/*
 * Charges an item from a stack of batteries, one request at a time. Each server message redraws
 * the screen, and if it asks for another charge, onPropeller waits out the cooldown and sends the
 * next request, whose answer starts the round again. m_continue tells whether the run is on, and
 * the button uses it to choose between stopping and starting.
 */
#include "VxUIPropeller.h"

#include "VxItemPopupKit.h"
#include "VxItemsNotes.h"
#include "VxShopKit.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxStringUtil.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "Inventory.h"
#include "packet_toclient.pb.h"
#include "ui/LoadingBar.h"

#include <cstdlib>

namespace {

const VxUIBaseRegisterInstance s_register(VxUIPropeller::kName, vxScreenFactory<VxUIPropeller>);

const char* const kCooldown = "CD_Time";

void setBar(VxUIBase& screen, const char* name, int percent)
{
    if (auto* bar = dynamic_cast<e2d::ui::LoadingBar*>(screen.getNodeByName(name)))
        bar->setPercent(static_cast<float>(percent));
}

// Copies the position out of the message, so a pending charge does not depend on the message
// staying in place; without a target it is the origin.
irr::core::vector3d<int> targetOf(const proto::PROTO_TOCLIENT_ITEM_ADDPOWER& power)
{
    if (!power.has_target())
        return {0, 0, 0};
    return {power.target().x(), power.target().y(), power.target().z()};
}

} // namespace

// The division is done in double, as whole numbers would give 0 for any partly charged item. 30 of
// 120 gives 25, and 2 of 3 gives 66, since the fraction is cut off. A maximum of 0 or less gives 0
// and avoids the division.
int VxUIPropeller::chargePercent(int nowpower, int maxpower)
{
    if (maxpower <= 0)
        return 0;
    return static_cast<int>(static_cast<double>(nowpower) / maxpower * 100.0);
}

void VxUIPropeller::onInit()
{
    observe(notes::toClientItemAddpower, [this] { refreshPropellerUI(); });
    onEvent("power_sub", [this] { powerSub(); });
}

void VxUIPropeller::onShow()
{
    refreshPropellerUI();
    setShown("btn_power_sub", true);
}

void VxUIPropeller::onHide()
{
    m_elapsed = 0.f;
    m_continue = false;
}

void VxUIPropeller::refreshPropellerUI()
{
    const auto* power = itemkit::saved<proto::PROTO_TOCLIENT_ITEM_ADDPOWER>();
    if (!UIisVisible() || !power || !itemkit::bagList())
        return;
    const ItemStack battery = itemkit::stackAt(power->itemidx());
    setBar(*this, "battery_bar", chargePercent(power->nowpower(), power->maxpower()));
    setValue("text_power_value",
             formatString("{1}/{2}", std::to_string(power->nowpower()), std::to_string(power->maxpower())));
    // Must be set before onPropeller is called below, which reads the number of batteries back
    // from this text.
    setValue("text_itemnum", static_cast<int>(battery.count));
    if (e2d::Node* holder = getNodeByName("item_box_img")) {
        holder->removeAllChildren();
        if (e2d::SpritePtr icon = creatSpriteIfFound(shopkit::itemIconName(battery.name))) {
            shopkit::fitIcon(icon.get(), holder);
            holder->addChild(icon);
        }
    }
    // The server decides whether the run goes on; without a next charge the button text returns to
    // its starting label.
    m_continue = power->next_addpower();
    if (m_continue)
        onPropeller();
    else
        setValue("text_del", getStrData("propeller"));
}

void VxUIPropeller::onPropeller()
{
    const auto* power = itemkit::saved<proto::PROTO_TOCLIENT_ITEM_ADDPOWER>();
    if (!power || !getNodeByName("btn_power_sub"))
        return;
    setShown("btn_power_sub", true);
    // Text that is empty or not a number reads as 0 and ends the run like an empty stack.
    const int batteries = std::atoi(getValueString("text_itemnum").c_str());
    // The last battery still charges once; only an empty stack ends the run.
    if (batteries < 1) {
        if (e2d::Node* holder = getNodeByName("item_box_img"))
            holder->removeAllChildren();
        postNotification(notes::uiTextMessage, std::string(getStrData("no_have_power_item")));
        setValue("text_itemnum", "");
        setShown("btn_power_sub", false);
        return;
    }
    const int cooldown = power->addpowercd();
    const irr::core::vector3d<int> target = targetOf(*power);
    // Without a cooldown the bar is filled and the request goes out at once.
    if (cooldown < 1) {
        setBar(*this, "bolt_bar", 100);
        if (Client::s_instance)
            Client::s_instance->sendItemAddpower(target);
    } else if (m_pUINode) {
        setBar(*this, "bolt_bar", 0);
        m_elapsed = 0.f;
        // The cooldown and the position are those of the message the charge started with.
        m_pUINode->schedule(
            [this, cooldown, target](float dt) {
                // The bar shows the time before this tick is added. With a cooldown of 3, an
                // elapsed 1.5 gives 50; the first tick at or past 3 empties the bar, ends the
                // timer and sends the request.
                if (m_elapsed < cooldown) {
                    setBar(*this, "bolt_bar", static_cast<int>(m_elapsed * 100.f / cooldown));
                    m_elapsed += dt;
                    return;
                }
                setBar(*this, "bolt_bar", 0);
                cancel(kCooldown);
                m_elapsed = 0.f;
                if (Client::s_instance)
                    Client::s_instance->sendItemAddpower(target);
            },
            0.1f, key(kCooldown));
    }
    setValue("text_del", getStrData("stop_propeller"));
}

void VxUIPropeller::powerSub()
{
    if (m_continue) {
        // A running cooldown still ends in its request; the server's answer decides what follows.
        m_continue = false;
        setValue("text_del", getStrData("propeller"));
        return;
    }
    onPropeller();
}
