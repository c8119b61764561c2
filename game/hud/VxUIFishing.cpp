/*
 * Runs one cast from a server form to its answer. refreshUI parses the pending form into m_fields,
 * and fillCounter starts the timer on the loading-bar field. Either the full bar or stop then
 * leads to sendLuaInfo, which picks the answer out of the same m_fields.
 */
#include "VxUIFishing.h"

#include "app/VxAppGame.h"
#include "ui/VxUIMgr.h"
#include "ui/VxUINotes.h"
#include "ui/VxUIServerForm.h"
#include "world/Client.h"

#include "ClientActiveObject.h"
#include "LocalPlayer.h"
#include "ObjectRoles.h"
#include "ui/LoadingBar.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIFishing::kName, vxScreenFactory<VxUIFishing>);

LocalPlayer* localPlayer() { return Client::s_instance ? Client::s_instance->getLocalPlayer() : nullptr; }

} // namespace

void VxUIFishing::onInit()
{
    observe(notes::uiFishingStop, [this] { stop(); });
}

void VxUIFishing::onShow() { refreshUI(); }

// Without the timer a closed screen can no longer report a catch.
void VxUIFishing::onHide() { cancel(kTimer); }

void VxUIFishing::refreshUI()
{
    std::string text, target;
    VxUIFormSpec::getInstance()->getformspec_string(text, target);
    // A form meant for another screen leaves m_fields as they were.
    if (!UIisVisible() || target != kName || text.empty())
        return;
    m_fields.clear();
    std::vector<VxListDrawSpec> lists;
    VxUIFormSpec::getInstance()->getFiles(m_fields, lists, text, nullptr);
    for (const VxFieldSpec& field : m_fields)
        fillCounter(field);
}

void VxUIFishing::setFishing(bool on)
{
    // The flag lives in two control structures, the controller's run data and the player; both
    // must change together.
    if (VxAppGame::s_instance && VxAppGame::s_instance->getRunData())
        VxAppGame::s_instance->getRunData()->control.fishing = on;
    if (LocalPlayer* player = localPlayer())
        player->control.fishing = on;
}

void VxUIFishing::fillCounter(const VxFieldSpec& field)
{
    if (field.kind != VxFieldSpec::KIND_LOADINGBAR)
        return;
    auto* bar = find<e2d::ui::LoadingBar>("loading_bar");
    if (!bar)
        return;
    bar->setPercent(0.f);
    m_progress = 0;
    const float duration = field.value;
    // Without a positive duration the bar is only emptied: no timer, no fishing flag, no
    // animation.
    if (duration <= 0.f)
        return;
    // Fifty steps of 2 % fill the bar. For 5 s a step takes 0.1 s: step 50 shows 100 % at 5.0 s,
    // and step 51 sends the answer at 5.1 s, so the full bar is seen for one step.
    every(kTimer, duration / 50.f, [this] {
        m_progress += 2;
        if (m_progress <= 100) {
            if (auto* b = find<e2d::ui::LoadingBar>("loading_bar"))
                b->setPercent(static_cast<float>(m_progress));
            return;
        }
        m_progress = 0;
        cancel(kTimer);
        sendLuaInfo(true);
    });
    setFishing(true);
    if (LocalPlayer* player = localPlayer())
        if (auto* model = dynamic_cast<VxAvatarAnimations*>(player->avatar))
            model->playAction("FISH_ANIM", 1.f);
}

void VxUIFishing::stop()
{
    LocalPlayer* player = localPlayer();
    auto* angler = player ? dynamic_cast<VxAngler*>(player->avatar) : nullptr;
    if (angler && angler->isFishing())
        sendLuaInfo(false);
    else
        hide();
}

void VxUIFishing::sendLuaInfo(bool caught)
{
    setFishing(false);
    std::vector<VxFieldSpec> answer;
    for (const VxFieldSpec& field : m_fields)
        if (field.kind == VxFieldSpec::KIND_BUTTON && (field.name == "ok") == caught)
            answer.push_back(field);
    // A form without a matching button gets no answer, but the screen still closes.
    if (!answer.empty())
        VxUIFormSpec::getInstance()->acceptInput(v3s16(0, 0, 0), answer, "", false, true);
    if (UIisVisible())
        hide();
}
