#pragma once
// "lua_promptconf": a server prompt drawn natively: the form's label as the text, its "ok"
// button as the confirm and its other button as the cancel. Confirming answers with the "ok"
// button; any other way of closing answers with the cancel button. One answer a form: the
// hide after a confirm sends nothing more.
//
// GL thread only.

#include "ui/VxFormField.h"
#include "ui/VxUIScreen.h"

#include <vector>

class VxUILuapromptconf : public VxUIScreen {
public:
    static constexpr const char* kName = "lua_promptconf";

    VxUILuapromptconf() : VxUIScreen("VxUILuapromptconf") {}
    void onInit() override;
    void onShow() override;
    void onHide() override;

    void RefreshNetUI(const std::string& formText);
    void RefreshUI(const VxFieldSpec& field);
    void confirm();
    const std::vector<VxFieldSpec>& fields() const { return m_fields; }

private:
    // The first button named "ok" (`ok`) or not named so; null when there is none.
    const VxFieldSpec* firstButton(bool ok) const;
    void send(const VxFieldSpec& button);

    std::vector<VxFieldSpec> m_fields;
    bool m_answered = false;
};
