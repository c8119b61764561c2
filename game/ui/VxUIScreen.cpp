/*
 * Wraps the observer, event, timer and notification calls of the base class into short helpers for
 * screens. Observers are registered with the screen as target, and the text and list ones turn a
 * null argument into an empty value before the handler runs. Timers live on the root node under
 * the name built by key(), so starting, cancelling and querying one must use the same purpose.
 * Requests to the player are posted as notifications, and confirmWithData registers its answer's
 * observer before it posts.
 */
#include "VxUIScreen.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "app/core/VxStringUtil.h"

bool VxUIScreen::setShown(const std::string& name, bool visible)
{
    e2d::Node* node = getNodeByName(name);
    if (!node)
        return false;
    node->setVisible(visible);
    return true;
}

bool VxUIScreen::isShownNode(const std::string& name) const
{
    const e2d::Node* node = getNodeByName(name);
    return node && node->isVisible();
}

void VxUIScreen::setTaggedText(e2d::Node* label, const std::string& text)
{
    if (!label)
        return;
    setNodeValue(label, trimRichEdit(text));
    setNodevalueRichText(label, text, false);
}

void VxUIScreen::observeText(const VxNote<VxText>& note, TextHandler handler)
{
    addObserver(note,
                [handler = std::move(handler)](const char* text) {
                    if (text)
                        handler(text, false);
                    else
                        handler(std::string(), true);
                },
                this);
}

void VxUIScreen::observeList(const std::string& name, ListHandler handler)
{
    addObserver(name,
                [handler = std::move(handler)](void* argument) {
                    // The empty list is static, so the reference passed for a null argument stays
                    // valid. The cast is unchecked: whoever posts this name must pass a
                    // std::vector<std::string>.
                    static const std::vector<std::string> empty;
                    handler(argument ? *static_cast<const std::vector<std::string>*>(argument) : empty);
                },
                this);
}

void VxUIScreen::onEvent(const std::string& event, std::function<void()> handler)
{
    // The event's own argument is dropped; a handler that needs it must be added with
    // addEventHandler directly.
    addEventHandler(event, [handler = std::move(handler)](void*) { handler(); });
}

void VxUIScreen::every(const std::string& purpose, float interval, std::function<void()> fn)
{
    if (!m_pUINode)
        return;
    // The purpose tells the timers of one screen apart: class "Shop" with purpose "tick" schedules
    // under "Shop_tick".
    m_pUINode->schedule([fn = std::move(fn)](float) { fn(); }, interval, key(purpose));
}

void VxUIScreen::once(const std::string& purpose, float delay, std::function<void()> fn)
{
    if (!m_pUINode)
        return;
    m_pUINode->scheduleOnce([fn = std::move(fn)](float) { fn(); }, delay, key(purpose));
}

void VxUIScreen::cancel(const std::string& purpose)
{
    if (m_pUINode)
        m_pUINode->unschedule(key(purpose));
}

bool VxUIScreen::scheduled(const std::string& purpose) const
{
    return m_pUINode && m_pUINode->isScheduled(key(purpose));
}

void VxUIScreen::confirm(const std::string& text, std::function<void(bool)> answer)
{
    confirm(text, std::move(answer), "", "");
}

void VxUIScreen::confirm(const std::string& text, std::function<void(bool)> answer, const std::string& okText,
                         const std::string& cancelText)
{
    // The answer arrives as a pointer to a bool. A null argument calls nothing, so the callback
    // must not count on being run.
    showMessageProcess(
        text,
        [answer = std::move(answer)](void* argument) {
            if (answer && argument)
                answer(*static_cast<const bool*>(argument));
        },
        okText.empty() ? std::string(getStrData("btn_shre")) : okText,
        cancelText.empty() ? std::string(getStrData("btn_canel")) : cancelText);
}

void VxUIScreen::confirmWithData(const std::vector<std::string>& list, ListHandler answer)
{
    // The eight-entry form answers with a flag: a data request must never be that long.
    if (list.size() < 2 || list.size() == 8)
        return;
    // The size check above guarantees that list[1], the answer's name, exists. The observer is in
    // place before the request goes out, so an answer cannot come before it.
    observeList(list[1], std::move(answer));
    postNotification(notes::uiShowMessageProcess, list);
}

void VxUIScreen::message(const std::string& text)
{
    postNotification(notes::uiShowMessage, text);
}

void VxUIScreen::toast(const std::string& text)
{
    postNotification(notes::uiTextMessage, text);
}

void VxUIScreen::floatText(const std::string& text, int x, int y, FloatColour colour)
{
    // The parts are joined as text^x,y^colour: "Hi" at 10, 20 in Red becomes "Hi^10,20^1". The
    // colour travels as its enum number, so renumbering FloatColour changes the message.
    postNotification(notes::uiMessage, text + "^" + std::to_string(x) + "," + std::to_string(y) + "^" +
                                            std::to_string(static_cast<int>(colour)));
}

void VxUIScreen::itemBanner(const std::string& text, bool red)
{
    // The banner screen is requested before its text is posted. Red is marked by a suffix: "Sword"
    // goes out as "Sword^1".
    postNotification(notes::uiShow, "show_hidemsg");
    postNotification(notes::uiItemDefMessage, red ? text + "^1" : text);
}

void VxUIScreen::playEffectList(const std::vector<std::string>& list)
{
    postNotification(notes::uiShowEffects, list);
}
