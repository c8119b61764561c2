#pragma once
// "propeller": charging a placed device from the bag's batteries. The server's ITEM_ADDPOWER
// opens the screen, refreshes it (the device's charge over its full charge, the battery stack
// it names), asks for the next charge or closes it. A charge is one request with the device's
// node position, sent at once or after the message's cooldown, which the "bolt_bar" fills over
// on the timer "VxUIPropeller_CD_Time" (every 0.1 s).
//
// GL thread only.

#include "ui/VxUIScreen.h"

#include <string>

class VxUIPropeller : public VxUIScreen {
public:
    static constexpr const char* kName = "propeller";

    VxUIPropeller() : VxUIScreen("VxUIPropeller") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;

    void refreshPropellerUI();
    // Starts a charge: at once, or once the cooldown has run.
    void onPropeller();
    // The charge button: stops a run of charges, or starts one.
    void powerSub();

    // The charge bar's percent: 0 for a full charge of 0 or less.
    static int chargePercent(int nowpower, int maxpower);

    // ----- state, for tests -----
    bool continuing() const { return m_continue; }
    float elapsed() const { return m_elapsed; }

private:
    float m_elapsed = 0.f;
    bool m_continue = false;
};
