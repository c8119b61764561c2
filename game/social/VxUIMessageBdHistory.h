#pragma once
// "messagebd_history": the visit log of the player's home (the saved HOME_LOG, asked afresh at
// every show): a row per event with the visitor's head, name and message (colour tags shown),
// six rows at once and then as the list scrolls. Tapping a visitor's head opens a private
// chat with that visitor in the friends window (never with oneself). "btn_report" shows only
// at a home that has an owner.
//
// GL thread only.
#include "ui/VxUIScreen.h"

class VxUIMessageBdHistory : public VxUIScreen {
public:
    static constexpr const char* kName = "messagebd_history";
    static constexpr const char* kLoadKey = "VxUIMessageBdHistory_scheduleScrollListLoad";
    static constexpr int kFirstRows = 6;

    VxUIMessageBdHistory() : VxUIScreen("VxUIMessageBdHistory") {}

    void onInit() override;
    void onShow() override;

private:
    void refreshUI();
    void fillRow(int index, e2d::ui::Widget* row);
};
