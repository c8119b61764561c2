/*
 * Drives the main HUD: it binds notifications and layout events to handlers that read the saved
 * server packets, the client and the stored preferences and write the results into widgets.
 * Creation sets up the bindings, onShow() starts the recurring work and brings up the companion
 * screens, and onHide() closes what was opened. Minimap, red points, buffs, places and chat are
 * delegated to member objects. The panel handlers share the open flags, and the last seen health,
 * level, money and network silence are kept so that only changes are animated or redrawn.
 */
#include "VxUIMain.h"

#include "HudKit.h"
#include "VxHudNotes.h"

#include "app/VxAppGame.h"
#include "app/core/VxGameServices.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "app/core/VxStringUtil.h"
#include "net/VxNetNotes.h"
#include "social/store/VxChatMgr.h"
#include "ui/VxUIMgr.h"
#include "ui/VxUINotes.h"
#include "world/Client.h"
#include "world/VxWorldNotes.h"

#include "CNodeDefManager.h"
#include "ClientMap.h"
#include "GenericCAO.h"
#include "LocalPlayer.h"
#include "Settings.h"
#include "base/Actions.h"
#include "base/Director.h"
#include "packet_toclient.pb.h"
#include "services/UrlOpener.h"
#include "services/UserDefault.h"
#include "ui/LoadingBar.h"
#include "ui/Text.h"
#include "ui/Widget.h"

#include <cstdio>
#include <cstdlib>

namespace {

const VxUIBaseRegisterInstance s_register(VxUIMain::kName, vxScreenFactory<VxUIMain>);

constexpr float kDesignHeight = 750.f;
constexpr float kBlinkSeconds = 2.f;
constexpr int kBlinks = 8;
constexpr float kTextDelay = 0.1f;
constexpr int kBreathFull = 11;
constexpr int kBreathMax = 10;
constexpr int kFirstPerson = 0;
constexpr int kPointedNode = 1;

e2d::UserDefault* defaults()
{
    return e2d::UserDefault::getInstance();
}

// Reads a bool preference with its default and stores the value read again.
bool readBack(const char* key, bool fallback)
{
    const bool value = defaults()->getBoolForKey(key, fallback);
    // Once stored, the value also holds for readers that ask for the same key with another
    // default.
    defaults()->setBoolForKey(key, value);
    return value;
}

} // namespace

// ---- Creation -------------------------------------------------------------------------------

void VxUIMain::onInit()
{
    reloadStrRes();
    initUserDefault();
    // Either a move or a release opens the screen and the other touch phases are ignored, so a
    // drag acts without waiting for the finger to lift.
    addTouchEventListener("area_transfer_panel", [this](e2d::ui::Widget*, e2d::ui::Widget::TouchEventType type) {
        if (type != e2d::ui::Widget::TouchEventType::MOVED && type != e2d::ui::Widget::TouchEventType::ENDED)
            return;
        postNotification(notes::uiLeadCallback);
        hide();
        showScreen("area_transfer");
    });
    addTouchEventListener("chat_panel", [this](e2d::ui::Widget*, e2d::ui::Widget::TouchEventType type) {
        if (type != e2d::ui::Widget::TouchEventType::MOVED && type != e2d::ui::Widget::TouchEventType::ENDED)
            return;
        postNotification(notes::uiLeadCallback);
        hide();
        showScreen("chat");
    });
    // The preference is a whole percent and the engine setting a fraction: 80 becomes 0.8, and a
    // missing key gives 1.0.
    g_settings->setFloat("bg_sound_volume", defaults()->getIntegerForKey("gameset_bg_sound_volume", 100) / 100.f);
    observeAll();
    addEvents();
    m_minimap.initMap();
    // Called directly because a player update saved before the observers were bound would
    // otherwise stay undrawn until the next one.
    RefreshHp();
    m_places.ReceivedRegion();
    m_places.ReceivedHome();
    observeText(notes::uiOpenSynthesis, [this](const std::string& group, bool) { openSynthesis(group); });
    postNotification(notes::uiLoad, "friends");
    onEvent("player_action", [] { hudkit::withClient([](Client& client) { client.sendActionList(0); }); });
}

void VxUIMain::observeAll()
{
    // The areas drawn by the HUD's other parts: observed here, in the HUD's order, so that
    // each part only fills its handler in.
    observeText(notes::uiOpenUrlBrowser, [this](const std::string& url, bool isNull) {
        if (!isNull)
            openUrl(url);
    });
    observe(notes::uiMainSelectName, [this](const std::vector<std::string>& list) { refreshSelectItem(list); });
    observe(notes::uiPlayerPos, [this] { RefreshPlayerPos(); });
    observe(notes::uiRefreshMain, [this] { refreshhotbarlist(); });
    observe(notes::toClientInventory, [this] { refreshhotbarlist(); });
    observe(notes::toClientPlayerUpdate, [this] { RefreshHp(); });
    observe(notes::toClientChatMessage, [this] { m_chat.RefreshChatMsg(); });
    observe(notes::toClientPlayerInfo, [this] { SetPlayInfo(); });
    observe(notes::uiRespawnMain, [this](const char*) { respawn(); });
    observe(notes::toClientShortItem, [this] { refreshShortItem(); });
    observeText(notes::uiMainTaskFinishHint, [this](const std::string& text, bool) { m_redPoints.newTaskFinishHint(text); });
    observeText(notes::uiMainAchievementFinishHint,
                [this](const std::string& text, bool) { m_redPoints.newAchievementFinishHint(text); });
    observe(notes::packetEmailListUpdate, [this] { m_redPoints.resposeEmailListUpdate(); });
    observe(notes::uiMainDaygiftHit, [this] { m_redPoints.resposeDayGiftUpdate(); });
    observe(notes::playerDigProgress, [this](int percent) { RefreshDigProgess(percent); });
    observe(notes::toClientRegion, [this] { m_places.ReceivedRegion(); });
    observe(notes::toClientHome, [this] { m_places.ReceivedHome(); });
    observe(notes::toClientFarm, [this] { m_places.ReceivedFram(); });
    observe(notes::toClientPlayerBuff, [this] { m_buffs.updatePlayerBuff(); });
    observe(notes::toClientTeamInfo, [this] { m_minimap.markers().dropStaleTeam(); });
    observe(notes::toClientLoveInfo, [this] { m_minimap.markers().dropStaleCompanion(); });
    observe(notes::toClientTaskList, [this] { m_minimap.markers().dropStaleTasks(); });
    observe(notes::toClientInviteInfo, [this] { m_redPoints.refreshInviteRedPoint(); });
    observe(notes::toClientActivityList, [this] { m_redPoints.refreshActivityRedPoint(); });
    observe(notes::toClientConfirmMsg,
            [this] { m_redPoints.refreshFriendRedPoint(VxChatMgr::getInstance()->pendingRequestCount); });
    observe(notes::toClientFamilyRequestList, [this] { m_redPoints.refreshFamilyRedPoint(); });
    observe(notes::toClientAppPost, [this] { m_redPoints.receivedAppPost(); });
    observe(notes::toClientFamily, [this] { m_places.ReceivedFamily(); });
    observeText(notes::uiMainRanklistHint, [this](const std::string& text, bool) { m_redPoints.newRankListHint(text); });
    observe(notes::toClientTreasureList, [this] { m_redPoints.refreshTreasureRedPoint(); });
    observeText(notes::mainRespawnSend, [this](const std::string& text, bool) { respawnSend(text); });
    observe(notes::toClientCommentsUpdate, [this] { m_places.ReceivedComments(); });
    observe(notes::getRegionEffectNode, [this](e2d::Node* node) { m_places.RegionEffCallback(node); });
    observe(notes::uiMainInitUi, [this] { initUI(); });
    observe(notes::uiMainClientNetUi, [this](int seconds) { updateClientNetUI(seconds); });
    observe(notes::uiMainMapSwitch, [this](bool shown) { m_minimap.setShown(shown); });
    // The developer panel's button follows the "admin" privilege.
    observe(notes::toClientPrivileges, [this] {
        // Starts as false, so the button is hidden if the lambda does not run.
        bool admin = false;
        hudkit::withClient([&](Client& client) { admin = client.checkLocalPrivilege("admin"); });
        setShown("game_debug", admin);
    });
    observeText(notes::uiAppPostCallback,
                [this](const std::string& choice, bool) { m_redPoints.appPostCallback(choice); });
}

void VxUIMain::addEvents()
{
    onEvent("system_help", [this] { systemHelp(); });
    onEvent("qrcodeshare", [] {
        hudkit::withClient([](Client& client) {
            std::string code;
            client.sendInviteInfo(true, code);
        });
        postNotification(notes::uiShow, "qrcord_share");
    });
    onEvent("switchtaskdesc", [this] { switchTaskDesc(); });
    onEvent("family", [this] { family(); });
    // The "backhome" screen hides its own panels in its onInit(), so showing it here draws no
    // countdown until a request reaches it.
    postNotification(notes::uiShow, "backhome");
    onEvent("bottom_switch", [this] { bottomSwitch(); });
    onEvent("top_switch", [this] { topSwitch(); });
    // The node is held by a shared pointer, so RefreshHp() needs no lookup on each update.
    // onClear() releases it, and the test for empty lets a later call fetch it again.
    if (!m_oxygen)
        if (e2d::Node* oxygen = getNodeByName("node_oxygen"))
            m_oxygen = oxygen->shared_from_this();
    onEvent("openbag", [this] { postNotification(notes::receiveUpdateBag, std::to_string(m_selectedSlot)); });
    onEvent("cancel_buff_tips", [this] { m_buffs.cancelTips(); });
    onEvent("send_cancel_buff", [this] { m_buffs.sendCancel(); });
    onEvent("gobackhome", [this] { goBackHome(); });
    if (!m_arrow)
        if (e2d::Node* arrow = getNodeByName("image_zhen"))
            m_arrow = arrow->shared_from_this();
    onEvent("friends", [this] {
        setShown("redpoint_friend", false);
        m_redPoints.updateRedPoint();
    });
    onEvent("barrage", [this] { barrage(true); });
    onEvent("closebarrage", [this] { barrage(false); });
    onEvent("homegood", [this] { m_places.homeGood(); });
    onEvent("openapppost", [this] { m_redPoints.openAppPost(); });
    onEvent("msgboard", [this] { m_places.msgBoard(); });
    onEvent("blueprint", [this] {
        hide();
        showScreen("blueprint");
        hudkit::withClient([](Client& client) { client.sendRequestAuctionList(); });
    });
    onEvent("book_craft", [this] {
        hide();
        showScreen("game_craft");
    });
}

void VxUIMain::initUserDefault()
{
    setValue("main_lv_text", std::string(getStrData("player_lv")));
    setValue("main_exp_text", std::string(getStrData("player_exp")));
    // A layout without both texts skips the rest of the method, the preferences included.
    if (!find<e2d::ui::Text>("main_lv_text") || !find<e2d::ui::Text>("main_exp_text"))
        return;
    VxAppGame* game = VxAppGame::s_instance;
    const bool light = readBack("gameset_light_scene", true);
    const bool nodeName = readBack("gameset_nodedef_name", true);
    const bool saving = readBack("gameset_performance", false);
    // The preferences are read and stored in any case; only applying them needs a running game.
    if (game) {
        game->setShowLightSceneOnOff(light);
        game->setShowNodedefNameOnOff(nodeName);
        game->setGamePerformanceOnOff(saving);
        game->onEnergySavingSettingChanged();
    }
    // update() leaves the text alone while node names are off, so a name still standing there has
    // to be cleared here.
    if (!nodeName)
        setValue("nodedef_showname", std::string());
    if (defaults()->getBoolForKey("switchbarrage", true)) {
        defaults()->setBoolForKey("switchbarrage", true);
        postNotification(notes::refreshBarrageOpenUi);
    } else if (VxUIMgr::getInstance()->isShow("barrage")) {
        hideScreen("barrage");
    }
}

void VxUIMain::initResolutionSize()
{
    if (!m_pUINode)
        return;
    const e2d::Size window = e2d::Director::getInstance()->getVisibleSize();
    if (e2d::Node* top = getNodeByName("main_panel_top")) {
        // Anchored at its top left corner, the panel stays against the upper edge for any window
        // height.
        top->setAnchorPoint(e2d::Vec2(0.f, 1.f));
        top->setPosition(0.f, window.height);
    }
    // The height beyond the design height is added on top of the middle: a window 750 high gives
    // 375, one 850 high gives 425 + 100 = 525.
    if (e2d::Node* right = getNodeByName("node_moveright"))
        right->setPositionY(window.height / 2 + (window.height - kDesignHeight));
}

void VxUIMain::setFrontTop(e2d::Node* node)
{
    if (!node || !node->getParent())
        return;
    // Looks for the lowest order above every sibling, starting from 0: siblings at 2 and 5 give 6.
    // The node is only ever raised, so one that is already higher keeps its order.
    int z = 0;
    for (const auto& sibling : node->getParent()->getChildren())
        if (sibling.get() != node && sibling->getLocalZOrder() >= z)
            z = sibling->getLocalZOrder() + 1;
    if (z > node->getLocalZOrder())
        node->setLocalZOrder(z);
}

// Puts the HUD back to a fixed order, which undoes the raise that setFrontTop() gives it when a
// panel is switched.
void VxUIMain::setFrontBottom()
{
    if (m_pUINode)
        m_pUINode->setLocalZOrder(2);
}

// ---- Showing and hiding ---------------------------------------------------------------------

void VxUIMain::onShow()
{
    // The server name text is a precondition for the whole method: without it neither the hint
    // timer nor the companion screens are started.
    auto* serverName = find<e2d::ui::Text>("game_servername");
    if (!serverName)
        return;
    // exists() is asked first, so a missing setting becomes an empty name, which hides the text.
    const std::string server = g_settings->exists("server_name") ? g_settings->get("server_name") : "";
    serverName->setVisible(!server.empty());
    serverName->setString(server + " V" + defaults()->getStringForKey("game_version", ""));
    if (defaults()->getBoolForKey("gameset_open_maintask_desc", true))
        showScreen("main_taskdesc");
    else
        hideScreen("main_taskdesc");
    // The test keeps a repeated show from scheduling the timer again while it runs. onHide()
    // removes it.
    if (m_pUINode && !m_pUINode->isScheduled(kHintKey))
        m_pUINode->schedule([this](float) { update(); }, kHintInterval, kHintKey);
    bool admin = false;
    hudkit::withClient([&](Client& client) { admin = client.checkLocalPrivilege("admin"); });
    setShown("game_debug", admin);
    m_redPoints.refreshActivityRedPoint();
    if (auto* share = find<e2d::ui::Widget>("game_share_btn"))
        share->setEnabled(true);
    showAttachUI();
    if (defaults()->getBoolForKey("gameset_map", true)) {
        if (getNodeByName("show_map_callback") && getNodeByName("panel_show_map")) {
            setShown("show_map_callback", false);
            setShown("panel_show_map", false);
        }
        setShown("panel_minimap", true);
    }
    m_minimap.onShow();
    m_redPoints.refreshFamilyRedPoint();
    m_redPoints.refreshTreasureRedPoint();
    // RefreshHp() compares the amounts only while the HUD is visible once they have been recorded,
    // so changes that came in while it was hidden are caught up here.
    moneyChangeMgr();
    setFrontBottom();
    m_redPoints.refreshFriendRedPoint(VxChatMgr::getInstance()->pendingRequestCount);
    setShown("qrcode_node_show", false);
}

void VxUIMain::showAttachUI()
{
    showScreen("center_aim");
    showScreen("jump");
    showScreen("rocking_bar");
    hideScreen("login");
    showScreen("rocking_bar");
    showScreen("active_obj_chat");
    for (const char* overlay : {"active_obj_hp", "active_obj_title"}) {
        // The overlay's name is also the tail of its preference key: "active_obj_hp" is governed
        // by "gameset_active_obj_hp". readBack() stores the default on the first run.
        const std::string key = std::string("gameset_") + overlay;
        if (readBack(key.c_str(), true))
            showScreen(overlay);
        else
            hideScreen(overlay);
    }
}

void VxUIMain::onHide()
{
    m_minimap.onHide();
    hideScreen("main_taskdesc");
    // An open panel is closed together with the HUD, so that flags and nodes agree at the next
    // show.
    if (m_topOpen)
        closeTop(true);
    if (getNodeByName("over_panel_bottom")) {
        if (m_bottomOpen)
            closeBottom(true);
        if (m_pUINode)
            m_pUINode->unschedule(kHintKey);
    }
}

void VxUIMain::onExit()
{
    setShown("redpoint_friend", false);
}

void VxUIMain::onClear()
{
    // Drops the held nodes so that the HUD does not keep them alive after its layout is cleared.
    m_minimap.onClear();
    m_oxygen.reset();
    m_arrow.reset();
}

void VxUIMain::showScreen(const std::string& name)
{
    postNotification(notes::uiShow, name);
}

void VxUIMain::hideScreen(const std::string& name)
{
    postNotification(notes::uiHide, name);
}

// ---- Panels ---------------------------------------------------------------------------------

void VxUIMain::closeTop(bool showJump)
{
    playAnimation("top_switch_off", false);
    // Opening the panel hid the jump screen; showJump brings it back.
    if (showJump)
        showScreen("jump");
    setShown("over_panel_top", false);
    m_topOpen = false;
}

void VxUIMain::closeBottom(bool showJump)
{
    playAnimation("bottom_switch_off", false);
    if (showJump)
        showScreen("jump");
    setShown("over_panel_bottom", false);
    m_bottomOpen = false;
}

void VxUIMain::bottomSwitch()
{
    setFrontTop(m_pUINode);
    // The top and bottom panels are not open together: with the top one open, this press only
    // closes it, and another press is needed to open the bottom one.
    if (m_topOpen) {
        closeTop(true);
        return;
    }
    if (!getNodeByName("over_panel_bottom"))
        return;
    if (m_bottomOpen) {
        closeBottom(true);
    } else {
        playAnimation("bottom_switch_on", false);
        hideScreen("jump");
        setShown("over_panel_bottom", true);
        m_bottomOpen = true;
    }
}

void VxUIMain::topSwitch()
{
    setFrontTop(m_pUINode);
    // The counterpart of bottomSwitch(): an open bottom panel uses up the press, and the top panel
    // opens on the next one.
    if (m_bottomOpen) {
        closeBottom(false);
    } else if (m_topOpen) {
        closeTop(true);
        // Opening the panel hid the task text, so closing shows it again when the preference is
        // on.
        if (defaults()->getBoolForKey("gameset_open_maintask_desc", false))
            showScreen("main_taskdesc");
    } else {
        playAnimation("top_switch_on", false);
        hideScreen("jump");
        hideScreen("main_taskdesc");
        setShown("over_panel_top", true);
        m_topOpen = true;
    }
}

void VxUIMain::goBackHome()
{
    // An open bottom or top panel uses up the press. The go-home panel is toggled only when both
    // are closed.
    if (m_bottomOpen) {
        setShown("over_panel_bottom", false);
        playAnimation("bottom_switch_off", false);
        m_bottomOpen = false;
        return;
    }
    if (m_topOpen) {
        setShown("over_panel_top", false);
        playAnimation("top_switch_off", false);
        m_topOpen = false;
        return;
    }
    setFrontTop(m_pUINode);
    // The go-home choices live in the bottom panel's node too, so its visibility follows
    // m_goHomeOpen here while m_bottomOpen stays false. The flag is read before it is flipped:
    // closed means show.
    setShown("over_panel_bottom", !m_goHomeOpen);
    if (m_goHomeOpen) {
        playAnimation("gohome_switch_off", false);
        m_goHomeOpen = false;
    } else {
        playAnimation("gohome_switch_on", false);
        m_goHomeOpen = true;
        // The two home names are filled in from the saved packet at the moment of opening, as
        // observeAll() binds no handler to that packet.
        hudkit::withSaved<proto::PROTO_TOCLIENT_GOBACKHOME_INFO>([this](const auto& homes) {
            setValue("text_gohomepos1", homes.home1());
            setValue("text_gohomepos2", homes.home2());
        });
    }
}

void VxUIMain::initUI()
{
    playAnimation("initui", false);
    // The switches go by these flags and not by the nodes, so both are reset together; a flag left
    // true over a hidden panel would cost the player an extra press.
    m_bottomOpen = m_topOpen = m_goHomeOpen = false;
    if (getNodeByName("over_panel_bottom") && getNodeByName("over_panel_top")) {
        setShown("over_panel_bottom", false);
        setShown("over_panel_top", false);
    }
}

// ---- Openers --------------------------------------------------------------------------------

void VxUIMain::systemHelp()
{
    hudkit::withSaved<proto::PROTO_TOCLIENT_PLAYERINFO>([this](const auto& info) {
        // Without a help address the HUD stays up and only a message appears.
        if (info.helpurl().empty()) {
            message(getStrData("function_is_transient_close"));
            return;
        }
        hide();
        showScreen("system_help");
    });
}

void VxUIMain::family()
{
    // Remains false if the lambda does not run, which then leads to the family list, as for a
    // player who has joined none.
    bool joined = false;
    hudkit::withLocalPlayer([&](LocalPlayer& player) { joined = player.isJoinFamily(); });
    if (joined) {
        showScreen("family");
        return;
    }
    // The list is requested before its screen is shown. Unlike the branch for members, this one
    // also hides the HUD.
    hudkit::withClient([](Client& client) { client.sendReqFamilyList(); });
    hide();
    showScreen("familylist");
}

void VxUIMain::openSynthesis(const std::string& group)
{
    // Empty text, "0" and text that is no number all give 0 and open "high_craft". With "3" the
    // group is stored in the game before "synthesis" is shown, so the screen can find it there.
    const int n = std::atoi(group.c_str());
    hide();
    if (n != 0) {
        if (VxAppGame::s_instance)
            VxAppGame::s_instance->setShowCraftGroupCom(n);
        showScreen("synthesis");
    } else {
        showScreen("high_craft");
    }
}

void VxUIMain::switchTaskDesc()
{
    // The stored preference is the only state of this toggle, which is why the choice outlasts the
    // session and onShow() can apply it again.
    if (defaults()->getBoolForKey("gameset_open_maintask_desc", false)) {
        defaults()->setBoolForKey("gameset_open_maintask_desc", false);
        hideScreen("main_taskdesc");
    } else {
        defaults()->setBoolForKey("gameset_open_maintask_desc", true);
        showScreen("main_taskdesc");
    }
}

void VxUIMain::barrage(bool off)
{
    // The key holds the opposite of the argument: barrage(true) stores false, shows
    // "btn_closebarrage" and hides the comments if they are up. It is stored even in a layout
    // without the two buttons.
    defaults()->setBoolForKey("switchbarrage", !off);
    if (getNodeByName("btn_closebarrage") && getNodeByName("btn_openbarrage")) {
        setShown("btn_closebarrage", off);
        setShown("btn_openbarrage", !off);
    }
    if (off) {
        if (VxUIMgr::getInstance()->isShow("barrage"))
            hideScreen("barrage");
    } else {
        postNotification(notes::refreshBarrageOpenUi);
    }
}

void VxUIMain::respawn()
{
    // The request goes out before the HUD is brought back.
    hudkit::withClient([](Client& client) { client.sendRespawn(1); });
    showScreen(kName);
}

// The text is only tested for being empty. Unlike respawn(), this sends -1 and leaves the HUD's
// visibility alone.
void VxUIMain::respawnSend(const std::string& text)
{
    if (text.empty())
        return;
    hudkit::withClient([](Client& client) { client.sendRespawn(-1); });
}

void VxUIMain::openUrl(const std::string& url)
{
    e2d::UrlOpener::openURL(url);
}

// ---- Status ---------------------------------------------------------------------------------

std::string VxUIMain::inttonum(int value)
{
    float x = static_cast<float>(value);
    std::string suffix;
    // The bounds are exclusive: 10000 is still written in full, while 25000 becomes 2.5 with the
    // ten-thousand suffix.
    if (value > 100000000) {
        x = static_cast<float>(value) / 100000000.f;
        suffix = getStrData("billion");
    } else if (value > 10000) {
        x = static_cast<float>(value) / 10000.f;
        suffix = getStrData("ten_thousand");
    }
    // The tenths digit, cut and not rounded, decides whether a decimal is written: 25000 gives 25
    // tenths and keeps it, 30500 gives 30 tenths and prints a plain 3.
    const long long tenths = static_cast<long long>(x * 10.f);
    std::string number = tenths % 10 != 0 ? floatToString(x, 1) : std::to_string(static_cast<long long>(x));
    return number + suffix;
}

void VxUIMain::RefreshHp()
{
    const auto* update =
        clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYER_UPDATE>();
    // hpmax is a divisor below, so a maximum of zero or less ends the refresh, as does a missing
    // packet.
    if (!update || update->hpmax() <= 0)
        return;
    const int hp = update->hp();
    const int hpmax = update->hpmax();
    // A return inside the lambda leaves only the lambda, so this flag carries the wish to stop out
    // to the method.
    bool stop = false;
    hudkit::withLocalPlayer([&](LocalPlayer&) {
        // Widened to 64 bits before multiplying, as hp * 100 would overflow an int above about 21
        // million. 45 of 60 gives 75.
        setLoadingBarScreen("blood_bar", static_cast<int>(static_cast<int64_t>(hp) * 100 / hpmax));
        // Health above zero means that the player is alive again, so a respawn screen still
        // showing is taken down.
        if (hp > 0 && VxUIMgr::getInstance()->isShow("respawn_ui")) {
            hideScreen("respawn_ui");
            hideScreen("network_bad");
        }
        char text[32];
        std::snprintf(text, sizeof text, "%d/%d", hp, hpmax);
        setValue("texp_hp", std::string(text));
        // The effect compares hp with m_lastHp, so it must run before the new value is stored.
        showHpChangeEff(hp);
        m_lastHp = hp;
        if (!m_oxygen) {
            stop = true;
            return;
        }
        const int breath = update->breath();
        // The bar shows up to a breath of 10, drawn as 100 %; 4 draws 40 %, and 11 or more hides
        // it.
        if (breath < kBreathFull) {
            m_oxygen->setVisible(true);
            setLoadingBarScreen("oygen_bar", breath * 100 / kBreathMax);
        } else {
            m_oxygen->setVisible(false);
        }
    });
    if (stop)
        return;
    if (update->expmax() > 0) {
        // The same widening as for health; the test above keeps a maximum of zero from being
        // divided by.
        setLoadingBarScreen("item_exp_slot", static_cast<int>(static_cast<int64_t>(update->exp()) * 100 / update->expmax()));
        char text[32];
        std::snprintf(text, sizeof text, "%d/%d", update->exp(), update->expmax());
        setValue("text_exp", std::string(text));
    }
    // An empty map means that no amounts were drawn yet: the first update writes them at once and
    // records them, so the comparison that follows finds nothing to animate. Later updates blink,
    // and only while the HUD is visible.
    if (m_shownMoney.empty()) {
        setValue("diamond_text", inttonum(update->gold()));
        setValue("gold_text", inttonum(update->coin()));
        setValue("gift_text", inttonum(update->gift()));
        m_shownMoney["diamond_text"] = update->gold();
        m_shownMoney["gold_text"] = update->coin();
        m_shownMoney["gift_text"] = update->gift();
        moneyChangeMgr();
    } else if (UIisVisible()) {
        moneyChangeMgr();
    }
    setValue("lv_value", update->lv());
    const int level = update->lv();
    // A last level of 0 stands for none seen yet, so the first update stays quiet. Going from 4 to
    // 5 plays the effect; 5 to 5 or a drop does not.
    if (m_lastLevel != 0 && m_lastLevel < level) {
        postNotification(notes::uiEffectsCloseAnimation, "effect_sj");
        const e2d::Size window = e2d::Director::getInstance()->getVisibleSize();
        // The effect's place is sent as text, at half the width and 80 less than half the height:
        // 1334 x 750 gives "667" and "295".
        std::vector<std::string> effect{"effect_sj", std::to_string(static_cast<int>(window.width * 0.5f)),
                                        std::to_string(static_cast<int>(window.height * 0.5f - 80.f))};
        VxGameServices::get().playSound("ui_upgrade", false, 1.f);
        playEffectList(effect);
    }
    m_lastLevel = level;
}

void VxUIMain::showHpChangeEff(int hp)
{
    // -1 stands for no health seen yet, so there is nothing to compare with and no change is
    // announced.
    if (m_lastHp == -1)
        return;
    LocalPlayer* player = Client::s_instance ? Client::s_instance->getLocalPlayer() : nullptr;
    auto* avatar = player ? dynamic_cast<GenericCAO*>(player->avatar) : nullptr;
    if (!avatar)
        return;
    VxAppGame* game = VxAppGame::s_instance;
    int x = 0;
    int y = 0;
    // In first person the number appears at the middle of the window; in the other camera modes it
    // goes to the avatar's head as projected onto the screen.
    if (game && game->getCamera() && game->cameraMode() == kFirstPerson) {
        const e2d::Size window = e2d::Director::getInstance()->getVisibleSize();
        x = static_cast<int>(window.width / 2);
        y = static_cast<int>(window.height / 2);
    } else {
        const v2s32 head = avatar->getHeadHungPointScreenPos();
        x = head.X;
        y = head.Y;
    }
    // The place sits between two "^" signs, followed by 1 for a loss or 3 for a gain: falling from
    // 20 to 17 at 400,300 posts "-3^400,300^1".
    const std::string at = "^" + std::to_string(x) + "," + std::to_string(y) + "^";
    if (hp < m_lastHp) {
        showScreen("drop_hp_eff");
        VxGameServices::get().playSound(player->sex == 1 ? "be_attacked(boy)" : "be_attacked(girl)", false, 1.f);
        postNotification(notes::uiMessage, "-" + std::to_string(m_lastHp - hp) + at + "1");
    } else if (hp > m_lastHp) {
        postNotification(notes::uiMessage, std::string(getStrData("life")) + "+" + std::to_string(hp - m_lastHp) + at + "3");
    }
}

void VxUIMain::moneyChangeMgr()
{
    const auto* update =
        clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYER_UPDATE>();
    if (!update)
        return;
    const std::pair<const char*, int> fields[] = {
        {"diamond_text", update->gold()}, {"gold_text", update->coin()}, {"gift_text", update->gift()}};
    for (const auto& [widget, value] : fields) {
        auto shown = m_shownMoney.find(widget);
        // A widget with no recorded amount counts as showing 0.
        if (value != (shown == m_shownMoney.end() ? 0 : shown->second))
            moneyPlayAction(widget, value);
    }
}

void VxUIMain::moneyPlayAction(const std::string& widget, int value)
{
    e2d::Node* text = getNodeByName(widget);
    if (!text)
        return;
    // Recorded at the start of the animation, so that an update arriving during the blink does not
    // start it again for the same amount. The text itself changes about 2.1 seconds later.
    m_shownMoney[widget] = value;
    // A newer amount replaces a blink in progress, along with the text write that was still to
    // come for the older one.
    text->stopAllActions();
    text->runAction(e2d::Sequence::create(
        e2d::Blink::create(kBlinkSeconds, kBlinks), e2d::CallFunc::create([this, text, value] {
            text->stopAllActions();
            // The text has to end up visible, whatever state the blink leaves it in.
            text->setVisible(true);
            text->runAction(e2d::Sequence::create(e2d::DelayTime::create(kTextDelay), e2d::CallFunc::create([this, text, value] {
                setNodeValue(text, inttonum(value));
            })));
        })));
}

void VxUIMain::SetPlayInfo()
{
    // The packet serves only as a sign that the player's data has arrived; the name is taken from
    // the local player, and an empty one leaves the text as it is.
    if (!clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYERINFO>())
        return;
    hudkit::withLocalPlayer([this](LocalPlayer& player) {
        if (!player.getName().empty())
            setValue("player_name", player.getName());
    });
}

void VxUIMain::refreshSelectItem(const std::vector<std::string>& list)
{
    e2d::Node* pos1 = getNodeByName("homenama_pos1");
    e2d::Node* pos2 = getNodeByName("homenama_pos2");
    e2d::Node* pos3 = getNodeByName("homenama_pos3");
    e2d::Node* plate = getNodeByName("left_npcattr_ui");
    e2d::Node* bar = getNodeByName("left_hpblackbg");
    e2d::Node* home = getNodeByName("image_homename");
    // All six nodes and two entries are required before anything moves, so the plates are not left
    // half arranged. Entry 1 is the name and entry 2 the health; entry 0 is not read here.
    if (!pos1 || !pos2 || !pos3 || !plate || !bar || !home || list.size() < 2)
        return;
    // Without a name the home plate takes the second position alone; with one, the name plate
    // takes the first and the home plate moves to the third.
    if (list[1].empty()) {
        plate->setVisible(false);
        home->setPositionX(pos2->getPositionX());
    } else {
        plate->setVisible(true);
        plate->setPositionX(pos1->getPositionX());
        setValue("npc_name", list[1]);
        home->setPositionX(pos3->getPositionX());
    }
    // A list without health leaves the bar as it was.
    if (list.size() < 3)
        return;
    const int health = std::atoi(list[2].c_str());
    // A negative number means that there is no health to show: "-1" hides the bar, "60" draws it
    // at 60 %.
    if (health < 0) {
        bar->setVisible(false);
    } else {
        bar->setVisible(true);
        setLoadingBarScreen("blood_bar_npc", health);
    }
}

// ---- Indicators -----------------------------------------------------------------------------

void VxUIMain::updateClientNetUI(int s)
{
    // The seconds fall into three bands: up to 1 is green, 2 is yellow, more is red. An icon is
    // chosen only when the band differs from that of the last stored value, so going from 3 to 4
    // changes nothing and going from 3 to 2 turns yellow.
    const char* shown = nullptr;
    if (s <= 1) {
        if (m_lastSilence > 1)
            shown = "img_wifi_gre";
    } else if (s == 2) {
        if (m_lastSilence != 2)
            shown = "img_wifi_yellow";
    } else if (m_lastSilence <= 2) {
        shown = "img_wifi_red";
    }
    if (!shown)
        return;
    m_lastSilence = s;
    const char* icons[] = {"img_wifi_gre", "img_wifi_yellow", "img_wifi_red"};
    // All three icons are checked before the first one is touched, so the loop below leaves
    // exactly one shown.
    for (const char* icon : icons)
        if (!getNodeByName(icon))
            return;
    for (const char* icon : icons)
        setShown(icon, std::string(icon) == shown);
}

void VxUIMain::RefreshDigProgess(int percent)
{
    e2d::Node* group = getNodeByName("node_collect");
    if (!group || !find<e2d::ui::LoadingBar>("collect_bar"))
        return;
    // -1 is the signal that digging has ended. Any other value draws the bar, and shows the group
    // first if it was hidden; a -1 while it is hidden does nothing.
    if (group->isVisible()) {
        if (percent == -1)
            group->setVisible(false);
        else
            setLoadingBarScreen("collect_bar", percent);
    } else if (percent != -1) {
        group->setVisible(true);
        setLoadingBarScreen("collect_bar", percent);
    }
}

// Runs from the timer that onShow() starts, so the pointed node is polled and its name follows
// within one interval.
void VxUIMain::update()
{
    VxAppGame* game = VxAppGame::s_instance;
    if (!game || !game->getShowNodedefNameOnOff() || !Client::s_instance)
        return;
    // Stays empty when no node is pointed at or the map lookup is not valid, and writing it then
    // clears the previous name.
    std::string name;
    const GameRunDataEx* run = game->getRunData();
    if (run && run->pointed.type == kPointedNode) {
        bool valid = false;
        const MapNode node = Client::s_instance->getClientMap().getNodeNoEx(run->pointed.node_undersurface, &valid);
        if (valid)
            name = Client::s_instance->getNodeDefManager()->get(node).showname;
    }
    setValue("nodedef_showname", name);
}

std::string VxUIMain::positionText(const std::string& region, float x, float y, float z)
{
    char text[256];
    // A region's name takes the place of the height: "Farm(12,-7)" with one, " (12,64,-7)"
    // without. Coordinates are rounded to whole numbers, and a text over 255 characters is cut to
    // fit the buffer.
    if (!region.empty())
        std::snprintf(text, sizeof text, "%s(%.0f,%.0f)", region.c_str(), x, z);
    else
        std::snprintf(text, sizeof text, " (%.0f,%.0f,%.0f)", x, y, z);
    return text;
}

void VxUIMain::RefreshPlayerPos()
{
    hudkit::withLocalPlayer([this](LocalPlayer& player) {
        // The coordinates shown are a tenth of the player's position: 1250 reads as 125.
        const v3f p = player.getPosition() / 10.f;
        setValue("texp_mp", positionText(m_places.regionName(), p.X, p.Y, p.Z));
    });
    // The position text is kept current even while the HUD is hidden, but the minimap is refreshed
    // only while it can be seen.
    if (UIisVisible())
        m_minimap.updateMiniMap();
}
