/*
 * Parses a server form into fields, draws the known kinds into the layout and drives the bar with
 * a repeating timer. The parsed fields are kept because the answer is built from them when the
 * timed bar runs out or the player cancels. Showing the screen holds the local player; hiding it
 * releases the hold and stops the timer.
 */
#include "VxUILoadBar_lua.h"

#include "app/core/VxStringUtil.h"
#include "ui/VxUIMgr.h"
#include "ui/VxUINotes.h"
#include "ui/VxUIServerForm.h"
#include "world/Client.h"

#include "LocalPlayer.h"
#include "ui/Button.h"
#include "ui/LoadingBar.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUILoadBar_lua::kName, vxScreenFactory<VxUILoadBar_lua>);

void holdPlayer(bool hold)
{
    if (Client::s_instance)
        if (LocalPlayer* player = Client::s_instance->getLocalPlayer())
            player->movementHold = hold;
}

} // namespace

void VxUILoadBar_lua::onInit()
{
    // A form that arrives while the screen is hidden is dropped, so the screen has to be shown
    // first.
    observeText(notes::uiRefreshCommonUiNet, [this](const std::string& text, bool isNull) {
        if (!isNull && UIisVisible())
            RefreshNetUI(text);
    });
    onEvent("cancel", [this] { sendLuaInfo(false); });
}

void VxUILoadBar_lua::onShow() { holdPlayer(true); }

void VxUILoadBar_lua::onHide()
{
    holdPlayer(false);
    cancel(kTimer);
}

void VxUILoadBar_lua::RefreshNetUI(const std::string& formText)
{
    m_fields.clear();
    std::vector<VxListDrawSpec> lists;
    VxUIFormSpec::getInstance()->getFiles(m_fields, lists, formText, nullptr);
    for (const VxFieldSpec& field : m_fields)
        RefreshUI(field);
}

void VxUILoadBar_lua::setBar(int percent)
{
    if (auto* bar = find<e2d::ui::LoadingBar>("backhome_bar"))
        bar->setPercent(static_cast<float>(percent));
}

void VxUILoadBar_lua::RefreshUI(const VxFieldSpec& field)
{
    if (field.kind == VxFieldSpec::KIND_LABEL) {
        if (e2d::Node* text = getNodeByName("area_text")) {
            setNodeValue(text, trimRichEdit(field.label));
            setNodevalueRichText(text, field.label, false);
        }
    } else if (field.kind == VxFieldSpec::KIND_BUTTON) {
        auto* button = find<e2d::ui::Widget>("btn_close");
        if (!button)
            return;
        button->setEnabled(!field.isDisabled);
        button->setBright(!field.isDisabled);
        setValue("text_close", field.label);
    } else if (field.kind == VxFieldSpec::KIND_LOADINGBAR) {
        if (!getNodeByName("backhome_bar") || !getNodeByName("text_percent"))
            return;
        setShown("text_percent", false);
        // A form that comes in midway starts over: the old timer goes and the progress returns to
        // 0.
        cancel(kTimer);
        m_progress = 0;
        setBar(0);
        const float duration = field.value;
        if (duration > 0.f) {
            setShown("text_percent", true);
            // Fifty steps of 2 % fill the bar: 5 seconds give a step every 0.1 s. The answer goes
            // out on the step after the full bar.
            every(kTimer, duration / 50.f, [this] { step(true); });
        } else {
            every(kTimer, kBusyStep, [this] { step(false); });
        }
    }
}

void VxUILoadBar_lua::step(bool timed)
{
    m_progress += 2;
    if (!timed) {
        // The busy bar draws 100, then the next step reaches 102 and wraps to 0.
        if (m_progress > 100)
            m_progress = 0;
        setBar(m_progress);
        return;
    }
    if (m_progress <= 100) {
        setBar(m_progress);
        setValue("text_percent", std::to_string(m_progress) + "%");
        return;
    }
    m_progress = 0;
    cancel(kTimer);
    sendLuaInfo(true);
}

void VxUILoadBar_lua::sendLuaInfo(bool completed)
{
    // Only the first button or text field is sent. A form with neither sends nothing, but the
    // screen still hides.
    for (const VxFieldSpec& field : m_fields) {
        if (field.kind != VxFieldSpec::KIND_BUTTON && field.kind != VxFieldSpec::KIND_FIELD)
            continue;
        VxFieldSpec answer = field;
        if (answer.kind == VxFieldSpec::KIND_FIELD)
            answer.defaultText = completed ? "" : "lmirnm";
        VxUIFormSpec::getInstance()->acceptInput(v3s16(0, 0, 0), {answer}, "", false, true);
        break;
    }
    hide();
}
