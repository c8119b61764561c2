#pragma once
// "lua_fishing": fishing drawn natively from a server form: a bar that fills in the form's
// loading-bar duration while the player's model plays "FISH_ANIM". A full bar answers with the
// form's "ok" buttons (the catch); "game.ui.fishing.stop" (the wielded item changed, the stick
// moved) answers with the other buttons while the line is out, and else only closes.
//
// GL thread only.

#include "ui/VxFormField.h"
#include "ui/VxUIScreen.h"

#include <vector>

class VxUIFishing : public VxUIScreen {
public:
    static constexpr const char* kName = "lua_fishing";
    static constexpr const char* kTimer = "lua_loadingbar";

    VxUIFishing() : VxUIScreen("VxUIFishing") {}
    void onInit() override;
    void onShow() override;
    void onHide() override;

    // Takes the bridge's pending form when it is this screen's.
    void refreshUI();
    void fillCounter(const VxFieldSpec& field);
    void sendLuaInfo(bool caught);
    void stop();
    int progress() const { return m_progress; }
    const std::vector<VxFieldSpec>& fields() const { return m_fields; }

private:
    void setFishing(bool on);

    std::vector<VxFieldSpec> m_fields;
    int m_progress = 0;
};
