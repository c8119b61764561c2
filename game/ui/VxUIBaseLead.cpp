// The screen base's ties to two screens of other subsystems: confirmations through the shared
// message box, and the anchors of the widgets the newbie guide points at.

#include "VxUIBase.h"

#include "app/core/VxGameServices.h"
#include "app/core/VxNotificationCenter.h"
#include "app/core/VxStringUtil.h"
#include "VxUINotes.h"

#include "base/Director.h"

using e2d::Node;

namespace {

const char* const kLeadTimerKey = "Lead_Time";
constexpr float kLeadRefreshSeconds = 0.2f;
// Guide anchors are kept in design points of a frame this high, centred in the window.
constexpr float kGuideFrameHeight = 750.f;

} // namespace

void VxUIBase::showMessageProcess(const std::string& text, EventHandler callback,
                                  const std::string& confirmLabel, const std::string& cancelLabel)
{
    const std::string answer = "BASE::" + m_strUIName + "CALLBACK";
    // One observer per screen: asking again replaces the callback; deviate removes it.
    addObserver(answer,
                [callback](void* argument) {
                    if (callback)
                        callback(argument);
                },
                this);
    // The request, as the message box reads it: a std::vector<std::string> valid during the post.
    std::vector<std::string> request{text, answer};
    if (!confirmLabel.empty() && !cancelLabel.empty()) {
        request.push_back(confirmLabel);
        request.push_back(cancelLabel);
        request.insert(request.end(), 4, " ");
    }
    postNotification(notes::uiShowMessageProcess, request);
}

void VxUIBase::initlead()
{
    if (!m_pUINode)
        return;
    if (m_pUINode->isScheduled(kLeadTimerKey))
        m_pUINode->unschedule(kLeadTimerKey);
    m_pUINode->schedule(
        [this](float) {
            if (m_pUINode)
                m_pUINode->unschedule(kLeadTimerKey);
            saveLeadUIPos(false);
        },
        kLeadRefreshSeconds, kLeadTimerKey);
}

void VxUIBase::saveLeadUIPos(bool once)
{
    if (once) {
        if (m_bLeadSaved)
            return;
        m_bLeadSaved = true;
    }
    VxGameServices& services = VxGameServices::get();
    if (!services.isGuideRunning())
        return;
    if (m_pUIAction && m_pUIAction->isAnimationInfoExists(kShowAnimation)) {
        const e2d::AnimationInfo show = m_pUIAction->getAnimationInfo(kShowAnimation);
        const int frame = m_pUIAction->getCurrentFrame();
        if (show.endIndex - show.startIndex > 5 && frame > show.startIndex &&
            frame < show.endIndex - 3)
            return; // still showing: the refresh after "show" ends saves them
    }

    const float windowHeight = e2d::Director::getInstance()->getVisibleSize().height;
    const float letterbox = (windowHeight - kGuideFrameHeight) / 2;
    for (const LeadStruct& row : services.getLeadCsvList()) {
        if (row.uiName != m_strUIName)
            continue;
        const std::string key = m_strUIName + row.conName;
        Node* node = m_pUINode ? _getNodeByName(row.conName, m_pUINode) : nullptr;
        if (node) {
            e2d::Vec2 point = getPointAtLayoutByName(node);
            const e2d::Size size = node->getContentSize();
            const e2d::Vec2 anchor = node->getAnchorPoint();
            point.x -= size.width * (anchor.x - 0.5f);
            point.y -= size.height * (anchor.y - 0.5f);
            // A root that ignores its anchor (a layer the screen leaves where it is) stands on
            // its position.
            const float rootAnchor = m_pUINode->isIgnoreAnchorPointForPosition() ? 0.f : m_pUINode->getAnchorPoint().y;
            const float rootBottom = m_pUINode->getPositionY() - rootAnchor * m_pUINode->getContentSize().height;
            point.y += rootBottom - letterbox;
            services.saveUIPoint(key, v2f(point.x, point.y),
                                 v2f(size.width * node->getScaleX(), size.height * node->getScaleY()));
            continue;
        }
        std::vector<std::string> parts;
        splitByStr(parts, row.conName, "_");
        if (!parts.empty() && (parts[0] == "NO" || parts[0] == "STORY")) {
            const float y = m_bNeedAdapt ? -letterbox : 0.f;
            services.saveUIPoint(key, v2f(0.f, y), v2f(0.f, 0.f));
        }
    }
    services.refreshLeadPos();
}
