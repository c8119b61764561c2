// Travel: the travel network's sites and going to one, going home, visiting a friend's
// home or farm, the region and the farm the player is in, and the progress screen of a
// visit (closed 5 s after the server says so).
#include "world/Client.h"
#include "world/ClientMessages.h"
#include "world/PacketMessage.h"

#include "NetworkPacket.h"
#include "app/core/VxNotificationCenter.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"
#include "ui/VxUINotes.h"
#include "world/ClientHost.h"

using namespace clientmsg;

namespace {

const float kProgressCloseDelay = 5.0f;
const char* const kProgressKey = "handleProgressUI";

} // namespace

// ---- Sites, homes and farms ----

void Client::handleCommand_AreaTransfer(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::sendAreaTransfer(int siteid, int ready)
{
    proto::PROTO_TOSERVER_GOTOSITE msg;
    if (siteid >= 0)
        msg.set_siteid(siteid);
    setReady(msg, ready);
    sendMessage(msg);
}

void Client::handleCommand_GobackHome(NetworkPacket*) {}

void Client::handleCommand_GobackHome_Info(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::sendvisitFriend(int friendid, int ready)
{
    proto::PROTO_TOSERVER_GOTOFRIENDHOME msg;
    msg.set_friendid(friendid);
    setReady(msg, ready);
    sendMessage(msg);
}

void Client::sendvisitFarm(int friendid, int farmidx, int ready)
{
    proto::PROTO_TOSERVER_GOTOFRIENDHOME msg;
    msg.set_friendid(friendid);
    msg.set_farmidx(farmidx);
    setReady(msg, ready);
    sendMessage(msg);
}

void Client::handleCommand_Region(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::handleCommand_Fram(NetworkPacket* pkt) { keepForScreens(pkt); }

// ---- The visit's progress screen ----

void Client::handleProgressUI(NetworkPacket* pkt)
{
    const auto& progress = message<proto::PROTO_TOCLIENT_PROGRESS_UI>(pkt);
    if (!progress.close()) {
        if (!progress.msg().empty())
            postNotification(notes::uiVisitLoading, progress.msg());
        return;
    }
    if (m_host && m_host->isScreenShown("area_transfer"))
        hide("area_transfer");
    // The loading screen closes 5 s later; a second close in the meantime starts the wait
    // again. The client unschedules it when it goes.
    e2d::Scheduler* scheduler = e2d::Director::getInstance()->getScheduler();
    const std::string text = progress.msg();
    scheduler->schedule(
        [this, scheduler, text](float) {
            scheduler->unschedule(kProgressKey, this);
            hide("visit_loading");
            if (!text.empty())
                postNotification(notes::uiTextMessage, text);
        },
        this, kProgressCloseDelay, false, kProgressKey);
}
