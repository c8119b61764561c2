#pragma once
// The screens of a missing or lost connection to the game server:
//
//  - "connect_fail_notice" (VxUIConnectFailNotice): the connection was lost in the world, or
//    the server ordered a change of server. It shows a frozen picture of the world and
//    reconnects by itself 2 s after each failure; from the second attempt on it offers the
//    change-server button, and past 10000 attempts it logs out to the login screen.
//  - "connect_fail_continue" (VxUIConnectFailContinue): a connection attempt failed before the
//    player entered the world; it tries again 2 s after each failure, without limit.
//  - "network_bad" (VxUINetWorkBad): the wait indicator of account requests and other waits;
//    its backdrop shows only once the wait has lasted 2 s.
//
// Every attempt rebuilds the world connection through the game controller with the stored
// account and the chosen server. GL thread only; the delays run on the layout's scheduler.

#include "ui/VxUIBase.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace e2d {
class Texture;
}

// One reconnect attempt with the stored account: steps shared by both dialogs.
void vxReconnectWithStoredAccount();

class VxUIConnectFailNotice : public VxUIBase {
public:
    static constexpr const char* kName = "connect_fail_notice";
    static constexpr int kMaxAttempts = 10000;
    static constexpr float kRetrySeconds = 2.f;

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

class VxUIConnectFailContinue : public VxUIBase {
public:
    static constexpr const char* kName = "connect_fail_continue";

    void onInit() override;
    void onShow() override;
    void reconnectServer();
};

class VxUINetWorkBad : public VxUIBase {
public:
    static constexpr const char* kName = "network_bad";
    static constexpr float kBackdropSeconds = 2.f;

    void onShow() override;
    void onHide() override;
    bool backdropShown() const { return m_backdropShown; }

private:
    void check();

    bool m_backdropShown = false;
    int64_t m_shownSecond = 0;
};
