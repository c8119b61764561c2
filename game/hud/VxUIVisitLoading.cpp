/*
 * Shows the area name in a corner panel, sizes the backdrop to it and starts the loading
 * animation. The show and close notes drive it, and onHide ends what showText left running on the
 * root node.
 */
#include "VxUIVisitLoading.h"

#include "ui/VxUIMgr.h"
#include "world/VxWorldNotes.h"

#include "base/Director.h"
#include "base/Node.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIVisitLoading::kName, vxScreenFactory<VxUIVisitLoading>);

// The backdrop is this much wider than the text.
constexpr float kBackdropMargin = 50.f;

} // namespace

void VxUIVisitLoading::onInit()
{
    observeText(notes::uiVisitLoading, [this](const std::string& text, bool) { showText(text); });
    observeText(notes::uiCloseVisitLoading, [this](const std::string&, bool) { hide(); });
}

void VxUIVisitLoading::onHide()
{
    if (m_pUINode)
        m_pUINode->stopAllActions();
}

void VxUIVisitLoading::showText(const std::string& text)
{
    postNotification(notes::uiShow, kName);
    if (e2d::Node* panel = getNodeByName("loading_node")) {
        const e2d::Size window = e2d::Director::getInstance()->getVisibleSize();
        // The panel's own top-left corner is pinned to the window's top-right corner, at (1280,
        // 720) in a window of that size.
        panel->setAnchorPoint(e2d::Vec2(0, 1));
        panel->setPosition(window.width, window.height);
    }
    auto* label = find<e2d::ui::Text>("area_text");
    if (label)
        label->setString(text);
    if (auto* backdrop = find<e2d::ui::ImageView>("load_tips_bg"); backdrop && label) {
        // Must be read after setString, as the backdrop follows the new text: 200 wide gives 250.
        const e2d::Size size = label->getContentSize();
        backdrop->setContentSize(e2d::Size(size.width + kBackdropMargin, size.height));
    }
    playAnimation("loading", true);
}
