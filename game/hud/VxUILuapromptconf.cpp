/*
 * Parses a server form into a text and button labels and sends one of the buttons back as the
 * answer. confirm() sends the "ok" button and then hides; onHide() sends the other button unless
 * m_answered is set, so the flag has to be set before the hide. A new show and a new form both
 * clear it.
 */
#include "VxUILuapromptconf.h"

#include "ui/VxUIMgr.h"
#include "ui/VxUINotes.h"
#include "ui/VxUIServerForm.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUILuapromptconf::kName, vxScreenFactory<VxUILuapromptconf>);

} // namespace

void VxUILuapromptconf::onInit()
{
    observeText(notes::uiRefreshCommonUiNet, [this](const std::string& text, bool isNull) {
        if (!isNull && VxUIMgr::getInstance()->isShow(kName))
            RefreshNetUI(text);
    });
    onEvent("process", [this] { confirm(); });
    onEvent("colse", [this] { hide(); });
}

void VxUILuapromptconf::onShow() { m_answered = false; }

void VxUILuapromptconf::RefreshNetUI(const std::string& formText)
{
    m_fields.clear();
    m_answered = false;
    std::vector<VxListDrawSpec> lists;
    VxUIFormSpec::getInstance()->getFiles(m_fields, lists, formText, nullptr);
    for (const VxFieldSpec& field : m_fields)
        RefreshUI(field);
}

void VxUILuapromptconf::RefreshUI(const VxFieldSpec& field)
{
    if (field.kind == VxFieldSpec::KIND_LABEL)
        setValueRichText("text_content", field.label, false);
    else if (field.kind == VxFieldSpec::KIND_BUTTON)
        setValue(field.name == "ok" ? "text_sure" : "text_close", field.label);
}

// The result points into m_fields, so it is valid only until the next form replaces them.
const VxFieldSpec* VxUILuapromptconf::firstButton(bool ok) const
{
    for (const VxFieldSpec& field : m_fields)
        if (field.kind == VxFieldSpec::KIND_BUTTON && (field.name == "ok") == ok)
            return &field;
    return nullptr;
}

void VxUILuapromptconf::send(const VxFieldSpec& button)
{
    m_answered = true;
    VxUIFormSpec::getInstance()->acceptInput(v3s16(0, 0, 0), {button}, "", false, true);
}

void VxUILuapromptconf::confirm()
{
    // Without an "ok" button nothing is sent here, and the hide below answers with the cancel
    // button if the form has one.
    if (const VxFieldSpec* ok = firstButton(true))
        send(*ok);
    hide();
}

void VxUILuapromptconf::onHide()
{
    // A confirmed prompt is answered already: the cancel button would contradict it.
    if (!m_answered)
        if (const VxFieldSpec* cancel = firstButton(false))
            send(*cancel);
    m_answered = false;
}
