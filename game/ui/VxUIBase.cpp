// The screen base: attaching a layout, fitting it to the window, showing and hiding it with
// its animations, the touch shield, raising, events and detaching.

#include "VxUIBase.h"

#include "VxUIMgr.h"

#include "app/core/VxGameServices.h"
#include "app/core/VxNotificationCenter.h"
#include "VxUINotes.h"

#include "base/Director.h"
#include "ui/EditBox.h"
#include "ui/Layout.h"

#include <algorithm>
#include <climits>

using e2d::Node;

uint32_t VxUIBase::s_lastPressTime = 0;

VxUIBase::VxUIBase()
{
    m_eventHandlers.rehash(10);
    m_eventHandlers.max_load_factor(1.0f);
}

VxUIBase::~VxUIBase()
{
    // Observers registered with this screen as target must not outlive it, whether or not the
    // manager detached it first.
    removeObserver(this);
}

bool VxUIBase::hasAnimation(const char* name) const
{
    return m_pUIAction && m_pUIAction->isAnimationInfoExists(name);
}

// ---- Lifecycle --------------------------------------------------------------------------

bool VxUIBase::attach(Node* node, const std::string& name, const e2d::ActionTimelinePtr& timeline)
{
    m_strUIName = name;
    m_pUINode = node;
    m_pUIAction = timeline;
    if (m_pUIAction && m_pUINode) {
        // Several screen objects of one layout share its timeline: it runs on the root once.
        m_pUINode->stopAction(m_pUIAction.get());
        m_pUINode->runAction(m_pUIAction);
    }
    if (m_pUINode)
        init();
    return true;
}

void VxUIBase::init()
{
    initSpecialEventhandler();
    initResolutionSize();
    onInit();
    if (m_pUIAction && !hasAnimation(kShowAnimation))
        initlead();
    // With this screen as the target, so that deviate removes it and a second attach replaces
    // it instead of adding another.
    addObserver(notes::uiLeadBaseRefresh, [this] { initlead(); }, this);
}

void VxUIBase::initResolutionSize()
{
    if (!m_pUINode)
        return;
    const e2d::Size window = e2d::Director::getInstance()->getVisibleSize();
    // Centred by its anchor, also when the root is a layer (which would ignore it).
    m_pUINode->setIgnoreAnchorPointForPosition(false);
    m_pUINode->setAnchorPoint(e2d::Vec2(0.5f, 0.5f));
    m_pUINode->setPosition(window.width / 2, window.height / 2);

    Node* backdrop = m_pUINode->getChildByName(kBackdrop);
    if (backdrop) {
        if (auto* w = dynamic_cast<e2d::ui::Widget*>(backdrop)) {
            // The window size is set here; a percentage from the layout must not undo it when
            // the layout enters the scene.
            w->setSizeType(e2d::ui::Widget::SizeType::ABSOLUTE);
            w->setPositionType(e2d::ui::Widget::PositionType::ABSOLUTE);
        }
        backdrop->setContentSize(window);
        backdrop->setPosition(0, (m_pUINode->getContentSize().height - window.height) / 2);
    }

    auto* backdropWidget = dynamic_cast<e2d::ui::Widget*>(backdrop);
    if ((hasAnimation(kHideAnimation) || hasAnimation(kShowAnimation)) && backdropWidget) {
        e2d::ui::WidgetPtr shield = backdropWidget->clone();
        shield->setName(kShield);
        if (auto* panel = dynamic_cast<e2d::ui::Layout*>(shield.get())) {
            // Invisible but touchable: it only swallows touches.
            panel->setBackGroundColorType(e2d::ui::Layout::BackGroundColorType::NONE);
            panel->removeBackGroundImage();
        }
        shield->setEnabled(false);
        shield->setVisible(false);
        int highest = INT_MIN;
        for (const auto& child : m_pUINode->getChildren())
            highest = std::max(highest, child->getLocalZOrder());
        shield->setTouchEnabled(true);
        shield->addTouchEventListener([](e2d::ui::Widget*, e2d::ui::Widget::TouchEventType) {});
        m_pUINode->addChild(shield, highest == INT_MIN ? 0 : highest + 1);
    }
    m_bNeedAdapt = false;
}

void VxUIBase::SetTouchEnable(bool enable, bool force)
{
    if (!m_pUINode)
        return;
    if (!force && !enable && !VxGameServices::get().isGuideRunning())
        return;
    for (const auto& child : m_pUINode->getChildren()) {
        auto* shield = dynamic_cast<e2d::ui::Widget*>(child.get());
        if (!shield || shield->getName() != kShield)
            continue;
        shield->setVisible(!enable);
        shield->setEnabled(!enable);
        return;
    }
}

void VxUIBase::show()
{
    if (!m_pUINode) {
        postNotification(notes::uiShow, m_strUIName);
        return;
    }
    if (m_strUIName != "tips")
        postNotification(notes::uiHide, "tips");
    m_pUINode->stopActionByTag(kShowActionTag);
    VxUIMgr::getInstance()->setFrontTop(m_pUINode);
    m_pUINode->setVisible(true);
    SetTouchEnable(true, false);
    if (hasAnimation(kShowAnimation)) {
        SetTouchEnable(false, false);
        playAnimation(kShowAnimation, [this] {
            SetTouchEnable(true, false);
            if (hasAnimation(kSceneAnimation))
                playAnimation(kSceneAnimation, false);
            else if (hasAnimation(kSceneLoopAnimation))
                playAnimation(kSceneLoopAnimation, true);
        });
    }
    onShow();
}

void VxUIBase::hide()
{
    if (!m_pUINode)
        return;
    onHide();
    if (m_strUIName != "tips")
        postNotification(notes::uiHide, "tips");
    if (!m_pUINode)
        return; // onHide or the tooltip's hide released this screen
    m_pUINode->unscheduleAllCallbacks();
    m_scheduleLists.clear();
    hideWithAnimation(nullptr);
}

void VxUIBase::hide(std::function<void()> callback)
{
    if (!m_pUINode)
        return;
    onHide();
    if (!m_pUINode)
        return;
    hideWithAnimation(std::move(callback));
}

void VxUIBase::hideWithAnimation(std::function<void()> callback)
{
    auto finish = [this, callback] {
        if (m_pUINode) {
            m_pUINode->setVisible(false);
            SetTouchEnable(true, false);
        }
        if (callback)
            callback();
        releaseUI(0);
    };
    if (hasAnimation(kHideAnimation)) {
        SetTouchEnable(false, false);
        playAnimation(kHideAnimation, finish);
    } else {
        finish();
    }
}

void VxUIBase::showNoAction()
{
    if (m_pUINode)
        m_pUINode->setVisible(true);
}

void VxUIBase::hideNoAction()
{
    if (m_pUINode)
        m_pUINode->setVisible(false);
}

bool VxUIBase::UIisVisible() const
{
    const UINodeInfo* entry = VxUIMgr::getInstance()->findLoaded(m_strUIName);
    return entry && m_pUINode && !VxUIMgr::getInstance()->isPolling(*entry) &&
           m_pUINode->isVisible();
}

void VxUIBase::playAnimation(const std::string& name, bool loop)
{
    if (!m_pUIAction || !m_pUINode)
        return;
    m_pUIAction->play(name, loop);
    m_pUIAction->clearLastFrameCallFunc();
    m_pUINode->stopAllActions();
    m_pUINode->runAction(m_pUIAction);
}

void VxUIBase::playAnimation(const std::string& name, std::function<void()> callback)
{
    if (!m_pUIAction || !m_pUINode)
        return;
    m_pUIAction->play(name, false);
    e2d::ActionTimeline* timeline = m_pUIAction.get();
    // Whatever the callback itself installs as the next last-frame callback goes with this
    // one: an animation it starts ("sceneani" after "show") runs without a completion action.
    m_pUIAction->setLastFrameCallFunc([this, callback, timeline] {
        if (callback)
            callback();
        initlead();
        timeline->clearLastFrameCallFunc();
    });
    m_pUINode->stopAllActions();
    m_pUINode->runAction(m_pUIAction);
    if (name != kShowAnimation && name != kHideAnimation)
        SetTouchEnable(true, false);
}

void VxUIBase::setFrontTop(Node* node)
{
    if (!node || !node->getParent())
        return;
    int level = 0;
    for (const auto& sibling : node->getParent()->getChildren()) {
        if (sibling.get() == node)
            continue;
        if (sibling->getLocalZOrder() >= level)
            level = sibling->getLocalZOrder() + 1;
    }
    if (level > node->getLocalZOrder())
        node->setLocalZOrder(level);
}

void VxUIBase::exit()
{
    onExit();
}

void VxUIBase::clear()
{
    onClear();
}

namespace {

// Edit boxes keep a plain pointer to their delegate; the screen that owns it is going.
void forgetDelegates(Node& node)
{
    if (auto* box = dynamic_cast<e2d::ui::EditBox*>(&node))
        box->setDelegate(nullptr);
    for (const auto& child : node.getChildren())
        forgetDelegates(*child);
}

} // namespace

void VxUIBase::deviate()
{
    clear();
    removeObserver(this);
    if (m_pUINode)
        forgetDelegates(*m_pUINode);
    // The timeline may outlive this screen (the entry or another screen object holds it): its
    // completion callback points here.
    if (m_pUIAction)
        m_pUIAction->clearLastFrameCallFunc();
    m_pUINode = nullptr;
    m_pUIAction.reset();
}

// ---- Screen events ----------------------------------------------------------------------

void VxUIBase::addEventHandler(const std::string& event, EventHandler handler)
{
    auto& handlers = m_eventHandlers[event];
    if (!handlers.empty())
        return;
    handlers.push_back(std::move(handler));
}

void VxUIBase::fireEventHandler(const std::string& event, void* data)
{
    auto it = m_eventHandlers.find(event);
    if (it == m_eventHandlers.end())
        return;
    const std::vector<EventHandler> handlers = it->second;
    for (const auto& handler : handlers)
        if (handler)
            handler(data);
}
