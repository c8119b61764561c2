#pragma once
// "family_getmoney": takes coin or gold out of the family storage. Shows the family's holdings,
// the contribution one coin or one gold costs, the player's contribution and what the typed
// amount costs; the server decides whether the take stands.
//
// GL thread only.

#include "VxFamilyMoneyDialog.h"

class VxUIFamilyGetMoney : public VxFamilyMoneyDialog {
public:
    static constexpr const char* kName = "family_getmoney";

    VxUIFamilyGetMoney() : VxFamilyMoneyDialog("VxUIFamilyGetMoney") {}

    void onInit() override;
    void onShow() override;

    void refreshbag() override;
    // What the amount typed in `field` costs; false (the field refused) for no amount.
    bool countPrice(const std::string& field);
    void take();
};
