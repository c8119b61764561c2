/*
 * Keeps a queue of comments and releases it one text per tick. The observers set up in onInit fill
 * m_queue even while the screen is hidden and ask for the screen by posting uiShow. onShow starts
 * the tick, addNewtext turns the front of the queue into a flying clone of "text_temp", and
 * removechild takes down what has flown out. When nothing flies any more, removechild hides the
 * screen, and onHide stops the tick and empties the queue.
 */
#include "VxUIBarrage.h"

#include "social/VxBoardComments.h"

#include "app/core/VxRandom.h"
#include "net/VxNetNotes.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIMgr.h"

#include "base/Actions.h"
#include "base/Director.h"
#include "packet_toclient.pb.h"
#include "services/UserDefault.h"
#include "ui/Text.h"

#include <cstdlib>

namespace {

const VxUIBaseRegisterInstance s_register(VxUIBarrage::kName, vxScreenFactory<VxUIBarrage>);

// The texts of the panel that this screen released (the template stays).
constexpr int kFlyingTag = 0x0b0a;

} // namespace

int VxUIBarrage::randPosY(int panelHeight, int textHeight, std::deque<int>& recent,
                          const std::function<uint32_t()>& draw)
{
    int y = 0;
    // A panel without height skips the draws, which also keeps the modulo from dividing by zero; y
    // stays 0 and is still recorded.
    if (panelHeight > 0)
        for (int attempt = 0; attempt < kHeightDraws; ++attempt) {
            // With panelHeight 300, textHeight 30 and recent {100, 200}, a draw of 415 gives 115,
            // only 15 from 100, and is rejected; a draw of 350 gives 50 and is kept.
            y = static_cast<int>(draw() % static_cast<uint32_t>(panelHeight));
            bool clear = true;
            for (int used : recent)
                if (std::abs(used - y) < textHeight)
                    clear = false;
            if (clear)
                break;
        }
    recent.push_back(y);
    while (recent.size() > kRecentHeights)
        recent.pop_front();
    return y;
}

bool VxUIBarrage::switchedOn() const
{
    e2d::UserDefault* defaults = e2d::UserDefault::getInstance();
    if (!defaults->getBoolForKey("switchbarrage", true))
        return false;
    // Stores the default as well, so a key that was absent is written as true by the first check.
    defaults->setBoolForKey("switchbarrage", true);
    return true;
}

void VxUIBarrage::onInit()
{
    observe(notes::toClientCommentsList, [this] {
        if (switchedOn() && boardcomments::savedList())
            replaceQueue();
    });
    observe(notes::toClientCommentsUpdate, [this] {
        if (!switchedOn())
            return;
        const auto* update = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_COMMENTS_UPDATE>();
        if (!update || !update->has_info())
            return;
        m_queue.push_back(update->info());
        // The comment is queued before the screen is asked for; if it already shows, the running
        // tick picks the comment up.
        if (!UIisVisible())
            postNotification(notes::uiShow, kName);
    });
    observe(notes::refreshBarrageOpenUi, [this] {
        if (e2d::UserDefault::getInstance()->getBoolForKey("switchbarrage", true) && boardcomments::savedList())
            replaceQueue();
    });
    observe(notes::uiBarrageClear, [this] { m_queue.clear(); });
}

void VxUIBarrage::replaceQueue()
{
    const auto* list = boardcomments::savedList();
    m_queue.assign(list->alllist().begin(), list->alllist().end());
    postNotification(notes::uiShow, kName);
}

void VxUIBarrage::initResolutionSize()
{
    VxUIBase::initResolutionSize();
    const float extra = e2d::Director::getInstance()->getWinSize().height - 750.f;
    if (e2d::Node* panel = getNodeByName("panel_textarea"); panel && extra != 0.f)
        panel->setContentSize(e2d::Size(panel->getContentSize().width, panel->getContentSize().height + extra));
}

void VxUIBarrage::onShow()
{
    // Cancelling first keeps a repeated show from running two ticks side by side.
    cancel(kTick);
    every(kTick, kTickSeconds, [this] { addNewtext(); });
}

void VxUIBarrage::onHide()
{
    cancel(kTick);
    m_queue.clear();
    removechild(true);
}

void VxUIBarrage::addNewtext()
{
    e2d::Node* panel = getNodeByName("panel_textarea");
    if (!panel)
        return;
    // With nothing left to release, each tick only clears flown texts, until the last one is gone
    // and removechild hides the screen.
    if (m_queue.empty()) {
        removechild(false);
        return;
    }
    auto* templ = find<e2d::ui::Text>("text_temp");
    if (!templ)
        return;
    templ->setVisible(false);
    auto text = std::dynamic_pointer_cast<e2d::ui::Text>(templ->clone());
    if (!text)
        return;
    // A copy, because pop_front destroys the element that front refers to.
    const proto::PROTO_COMMENT_INFO comment = m_queue.front();
    m_queue.pop_front();
    text->setString(comment.text());
    // For example 0xFF336699 gives red 0x33, green 0x66, blue 0x99 and alpha 0xFF.
    if (const uint32_t c = comment.color())
        text->setTextColor(e2d::Color4B(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                        static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 24)));
    text->setVisible(true);
    text->setTag(kFlyingTag);
    panel->addChild(text);
    const int y = randPosY(static_cast<int>(panel->getContentSize().height),
                           static_cast<int>(text->getContentSize().height), m_recent,
                           [] { return VxRandom::getInstance().next(); });
    text->setPosition(panel->getContentSize().width, static_cast<float>(y));
    text->stopAllActions();
    text->runAction(e2d::MoveTo::create(kFlightSeconds, e2d::Vec2(-text->getContentSize().width, static_cast<float>(y))));
    size_t flying = 0;
    for (const e2d::NodePtr& child : panel->getChildren())
        flying += child->getTag() == kFlyingTag ? 1 : 0;
    if (flying > kMaxTexts)
        removechild(false);
}

void VxUIBarrage::removechild(bool all)
{
    e2d::Node* panel = getNodeByName("panel_textarea");
    if (!panel)
        return;
    // Collected first and removed afterwards, since removing a child inside the loop would change
    // the container being walked.
    std::vector<e2d::NodePtr> gone;
    size_t left = 0;
    for (const e2d::NodePtr& child : panel->getChildren()) {
        if (child->getTag() != kFlyingTag)
            continue;
        // A text 110 wide counts as gone at x -100, a little before its flight ends at -110, so
        // rounding at the end cannot keep it.
        if (all || child->getPositionX() <= -(child->getContentSize().width / 1.1f))
            gone.push_back(child);
        else
            ++left;
    }
    for (const e2d::NodePtr& child : gone) {
        child->stopAllActions();
        child->removeFromParent(true);
    }
    // Not done for `all`, the form onHide uses, so hiding does not call hide again.
    if (!all && left == 0 && UIisVisible())
        hide();
}
