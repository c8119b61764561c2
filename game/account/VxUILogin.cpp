#include "VxUILogin.h"

#include "VxAccountHost.h"
#include "VxAccountText.h"
#include "VxSdkConnect.h"
#include "VxServerList.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "ui/VxUIMgr.h"
#include "VxAccountNotes.h"
#include "net/VxNetNotes.h"
#include "ui/VxUINotes.h"

#include "Settings.h"
#include "base/Director.h"
#include "services/Log.h"
#include "services/UrlOpener.h"
#include "services/UserDefault.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Text.h"

#include <cstdlib>

using e2d::Node;
namespace ui = e2d::ui;

namespace {

const VxUIBaseRegisterInstance s_register(VxUILogin::kName, vxScreenFactory<VxUILogin>);

const char* const kMusic = "login_bg_sound";
const e2d::Color4B kEnterCaption(0, 255, 255, 255);
const e2d::Color4B kEnterCaptionGrey(128, 128, 128, 255);

e2d::UserDefault* defaults()
{
    return e2d::UserDefault::getInstance();
}

void showMessage(const char* key)
{
    postNotification(notes::uiShowMessage, std::string(getStrData(key)));
}

void askConfirmation(const char* key, const char* notification)
{
    std::vector<std::string> request{getStrData(key), notification};
    postNotification(notes::uiShowMessageProcess, request);
}

void setCaptionColour(Node* node, const e2d::Color4B& colour)
{
    if (auto* text = dynamic_cast<ui::Text*>(node))
        text->setTextColor(colour);
}

// Which icon and label a kind shows.
struct KindLook {
    const char* icon;
    const char* label; // null: no label
};

const KindLook* lookOf(const std::string& kind)
{
    static const KindLook own{"vx_logined", "username_state"};
    static const KindLook chat{"qh_logined", "qh_username_state"};
    static const KindLook guest{"guest_logined", nullptr};
    if (kind == "vx" || kind == "6172" || kind == "zsdkkm" || kind == "zsdkqh")
        return &own;
    if (kind == "qh")
        return &chat;
    if (kind == "guest")
        return &guest;
    return nullptr;
}

} // namespace

void VxUILogin::initResolutionSize()
{
    VxUIBase::initResolutionSize();
    if (!m_pUINode)
        return;
    const float h = e2d::Director::getInstance()->getVisibleSize().height;
    const float H = m_pUINode->getContentSize().height;
    const float bottom = (H - h) / 2;
    if (Node* logo = getNodeByName("login_logo")) {
        logo->setAnchorPoint(e2d::Vec2(0, 1));
        logo->setPosition(50, (h + H) / 2);
    }
    for (const char* name : {"node_version", "node_safety_tips"}) {
        if (Node* node = getNodeByName(name)) {
            node->setAnchorPoint(e2d::Vec2(0, 0));
            node->setPosition(0, bottom);
        }
    }
    for (const char* name : {"btn_baidu", "world_url", "sound_layout"}) {
        if (Node* node = getNodeByName(name)) {
            node->setAnchorPoint(e2d::Vec2(0, 0));
            node->setPosition(node->getPosition().x, bottom);
        }
    }
    for (const char* name : {"panel_bg", "panel_reset", "panel_reset_0"}) {
        if (Node* node = m_pUINode->getChildByName(name))
            node->setPosition(0, bottom);
    }
}

void VxUILogin::onInit()
{
    initVersionAndServerList();

    addEventHandler("login", [this](void*) { enterGame(); });
    addEventHandler("qhlogin", [this](void*) {
        VxSdkConnect::QHLoginStart();
        for (const char* field : {"reg_pwd", "reg_password", "reg_username"})
            setValue(field, "");
    });
    addEventHandler("guestlogin", [](void*) { askConfirmation("guest_goto_game", notes::uiLoginGuestGotoGame.name); });
    addEventHandler("on_login_state", [](void*) { askConfirmation("gamelogout_verify", notes::loginGameLogout.name); });
    addEventHandler("game_login", [](void*) { VxSdkConnect::OnLogin6172(); });
    addEventHandler("login_sound", [this](void*) { toggleSound(); });
    addEventHandler("text_read", [this](void*) {
        auto* check = dynamic_cast<ui::CheckBox*>(getNodeByName("check_accect"));
        if (!check)
            return;
        check->setSelected(!check->isSelected());
        m_agreementAccepted = check->isSelected();
    });
    addEventHandler("check_box", [this](void*) { m_agreementAccepted = getValueInt("check_accect") == 1; });
    addEventHandler("text_readmsg", [](void*) { postNotification(notes::uiShow, "userprotocol"); });
    addEventHandler("goto_baidu", [](void*) { e2d::UrlOpener::openURL(g_settings->get("baidu_forum_url")); });
    addEventHandler("ambergate_url", [](void*) { e2d::UrlOpener::openURL(g_settings->get("official_url")); });
    addEventHandler("netreq", [this](void*) {
        postNotification(notes::uiServerListRefresh);
        loadServerList();
        if (Node* reset = getNodeByName("panel_reset"))
            reset->setVisible(false);
    });

    addObserver(notes::uiLoginState, [this](const std::vector<std::string>& record) { OnLoginState(&record); }, this);
    addObserver(notes::loginGameLogout, [this] { gameLogout(); }, this);
    addObserver(notes::uiLoginGuestGotoGame, [this] { guestGotoGame(); }, this);
    addObserver(notes::uiLoginEnterGame, [this] { enterGame(); }, this);
    addObserver(notes::toClientInitLegacy, [this] { setGotoGameTouchEnabled(); }, this);
    addObserver(notes::netConnected, [this] { OnNetworkConnectedOk(); }, this);
    auto forgetStation = [] { defaults()->setBoolForKey("GAME_LOGIN_STASION", false); };
    addObserver(notes::netConnectFailed, forgetStation, this);
    addObserver(notes::netClosed, [forgetStation](const char*) { forgetStation(); }, this);
    addObserver(notes::netExceptClosed, forgetStation, this);
    registerServerObservers();

    initDeviceIdentity();
    restoreSavedLogin();
}

void VxUILogin::restoreSavedLogin()
{
    const std::string model = defaults()->getStringForKey("login_model");
    Node* buttons = getNodeByName("btn_node_login");
    Node* panel = getNodeByName("panel_login");
    if (model.empty()) {
        if (getNodeByName("vx_unlogined") && buttons) {
            buttons->setVisible(true);
            if (panel)
                panel->setVisible(false);
        }
        return;
    }
    std::vector<std::string> record;
    const std::string name = defaults()->getStringForKey("login_name");
    const std::string accid = defaults()->getStringForKey("login_accid");
    const std::string token = defaults()->getStringForKey("login_token");
    if (!accid.empty() && !name.empty() && !token.empty())
        record = {model, name, accid, token};
    // A restored login needs the whole account; without it the login buttons show.
    if (defaults()->getStringForKey("login_state") == "true" && !record.empty()) {
        OnLoginState(&record);
        return;
    }
    if (!buttons || !panel || !getNodeByName("vx_unlogined"))
        return;
    buttons->setVisible(true);
    panel->setVisible(false);
    // An own account's name stays for the login form to offer.
    if (model != "vx") {
        defaults()->setStringForKey("login_name", "");
        defaults()->setStringForKey("login_accid", "");
        defaults()->setStringForKey("login_token", "");
    }
}

void VxUILogin::OnLoginState(const std::vector<std::string>* record)
{
    if (!record || record->size() != 4) {
        e2d::log("VxUILogin: a login record needs four texts, got %d", record ? static_cast<int>(record->size()) : 0);
        return;
    }
    const std::string& kind = (*record)[0];
    const std::string& name = (*record)[1];
    const std::string& accid = (*record)[2];
    const std::string& token = (*record)[3];

    Node* buttons = getNodeByName("btn_node_login");
    if (!buttons)
        return;
    buttons->setVisible(false);
    Node* panel = getNodeByName("panel_login");
    if (!panel)
        return;
    panel->setVisible(true);
    postNotification(notes::uiHide, "login_register");

    Node* icons[] = {getNodeByName("qh_logined"), getNodeByName("guest_logined"), getNodeByName("vx_logined")};
    Node* ownLabel = getNodeByName("username_state");
    Node* chatLabel = getNodeByName("qh_username_state");
    if (!icons[0] || !icons[1] || !icons[2] || !ownLabel || !chatLabel || !getNodeByName("login_state") ||
        !getNodeByName("goto_game"))
        return;

    if (const KindLook* look = lookOf(kind)) {
        for (Node* icon : icons)
            icon->setVisible(icon->getName() == look->icon);
        ownLabel->setVisible(look->label && ownLabel->getName() == look->label);
        chatLabel->setVisible(look->label && chatLabel->getName() == look->label);
        if (kind == "qh")
            g_settings->set("qh_name", name);
        if (look->label)
            setNodeValue(getNodeByName(look->label), accountShownName(name));
    }

    g_settings->set("login_model", kind);
    g_settings->set("login_name", name);
    g_settings->set("login_accid", accid);
    g_settings->set("login_token", token);
    setValue("check_accect", 1);
    defaults()->setStringForKey("login_model", kind);
    defaults()->setStringForKey("login_name", name);
    defaults()->setStringForKey("login_accid", accid);
    defaults()->setStringForKey("login_token", token);
    if (kind == "guest") {
        defaults()->setStringForKey("login_name_guest", name);
        defaults()->setStringForKey("login_accid_guest", accid);
        defaults()->setStringForKey("login_token_guest", token);
    }
    defaults()->setStringForKey("login_state", "true");
    m_loggedIn = true;
}

void VxUILogin::gameLogout()
{
    const char* order[] = {"panel_login", "btn_node_login", "qh_logined", "guest_logined",
                           "vx_logined",  "username_state", "qh_username_state"};
    for (const char* name : order) {
        Node* node = getNodeByName(name);
        if (!node)
            break;
        node->setVisible(std::string(name) == "btn_node_login");
    }
    m_loggedIn = false;
    for (const char* key : {"login_model", "login_name", "login_accid", "login_token"})
        g_settings->set(key, "");
    if (defaults()->getStringForKey("login_model") == "guest")
        defaults()->setStringForKey("login_name", "");
    for (const char* key : {"login_state", "login_accid", "login_token"})
        defaults()->setStringForKey(key, "");
    VxSdkConnect::GameLogout();
}

void VxUILogin::guestGotoGame()
{
    const std::string accid = defaults()->getStringForKey("login_accid_guest");
    const std::string name = defaults()->getStringForKey("login_name_guest");
    const std::string token = defaults()->getStringForKey("login_token_guest");
    if (!accid.empty() && !name.empty() && !token.empty()) {
        const std::vector<std::string> record{"guest", name, accid, token};
        OnLoginState(&record);
        return;
    }
    VxSdkConnect::VXRegister("", "", 1);
}

void VxUILogin::setEnterButton(bool enabled)
{
    if (auto* button = dynamic_cast<ui::Widget*>(getNodeByName("goto_game"))) {
        button->setTouchEnabled(enabled);
        button->setBright(enabled);
    }
    if (enabled)
        setCaptionColour(getNodeByName("enter_game_text"), kEnterCaption);
}

void VxUILogin::enterGame()
{
    defaults()->setBoolForKey("GAME_LOGIN_STASION", false);
    if (!m_agreementAccepted) {
        showMessage("userprotocoltips");
        return;
    }
    const std::string address = g_settings->get("address");
    const std::string port = g_settings->get("port");
    if (address.empty() || port.empty()) {
        showMessage("serverlist_error");
        return;
    }
    auto* button = dynamic_cast<ui::Widget*>(getNodeByName("goto_game"));
    Node* caption = getNodeByName("enter_game_text");
    if (!button || !caption)
        return;
    button->setTouchEnabled(false);
    button->setBright(false);
    setCaptionColour(caption, kEnterCaptionGrey);

    const std::string accid = g_settings->get("login_accid");
    const std::string token = g_settings->get("login_token");
    const std::string serverId = g_settings->get("serverlist_id");
    if (!serverId.empty()) {
        if (const Json::Value* entry = ServerList::findEntryById(VxAccountHost::get().getServerList(), serverId))
            g_settings->set("server_name", ServerList::entryText(*entry, "name"));
    }
    defaults()->setStringForKey("serverlist_id", serverId);
    defaults()->flush();
    if (Node* cover = getNodeByName("panel_over_bg")) {
        cover->setVisible(true);
        VxAccountHost::get().connectServer(address, std::atoi(port.c_str()), accid, token);
    }
}

void VxUILogin::setGotoGameTouchEnabled()
{
    setEnterButton(true);
    if (Node* cover = getNodeByName("panel_over_bg"))
        cover->setVisible(false);
}

void VxUILogin::OnNetworkConnectedOk()
{
    if (VxAccountHost::get().isInWorld())
        return;
    postNotification(notes::uiShow, "loading_bar_scene");
    postNotification(notes::uiHide, std::string(kName));
}

void VxUILogin::onShow()
{
    VxAccountHost& host = VxAccountHost::get();
    host.setInWorld(false);
    if (host.getShowStartAni())
        postNotification(notes::uiShow, "start_animation");
    postNotification(notes::uiExit);
    if (auto* music = dynamic_cast<ui::Button*>(getNodeByName("sound_btn_img"))) {
        if (defaults()->getBoolForKey("login_sound", true)) {
            if (host.hasSoundManager())
                host.playSound(kMusic, true, 0.5f);
            defaults()->setBoolForKey("login_sound", true);
            music->setBright(true);
        } else {
            if (host.hasSoundManager())
                host.stopSoundByName(kMusic);
            defaults()->setBoolForKey("login_sound", false);
            music->setBright(false);
        }
    }
    if (Node* chat = getNodeByName("qh_button"))
        chat->setVisible(VxSdkConnect::isInstallQH());
    Node* buttons = getNodeByName("btn_node_login");
    Node* state = getNodeByName("login_state");
    Node* chatButton = buttons ? buttons->getChildByName("qh_button") : nullptr;
    Node* guestButton = buttons ? buttons->getChildByName("btn_guestlogin") : nullptr;
    Node* logout = state ? state->getChildByName("login_state_logout") : nullptr;
    if (chatButton && guestButton && logout) {
        chatButton->setVisible(false);
        guestButton->setVisible(false);
        logout->setVisible(false);
    }
}

void VxUILogin::onHide()
{
    VxAccountHost& host = VxAccountHost::get();
    if (auto* music = dynamic_cast<ui::Button*>(getNodeByName("sound_btn_img"))) {
        if (defaults()->getBoolForKey("login_sound", false)) {
            if (host.hasSoundManager())
                host.stopSoundByName(kMusic);
            music->setBright(false);
        }
    }
    setGotoGameTouchEnabled();
}

void VxUILogin::toggleSound()
{
    auto* music = dynamic_cast<ui::Button*>(getNodeByName("sound_btn_img"));
    if (!music)
        return;
    VxAccountHost& host = VxAccountHost::get();
    if (defaults()->getBoolForKey("login_sound", false)) {
        defaults()->setBoolForKey("login_sound", false);
        if (host.hasSoundManager())
            host.stopSoundByName(kMusic);
        music->setBright(false);
    } else {
        defaults()->setBoolForKey("login_sound", true);
        if (host.hasSoundManager())
            host.playSound(kMusic, true, 0.1f);
        music->setBright(true);
    }
}
