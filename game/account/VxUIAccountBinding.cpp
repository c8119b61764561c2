#include "VxUIAccountBinding.h"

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
const VxUIBaseRegisterInstance s_binding(VxUIAccountBinding::kName, vxScreenFactory<VxUIAccountBinding>);
} // namespace

void VxUIAccountBinding::onInit()
{
    AddEditBox("reg_username", 3, 6);
    AddEditBox("reg_pwd", 0, 6);
    AddEditBox("reg_pwd_verify", 0, 6);
    addEventHandler("reg_ok", [this](void*) { confirm(); });
    addEventHandler("reg_canel", [this](void*) { hide(); });
    addObserver(notes::uiAccountBindingOk,
                [this] { accepted(*this, {"reg_username", "reg_pwd", "reg_pwd_verify"}, "account_binding_ok"); },
                this);
}

void VxUIAccountBinding::onShow()
{
    brightenConfirm(*this);
}

void VxUIAccountBinding::onHide()
{
    emptyFields(*this, {"reg_username", "reg_pwd", "reg_pwd_verify"});
}

void VxUIAccountBinding::confirm()
{
    const std::string user = getValueString("reg_username");
    const std::string password = getValueString("reg_pwd");
    const std::string repeated = getValueString("reg_pwd_verify");
    if (!vxPassChecks({{user.empty(), "login_name_null"},
                       {includeChinese(user), "login_name_chinese"},
                       {password.empty(), "pwd_null"},
                       {includeChinese(password), "login_pwd_chinese"},
                       {repeated.empty(), "pwd_verify_null"},
                       {user.size() <= 3, "login_name_is_short"},
                       {password.size() <= 3, "pwd_is_short"},
                       {password != repeated, "pwd_different"}}))
        return;
    VxSdkConnect::gameAccountBinding(user, md5(password));
}
