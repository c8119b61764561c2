#pragma once
// The own-account form "login_register": a login tab and a registration tab in one layout.
// It checks what the player typed, sends the password only as an MD5 digest (the login sends
// the digest of the digest) and hands the request to the account service; the service's login
// record comes back through "game.ui.login.register.call" (or the login screen, which closes
// the form when it applies a record).
//
// GL thread only.

#include "ui/VxUIBase.h"

#include <string>
#include <vector>

class VxUIRegister : public VxUIBase {
public:
    static constexpr const char* kName = "login_register";

    void onInit() override;
    void onShow() override;
    void onHide() override;

    void loginSubmit();
    void registerSubmit();
    void OnLoginRegisterOk(const std::vector<std::string>* record);

private:
    void switchTab(bool login);
    void toggleTick(const char* tick, const char* button);
    void setButton(const char* name, bool enabled);
    void emptyFields(std::initializer_list<const char*> fields);
};
