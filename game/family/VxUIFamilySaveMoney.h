#pragma once
// "family_savemoney": puts the player's own coin or gold into the family storage with a
// contribution threshold per unit (1 to 9999) that members pay to take it. The gold typed is
// counted in the storage's units: g stores g x `gold_spec` of the player's gold, which is what
// the dialog checks against the player's gold, shows and sends.
//
// GL thread only.

#include "VxFamilyMoneyDialog.h"

class VxUIFamilySaveMoney : public VxFamilyMoneyDialog {
public:
    static constexpr const char* kName = "family_savemoney";
    static constexpr int kMaxThreshold = 9999;

    VxUIFamilySaveMoney() : VxFamilyMoneyDialog("VxUIFamilySaveMoney") {}

    void onInit() override;
    void onShow() override;

    void refreshbag() override;
    // Checks the number typed in `field`; false when it is refused.
    bool countPrice(const std::string& field);
    void store();

    // The player's money an amount typed in the mode's field stores: the amount itself for
    // coin, times `gold_spec` for gold; 0 when it is not a storable amount of the player's.
    long long storedAmount(int typed) const;

private:
    const char* thresholdField() const { return coinMode() ? "textfield_coinneedrank" : "textfield_goldneedrank"; }
};
