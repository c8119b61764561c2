/*
 * Queues incoming texts and places them one at a time as toasts on a panel that slides up.
 * notifyMessage fills m_queue, nextMsg takes the front entry, and the end of a slide calls nextMsg
 * again, with m_busy keeping two slides from overlapping. m_stackHeight and m_placed grow with
 * each toast and go back to zero once the panel has no children left.
 */
#include "VxUITextMessage.h"

#include "app/core/VxGameServices.h"
#include "app/core/VxStringUtil.h"
#include "ui/VxUIMgr.h"

#include "base/Actions.h"
#include "base/Director.h"
#include "ui/Text.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUITextMessage::kName, vxScreenFactory<VxUITextMessage>);

constexpr size_t kMaxEqualQueued = 3;

} // namespace

void VxUITextMessage::onInit()
{
    observeText(notes::uiTextMessage, [this](const std::string& text, bool isNull) {
        if (!isNull)
            notifyMessage(text);
    });
}

float VxUITextMessage::baseY() const
{
    return e2d::Director::getInstance()->getVisibleSize().height / 6.f * 3.f;
}

void VxUITextMessage::notifyMessage(const std::string& text)
{
    if (!VxGameServices::get().isInWorld())
        return;
    if (m_pUINode && !m_pUINode->isVisible())
        show();
    if (text.empty())
        return;
    // Compares the new text with the last three entries: after A, A, A another A is dropped, while
    // after A, A, B it is queued.
    if (m_queue.size() >= kMaxEqualQueued) {
        bool allEqual = true;
        for (size_t i = m_queue.size() - kMaxEqualQueued; i < m_queue.size(); ++i)
            allEqual = allEqual && m_queue[i] == text;
        if (allEqual)
            return;
    }
    m_queue.push_back(text);
    // Starts the chain only from rest; while a slide runs, its end callback fetches the entry
    // instead.
    if (m_queue.size() == 1 && !m_busy)
        nextMsg();
}

void VxUITextMessage::nextMsg()
{
    if (m_queue.empty() || !m_pUINode)
        return;
    setFrontTop(m_pUINode);
    e2d::Node* panel = getNodeByName("panel_add");
    e2d::Node* tmpl = getNodeByName("image_bg");
    if (!panel || !tmpl)
        return;
    e2d::NodePtr clone = tmpl->clone();
    clone->setName("image_bg_copy");
    clone->setVisible(true);
    auto* label = dynamic_cast<e2d::ui::Text*>(_getNodeByName("textmsg", clone.get()));
    if (!label)
        return;
    const float labelHeight = label->getContentSize().height;
    const std::string text = m_queue.front();
    // The size is measured on the trimmed text; the full text goes in through setNodevalueRichText
    // once the layout is settled.
    setNodeValue(label, trimRichEdit(text));
    const float width = clone->getContentSize().width - kWrapMargin;
    if (label->getContentSize().width >= width) {
        label->setTextAreaSize(e2d::Size(width, 0.f));
        const float grown = label->getContentSize().height - labelHeight;
        e2d::Size size = clone->getContentSize();
        size.height += grown;
        clone->setContentSize(size);
        if (e2d::Node* back = _getNodeByName("image_bg_bg", clone.get()))
            back->setContentSize(size);
        // The label keeps its place at the middle of the grown toast.
        label->setPositionY(label->getPositionY() + grown / 2.f);
    }
    label->setName("textmsg" + std::to_string(m_placed));

    panel->addChild(clone);
    // With two toasts 40 high the offsets are -42 and -84. The panel then moves to baseY() + 84,
    // which puts the second toast at the base and the first 42 above it.
    m_stackHeight += clone->getContentSize().height + kGap;
    clone->setPosition(0.f, -m_stackHeight);
    setNodevalueRichText(label, text, false);
    m_queue.pop_front();
    ++m_placed;
    m_busy = true;

    panel->stopAllActions();
    const e2d::Size window = e2d::Director::getInstance()->getVisibleSize();
    auto move = e2d::Sequence::create(
        e2d::MoveTo::create(kMoveSeconds, e2d::Vec2(window.width * 0.5f, m_stackHeight + baseY())),
        e2d::CallFunc::create([this] {
            m_busy = false;
            nextMsg();
        }));
    move->setTag(kMoveTag);
    panel->runAction(move);

    e2d::Node* toast = clone.get();
    toast->runAction(e2d::Sequence::create(
        e2d::DelayTime::create(kLifeSeconds), e2d::CallFunc::create([this, toast, panel] {
            toast->removeFromParent(true);
            // The last slide began together with the last toast and takes 0.8 s of its 2.2 s, so
            // the panel is at rest when it jumps back to its base.
            if (panel->getChildrenCount() == 0) {
                m_stackHeight = 0.f;
                m_placed = 0;
                panel->stopAllActions();
                panel->setPositionY(baseY());
            }
        })));
}
