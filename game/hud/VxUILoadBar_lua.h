#pragma once
// "backhome_forlua": a timed action drawn natively from a server form: its label as the text,
// its button as the cancel (disabled for a "button_disable"), and its loading bar: with a
// duration of d seconds the bar gains 2 % every d / 50 s and the form is answered when it is
// full; with none it cycles as a busy bar until the form is cancelled. The answer is the
// form's first button or text field (a text field says "lmirnm" when cancelled). The local
// player cannot move while the screen is shown.
//
// GL thread only.

#include "ui/VxFormField.h"
#include "ui/VxUIScreen.h"

#include <vector>

class VxUILoadBar_lua : public VxUIScreen {
public:
    static constexpr const char* kName = "backhome_forlua";
    static constexpr const char* kTimer = "lua_loadingbar";
    static constexpr float kBusyStep = 0.02f;

    VxUILoadBar_lua() : VxUIScreen("VxUILoadBar_lua") {}
    void onInit() override;
    void onShow() override;
    void onHide() override;

    void RefreshNetUI(const std::string& formText);
    void RefreshUI(const VxFieldSpec& field);
    void sendLuaInfo(bool completed);
    int progress() const { return m_progress; }

private:
    void setBar(int percent);
    void step(bool timed);

    std::vector<VxFieldSpec> m_fields;
    int m_progress = 0;
};
