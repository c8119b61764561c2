#pragma once
// "travelnet_set": the form of a travel station still to be set up: the player names the
// station and its network; saving (an empty name or network blocks it) answers the whole form
// for the station's node with the local player as the owner.
//
// GL thread only.

#include "ui/VxFormField.h"
#include "ui/VxUIScreen.h"

#include <vector>

class VXUIsetTravel : public VxUIScreen {
public:
    static constexpr const char* kName = "travelnet_set";

    VXUIsetTravel() : VxUIScreen("VXUIsetTravel") {}
    void onInit() override;
    void onShow() override;

    void refreshmsg(v3s16 position);
    void save();
    const std::vector<VxFieldSpec>& fields() const { return m_fields; }

private:
    std::vector<VxFieldSpec> m_fields;
    v3s16 m_pos{0, 0, 0};
};
