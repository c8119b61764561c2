/*
 * Turns a server form into native rows and sends the tapped button back. A form note that arrives
 * while the screen is shown runs RefreshNetUI, which sorts the fields into title, hint and
 * m_buttons; RefreshUI then builds the rows. Rows carry an index into m_buttons rather than a copy
 * of the field, so the two have to be rebuilt together.
 */
#include "VxUIMoveHome.h"

#include "ui/VxUIMgr.h"
#include "ui/VxUINotes.h"
#include "ui/VxUIServerForm.h"

#include "ui/Button.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIMoveHome::kName, vxScreenFactory<VxUIMoveHome>);

} // namespace

void VxUIMoveHome::onInit()
{
    observeText(notes::uiRefreshCommonUiNet, [this](const std::string& text, bool isNull) {
        if (!isNull && VxUIMgr::getInstance()->isShow(kName))
            RefreshNetUI(text);
    });
    onEvent("colse", [this] { hide(); });
    setShown("btn_tmep", false);
}

void VxUIMoveHome::RefreshNetUI(const std::string& formText)
{
    if (!getNodeByName("panel_tishi"))
        return;
    // Hidden before the fields are read, so a hint from an earlier form does not linger when the
    // new one has no label. With several labels the last one wins.
    setShown("panel_tishi", false);
    m_buttons.clear();
    std::vector<VxFieldSpec> fields;
    std::vector<VxListDrawSpec> lists;
    VxUIFormSpec::getInstance()->getFiles(fields, lists, formText, nullptr);
    for (const VxFieldSpec& field : fields) {
        if (field.kind == VxFieldSpec::KIND_TITLE) {
            setValue("text_title", field.label);
        } else if (field.kind == VxFieldSpec::KIND_LABEL) {
            setValue("text_tishi", field.label);
            setShown("panel_tishi", true);
        } else if (field.kind == VxFieldSpec::KIND_BUTTON) {
            m_buttons.push_back(field);
        }
    }
    RefreshUI();
}

void VxUIMoveHome::RefreshUI()
{
    e2d::Node* list = getNodeByName("scrollview_llist");
    if (!list)
        return;
    // Old rows go even when the new form has no buttons, since their indexes refer to the previous
    // m_buttons.
    list->removeAllChildren();
    if (m_buttons.empty())
        return;
    fillList("scrollview_llist", "btn_tmep", 1, static_cast<int>(m_buttons.size()), kRowGap, nullptr,
             [this](int i, e2d::ui::Widget* row) {
                 auto* button = dynamic_cast<e2d::ui::Button*>(_getNodeByName("btn_send", row));
                 if (!button)
                     return;
                 button->setTitleText(m_buttons[static_cast<size_t>(i)].label);
                 button->addTouchEventListener([this, i](e2d::ui::Widget*, e2d::ui::Widget::TouchEventType type) {
                     if (type == e2d::ui::Widget::TouchEventType::ENDED)
                         choose(i);
                 });
             },
             nullptr, 0.f, kRowGap);
}

void VxUIMoveHome::choose(int row)
{
    // The index was captured when the row was built, so it is checked against the present list:
    // with three buttons, 0 to 2 pass.
    if (row < 0 || row >= static_cast<int>(m_buttons.size()))
        return;
    // The button has to be sent before hide, because hiding runs onHide, which sends the quit for
    // the same form.
    VxUIFormSpec::getInstance()->acceptInput(v3s16(0, 0, 0), {m_buttons[static_cast<size_t>(row)]}, "", false, true);
    hide();
}

void VxUIMoveHome::onHide() { VxUIFormSpec::getInstance()->acceptQuit(v3s16(0, 0, 0), true); }
