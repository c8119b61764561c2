#pragma once
// The account's two form screens:
//
//  - "account_binding" (VxUIAccountBinding): turns the guest account in use into a named
//    game account; the password goes as its MD5 digest.
//  - "psw_modify" (VxUIPSWModify): changes the password of the logged-in account; both
//    passwords go as the digest of their digest.
//
// Both check the input first and show each problem as a message; the service's acceptance
// ("game.ui.accountbinding.ok" / "game.ui.pswmodify.ok") empties the fields and closes them.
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

class VxUIPSWModify : public VxUIBase {
public:
    static constexpr const char* kName = "psw_modify";
    void onInit() override;
    void onShow() override;
    void onHide() override;
    void confirm();
};
