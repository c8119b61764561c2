#pragma once
// "psw_modify": changes the password of the logged-in account; both passwords go as the
// digest of their digest. The checks and the acceptance are those of VxUIAccountForms.h.
// GL thread only.

#include "ui/VxUIBase.h"

class VxUIPSWModify : public VxUIBase {
public:
    static constexpr const char* kName = "psw_modify";
    void onInit() override;
    void onShow() override;
    void onHide() override;
    void confirm();
};
