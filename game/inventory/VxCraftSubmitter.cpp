/*
 * Takes a craft press from the bag test through the button lock to the request handed to `m_send`.
 * `submit` and `submitMulti` check the bag, ask `m_recipe` for the recipe and call `lock`, then
 * either send at once or copy the recipe into the run fields and schedule `tick` on the window's
 * root node. `tick` advances `m_elapsed` and sends when it reaches `m_runTime`. Both ways share
 * the elapsed time, run fields and progress bar, so `running` looks at both tick keys and a new
 * progress starts only when neither is scheduled. `openMulti` has to set the limit before
 * `clampCount` and `submitMulti` work with the count.
 */
#include "VxCraftSubmitter.h"

#include "app/VxAppGame.h"
#include "app/core/VxCraftDefManager.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotification.h"
#include "ui/VxUIBase.h"
#include "ui/VxUINotes.h"
#include "ui/VxUIScreen.h"
#include "world/Client.h"

#include "IItemDefManager.h"
#include "Inventory.h"
#include "ui/Button.h"

#include <cstdlib>

namespace {

// Touch and brightness change together, so a button that ignores presses also looks dimmed.
void setLocked(e2d::ui::Widget* button, bool locked)
{
    button->setTouchEnabled(!locked);
    button->setBright(!locked);
}

} // namespace

// Fields not assigned here, such as the shield and the loading bars, keep the defaults of `Names`.
VxCraftSubmitter::Names VxCraftSubmitter::highNames(const VxUIScreen& window)
{
    Names names;
    names.button = "button_highcraft";
    names.multiInput = "text_high_multicom_set_input";
    names.lockKey = window.key("high_submit");
    names.multiLockKey = window.key("high_multicom_submit");
    names.tickKey = window.key("CD_Time");
    names.multiTickKey = window.key("CD_Time_multicom_submit");
    return names;
}

void VxCraftSubmitter::sendToServer(int id, int count)
{
    if (Client::s_instance)
        Client::s_instance->sendCraftOutPut(id, static_cast<unsigned>(count));
}

// `window` is kept by reference and must outlive this object. `recipe` and `onUnlock` may be empty
// because they are tested before use, but `sendCraft` is called untested and must hold a function.
VxCraftSubmitter::VxCraftSubmitter(VxUIBase& window, Names names, std::function<const VxCraftDefinition*()> recipe,
                                   std::function<void(int, int)> sendCraft, std::function<void()> onUnlock)
    : m_window(window), m_names(std::move(names)), m_recipe(std::move(recipe)), m_send(std::move(sendCraft)),
      m_onUnlock(std::move(onUnlock))
{
}

bool VxCraftSubmitter::bagFull(const InventoryList* main, int stackMax, int count)
{
    if (!main)
        return true;
    // Here each crafted item takes a slot of its own: with 3 free slots a count of 5 is refused
    // and 3 passes. For other stack sizes, including the 0 used when the size is not known, the
    // count plays no part.
    if (stackMax == 1)
        return static_cast<int>(main->getFreeSlots()) < count;
    return main->isListfull();
}

const InventoryList* VxCraftSubmitter::bag() const
{
    // The controller's copy of the local inventory when it holds the bag, else the world
    // client's own.
    if (VxAppGame::s_instance && VxAppGame::s_instance->getRunData())
        if (Inventory* copy = VxAppGame::s_instance->getRunData()->inventory.get())
            if (const InventoryList* main = copy->getList("main"))
                return main;
    // A null result is passed straight to `bagFull`, which refuses the craft.
    return Client::s_instance ? Client::s_instance->getBaglist() : nullptr;
}

bool VxCraftSubmitter::running() const
{
    e2d::Node* root = m_window.getUINode();
    return root && (root->isScheduled(m_names.tickKey) || root->isScheduled(m_names.multiTickKey));
}

// Returns true only when both button and shield were found and the unlock timer is set; the
// callers go no further on false.
bool VxCraftSubmitter::lock(const std::string& lockKey)
{
    auto* button = dynamic_cast<e2d::ui::Button*>(m_window.getNodeByName(m_names.button));
    if (!button)
        return false;
    setLocked(button, true);
    e2d::Node* shield = m_window.getNodeByName(m_names.shield);
    if (!shield)
        return false;
    shield->setVisible(true);
    // The key is captured by value because the callback runs long after the caller's string
    // reference may have ended. It also captures `this`, so the object has to live until the timer
    // fires or is unscheduled.
    m_window.getUINode()->scheduleOnce([this, lockKey](float) { endLock(lockKey); }, kLockSeconds, lockKey);
    return true;
}

void VxCraftSubmitter::endLock(const std::string& lockKey)
{
    m_window.getUINode()->unschedule(lockKey);
    // A lock that ends while the window is hidden changes nothing; the next show resets it.
    if (!m_window.UIisVisible())
        return;
    auto* button = dynamic_cast<e2d::ui::Button*>(m_window.getNodeByName(m_names.button));
    if (!button)
        return;
    setLocked(button, false);
    if (e2d::Node* shield = m_window.getNodeByName(m_names.shield)) {
        shield->setVisible(false);
        // The window is refreshed only after button and shield are back to normal, so the callback
        // can set its own button state without being overwritten here.
        if (m_onUnlock)
            m_onUnlock();
    }
}

void VxCraftSubmitter::resetLock()
{
    e2d::Node* root = m_window.getUINode();
    if (!root)
        return;
    // Either submit may have started the lock, so both keys are dropped. A timer left behind would
    // fire during a later lock and end it early. `m_onUnlock` is not called on this path.
    root->unschedule(m_names.lockKey);
    root->unschedule(m_names.multiLockKey);
    if (auto* button = dynamic_cast<e2d::ui::Button*>(m_window.getNodeByName(m_names.button)))
        setLocked(button, false);
    if (e2d::Node* shield = m_window.getNodeByName(m_names.shield))
        shield->setVisible(false);
}

// With both tick keys gone `running` turns false, so the next submit can start a progress with its
// own recipe. The bar and stove widgets are left as they are.
void VxCraftSubmitter::stopProgress()
{
    if (e2d::Node* root = m_window.getUINode()) {
        root->unschedule(m_names.tickKey);
        root->unschedule(m_names.multiTickKey);
    }
    m_elapsed = 0.f;
}

void VxCraftSubmitter::submit()
{
    // A stack size of 0 selects the plain "is the list full" test, so a single craft needs no item
    // definition.
    if (bagFull(bag(), 0, 1)) {
        postNotification(notes::uiShowMessage, getStrData("baglist_is_full"));
        return;
    }
    const VxCraftDefinition* recipe = m_recipe ? m_recipe() : nullptr;
    if (!recipe || !lock(m_names.lockKey))
        return;
    e2d::Node* barNode = m_window.getNodeByName(m_names.barNode);
    e2d::Node* stove = m_window.getNodeByName(m_names.stove);
    if (!barNode || !stove)
        return;
    if (recipe->time <= 0.f) {
        m_window.setValue(m_names.cdText, "");
        barNode->setVisible(false);
        m_send(recipe->id, 1);
        return;
    }
    m_window.setLoadingBarScreen(m_names.bar, 0);
    m_window.setLoadingBarScreen(m_names.fireBar, 0);
    m_window.setValue(m_names.percentText, "");
    // A progress already running keeps its recipe, count and timer: one request per progress.
    if (running())
        return;
    // `tick` reads only these copies and never asks `m_recipe` again. `m_elapsed` is not cleared
    // here, so time kept from an interrupted progress counts towards this one.
    m_runId = recipe->id;
    m_runTime = recipe->time;
    m_runCount = 1;
    if (!recipe->cdtext.empty())
        m_window.setValue(m_names.cdText, recipe->cdtext);
    // The root's old actions are stopped before the stove animation is played, so this call cannot
    // cut off what the new craft starts.
    m_window.getUINode()->stopAllActions();
    barNode->setVisible(true);
    if (m_runTime > kStoveAbove) {
        stove->setVisible(true);
        m_window.playAnimation(m_names.stoveAnimation, true);
    } else {
        stove->setVisible(false);
    }
    m_window.getUINode()->schedule([this](float dt) { tick(dt, false); }, kTickSeconds, m_names.tickKey);
}

void VxCraftSubmitter::tick(float dt, bool multi)
{
    e2d::Node* root = m_window.getUINode();
    if (m_elapsed < m_runTime) {
        // With a run time of 2.0 and 0.5 elapsed this gives 25. For a run time of 0.25 and steps
        // of 0.1 the ticks show 0, 40 and 80, and the fourth finds 0.3 elapsed and finishes.
        const int percent = static_cast<int>(m_elapsed * 100.f / m_runTime);
        if (!multi && m_runTime > kStoveAbove)
            m_window.setLoadingBarScreen(m_names.fireBar, percent);
        m_window.setLoadingBarScreen(m_names.bar, percent);
        m_elapsed += dt;
        m_window.setValue(m_names.percentText, std::to_string(percent <= 100 ? percent : 0) + "%");
        return;
    }
    // The timer is removed and the elapsed time cleared before `m_send` runs, so code called from
    // there sees no running progress. The key must be the one this tick was scheduled under, or
    // the finish would repeat.
    root->unschedule(multi ? m_names.multiTickKey : m_names.tickKey);
    if (e2d::Node* barNode = m_window.getNodeByName(m_names.barNode))
        barNode->setVisible(false);
    m_elapsed = 0.f;
    // Only a single craft shows the stove and starts its animation, so only that one has them to
    // clear away.
    if (!multi) {
        if (e2d::Node* stove = m_window.getNodeByName(m_names.stove))
            stove->setVisible(false);
        root->stopAllActions();
    }
    m_send(m_runId, m_runCount);
}

void VxCraftSubmitter::openMulti(int maxCount)
{
    e2d::Node* panel = m_window.getNodeByName(m_names.multiPanel);
    if (!panel)
        return;
    m_maxCount = maxCount;
    panel->setVisible(true);
    m_window.setValue(m_names.multiMaxText, m_maxCount);
    // The count starts at the maximum, so a submit without any editing crafts as many as allowed.
    m_count = m_maxCount;
    m_window.setValue(m_names.multiInput, m_count);
}

void VxCraftSubmitter::cancelMulti()
{
    e2d::Node* panel = m_window.getNodeByName(m_names.multiPanel);
    if (!panel)
        return;
    panel->setVisible(false);
    m_window.setValue(m_names.multiMaxText, "");
    // Only the dialog's count is cleared; a multi-craft already in progress sends `m_runCount`,
    // its own copy.
    m_count = 0;
}

void VxCraftSubmitter::clampCount()
{
    // `atoi` reads leading digits and gives 0 for text without any. With a maximum of 20, "35"
    // becomes 20, "7" stays 7, and "abc" or "-3" becomes 1.
    const int typed = std::atoi(m_window.getValueString(m_names.multiInput).c_str());
    if (typed > m_maxCount) {
        m_window.setValue(m_names.multiInput, m_maxCount);
        m_count = m_maxCount;
    } else if (typed > 0) {
        m_count = typed;
    } else {
        m_window.setValue(m_names.multiInput, "1");
        m_count = 1;
    }
}

void VxCraftSubmitter::submitMulti()
{
    e2d::Node* panel = m_window.getNodeByName(m_names.multiPanel);
    e2d::Node* shield = m_window.getNodeByName(m_names.shield);
    if (!panel || !shield)
        return;
    // The dialog closes before the recipe and bag are checked, so a refusal also leaves it closed.
    // `lock` shows the shield again if the craft goes ahead.
    shield->setVisible(false);
    panel->setVisible(false);
    m_window.setValue(m_names.multiMaxText, "");
    const VxCraftDefinition* recipe = m_recipe ? m_recipe() : nullptr;
    if (!recipe)
        return;
    IItemDefManager* defs = Client::s_instance ? Client::s_instance->getItemDefManager() : nullptr;
    // Unlike `submit`, this needs the output's stack size, because several unstackable items need
    // several free slots.
    const int stackMax = defs ? defs->getStackMax(recipe->output) : 0;
    if (bagFull(bag(), stackMax, m_count)) {
        postNotification(notes::uiShowMessage, getStrData("baglist_is_full"));
        return;
    }
    if (!lock(m_names.multiLockKey))
        return;
    e2d::Node* barNode = m_window.getNodeByName(m_names.barNode);
    if (!barNode)
        return;
    if (recipe->time <= 0.f) {
        barNode->setVisible(false);
        m_send(recipe->id, m_count);
        return;
    }
    m_window.setLoadingBarScreen(m_names.bar, 0);
    if (running())
        return;
    m_runId = recipe->id;
    m_runTime = recipe->time;
    // The count is copied so that opening or cancelling the dialog during the progress cannot
    // alter the request.
    m_runCount = m_count;
    barNode->setVisible(true);
    m_window.getUINode()->schedule([this](float dt) { tick(dt, true); }, kTickSeconds, m_names.multiTickKey);
}
