#include "VxUIConnectFailContinue.h"

#include "VxAccountHost.h"
#include "VxUIConnectFail.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "ui/VxUIMgr.h"

namespace {

const VxUIBaseRegisterInstance s_continue(VxUIConnectFailContinue::kName, vxScreenFactory<VxUIConnectFailContinue>);

const char* const kContinueKey = "reconnection_continue";

} // namespace

void VxUIConnectFailContinue::onInit()
{
    if (m_pUINode)
        m_pUINode->scheduleOnce([this](float) { reconnectServer(); }, connectfail::kRetrySeconds,
                                connectfail::kReconnectKey);
    addObserver("net.connected",
                [this](void*) {
                    hide();
                    if (m_pUINode) {
                        m_pUINode->stopAllActions();
                        m_pUINode->unschedule(kContinueKey);
                    }
                },
                this);
    for (const char* failure : {"net.connectfailed", "net.closed", "net.exceptclosed"})
        addObserver(failure,
                    [this](void*) {
                        if (!UIisVisible() || !m_pUINode)
                            return;
                        m_pUINode->scheduleOnce([this](float) { reconnectServer(); },
                                                connectfail::kRetrySeconds, kContinueKey);
                    },
                    this);
}

void VxUIConnectFailContinue::onShow()
{
    connectfail::showFailureDialog(*this);
}

void VxUIConnectFailContinue::reconnectServer()
{
    vxReconnectWithStoredAccount();
}
