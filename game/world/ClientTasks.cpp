// Tasks and guidance: the task list and its updates (changed in the kept list in place,
// with a hint and a sound for the main HUD), achievements the same way, activities,
// treasure boxes, the daily login gift and red packets, the newbie guide's steps and the
// NPC dialogs.
#include "world/Client.h"
#include "world/ClientMessages.h"
#include "world/PacketMessage.h"

#include <cstdio>

#include "ISoundManager.h"
#include "NetworkPacket.h"
#include "Settings.h"
#include "app/core/LeadStruct.h"
#include "app/core/VxNotificationCenter.h"
#include "net/clientPacketMgr.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"
#include "ui/VxUINotes.h"
#include "world/ClientHost.h"

using namespace clientmsg;

namespace {

// Played both when a task update reports a finished task and when an achievement update does, so
// changing the name or the volume changes both.
const char* const kTaskSound = "loc_task_company";
const float kTaskSoundVolume = 0.5f;

} // namespace

// ---- Tasks ----

void Client::handleCommand_TaskListInfo(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    int finished = 0;
    // Equal counts as finished: progress 3 of 3 adds one, 2 of 3 adds nothing, and a task whose
    // num is 0 counts from the start.
    for (const auto& task : message<proto::PROTO_TOCLIENT_TASKLIST>(pkt).tasklist())
        finished += task.progress() >= task.num() ? 1 : 0;
    // The text is a flag and not a count, so one finished task and five both post "1".
    postNotification(notes::uiMainTaskFinishHint, std::string(finished ? "1" : "0"));
}

// Merges a partial update into the task list kept earlier. With no kept list there is nothing to
// merge into, and the update is dropped without a hint or a sound.
void Client::handleCommand_taskProcessUpdate(NetworkPacket* pkt)
{
    auto* saved = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_TASKLIST>();
    if (!saved)
        return;
    // Counts the finished tasks named by this update only. A task that was finished before and is
    // not in the update adds nothing.
    int finished = 0;
    for (const auto& status : message<proto::PROTO_TOCLIENT_TASKUPDATE>(pkt).tasklist()) {
        // The search goes on after a match, so if the kept list held the same id twice, both rows
        // would be changed and both counted. An id that is not in the kept list changes nothing
        // and is not counted.
        for (auto& task : *saved->mutable_tasklist()) {
            if (task.taskid() != status.taskid())
                continue;
            // The values replace the kept ones and are not added to them: a kept progress of 2 and
            // a status of 3 give 3, not 5.
            task.set_num(status.num());
            task.set_progress(status.progress());
            if (status.progress() >= status.num())
                ++finished;
        }
    }
    // An update that finishes nothing posts "-1", while a full list with nothing finished posts
    // "0". Code that reads this hint has to accept both values.
    if (finished == 0) {
        postNotification(notes::uiMainTaskFinishHint, "-1");
        return;
    }
    // Outside the loops, so the sound plays once per update even when several tasks finish
    // together.
    if (m_sound)
        m_sound->playSound(kTaskSound, false, kTaskSoundVolume);
    postNotification(notes::uiMainTaskFinishHint, "1");
}

void Client::handleCommand_taskProcessAction(NetworkPacket* pkt)
{
    const auto& action = message<proto::PROTO_TOCLIENT_TASK_ACTION>(pkt);
    // The text is posted for success and failure alike; ret only picks the notification, with 0
    // going to uiTextMessage.
    postNotification(action.ret() != 0 ? notes::uiShowMessage : notes::uiTextMessage, action.errmsg());
}

// Each argument fills one optional field, and a negative value leaves its field unset. Zero counts
// as a value and is sent: (-1, 0, -1, -1, -1) gives a message with only get set, to 0.
void Client::sendTaskInfo(int accept, int get, int skip, int teleport, int publish)
{
    proto::PROTO_TOSERVER_TASK_ACTION msg;
    if (accept >= 0)
        msg.set_acceptid(accept);
    if (get >= 0)
        msg.set_get(get);
    if (skip >= 0)
        msg.set_skip(skip);
    if (teleport >= 0)
        msg.set_teleport(teleport);
    if (publish >= 0)
        msg.set_publish_family_taskid(publish);
    sendMessage(msg);
}

// ---- Achievements ----

void Client::handleCommand_AchievementListInfo(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    int finished = 0;
    // Unlike a task, an achievement must also have isget false to count: 5 of 5 with isget true
    // leaves the hint at "0".
    for (const auto& item : message<proto::PROTO_TOCLIENT_ACHIEVEMENT_LIST>(pkt).achilist())
        finished += item.progress() >= item.num() && !item.isget() ? 1 : 0;
    postNotification(notes::uiMainAchievementFinishHint, std::string(finished ? "1" : "0"));
}

// Works like the task update: the kept list is edited in place, and without one the update is
// dropped.
void Client::handleCommand_AchievementProcessUpdate(NetworkPacket* pkt)
{
    auto* saved = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_ACHIEVEMENT_LIST>();
    if (!saved)
        return;
    int finished = 0;
    for (const auto& status : message<proto::PROTO_TOCLIENT_ACHIEVEMENT_UPDATE>(pkt).achistatlist()) {
        for (auto& item : *saved->mutable_achilist()) {
            if (item.id() != status.id())
                continue;
            item.set_num(status.num());
            item.set_progress(status.progress());
            item.set_isget(status.isget());
            if (status.progress() >= status.num()) {
                ++finished;
                // Inside the loops, so the sound is started once for each finished row; two
                // achievements finished in one update start it twice.
                if (m_sound)
                    m_sound->playSound(kTaskSound, false, kTaskSoundVolume);
            }
        }
    }
    postNotification(notes::uiMainAchievementFinishHint, std::string(finished ? "1" : "-1"));
}

// Posts only on failure; a ret of 0 ends here without a message, unlike the reply to a task
// action.
void Client::handleCommand_AchievementProcessAction(NetworkPacket* pkt)
{
    const auto& got = message<proto::PROTO_TOCLIENT_ACHIEVEMENT_GET>(pkt);
    if (got.ret() != 0)
        postNotification(notes::uiShowMessage, got.errmsg());
}

void Client::sendAchievementInfo(int achid)
{
    proto::PROTO_TOSERVER_ACHIEVEMENT_GET msg;
    // For a negative id the message still goes out, but without an achid.
    if (achid >= 0)
        msg.set_achid(achid);
    sendMessage(msg);
}

// ---- Activities and treasure boxes ----

void Client::handleCommand_Activitylist(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::sendGoToActivity(int activityid)
{
    proto::PROTO_TOSERVER_GOTO_ACTIVITY msg;
    msg.set_activityid(activityid);
    sendMessage(msg);
}

void Client::handleCommand_TreasureList(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::handleCommand_Treasuredata(NetworkPacket* pkt)
{
    // Kept before the screen is shown, so the data is already in place when the screen opens.
    keepForScreens(pkt);
    show("treasure_getreward");
}

void Client::handleCommand_TreasureAdd(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::sendTreasureUnlock(int idx)
{
    proto::PROTO_TOSERVER_TREASURE_UNLOCK msg;
    msg.set_idx(idx);
    sendMessage(msg);
}

void Client::sendTreasureOpen(int idx)
{
    proto::PROTO_TOSERVER_TREASURE_OPEN msg;
    msg.set_idx(idx);
    sendMessage(msg);
}

// ---- The daily gift and red packets ----

void Client::handleCommand_Giftlist(NetworkPacket* pkt)
{
    // Comes before the early returns below, so the packet is kept even when a running guide or
    // already arrived objects stop the rest, including the hint and the system notice.
    keepForScreens(pkt);
    if (m_host && m_host->isGuideActive())
        return;
    const auto& gift = message<proto::PROTO_TOCLIENT_EVERYDAYGIFT>(pkt);
    if (gift.giftlist_size() > 0) {
        // Offered only before the first object message since the login. The login is this
        // connection's: after a reconnect the controller still counts itself in the world.
        if (m_objects_arrived)
            return;
        // Any other state opens no reward screen but still goes on to the hint and the notice
        // below.
        if (gift.getstate() == proto::GIFT_STATUS_CAN) {
            postNotification(notes::playerEverydayGiftReset);
            hide("main");
            show("login_reward");
        }
    } else if (gift.has_ret()) {
        // Reached only when the gift list is empty and a ret is present. A packet with neither
        // skips both branches and goes straight to the hint.
        postNotification(notes::packetEverydayGiftUpdate);
    }
    postNotification(notes::uiMainDaygiftHit);
    // The system notice opens once per run of the settings.
    if (!g_settings->getBool("webview_sys_notice")) {
        g_settings->setBool("webview_sys_notice", true);
        postNotification(notes::uiOpenSystemNotice);
    }
}

// Takes an untyped pointer and casts it back without a check, so the caller must pass a non-null
// pointer that was a Client* when it became void*.
void Client::sendGetLoginRewardReq(void* client)
{
    proto::PROTO_TOSERVER_EVERYDAYGIFT_GET msg;
    static_cast<Client*>(client)->sendMessage(msg);
}

void Client::handleCommand_RobGift(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::sendgetrobgift(int robgiftid)
{
    proto::PROTO_TOSERVER_OPEN_ROBGIFT msg;
    msg.set_robgiftid(robgiftid);
    sendMessage(msg);
}

// ---- The newbie guide and NPC dialogs ----

// The newbie guide's steps go to the controller, which starts the guide for a non-empty
// list; a guide starts on the main HUD alone.
void Client::handleCommand_Lead(NetworkPacket* pkt)
{
    const auto& lead = message<proto::PROTO_TOCLIENT_LEAD_LIST>(pkt);
    std::vector<LeadStruct> rows;
    rows.reserve(static_cast<size_t>(lead.leadlist_size()));
    for (const auto& info : lead.leadlist()) {
        LeadStruct row;
        row.leadId = info.leadid();
        row.section = info.phase();
        row.uiName = info.uiname();
        row.conName = info.con_name();
        row.titleName = info.titlename();
        row.showLabel = info.showlabel();
        row.showBtnLabel = info.showbtnlabel();
        row.effect = info.effect();
        row.imageLeft = info.image_left();
        row.imageRight = info.image_right();
        row.timeout = info.timeout();
        rows.push_back(std::move(row));
    }
    if (!m_host)
        return;
    // An empty list is handed over too; only the switch to the main HUD depends on there being
    // rows.
    m_host->setLeadList(rows);
    if (!rows.empty())
        m_host->onlyShowMainUI();
}

void Client::sendLeadFinish(int leadid)
{
    proto::PROTO_TOSERVER_LEAD_FINISH msg;
    msg.set_leadid(leadid);
    sendMessage(msg);
    // The server is told about every id, but the controller only about those above 0: 12 is
    // reported as "level_12", while 0 ends with the message.
    if (leadid > 0 && m_host) {
        char level[256];
        std::snprintf(level, sizeof(level), "level_%d", leadid);
        m_host->reportFinishedLevel(level);
    }
}

void Client::handleCommand_NpcLog(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    // The packet decides whether the dialog is open: one with no talk lines closes it, and any
    // other shows it with the data kept just above.
    if (message<proto::PROTO_TOCLIENT_NPC_DIALOG>(pkt).talklist_size() > 0)
        show("npc_chat");
    else
        hide("npc_chat");
}

void Client::sendNpcLog(int dialogidx, int mytalkidx)
{
    proto::PROTO_TOSERVER_NPC_DIALOG msg;
    msg.set_dialogidx(dialogidx);
    msg.set_mytalkidx(mytalkidx);
    sendMessage(msg);
}
