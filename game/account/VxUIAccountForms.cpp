#include "VxUIAccountForms.h"

#include "VxAccountText.h"
#include "VxSdkConnect.h"

#include "app/VxGetStrRes.h"
#include "app/VxMd5.h"
#include "app/VxNotificationCenter.h"
#include "ui/VxUIMgr.h"

#include "ui/Widget.h"

#include <initializer_list>

namespace {

const VxUIBaseRegisterInstance s_binding(VxUIAccountBinding::kName, vxScreenFactory<VxUIAccountBinding>);
const VxUIBaseRegisterInstance s_password(VxUIPSWModify::kName, vxScreenFactory<VxUIPSWModify>);

bool refuse(const char* key)
{
    postNotification("game.ui.showmessage", std::string(getStrData(key)));
    return true;
}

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
    if (user.empty() && refuse("login_name_null"))
        return;
    if (includeChinese(user) && refuse("login_name_chinese"))
        return;
    if (password.empty() && refuse("pwd_null"))
        return;
    if (includeChinese(password) && refuse("login_pwd_chinese"))
        return;
    if (repeated.empty() && refuse("pwd_verify_null"))
        return;
    if (user.size() <= 3 && refuse("login_name_is_short"))
        return;
    if (password.size() <= 3 && refuse("pwd_is_short"))
        return;
    if (password != repeated && refuse("pwd_different"))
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
    if (old.empty() && refuse("pwd_null"))
        return;
    if (password.empty() && refuse("pwd_null"))
        return;
    if (includeChinese(password) && refuse("login_pwd_chinese"))
        return;
    if (repeated.empty() && refuse("pwd_verify_null"))
        return;
    if (password.size() <= 3 && refuse("pwd_is_short"))
        return;
    if (password != repeated && refuse("pwd_different"))
        return;
    VxSdkConnect::gamePwdModify(md5(md5(old)), md5(md5(password)));
}
