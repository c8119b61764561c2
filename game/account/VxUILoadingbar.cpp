#include "VxUILoadingbar.h"

#include "app/core/VxNotificationCenter.h"
#include "app/core/VxRandom.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"
#include "world/VxWorldNotes.h"

#include "base/Director.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

namespace ui = e2d::ui;

namespace {

const VxUIBaseRegisterInstance s_register(VxUILoadingbar::kName, vxScreenFactory<VxUILoadingbar>);
const char* const kTipsKey = "UPDATE_TIPS";

} // namespace

VxUILoadingbar::~VxUILoadingbar()
{
    if (m_pUINode)
        m_pUINode->unschedule(kTipsKey);
}

void VxUILoadingbar::initResolutionSize()
{
    VxUIBase::initResolutionSize();
    if (!m_pUINode)
        return;
    const e2d::Size window = e2d::Director::getInstance()->getVisibleSize();
    const float H = m_pUINode->getContentSize().height;
    if (e2d::Node* logo = getNodeByName("login_logo")) {
        logo->setAnchorPoint(e2d::Vec2(0, 1));
        logo->setPosition(window.width - 300, (window.height + H) / 2);
    }
    if (e2d::Node* bg = m_pUINode->getChildByName("panel_bg"))
        bg->setPosition(0, (H - window.height) / 2);
    if (e2d::Node* bar = getNodeByName("node_loadingbar"))
        bar->setPosition(bar->getPosition().x, (H - window.height) / 2);
}

void VxUILoadingbar::onInit()
{
    addObserver(notes::loadingBarScreen,
                [this](const LoadingProgress& progress) {
                    setLoadingBarScreen("LoadingBar_", progress.percent);
                    setValue("load_Label", progress.text);
                },
                this);
    addObserver(notes::uiMediaLoadingBar,
                [this](const LoadingProgress& progress) {
                    setLoadingBarScreen("LoadingBar_media_net", progress.percent);
                    setValue("load_Label_media_net", progress.text);
                },
                this);
    addObserver(notes::uiLoadBarShowMediaProgress,
                [this] {
                    for (const char* name : {"loadingbarbg_media_net", "LoadingBar_media_net", "load_Label_media_net"})
                        if (e2d::Node* node = getNodeByName(name))
                            node->setVisible(true);
                },
                this);
    m_tips.loadFile(VxCsvHelper::localizedFileName("_tips.csv", "tips.csv").c_str(), ",", 0);
    scheduleTips();
    updateTips();
}

void VxUILoadingbar::scheduleTips()
{
    if (m_pUINode && !m_pUINode->isScheduled(kTipsKey))
        m_pUINode->schedule([this](float) { updateTips(); }, kTipSeconds, kTipsKey);
}

void VxUILoadingbar::onShow()
{
    // Hiding drops the root's timers; the tips go on changing while the screen exists.
    scheduleTips();
}

void VxUILoadingbar::updateTips()
{
    const auto& rows = m_tips.getData();
    if (rows.empty())
        return;
    const auto& row = rows[VxRandom::getInstance().next() % rows.size()];
    if (row.size() < 2)
        return;
    setValue("load_Label_tips", row[1]);
    auto* label = dynamic_cast<ui::Text*>(getNodeByName("load_Label_tips"));
    auto* background = dynamic_cast<ui::ImageView*>(getNodeByName("load_tips_bg"));
    if (label && background) {
        const e2d::Size size = label->getContentSize();
        background->setContentSize(e2d::Size(size.width + 50, size.height));
    }
}

void VxUILoadingbar::onClear()
{
    m_tips.clear();
}
