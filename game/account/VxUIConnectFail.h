#pragma once
// What the screens of a missing or lost connection to the game server share
// ("connect_fail_notice", VxUIConnectFailNotice; "connect_fail_continue",
// VxUIConnectFailContinue; the wait indicator "network_bad" is VxUINetWorkBad): every
// attempt rebuilds the world connection through the game controller with the stored account
// and the chosen server. GL thread only.

class VxUIBase;

// One reconnect attempt with the stored account: steps shared by both dialogs.
void vxReconnectWithStoredAccount();

namespace connectfail {

// Both dialogs try again this long after each failure.
constexpr float kRetrySeconds = 2.f;
// The scheduler key of the first attempt of a dialog.
constexpr const char* kReconnectKey = "reconnection";

// Leaves the world and connects again to the stored address with the stored account.
void connectWithSettings();
// The first show of a failure dialog: touches on, no wait indicator, the waiting animation.
void showFailureDialog(VxUIBase& dialog);

} // namespace connectfail
