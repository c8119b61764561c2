/*
 * Turns message notes into short-lived copies of the screen's own layout. notifyMessage parses the
 * text and schedules place on m_pUINode, which acts as the timer's host and marks the layer the
 * copies join. m_pendingDelay is shared by both: one adds a step for a queued text and the other
 * takes it off when that text is due.
 */
#include "VxUIMessage.h"

#include "app/core/VxStringUtil.h"
#include "ui/VxUIMgr.h"

#include "base/Director.h"
#include "ui/Text.h"

#include <cstdlib>

namespace {

const VxUIBaseRegisterInstance s_register(VxUIMessage::kName, vxScreenFactory<VxUIMessage>);

} // namespace

VxUIMessage::Request VxUIMessage::parse(const std::string& argument)
{
    Request request;
    std::vector<std::string> tokens;
    // The splitter keeps the separators as tokens, so fields sit at even indexes: "Hi^100,200^1"
    // gives five tokens with the position at 2 and the colour kind at 4. A fourth field makes
    // seven, which selects the background variant and sets kind 0 whatever the third field said.
    splitAllChar(tokens, argument, "^");
    if (tokens.empty())
        return request;
    request.text = tokens[0];
    if (tokens.size() >= 3) {
        std::vector<std::string> position;
        splitAllChar(position, tokens[2], ",");
        // Two numbers around a comma, else the window centre.
        if (position.size() == 3 && position[1] == ",") {
            request.x = static_cast<float>(std::atof(position[0].c_str()));
            request.y = static_cast<float>(std::atof(position[2].c_str()));
        }
    }
    if (tokens.size() == 5)
        request.colour = static_cast<int>(std::atof(tokens[4].c_str()));
    if (tokens.size() >= 7) {
        request.background = true;
        request.colour = 0;
    }
    return request;
}

bool VxUIMessage::colourOf(int kind, e2d::Color4B& colour)
{
    switch (kind) {
    case 0: colour = e2d::Color4B(255, 255, 0, 255); return true;
    case 1: colour = e2d::Color4B(255, 0, 0, 255); return true;
    case 2: colour = e2d::Color4B(0, 0, 255, 255); return true;
    case 3: colour = e2d::Color4B(0, 255, 0, 255); return true;
    // The colour argument is left untouched here, so the caller must test the result before using
    // it.
    default: return false;
    }
}

void VxUIMessage::onInit()
{
    observeText(notes::uiMessage, [this](const std::string& text, bool isNull) {
        if (!isNull)
            notifyMessage(text);
    });
}

void VxUIMessage::notifyMessage(const std::string& argument)
{
    if (!m_pUINode)
        return;
    const Request request = parse(argument);
    // Three texts posted together wait 0.2, 0.4 and 0.6 s. A lone text also waits one step.
    m_pendingDelay += kSpacing;
    ++m_counter;
    // The counter makes the timer key unique, so the same text posted twice gets two timers
    // instead of sharing one.
    m_pUINode->schedule([this, request](float) { place(request); }, 0.f, 0, m_pendingDelay,
                        request.text + std::to_string(m_counter));
}

void VxUIMessage::place(const Request& request)
{
    // The step is given back before any early return, otherwise a text that cannot be shown would
    // delay all later ones for good.
    m_pendingDelay = m_pendingDelay >= 0.f ? m_pendingDelay - kSpacing : 0.f;
    if (!m_pUINode || !m_pUINode->getParent())
        return;
    VxUIMgr* mgr = VxUIMgr::getInstance();
    e2d::NodePtr copy = mgr->loadUIFromFile(kName);
    e2d::ActionTimelinePtr timeline = mgr->loadActionFromFile(kName);
    if (!copy || !timeline)
        return;
    e2d::Node* group = _getNodeByName(request.background ? "message_text_bg" : "message_text_one", copy.get());
    if (!group)
        return;
    auto* label = dynamic_cast<e2d::ui::Text*>(
        _getNodeByName(request.background ? "message_text_withbg" : "message_text", group));
    e2d::Node* backdrop = request.background ? _getNodeByName("image_bg", group) : nullptr;
    if (!label || (request.background && !backdrop))
        return;
    // Only the variant asked for is seen.
    if (e2d::Node* other = _getNodeByName(request.background ? "message_text_one" : "message_text_bg", copy.get()))
        other->setVisible(false);
    group->setVisible(true);

    copy->setVisible(true);
    const e2d::Size window = e2d::Director::getInstance()->getVisibleSize();
    // A position of 0,0 doubles as "none given", so a request for exactly that point is centred
    // too.
    if (request.x == 0.f && request.y == 0.f)
        copy->setPosition(window.width / 2, window.height / 2);
    else
        copy->setPosition(request.x, request.y);

    e2d::Color4B colour;
    if (colourOf(request.colour, colour))
        label->setTextColor(colour);
    setTaggedText(label, request.text);
    if (backdrop) {
        const e2d::Size size = backdrop->getContentSize();
        // Measured after the text is set, because the width follows the new text: a label 300 wide
        // gets a backdrop of 480.
        backdrop->setContentSize(e2d::Size(label->getContentSize().width + kBackgroundMargin, size.height));
    }

    e2d::Node* layer = m_pUINode->getParent();
    layer->addChild(copy);
    e2d::Node* node = copy.get();
    // The callback holds a plain pointer, so the timeline does not own the node that runs it.
    timeline->setLastFrameCallFunc([node] {
        node->stopAllActions();
        node->removeFromParent(true);
    });
    timeline->play(request.background ? "show_bg" : "show", false);
    copy->runAction(timeline);
    setFrontTop(node);
}
