/*
 * Sizes the flash to the window's shape once at onInit and plays it at each show.
 */
#include "VxUIDropHpeff.h"

#include "ui/VxUIMgr.h"

#include "base/Director.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIDropHpeff::kName, vxScreenFactory<VxUIDropHpeff>);

} // namespace

e2d::Size VxUIDropHpeff::fitted(const e2d::Size& layout, const e2d::Size& window)
{
    // A zero or negative side would make the ratios below meaningless, so the layout stays
    // unchanged.
    if (layout.width <= 0.f || layout.height <= 0.f || window.width <= 0.f || window.height <= 0.f)
        return layout;
    // Only the side that falls short grows: 800 x 600 in a 1600 x 900 window becomes about 1067 x
    // 600, in a 600 x 900 window 800 x 1200.
    if (layout.width / layout.height > window.width / window.height)
        return e2d::Size(layout.width, window.height / window.width * layout.width);
    return e2d::Size(window.width / window.height * layout.height, layout.height);
}

void VxUIDropHpeff::onInit()
{
    if (!m_pUINode)
        return;
    const e2d::Size size = fitted(m_pUINode->getContentSize(), e2d::Director::getInstance()->getVisibleSize());
    m_pUINode->setContentSize(size);
    if (e2d::Node* panel = getNodeByName("panel_drop"))
        panel->setContentSize(size);
}

void VxUIDropHpeff::onShow()
{
    // Nothing else hides the flash, and a shown screen is not shown again.
    playAnimation("flash", [this] { hide(); });
}
