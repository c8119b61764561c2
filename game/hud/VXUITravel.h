#pragma once
// "travelnet": a travel station's form drawn natively: the stations it reaches as a grid of
// two columns (a tap answers with that station's button for the station's node and hides the
// screen), and the station's name, network and owner read from the labels that follow the
// form's "Name of this station:", "Assigned to Network:" and "Owned by:".
//
// GL thread only.

#include "ui/VxFormField.h"
#include "ui/VxUIScreen.h"

#include <vector>

class VXUITravel : public VxUIScreen {
public:
    static constexpr const char* kName = "travelnet";

    VXUITravel() : VxUIScreen("VXUITravel") {}
    void onInit() override;

    void refreshmsg(v3s16 position);
    void refreshUI();
    void choose(int i);
    const std::vector<VxFieldSpec>& fields() const { return m_fields; }
    v3s16 position() const { return m_pos; }

private:
    std::vector<VxFieldSpec> m_fields;
    std::vector<VxFieldSpec> m_buttons;
    v3s16 m_pos{0, 0, 0};
};
