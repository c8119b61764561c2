#include "VxUIAccountForms.h"

#include "VxAccountChecks.h"
#include "VxAccountText.h"
#include "VxSdkConnect.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxMd5.h"
#include "app/core/VxNotificationCenter.h"
#include "ui/VxUIMgr.h"

#include "ui/Widget.h"

#include <initializer_list>

namespace {

const VxUIBaseRegisterInstance s_binding(VxUIAccountBinding::kName, vxScreenFactory<VxUIAccountBinding>);
const VxUIBaseRegisterInstance s_password(VxUIPSWModify::kName, vxScreenFactory<VxUIPSWModify>);

void emptyFields(VxUIBase& screen, std::initializer_list<const char*> fields)
{
    for (const char* field : fields)
        screen.setValue(field, "");
}

void brightenConfirm(VxUIBase& screen)
{
    if (e2d::ui::Widget* button = screen.getWidgetByName("reg_ok")) {
        button->setEnabled(true);
        button->setBright(true);
    }
}

// The accepted request: fields emptied, the screen closed, the player told.
void accepted(VxUIBase& screen, std::initializer_list<const char*> fields, const char* key)
{
    emptyFields(screen, fields);
    screen.hide();
    postNotification("game.ui.showmessage", std::string(getStrData(key)));
}

} // namespace

// ---- binding ---------------------------------------------------------------------------

void VxUIAccountBinding::onInit()
{
    AddEditBox("reg_username", 3, 6);
    AddEditBox("reg_pwd", 0, 6);
    AddEditBox("reg_pwd_verify", 0, 6);
    addEventHandler("reg_ok", [this](void*) { confirm(); });
    addEventHandler("reg_canel", [this](void*) { hide(); });
    addObserver("game.ui.accountbinding.ok",
                [this](void*) { accepted(*this, {"reg_username", "reg_pwd", "reg_pwd_verify"}, "account_binding_ok"); },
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

// ---- password change ----------------------------------------------------------------

void VxUIPSWModify::onInit()
{
    AddEditBox("old_pwd", 0, 6);
    AddEditBox("cur_pwd", 0, 6);
    AddEditBox("cur_pwd_verify", 0, 6);
    addEventHandler("reg_ok", [this](void*) { confirm(); });
    addEventHandler("reg_canel", [this](void*) { hide(); });
    addObserver("game.ui.pswmodify.ok",
                [this](void*) { accepted(*this, {"old_pwd", "cur_pwd", "cur_pwd_verify"}, "pwd_modify_ok_next_relogin"); },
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
