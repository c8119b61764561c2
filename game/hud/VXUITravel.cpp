/*
 * Draws a travel station's form with native widgets. A posted position leads to refreshmsg, which
 * reads the form's fields for that node, and refreshUI then sorts them into the button grid and
 * three label values. A tap comes back to choose as an index into m_buttons, so the grid and that
 * vector have to be rebuilt together.
 */
#include "VXUITravel.h"

#include "ui/VxUIMgr.h"
#include "ui/VxUINotes.h"
#include "ui/VxUIServerForm.h"

#include "ui/Text.h"

#include <map>

namespace {

const VxUIBaseRegisterInstance s_register(VXUITravel::kName, vxScreenFactory<VXUITravel>);

} // namespace

void VXUITravel::onInit()
{
    observe(notes::uiSetTravelnet, [this](const v3s16& position) { refreshmsg(position); });
    onEvent("colse", [this] { hide(); });
    setShown("tempitem", false);
}

void VXUITravel::refreshmsg(v3s16 position)
{
    // A position posted while the screen is not shown is dropped, and m_fields and m_pos keep the
    // form read before.
    if (!VxUIMgr::getInstance()->isShow(kName))
        return;
    m_fields.clear();
    m_pos = position;
    std::vector<VxListDrawSpec> lists;
    VxUIFormSpec::getInstance()->getFiles(m_fields, lists, position);
    refreshUI();
}

void VXUITravel::refreshUI()
{
    m_buttons.clear();
    for (const VxFieldSpec& field : m_fields)
        if (field.kind == VxFieldSpec::KIND_BUTTON)
            m_buttons.push_back(field);
    const int n = static_cast<int>(m_buttons.size());
    if (e2d::Node* list = getNodeByName("stationlist")) {
        list->removeAllChildren();
        // The row count rounds up: five buttons give (5 + 1) / 2 = 3 rows with six cells, and cell
        // 5 has no button behind it.
        if (n > 0)
            fillList("stationlist", "tempitem", 2, (n + 1) / 2, 0.f, [this](int i) { choose(i); },
                     [this, n](int i, e2d::ui::Widget* cell) {
                         if (i < n) {
                             if (e2d::Node* name = _getNodeByName("text_name", cell))
                                 setNodeValue(name, m_buttons[static_cast<size_t>(i)].label);
                             return;
                         }
                         // The spare cell of an odd count.
                         cell->setScale(0.000001f);
                         cell->setVisible(false);
                         cell->removeFromParent(true);
                     },
                     nullptr);
    }
    static const std::map<std::string, const char*> kValues{{"Name of this station:", "text_stationname"},
                                                            {"Assigned to Network:", "text_netname"},
                                                            {"Owned by:", "text_user"}};
    // Emptied first, so a form that lacks one of the captions does not keep the previous station's
    // text.
    for (const char* name : {"text_stationname", "text_netname", "text_user"})
        setValue(name, "");
    // A value is the field right after its caption. Writing the bound as i + 1 < size() keeps that
    // look-ahead in range and also holds for an empty form, where size() - 1 would wrap around.
    for (size_t i = 0; i + 1 < m_fields.size(); ++i) {
        if (m_fields[i].kind != VxFieldSpec::KIND_LABEL)
            continue;
        auto found = kValues.find(m_fields[i].label);
        if (found != kValues.end())
            setValue(found->second, m_fields[i + 1].label);
    }
}

void VXUITravel::choose(int i)
{
    if (i < 0 || i >= static_cast<int>(m_buttons.size()))
        return;
    // The answer carries just the chosen button, not the whole form.
    VxUIFormSpec::getInstance()->acceptInput(m_pos, {m_buttons[static_cast<size_t>(i)]}, "", false, false);
    hide();
}
