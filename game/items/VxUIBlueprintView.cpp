#include "items/VxUIBlueprintView.h"

#include "app/VxAppGame.h"
#include "ui/VxUIMgr.h"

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
    if (m_listener)
        e2d::Director::getInstance()->getEventDispatcher()->removeEventListener(m_listener.get());
}

void VxUIBlueprintView::onInit()
{
    if (m_listener || !m_pUINode)
        return;
    // Behind the screen's widgets (they are drawn after the root, so they are asked first)
    // and in front of the screens under it: every other finger turns or zooms the preview.
    m_listener = e2d::EventListenerTouchOneByOne::create();
    m_listener->setSwallowTouches(true);
    m_listener->onTouchBegan = [this](e2d::Touch* touch, e2d::Event*) {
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

void VxUIBlueprintView::onHide()
{
    m_fingers.clear();
    if (VxAppGame::s_instance)
        VxAppGame::s_instance->closeBlueprintPreview();
}

void VxUIBlueprintView::forward()
{
    if (!VxAppGame::s_instance)
        return;
    std::vector<e2d::Touch*> touches;
    for (const auto& finger : m_fingers)
        touches.push_back(finger.second);
    VxAppGame::s_instance->previewTouchesMoved(touches);
}
