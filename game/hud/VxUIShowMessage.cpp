/*
 * Shares one message box between plain texts, which queue in m_waiting, and requests, which take
 * the box at once and overwrite its text. m_process tells whether the box holds a request that
 * still wants an answer, and m_request holds that request. Its first entry is the text and its
 * second the name of the notification to post as the answer.
 */
#include "VxUIShowMessage.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "ui/VxUINotes.h"
#include "ui/VxUIMgr.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIShowMessage::kName, vxScreenFactory<VxUIShowMessage>);

// A list of exactly this length brings its own button labels in entries 2 and 3 and is answered
// with a bool; other lengths get the stock labels and their own list back.
constexpr size_t kCustomButtonsForm = 8;

} // namespace

void VxUIShowMessage::onInit()
{
    m_request.clear();
    observeText(notes::uiShowMessage, [this](const std::string& text, bool isNull) { notifyShowMessage(text, isNull); });
    observe(notes::uiShowMessageProcess,
            [this](const std::vector<std::string>& list) { notifyShowMessageProcess(&list); });
    observe(notes::uiShowMessageNotify, [this](const std::vector<std::string>& list) { notifyShowMessageNotify(&list); });
    observe(notes::uiClearShowMessage, [this] { clearMsg(); });
    onEvent("process", [this] { process(); });
    onEvent("cancel", [this] { cancelPressed(); });
}

void VxUIShowMessage::setMessage(const std::string& text)
{
    setTaggedText(getNodeByName("text_content"), text);
}

void VxUIShowMessage::singleButton(bool single)
{
    setShown("btn_ok_center", single);
    setShown("btn_ok", !single);
    setShown("btn_cancel", !single);
    setShown("close_node", !single);
}

void VxUIShowMessage::notifyShowMessage(const std::string& text, bool isNull)
{
    if (!isNull)
        m_waiting.push_back(text);
    // While the box is open a plain text just waits; process shows the next one when the box
    // closes.
    if (m_shown || m_waiting.empty())
        return;
    showNextPlain();
}

void VxUIShowMessage::showNextPlain()
{
    // A plain text has nobody to answer, so OK must not post for an earlier request. Callers make
    // sure the queue is not empty.
    m_process = false;
    const std::string text = m_waiting.front();
    m_waiting.pop_front();
    setMessage(text);
    singleButton(true);
    show();
}

void VxUIShowMessage::notifyShowMessageProcess(const std::vector<std::string>* list)
{
    // An empty list changes neither text nor request but still opens the box.
    if (list && !list->empty()) {
        m_request = *list;
        if (m_request.size() == kCustomButtonsForm) {
            setValue("text_sure_name", m_request[2]);
            setValue("text_close_name", m_request[3]);
        } else {
            setValue("text_sure_name", std::string(getStrData("btn_shre")));
            setValue("text_close_name", std::string(getStrData("btn_canel")));
        }
        m_process = true;
        setMessage(m_request[0]);
    }
    singleButton(false);
    show();
}

void VxUIShowMessage::notifyShowMessageNotify(const std::vector<std::string>* list)
{
    if (list && !list->empty()) {
        m_process = true;
        m_request = *list;
        setMessage(m_request[0]);
    }
    singleButton(true);
    show();
}

void VxUIShowMessage::process()
{
    // Hiding comes first so that m_shown, tested below, tells whether the answer opened the box
    // again.
    hide();
    // The answer first: the request on screen was confirmed even when a plain message waits.
    if (m_process && m_request.size() >= 2) {
        // Cleared before posting, since an observer may set it for a new request and clearing it
        // afterwards would drop that one.
        m_process = false;
        // The observer may post a new request into the box: answer from a copy.
        std::vector<std::string> request = m_request;
        if (request.size() == kCustomButtonsForm) {
            bool yes = true;
            postNotification(request[1], &yes);
        } else {
            postNotification(request[1], &request);
        }
    }
    // An answer that opened the box again keeps it: the waiting text stays queued.
    if (!m_shown && !m_waiting.empty())
        showNextPlain();
}

void VxUIShowMessage::cancelPressed()
{
    hide();
    if (!m_process)
        return;
    m_process = false;
    // Only the form with its own labels hears of a refusal; the others are dropped without a word.
    if (m_request.size() == kCustomButtonsForm) {
        std::vector<std::string> request = m_request;
        bool no = false;
        postNotification(request[1], &no);
    }
}

void VxUIShowMessage::clearMsg()
{
    // All state goes before the box closes, so neither a queued text nor an old request can come
    // back.
    m_request.clear();
    m_waiting.clear();
    m_process = false;
    hide();
}
