/*
 * Refills a fixed pool of layout clones each frame from the active objects near the player. onInit
 * makes the pool, onShow puts update on the scheduler, onHide and the destructor take it off, and
 * onClear drops the clone pointers. Derived screens bind and fill the widgets of a clone, while
 * this class picks the objects, their order and the clones that show.
 */
#include "VxHudOverlay.h"

#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "GenericCAO.h"
#include "LocalPlayer.h"
#include "base/Director.h"
#include "base/Scheduler.h"

#include <algorithm>

// Distance 40 gives 0.6; from 75 on the floor holds, so 90 gives 0.25 instead of 0.1.
float VxHudOverlay::scaleFor(float distance)
{
    return std::max(kMinScale, (100.f - distance) / 100.f);
}

bool VxHudOverlay::place(e2d::Node* panel, v2s32 head, float distance, float lift)
{
    if (head.X < 0 || head.Y < 0) {
        panel->setVisible(false);
        return false;
    }
    const float s = scaleFor(distance);
    // The lift shrinks with the panel: head y 300, lift 20 and distance 50 give 300 + 0.5 x 20 =
    // 310.
    panel->setPosition(static_cast<float>(head.X), static_cast<float>(head.Y) + s * lift);
    panel->setScale(s);
    panel->setVisible(true);
    return true;
}

// The scheduled callback holds `this`, so it must go before the object does.
VxHudOverlay::~VxHudOverlay()
{
    if (m_scheduled)
        e2d::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void VxHudOverlay::onInit()
{
    if (beforePool())
        buildPool();
}

void VxHudOverlay::buildPool()
{
    m_clones.clear();
    m_complete.clear();
    if (!m_pUINode)
        return;
    VxUIMgr* mgr = VxUIMgr::getInstance();
    const e2d::Size window = e2d::Director::getInstance()->getWinSize();
    const float rootHeight = m_pUINode->getContentSize().height;
    for (int i = 0; i < kPoolSize; ++i) {
        e2d::NodePtr copy = mgr->loadUIFromFile(getUIName());
        if (!copy)
            break;
        if (e2d::Node* backdrop = _getNodeByName(kBackdrop, copy.get())) {
            backdrop->setContentSize(window);
            backdrop->setPosition(0, (rootHeight - backdrop->getContentSize().height) / 2);
        }
        m_pUINode->addChild(copy);
        m_clones.push_back(copy.get());
        // Pushed together with the clone, so one index serves both vectors.
        m_complete.push_back(bindClone(i, copy.get()));
    }
}

void VxHudOverlay::onShow()
{
    if (m_scheduled)
        return;
    e2d::Director::getInstance()->getScheduler()->scheduleUpdate([this](float) { update(); }, this, 0, false);
    m_scheduled = true;
}

void VxHudOverlay::onHide()
{
    if (!m_scheduled)
        return;
    e2d::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
    m_scheduled = false;
}

void VxHudOverlay::onClear()
{
    m_clones.clear();
    m_complete.clear();
}

void VxHudOverlay::update()
{
    if (m_pUINode)
        m_pUINode->setLocalZOrder(0);
    Client* client = Client::s_instance;
    LocalPlayer* player = client ? client->getLocalPlayer() : nullptr;
    if (!client || !player)
        return;
    m_near.clear();
    client->getEnv().getActiveObjects(player->getPosition(), kRange, m_near);
    std::stable_sort(m_near.begin(), m_near.end());
    if (m_clones.empty())
        return;
    // Clones filled last frame but not needed now must not stay on screen.
    for (e2d::Node* clone : m_clones)
        clone->setVisible(false);
    int used = 0;
    for (const DistanceSortedActiveObject& entry : m_near) {
        if (used >= static_cast<int>(m_clones.size()))
            break;
        auto* object = dynamic_cast<GenericCAO*>(entry.obj);
        if (!object || !m_complete[used])
            break;
        // A skipped object does not advance `used`, so the next object gets the same clone.
        if (!fillClone(used, *object, entry.d, *client))
            continue;
        m_clones[used]->setLocalZOrder(-used);
        m_clones[used]->setVisible(true);
        ++used;
    }
}
