/*
 * Listens for touches and spawns a self-removing copy of the layout at each starting point. The
 * screen's own node is never animated: it anchors the listener, and its parent is the layer that
 * receives the copies.
 */
#include "VxUIPressEff.h"

#include "ui/VxUIMgr.h"

#include "base/Director.h"
#include "base/Event.h"
#include "base/EventDispatcher.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIPressEff::kName, vxScreenFactory<VxUIPressEff>);

} // namespace

VxUIPressEff::~VxUIPressEff()
{
    // The listener's callback captures this object, so it must not outlive it.
    if (m_listener)
        e2d::Director::getInstance()->getEventDispatcher()->removeEventListener(m_listener.get());
}

void VxUIPressEff::onInit()
{
    // The timeline is loaded here just to see that it exists; without it no listener is added and
    // press is never reached.
    if (!m_pUINode || !getNodeByName("dianji_eff") || !VxUIMgr::getInstance()->loadActionFromFile(kName))
        return;
    m_listener = e2d::EventListenerTouchAllAtOnce::create();
    // One event can carry several touches, so two fingers landing together give two animations.
    m_listener->onTouchesBegan = [this](const std::vector<e2d::Touch*>& touches, e2d::Event*) {
        for (e2d::Touch* touch : touches)
            press(touch->getLocation());
    };
    e2d::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener,
                                                                                               m_pUINode);
}

void VxUIPressEff::press(const e2d::Vec2& point)
{
    if (!m_pUINode || !m_pUINode->getParent())
        return;
    VxUIMgr* mgr = VxUIMgr::getInstance();
    e2d::NodePtr copy = mgr->loadUIFromFile(kName);
    e2d::ActionTimelinePtr timeline = mgr->loadActionFromFile(kName);
    if (!copy || !timeline)
        return;
    copy->setVisible(true);
    copy->setPosition(point);
    e2d::Node* layer = m_pUINode->getParent();
    layer->addChild(copy);
    e2d::Node* node = copy.get();
    timeline->setLastFrameCallFunc([node] {
        node->stopAllActions();
        node->removeFromParent(true);
    });
    timeline->play("show", false);
    node->runAction(timeline);
    setFrontTop(node);
}
