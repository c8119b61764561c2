/*
 * Restarts a scrolling line of text whenever a chat message of the right channel arrives. The
 * handler stops the old pass, measures the new text, and repeats a place-then-move sequence until
 * the next message replaces it. The channel comes from a virtual method, so a subclass reuses all
 * of this by overriding it.
 */
#include "VxUIMessageNotice.h"

#include "app/core/VxStringUtil.h"
#include "net/VxNetNotes.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIMgr.h"

#include "base/Actions.h"
#include "base/Director.h"
#include "packet_toclient.pb.h"
#include "ui/RichText.h"
#include "ui/Text.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIMessageNotice::kName, vxScreenFactory<VxUIMessageNotice>);

float widthOf(e2d::Node* node)
{
    if (auto* text = dynamic_cast<e2d::ui::Text*>(node))
        return text->getAutoRenderSize().width;
    return node ? node->getContentSize().width : 0.f;
}

} // namespace

int VxUIMessageNotice::channel() const
{
    return proto::CHAT_CHANNEL_ROLL;
}

float VxUIMessageNotice::passSeconds(float textWidth, float frameWidth)
{
    // A text of 300 in a frame of 600 takes 10 + 0.5 x 10 = 15 seconds. A frame without width
    // gives 10 and avoids the division.
    return frameWidth > 0.f ? 10.f + textWidth / frameWidth * 10.f : 10.f;
}

void VxUIMessageNotice::onInit()
{
    observe(notes::toClientChatMessage, [this] { notifyMessage(); });
}

void VxUIMessageNotice::initResolutionSize()
{
    VxUIScreen::initResolutionSize();
    if (!m_pUINode)
        return;
    const e2d::Size window = e2d::Director::getInstance()->getVisibleSize();
    const e2d::Size layout = m_pUINode->getContentSize();
    m_pUINode->setAnchorPoint(e2d::Vec2(0.5f, 0.5f));
    m_pUINode->setPosition(window.width / 2, window.height / 2);
    // Centring a layout of 750 in a window of 640 puts its top 55 above the window's, so the node
    // moves down by 55; a taller window moves it up.
    if (e2d::Node* pos = getNodeByName("pos_msg_node"))
        pos->setPositionY(pos->getPositionY() - (layout.height - window.height) / 2);
}

void VxUIMessageNotice::notifyMessage()
{
    const auto* msg = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_CHAT_MESSAGE>();
    if (!msg || msg->channel() != channel())
        return;
    e2d::Node* frame = getNodeByName("message_node");
    e2d::Node* text = getNodeByName("message_text");
    if (!frame || !text)
        return;
    // The last pass may have run on the rich text or on the plain one, so both are stopped.
    if (e2d::Node* rich = getNodeByName("message_text_richText"))
        rich->stopAllActions();
    text->stopAllActions();
    frame->setVisible(false);
    m_pass = 0.f;
    if (msg->msg().empty()) {
        hide();
        return;
    }
    frame->setVisible(true);
    setNodeValue(text, trimRichEdit(msg->msg()));
    e2d::Node* parent = text->getParent();
    const float frameWidth = parent ? parent->getContentSize().width : 0.f;
    text->setPositionX(frameWidth);
    e2d::Node* mover = createRichText(text, msg->msg(), false);
    if (!mover)
        mover = text;
    const float w = widthOf(text);
    const float c = mover == text ? w : mover->getContentSize().width;
    m_pass = passSeconds(w, frameWidth);
    const float y = text->getPositionY();
    mover->setPosition(frameWidth, y);
    // MoveBy is relative, so Place must return the mover to the right edge before each pass. With
    // frameWidth 600 and c 300 it travels 1020, from 600 to -420.
    mover->runAction(e2d::RepeatForever::create(
        e2d::Sequence::create(e2d::Place::create(e2d::Vec2(frameWidth, y)),
                              e2d::MoveBy::create(m_pass, e2d::Vec2(-(frameWidth * 1.2f + c), 0.f)))));
    if (!UIisVisible())
        show();
}
