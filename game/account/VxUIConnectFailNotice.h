#pragma once
// "connect_fail_notice": the connection was lost in the world, or the server ordered a change
// of server. It shows a frozen picture of the world and reconnects by itself 2 s after each
// failure; from the second attempt on it offers the change-server button, and past 10000
// attempts it logs out to the login screen.
//
// Every attempt rebuilds the world connection through the game controller with the stored
// account and the chosen server (VxUIConnectFail.h). GL thread only; the delays run on the
// layout's scheduler.

#include "VxUIConnectFail.h"
#include "ui/VxUIBase.h"

#include <memory>
#include <vector>

namespace e2d {
class Texture;
}

class VxUIConnectFailNotice : public VxUIBase {
public:
    static constexpr const char* kName = "connect_fail_notice";
    static constexpr int kMaxAttempts = 10000;
    static constexpr float kRetrySeconds = connectfail::kRetrySeconds;

    void onInit() override;
    void onShow() override;
    void onHide() override;

    void reconnectServer();
    int reconnectCount() const { return m_reconnectCount; }
    // For tests that start near the limit.
    void setReconnectCount(int count) { m_reconnectCount = count; }
    const e2d::Texture* frameTexture() const { return m_frameTexture.get(); }

private:
    void scheduleAttempt();
    void onFailure();

    int m_reconnectCount = 0;
    std::vector<unsigned char> m_framePng;
    std::shared_ptr<e2d::Texture> m_frameTexture;
};
