/*
 * Keeps a failed connection retrying until one succeeds. onInit schedules the first attempt and
 * observes the network notes; a failure or a close schedules the next attempt, and a successful
 * connection hides the dialog. The choice of server and the checks of the stored account are left
 * to vxReconnectWithStoredAccount.
 */
#include "VxUIConnectFailContinue.h"

#include "VxAccountHost.h"
#include "VxUIConnectFail.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "ui/VxUIMgr.h"
#include "net/VxNetNotes.h"
#include "ui/VxUINotes.h"

namespace {

const VxUIBaseRegisterInstance s_continue(VxUIConnectFailContinue::kName, vxScreenFactory<VxUIConnectFailContinue>);

const char* const kContinueKey = "reconnection_continue";

} // namespace

void VxUIConnectFailContinue::onInit()
{
    if (m_pUINode)
        m_pUINode->scheduleOnce([this](float) { reconnectServer(); }, connectfail::kRetrySeconds,
                                connectfail::kReconnectKey);
    addObserver(notes::netConnected,
                [this] {
                    hide();
                    if (m_pUINode) {
                        m_pUINode->stopAllActions();
                        m_pUINode->unschedule(kContinueKey);
                    }
                },
                this);
    // Serves all three failure notes; netClosed needs a wrapper because its observer takes an
    // argument. A hidden dialog schedules nothing, so a loss of connection at another time starts
    // no retries here.
    auto retry = [this] {
        if (!UIisVisible() || !m_pUINode)
            return;
        m_pUINode->scheduleOnce([this](float) { reconnectServer(); }, connectfail::kRetrySeconds, kContinueKey);
    };
    addObserver(notes::netConnectFailed, retry, this);
    addObserver(notes::netClosed, [retry](const char*) { retry(); }, this);
    addObserver(notes::netExceptClosed, retry, this);
}

void VxUIConnectFailContinue::onShow()
{
    connectfail::showFailureDialog(*this);
}

void VxUIConnectFailContinue::reconnectServer()
{
    vxReconnectWithStoredAccount();
}
