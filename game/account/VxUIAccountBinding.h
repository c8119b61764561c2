#pragma once
// "account_binding": turns the guest account in use into a named game account; the password
// goes as its MD5 digest. The checks and the acceptance are those of VxUIAccountForms.h.
// GL thread only.

#include "ui/VxUIBase.h"

class VxUIAccountBinding : public VxUIBase {
public:
    static constexpr const char* kName = "account_binding";
    void onInit() override;
    void onShow() override;
    void onHide() override;
    void confirm();
};
