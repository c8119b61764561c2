#pragma once
// "banjia": the house-moving choice drawn natively from a server form: its title, its label as
// a hint (the hint panel shows only with one) and a row per button, 10 apart. Tapping a row
// answers with that button and hides the screen; every hide answers "closeui".
//
// GL thread only.

#include "ui/VxFormField.h"
#include "ui/VxUIScreen.h"

#include <vector>

class VxUIMoveHome : public VxUIScreen {
public:
    static constexpr const char* kName = "banjia";
    static constexpr float kRowGap = 10.f;

    VxUIMoveHome() : VxUIScreen("VxUIMoveHome") {}
    void onInit() override;
    void onHide() override;

    void RefreshNetUI(const std::string& formText);
    void RefreshUI();
    void choose(int row);
    const std::vector<VxFieldSpec>& buttons() const { return m_buttons; }

private:
    std::vector<VxFieldSpec> m_buttons;
};
