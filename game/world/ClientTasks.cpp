// Handlers of the game's features: shop, mail, daily gifts, tasks, achievements, rankings,
// auction, farms and homes, buffs, treasures, activities, the newbie guide, NPC dialogs,
// skills and professions, magic crafting, recycling, equipment upgrades, item power, gifts,
// action lists and progress messages. Most keep the last message of their command for the
// screens (which learn of it from the dispatcher's notification) and open or close a
// screen; the task and achievement updates change the kept list in place, and a few work
// out a hint for the main HUD.
#include "world/Client.h"
#include "world/PacketMessage.h"

#include "CItemDefManager.h"
#include "ISoundManager.h"
#include "LocalPlayer.h"
#include "NetworkPacket.h"
#include "Settings.h"
#include "app/core/LeadStruct.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "log.h"
#include "net/clientPacketMgr.h"
#include "packet_toclient.pb.h"
#include "ui/VxUIMgr.h"
#include "world/ClientHost.h"

namespace {

void show(const char* screen)
{
    postNotification("game.ui.show", std::string(screen));
}

void hide(const char* screen)
{
    postNotification("game.ui.hide", std::string(screen));
}

const char* const kTaskSound = "loc_task_company";
const float kTaskSoundVolume = 0.5f;
const float kProgressCloseDelay = 5.0f;
const char* const kProgressKey = "handleProgressUI";

} // namespace

// ---- Kept for the screens, nothing more ----

void Client::handleCommand_ShopInfo(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_ShortItem(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_SaleReceive(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_Region(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_FastBuild(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_NearPlayer(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_AreaTransfer(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_Auction_List(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_Auction_Item_Metadata(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_Auction_Sell(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_Ranklist_Award_Get(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_Ranklist_Upadate(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_Fram(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_App_post(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_Buff(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_PlayerBuff(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_Activitylist(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_TreasureList(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_TreasureAdd(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_Home_LOG(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_FixTool(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_BagOpen(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_Invite_Info(NetworkPacket* pkt) { keepForScreens(pkt); }
// The file in the message is for the screens; the client writes nothing to disk for it.
void Client::handleCommand_Save_File(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_Magic_Craft(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_Recycle_Recover(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_Skill_List(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_Skill_CD(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_Skill(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_Shop_Itemlimit(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_RobGift(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_ItemAddmagic(NetworkPacket* pkt) { keepForScreens(pkt); }

// ---- Announced by the dispatcher alone ----

void Client::handleCommand_GobackHome(NetworkPacket*) {}
void Client::handleCommand_GobackHome_Info(NetworkPacket*) {}
void Client::handleCommand_Player_Drop(NetworkPacket*) {}
void Client::handleCommand_Equmentup_Result(NetworkPacket*) {}

// ---- Results ----

void Client::handleCommand_Craft(NetworkPacket* pkt)
{
    const auto& craft = message<proto::PROTO_TOCLIENT_CRAFT>(pkt);
    postNotification("game.ui.synthesis.animation", nullptr);
    if (craft.ret() != 0)
        postNotification("game.ui.textmessage", craft.errmsg());
}

void Client::handleCommand_ShopBuy(NetworkPacket* pkt)
{
    const auto& buy = message<proto::PROTO_TOCLIENT_SHOPBUY>(pkt);
    if (buy.ret() != 0)
        postNotification("game.ui.textmessage", buy.errmsg());
}

void Client::handleCommand_taskProcessAction(NetworkPacket* pkt)
{
    const auto& action = message<proto::PROTO_TOCLIENT_TASK_ACTION>(pkt);
    postNotification(action.ret() != 0 ? "game.ui.showmessage" : "game.ui.textmessage", action.errmsg());
}

void Client::handleCommand_AchievementProcessAction(NetworkPacket* pkt)
{
    const auto& got = message<proto::PROTO_TOCLIENT_ACHIEVEMENT_GET>(pkt);
    if (got.ret() != 0)
        postNotification("game.ui.showmessage", got.errmsg());
}

// ---- Lists with a hint for the main HUD ----

void Client::handleCommand_EmailInfo(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    postNotification("game.packet.email.listupdate", nullptr);
}

void Client::handleCommand_TaskListInfo(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    int finished = 0;
    for (const auto& task : message<proto::PROTO_TOCLIENT_TASKLIST>(pkt).tasklist())
        finished += task.progress() >= task.num() ? 1 : 0;
    postNotification("game.ui.main.taskfinish_hint", std::string(finished ? "1" : "0"));
}

void Client::handleCommand_taskProcessUpdate(NetworkPacket* pkt)
{
    auto* saved = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_TASKLIST>(99);
    if (!saved)
        return;
    int finished = 0;
    for (const auto& status : message<proto::PROTO_TOCLIENT_TASKUPDATE>(pkt).tasklist()) {
        for (auto& task : *saved->mutable_tasklist()) {
            if (task.taskid() != status.taskid())
                continue;
            task.set_num(status.num());
            task.set_progress(status.progress());
            if (status.progress() >= status.num())
                ++finished;
        }
    }
    if (finished == 0) {
        postNotification("game.ui.main.taskfinish_hint", std::string("-1"));
        return;
    }
    if (m_sound)
        m_sound->playSound(kTaskSound, false, kTaskSoundVolume);
    postNotification("game.ui.main.taskfinish_hint", std::string("1"));
}

void Client::handleCommand_AchievementListInfo(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    int finished = 0;
    for (const auto& item : message<proto::PROTO_TOCLIENT_ACHIEVEMENT_LIST>(pkt).achilist())
        finished += item.progress() >= item.num() && !item.isget() ? 1 : 0;
    postNotification("game.ui.main.achievementfinish_hint", std::string(finished ? "1" : "0"));
}

void Client::handleCommand_AchievementProcessUpdate(NetworkPacket* pkt)
{
    auto* saved = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_ACHIEVEMENT_LIST>(103);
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
                if (m_sound)
                    m_sound->playSound(kTaskSound, false, kTaskSoundVolume);
            }
        }
    }
    postNotification("game.ui.main.achievementfinish_hint", std::string(finished ? "1" : "-1"));
}

void Client::handleCommand_rank_list(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    int awards = 0;
    for (const auto& list : message<proto::PROTO_TOCLIENT_RANK_LIST>(pkt).alllist())
        awards += list.award() == 1 ? 1 : 0;
    postNotification("game.ui.main.ranklist_hint", std::string(awards ? "1" : "0"));
}

// ---- Daily gift and the newbie guide ----

void Client::handleCommand_Giftlist(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    if (m_host && m_host->isGuideActive())
        return;
    const auto& gift = message<proto::PROTO_TOCLIENT_EVERYDAYGIFT>(pkt);
    if (gift.giftlist_size() > 0) {
        // Offered only before the first object message since the login.
        if (m_host && m_host->isInWorld())
            return;
        if (gift.getstate() == proto::GIFT_STATUS_CAN) {
            postNotification("game.player.everydaygift.reset", nullptr);
            hide("main");
            show("login_reward");
        }
    } else if (gift.has_ret()) {
        postNotification("game.packet.everydaygift_update", nullptr);
    }
    postNotification("game.ui.main.daygift_hit", nullptr);
    // The system notice opens once per run of the settings.
    if (!g_settings->getBool("webview_sys_notice")) {
        g_settings->setBool("webview_sys_notice", true);
        postNotification("game.ui.open_system_notice", nullptr);
    }
}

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
    m_host->setLeadList(rows);
    if (!rows.empty())
        m_host->onlyShowMainUI();
}

// ---- Server-named notifications and progress ----

void Client::handleCommand_PostNotification(NetworkPacket* pkt)
{
    const auto& post = message<proto::PROTO_TOCLIENT_POSTNOTIFICATION>(pkt);
    // Observers expect their own kind of argument, so the server may name only the
    // notifications whose argument is a text.
    if (!VxUIMgr::isWiredNotificationAllowed(post.msg())) {
        errorstream << "Client: the server may not post \"" << post.msg() << "\"; dropped" << std::endl;
        return;
    }
    postNotification(post.msg(), post.param());
}

void Client::handleProgressUI(NetworkPacket* pkt)
{
    const auto& progress = message<proto::PROTO_TOCLIENT_PROGRESS_UI>(pkt);
    if (!progress.close()) {
        if (!progress.msg().empty())
            postNotification("game.ui.visit.loading", progress.msg());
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
                postNotification("game.ui.textmessage", text);
        },
        this, kProgressCloseDelay, false, kProgressKey);
}

// ---- Screens opened or closed ----

void Client::handleCommand_Treasuredata(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    show("treasure_getreward");
}

void Client::handleCommand_OpenCraftGroup(NetworkPacket* pkt)
{
    postNotification("game.ui.open.synthesis", std::to_string(message<proto::PROTO_TOCLIENT_OPEN_CRAFT_GROUP>(pkt).group()));
}

void Client::handleCommand_NpcLog(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    if (message<proto::PROTO_TOCLIENT_NPC_DIALOG>(pkt).talklist_size() > 0)
        show("npc_chat");
    else
        hide("npc_chat");
}

void Client::handleCommand_Magic_Open(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    show("magic_box");
}

void Client::handleCommand_Equmentup_Info(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    InventoryLocation here;
    here.setCurrentPlayer();
    Inventory* inventory = getInventory(here);
    const InventoryList* main = inventory ? inventory->getList("main") : nullptr;
    bool strengthenable = false;
    for (u32 i = 0; main && m_itemdef && i < main->getSize() && !strengthenable; ++i) {
        const ItemStack& stack = main->getItem(i);
        strengthenable = !stack.empty() && m_itemdef->get(stack.name).levup != 0;
    }
    if (strengthenable)
        show("item_strengthen");
    else
        postNotification("game.ui.textmessage", std::string(getStrData("no_have_strengthen_item")));
}

void Client::handleCommand_Select_Profess(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    if (message<proto::PROTO_TOCLIENT_SELECT_PROFESS>(pkt).allprofess_size() > 0)
        show("profession");
}

void Client::handleCommand_ItemPrice(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    show("blueprint_sell");
}

void Client::handleCommand_Gift_ToPlayer(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    show("giftgiving");
}

void Client::handleCommand_ActionList(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    hide("main");
    show("player_action");
}

void Client::handleCommand_Item_Addpower(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    if (message<proto::PROTO_TOCLIENT_ITEM_ADDPOWER>(pkt).close_ui())
        hide("propeller");
    else if (!m_host || !m_host->isScreenShown("propeller"))
        show("propeller");
}
