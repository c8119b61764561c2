/*
 * Checks what the player typed in the login and registration tabs and passes the request to
 * VxSdkConnect with the password already digested. Widget events registered in onInit lead to the
 * two submit methods, the tab switch and the agreement ticks. The form keeps no state of its own:
 * everything lives in the named widgets, so tick and button must be changed together. The account
 * record arrives later through an observer, which empties and hides the form and passes the record
 * on as uiLoginState.
 */
#include "VxUIRegister.h"

#include "VxAccountChecks.h"
#include "VxAccountHost.h"
#include "VxAccountText.h"
#include "VxSdkConnect.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxMd5.h"
#include "app/core/VxNotificationCenter.h"
#include "ui/VxUIMgr.h"
#include "VxAccountNotes.h"
#include "ui/VxUINotes.h"

#include "services/UserDefault.h"
#include "ui/Widget.h"

namespace ui = e2d::ui;

namespace {

const VxUIBaseRegisterInstance s_register(VxUIRegister::kName, vxScreenFactory<VxUIRegister>);

} // namespace

void VxUIRegister::onInit()
{
    AddEditBox("reg_username", 3, 6);
    AddEditBox("reg_pwd", 0, 6);
    AddEditBox("reg_pwd_verify", 0, 6);
    AddEditBox("login_username", 3, 6);
    AddEditBox("login_password", 0, 6);

    addEventHandler("vxlogin", [this](void*) { loginSubmit(); });
    addEventHandler("reg_ok", [this](void*) { registerSubmit(); });
    addEventHandler("vx_login", [this](void*) { switchTab(true); });
    addEventHandler("vx_register", [this](void*) { switchTab(false); });
    addEventHandler("reg_canel", [this](void*) {
        emptyFields({"reg_username", "reg_pwd", "reg_pwd_verify"});
        hide();
    });
    addEventHandler("text_read", [this](void*) { toggleTick("reg_check_accect", "reg_ok"); });
    addEventHandler("login_text_read", [this](void*) { toggleTick("login_check_accect", "login_ok"); });
    addEventHandler("text_readmsg", [](void*) { postNotification(notes::uiShow, "userprotocol"); });
    // The record is a reference here, so its address is never null; the null test in
    // OnLoginRegisterOk serves direct callers.
    addObserver(notes::uiLoginRegisterCall,
                [this](const std::vector<std::string>& record) { OnLoginRegisterOk(&record); }, this);
}

void VxUIRegister::loginSubmit()
{
    const std::string name = getValueString("login_username");
    const std::string password = getValueString("login_password");
    // Every condition in the list is evaluated before vxPassChecks is called, so each one must
    // also cope with an empty text.
    if (!vxPassChecks({{name.empty(), "login_name_null"},
                       {includeChinese(name), "login_name_chinese"},
                       {password.empty(), "pwd_null"}}))
        return;
    VxSdkConnect::VXLoginStart(name, md5(md5(password)));
}

void VxUIRegister::registerSubmit()
{
    const std::string name = getValueString("reg_username");
    const std::string password = getValueString("reg_pwd");
    const std::string repeated = getValueString("reg_pwd_verify");
    // The lengths are counted in bytes and 3 is still too short: "abc" is refused, "abcd" passes.
    // The tests for empty text stand before the length tests, so an empty name has its own entry
    // ahead of the one for a short name.
    if (!vxPassChecks({{getValueInt("reg_check_accect") == 0, "userprotocoltips"},
                       {name.empty(), "login_name_null"},
                       {includeChinese(name), "login_name_chinese"},
                       {!isAccountNameText(name), "reg_username_error"},
                       {VxAccountHost::get().isHaveSpecialChar(name), "char_chat_error"},
                       {password.empty(), "pwd_null"},
                       {includeChinese(password), "login_pwd_chinese"},
                       {repeated.empty(), "pwd_verify_null"},
                       {name.size() <= 3, "login_name_is_short"},
                       {password.size() <= 3, "pwd_is_short"},
                       {repeated != password, "pwd_different"}}))
        return;
    VxSdkConnect::UMengEvent("register_begin", "");
    VxSdkConnect::VXRegister(name, md5(password), 0);
}

// Puts the tab being entered into its agreed state, tick 1 and button enabled, and empties the
// fields of the tab being left, so no half-typed password stays behind on the hidden tab.
void VxUIRegister::switchTab(bool login)
{
    playAnimation(login ? "login" : "register", std::function<void()>());
    setValue(login ? "login_check_accect" : "reg_check_accect", 1);
    setButton(login ? "login_ok" : "reg_ok", true);
    setValue("ui_title_text", std::string(getStrData(login ? "login" : "register")));
    if (login)
        emptyFields({"reg_username", "reg_pwd", "reg_pwd_verify"});
    else
        emptyFields({"login_username", "login_password"});
}

// Only the value 1 counts as ticked: 1 becomes 0 and disables the button, while anything else
// becomes 1 and enables it. Registration tests the tick again on submit.
void VxUIRegister::toggleTick(const char* tick, const char* button)
{
    const bool ticked = getValueInt(tick) == 1;
    setValue(tick, ticked ? 0 : 1);
    setButton(button, !ticked);
}

// Enabled and bright change together so that the button's look matches whether it reacts. A layout
// without the widget is left alone.
void VxUIRegister::setButton(const char* name, bool enabled)
{
    if (auto* button = getWidgetByName(name)) {
        button->setEnabled(enabled);
        button->setBright(enabled);
    }
}

void VxUIRegister::emptyFields(std::initializer_list<const char*> fields)
{
    for (const char* field : fields)
        setValue(field, "");
}

void VxUIRegister::onShow()
{
    setValue("ui_title_text", std::string(getStrData("login")));
    setValue("login_check_accect", 1);
    setValue("reg_check_accect", 1);
    if (getWidgetByName("reg_ok") && getWidgetByName("login_ok")) {
        setButton("reg_ok", true);
        setButton("login_ok", true);
        e2d::UserDefault* defaults = e2d::UserDefault::getInstance();
        const std::string name = defaults->getStringForKey("login_name");
        // The stored name is offered only if the last login was of the "vx" kind; a name saved by
        // another kind of login would not fit this form.
        if (!name.empty() && defaults->getStringForKey("login_model") == "vx")
            setValue("login_username", name);
    }
}

void VxUIRegister::onHide()
{
    // Every typed password goes, the repetition too.
    emptyFields({"login_username", "login_password", "reg_pwd", "reg_pwd_verify", "reg_username"});
    // Only the ticks are reset here; the matching buttons are enabled again by the next onShow.
    setValue("login_check_accect", 1);
    setValue("reg_check_accect", 1);
}

// Empties and hides the form even without a record, but posts uiLoginState only when there is one.
// The record is copied, so the caller's vector is not changed.
void VxUIRegister::OnLoginRegisterOk(const std::vector<std::string>* record)
{
    emptyFields({"reg_username", "reg_pwd", "reg_pwd_verify"});
    hide();
    if (!record)
        return;
    std::vector<std::string> copy = *record;
    postNotification(notes::uiLoginState, copy);
}
