#pragma once
// "connect_fail_continue": a connection attempt failed before the player entered the world;
// it tries again 2 s after each failure, without limit.
//
// Every attempt rebuilds the world connection through the game controller with the stored
// account and the chosen server (VxUIConnectFail.h). GL thread only; the delays run on the
// layout's scheduler.

#include "ui/VxUIBase.h"

class VxUIConnectFailContinue : public VxUIBase {
public:
    static constexpr const char* kName = "connect_fail_continue";

    void onInit() override;
    void onShow() override;
    void reconnectServer();
};
