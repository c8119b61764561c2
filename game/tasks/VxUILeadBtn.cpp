/*
 * Drives the guide's tip box: notifications set where the hole is, what the bubble says and which
 * story plays, and a finished step asks the game services for the next one through nextLead.
 * refreshPos and refreshLabel each update part of a step, and shownothing calls both to clear the
 * box. m_highlight, which both can write, decides whether a tap on the bubble may advance the
 * guide. A story plays in a separate panel cloned from a template, and its end also calls
 * nextLead.
 */
#include "VxUILeadBtn.h"

#include "VxGuideArt.h"
#include "VxGuideNotes.h"

#include "app/core/VxGameServices.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "base/Actions.h"
#include "base/Director.h"
#include "platform/FileUtils.h"
#include "render/SpriteFrameCache.h"
#include "services/UserDefault.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

#include <cstdlib>

using e2d::Node;

namespace {

const VxUIBaseRegisterInstance s_register(VxUILeadBtn::kName, vxScreenFactory<VxUILeadBtn>);

const char* const kShrinkTimer = "LEAD_UPDATE";
const char* const kSkipTimer = "LEAD_SKIP_UPDATE";
const char* const kSkipButton = "btn_tiaoguo";
const char* const kHole = "image_toucharea";
// Children of a story panel that keep their look while the pages fade.
const char* const kSteadyChild = "Panel_1";
// The size the hole grows by before it shrinks back.
constexpr float kShrinkGrowth = 100.f;

// The server's placeholder for "nothing".
std::string entry(const std::vector<std::string>& list, size_t i)
{
    // A missing index reads as empty as well, so short lists are valid: shownothing passes three
    // entries, and the portrait entries 3 and 4 come out empty.
    if (i >= list.size() || list[i] == "NULL")
        return "";
    return list[i];
}

// A portrait: the sprite frame of that name, else the picture file of that name.
void setPortrait(Node* node, const std::string& name)
{
    auto* sprite = dynamic_cast<e2d::Sprite*>(node);
    if (!sprite)
        return;
    if (!sprite->setSpriteFrame(name))
        sprite->setTexture(name);
}

void setWidgetTouch(Node* node, bool on)
{
    if (auto* widget = dynamic_cast<e2d::ui::Widget*>(node))
        widget->setTouchEnabled(on);
}

} // namespace

VxUILeadBtn::VxUILeadBtn() : VxUIScreen("VxUILeadBtn")
{
    guideart::loadPortraits();
}

// Integer division drops the rest: 5999 gives 5, while 999 and 0 both give 0 and so take the
// default.
int VxUILeadBtn::fadeSeconds(int timeoutMs)
{
    const int seconds = timeoutMs / 1000;
    return seconds == 0 ? kDefaultFadeSeconds : seconds;
}

void VxUILeadBtn::onInit()
{
    observe(notes::toClientLeadList, [this] { refreshLeadList(); });
    observe(notes::uiLeadPosSize, [this](const std::vector<int>& rect) {
        refreshPos(rect);
        // Done here and not in refreshPos, so shownothing, which calls refreshPos directly, leaves
        // a pending skip button alone.
        cancel(kSkipTimer);
        if (!inSkippableLead())
            setShown(kSkipButton, false);
    });
    observe(notes::uiLeadLabel, [this](const std::vector<std::string>& list) { refreshLabel(list); });
    observe(notes::uiLeadStore, [this](const std::vector<std::string>& list) { refreshStore(list); });
    observe(notes::uiLeadSkip, [this] { refreshSkip(); });
    observe(notes::uiLeadCallback, [this] { leadCallback(); });
    observe(notes::uiLeadCellCallback, [this] { leadCallback(); });
    onEvent("skip", [this] { skip(); });

    if (auto* bubble = find<e2d::ui::Widget>("desc_bg")) {
        bubble->setTouchEnabled(true);
        bubble->addTouchEventListener([this](e2d::ui::Widget*, e2d::ui::Widget::TouchEventType type) {
            if (type == e2d::ui::Widget::TouchEventType::ENDED && !m_highlight)
                advance();
        });
    }
    if (Node* story = getNodeByName("panel_store")) {
        const float window = e2d::Director::getInstance()->getWinSize().height;
        story->setPositionY(-((window - 750.f) / 2.f));
        story->setVisible(false);
    }
    setShown(kSkipButton, false);
    shownothing();
    hideNoAction();
    // Set last: until then refreshPos, reached through shownothing above, neither shows the screen
    // nor moves it to the front.
    m_ready = true;
}

bool VxUILeadBtn::inSkippableLead() const
{
    const std::vector<LeadStruct> rows = VxGameServices::get().getLeadCsvList();
    return !rows.empty() && rows.front().leadId == kSkippableLead;
}

void VxUILeadBtn::refreshLeadList()
{
    postNotification(notes::uiLeadBaseRefresh);
    const std::vector<LeadStruct> rows = VxGameServices::get().getLeadCsvList();
    if (rows.empty()) {
        hide();
        return;
    }
    if (!UIisVisible())
        show();
    const LeadStruct& first = rows.front();
    e2d::UserDefault* ud = e2d::UserDefault::getInstance();
    ud->setStringForKey("newbie_lead", std::to_string(first.leadId));
    ud->setStringForKey("section_lead", std::to_string(first.section));
    if (first.leadId == -1)
        return;
    // A section other than -1 and 1 ends up stored as "1": section 3 is written as "3" above and
    // overwritten here.
    if (first.section != -1 && first.section != 1)
        ud->setStringForKey("section_lead", "1");
    shownothing();
    VxGameServices::get().nextLead();
}

void VxUILeadBtn::refreshPos(const std::vector<int>& rect)
{
    // Cancelled before the size check, so a malformed rect still stops a shrink that was running
    // for the previous target.
    cancel(kShrinkTimer);
    if (rect.size() != 4)
        return;
    m_targetPos = e2d::Vec2(static_cast<float>(rect[0]), static_cast<float>(rect[1]));
    m_targetSize = e2d::Size(static_cast<float>(rect[2]), static_cast<float>(rect[3]));
    m_highlight = rect[2] != 0 && rect[3] != 0;
    if (m_ready && !UIisVisible())
        show();
    // Screens opened by the step's target may have come over the tip box.
    if (m_ready && getUINode())
        setFrontTop(getUINode());
    for (const char* name : {kHole, "panel_down", "panel_up", "panel_right", "Panel_left", "panel_node"})
        if (!getNodeByName(name))
            return;
    if (!find<e2d::ui::ImageView>(kHole))
        return;
    setShown(kHole, m_highlight);
    setShown("panel_select", m_highlight);
    setShown("panel_select_0", !m_highlight);
    if (m_highlight) {
        // The hole starts 100 larger than the target in width and height, 180 by 160 for 80 by 60,
        // and loses kShrinkStep per tick. Ticks are counted and the last one does not snap to
        // m_targetSize, so kShrinkSteps times kShrinkStep must equal kShrinkGrowth for the hole to
        // end on the target.
        m_shrinkLeft = kShrinkSteps;
        m_shrinkSize = e2d::Size(m_targetSize.width + kShrinkGrowth, m_targetSize.height + kShrinkGrowth);
        setPosAction(m_shrinkSize.width, m_shrinkSize.height);
        every(kShrinkTimer, kShrinkInterval, [this] {
            m_shrinkSize = e2d::Size(m_shrinkSize.width - kShrinkStep, m_shrinkSize.height - kShrinkStep);
            setPosAction(m_shrinkSize.width, m_shrinkSize.height);
            if (--m_shrinkLeft <= 0)
                cancel(kShrinkTimer);
        });
    } else {
        setPosAction(m_targetSize.width, m_targetSize.height);
    }
    playAnimation("playtouch", true);
}

// Moves panel_node to the target and sets the frame panels out by half sizes: at 180 by 160, down
// and up go to y -80 and 80, left and right to x -90 and 90. Nothing moves unless all six nodes
// exist.
void VxUILeadBtn::setPosAction(float w, float h)
{
    Node* hole = getNodeByName(kHole);
    Node* down = getNodeByName("panel_down");
    Node* up = getNodeByName("panel_up");
    Node* left = getNodeByName("Panel_left");
    Node* right = getNodeByName("panel_right");
    Node* node = getNodeByName("panel_node");
    if (!hole || !down || !up || !left || !right || !node)
        return;
    hole->setContentSize(e2d::Size(w, h));
    node->setPosition(m_targetPos);
    down->setContentSize(e2d::Size(w, down->getContentSize().height));
    down->setPosition(0.f, -h / 2.f);
    up->setContentSize(e2d::Size(w, down->getContentSize().height));
    up->setPosition(0.f, h / 2.f);
    left->setPosition(-w / 2.f, 0.f);
    right->setPosition(w / 2.f, 0.f);
}

void VxUILeadBtn::refreshLabel(const std::vector<std::string>& list)
{
    const std::string title = entry(list, 0), text = entry(list, 1), button = entry(list, 2);
    // refreshPos hides the hole when nothing is highlighted; this shows it again, so the order of
    // the two calls matters.
    setShown(kHole, true);
    setWidgetTouch(getNodeByName(kHole), false);
    if (!button.empty()) {
        // A button label turns a highlighted step into one that a tap on the bubble may advance,
        // and makes the hole itself touchable.
        m_highlight = false;
        setWidgetTouch(getNodeByName(kHole), true);
        setShown("panel_select", false);
        setShown("panel_select_0", true);
    }
    m_bubbleVisible = !title.empty() || !text.empty();
    setValue("text", title);
    setValue("desc_text", text);
    setValue("text_btnlabel", button);
    setShown("desc_bg", m_bubbleVisible);

    Node* nodeLeft = getNodeByName("nodeleft");
    Node* nodeRight = getNodeByName("noderight");
    Node* girlLeft = getNodeByName("girl_left");
    Node* girlRight = getNodeByName("girl_right");
    Node* bubble = getNodeByName("desc_bg");
    if (!nodeLeft || !nodeRight || !girlLeft || !girlRight || !bubble)
        return;
    const std::string leftImage = entry(list, 3), rightImage = entry(list, 4);
    // The left portrait wins when both are named; with neither, the portraits and the bubble's
    // place stay as they were.
    if (!leftImage.empty()) {
        girlLeft->setVisible(true);
        setPortrait(girlLeft, leftImage);
        girlRight->setVisible(false);
        bubble->setPosition(nodeLeft->getPosition());
    } else if (!rightImage.empty()) {
        girlRight->setVisible(true);
        setPortrait(girlRight, rightImage);
        girlLeft->setVisible(false);
        bubble->setPosition(nodeRight->getPosition());
    }
}

void VxUILeadBtn::shownothing()
{
    // Once m_ready is set this also shows a hidden screen, so clearing the box is no way to hide
    // it.
    refreshPos({-100, -100, 0, 0});
    refreshLabel({"", "", ""});
}

void VxUILeadBtn::refreshStore(const std::vector<std::string>& list)
{
    m_storyMode = true;
    shownothing();
    m_pages.clear();
    const std::string source = entry(list, 1);
    // Milliseconds; a missing entry reads as 0, which fadeSeconds later turns into the default.
    const int timeout = std::atoi(entry(list, 3).c_str());
    if (source.empty())
        return;
    const leadstory::Story story = leadstory::parse(source);
    m_playKind = story.kind;
    for (const leadstory::Page& page : story.pages)
        m_pages.push_back({page.text, page.image, timeout});
    refreshStoreUI();
}

void VxUILeadBtn::refreshStoreUI()
{
    Node* templ = getNodeByName("panel_store");
    Node* label = getNodeByName("store_label");
    if (!templ || !templ->getParent())
        return;
    e2d::NodePtr panel = templ->clone();
    panel->setName(kStoryPanel);
    if (Node* copied = VxUIBase::_getNodeByName("store_label", panel.get()))
        copied->removeFromParent();
    const float width = templ->getContentSize().width;
    float height = 0.f;
    // Last page first, since y grows upwards and height is the next free bottom edge: pages 100
    // and 60 high put the second at 0 and the first at 60, in a panel 160 high.
    for (auto page = m_pages.rbegin(); page != m_pages.rend(); ++page) {
        if (page->image.empty()) {
            if (!label)
                continue;
            e2d::NodePtr line = label->clone();
            auto* text = dynamic_cast<e2d::ui::Text*>(line.get());
            if (!text)
                continue;
            text->setString(page->text);
            text->setTextAreaSize(e2d::Size(width - 40.f, 0.f));
            text->ignoreContentAdaptWithSize(true);
            text->setContentSize(text->getVirtualRendererSize());
            text->setAnchorPoint(e2d::Vec2(0.f, 0.f));
            text->setPosition(20.f, height);
            text->setName("store_label_copy");
            text->setVisible(true);
            height += text->getContentSize().height;
            panel->addChild(line);
        } else {
            // A missing picture takes no room; if no page can be built, height stays 0 and
            // StoryPlayAction moves on at once.
            if (e2d::FileUtils::getInstance()->fullPathForFilename(page->image).empty())
                continue;
            e2d::ui::ImageViewPtr image = e2d::ui::ImageView::create(page->image);
            image->setAnchorPoint(e2d::Vec2(0.5f, 0.f));
            image->setPosition(width / 2.f, height);
            image->setName("image_story_copy");
            height += image->getContentSize().height;
            panel->addChild(image);
        }
    }
    panel->setContentSize(e2d::Size(width, height));
    panel->setVisible(true);
    // Attached before the animation, because the actions capture a raw pointer and the parent is
    // what keeps the panel alive after this method returns.
    templ->getParent()->addChild(panel);
    StoryPlayAction(panel.get());
}

void VxUILeadBtn::StoryPlayAction(Node* panel)
{
    const float height = panel->getContentSize().height;
    if (height <= 0.f) {
        VxGameServices::get().nextLead();
        return;
    }
    const float window = e2d::Director::getInstance()->getWinSize().height;
    // The template's y is the window's bottom edge in the layout's space.
    const float bottom = -((window - 750.f) / 2.f);
    if (m_playKind == leadstory::kScrollKind) {
        // Scrolls from just below the window to just above it: a window of 1050 and a height of
        // 400 run from -550 to 900. The time is fixed, so a taller story moves faster.
        panel->setPositionY(bottom - height);
        panel->runAction(e2d::Sequence::create(
            e2d::MoveTo::create(kScrollSeconds, e2d::Vec2(panel->getPosition().x, bottom + window)),
            e2d::CallFunc::create([this, panel] { storyEnded(panel); })));
        return;
    }
    if (m_playKind != leadstory::kFadeKind)
        return;
    const float length = static_cast<float>(fadeSeconds(m_pages.empty() ? 0 : m_pages.front().number));
    panel->setPositionY(bottom + (window - height) / 2.f);
    bool first = true;
    for (const e2d::NodePtr& child : std::vector<e2d::NodePtr>(panel->getChildren())) {
        if (child->getName() == kSteadyChild)
            continue;
        child->setOpacity(0);
        // Shares of 4, 5 and 4 thirteenths: a timeout of 13000 fades in for 4 seconds, holds for 5
        // and fades out for 4.
        auto fade = e2d::Sequence::create(e2d::FadeIn::create(length * 4.f / 13.f),
                                          e2d::DelayTime::create(length * 5.f / 13.f),
                                          e2d::FadeOut::create(length * 4.f / 13.f));
        // The fades are equally long and end together, so one callback is enough and storyEnded
        // runs once, not once per page.
        if (first)
            child->runAction(e2d::Sequence::create(fade, e2d::CallFunc::create([this, panel] { storyEnded(panel); })));
        else
            child->runAction(fade);
        first = false;
    }
    // Only a steady child: nothing fades, so nothing would end the story.
    if (first)
        storyEnded(panel);
}

// Can be reached from inside an action of the panel or of its child, so the panel is removed by a
// later action and not here.
void VxUILeadBtn::storyEnded(Node* panel)
{
    VxGameServices::get().nextLead();
    panel->stopAllActions();
    panel->runAction(e2d::Sequence::create(e2d::DelayTime::create(kPanelRemoveDelay), e2d::RemoveSelf::create()));
}

void VxUILeadBtn::refreshSkip()
{
    if (!m_storyMode)
        return;
    m_skip = true;
    // The callback reads m_skip when the timer fires, not now; a position notification in between
    // cancels the timer.
    once(kSkipTimer, inSkippableLead() ? kQuickSkipDelay : kSkipDelay, [this] { setShown(kSkipButton, m_skip); });
}

void VxUILeadBtn::leadCallback()
{
    // Screens post these callbacks without asking whether a guide is running, as the activity
    // buttons do on release; without the test a plain tap would call nextLead.
    if (VxGameServices::get().isGuideRunning())
        advance();
}

void VxUILeadBtn::advance()
{
    VxGameServices::get().nextLead();
    m_highlight = false;
    m_bubbleVisible = false;
    shownothing();
}

void VxUILeadBtn::skip()
{
    // The skippable lead is reported with kSkippedFinish and closed before nextLead, while any
    // other lead just moves on; without a client the lead is still closed.
    if (inSkippableLead()) {
        if (Client::s_instance)
            Client::s_instance->sendLeadFinish(kSkippedFinish);
        VxGameServices::get().closeLead();
    }
    VxGameServices::get().nextLead();
}
