#include "VxUIPSWModify.h"

#include "VxAccountChecks.h"
#include "VxAccountText.h"
#include "VxSdkConnect.h"
#include "VxUIAccountForms.h"

#include "app/core/VxMd5.h"
#include "app/core/VxNotificationCenter.h"
#include "ui/VxUIMgr.h"
#include "VxAccountNotes.h"

using namespace accountform;

namespace {
const VxUIBaseRegisterInstance s_password(VxUIPSWModify::kName, vxScreenFactory<VxUIPSWModify>);
} // namespace

void VxUIPSWModify::onInit()
{
    AddEditBox("old_pwd", 0, 6);
    AddEditBox("cur_pwd", 0, 6);
    AddEditBox("cur_pwd_verify", 0, 6);
    addEventHandler("reg_ok", [this](void*) { confirm(); });
    addEventHandler("reg_canel", [this](void*) { hide(); });
    addObserver(notes::uiPswModifyOk,
                [this] { accepted(*this, {"old_pwd", "cur_pwd", "cur_pwd_verify"}, "pwd_modify_ok_next_relogin"); },
                this);
}

void VxUIPSWModify::onShow()
{
    brightenConfirm(*this);
}

void VxUIPSWModify::onHide()
{
    emptyFields(*this, {"old_pwd", "cur_pwd", "cur_pwd_verify"});
}

void VxUIPSWModify::confirm()
{
    const std::string old = getValueString("old_pwd");
    const std::string password = getValueString("cur_pwd");
    const std::string repeated = getValueString("cur_pwd_verify");
    if (!vxPassChecks({{old.empty(), "pwd_null"},
                       {password.empty(), "pwd_null"},
                       {includeChinese(password), "login_pwd_chinese"},
                       {repeated.empty(), "pwd_verify_null"},
                       {password.size() <= 3, "pwd_is_short"},
                       {password != repeated, "pwd_different"}}))
        return;
    VxSdkConnect::gamePwdModify(md5(md5(old)), md5(md5(password)));
}
