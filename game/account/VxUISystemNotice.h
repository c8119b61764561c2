#pragma once
// "system_notice": the news item of the server list ("news2": title, body, optional link) on
// "game.ui.open_system_notice"; its link opens in the system browser (http and https only).
//
// GL thread only.

#include "ui/VxUIBase.h"

class VxUISystemNotice : public VxUIBase {
public:
    static constexpr const char* kName = "system_notice";

    void onInit() override;
    void openNotice();
};
