/*
 * Lets the player change the game's settings and puts the stored ones back on the panel at each
 * show. onInit ties sliders, switches and buttons to handlers, which write the new value to the
 * user defaults and pass it to the settings, the controller, the world client or another screen.
 * setUp goes the other way, from the defaults to sliders and knobs. The two share their key names,
 * so a key changed on one side must change on the other.
 */
#include "VxUIGameSet.h"

#include "HudKit.h"
#include "VxHudNotes.h"
#include "VxSettingsNotes.h"

#include "app/VxAppGame.h"
#include "app/core/VxGetStrRes.h"
#include "ui/VxUILog.h"
#include "ui/VxUIMgr.h"
#include "ui/VxUINotes.h"
#include "world/Client.h"

#include "ISoundManager.h"
#include "Settings.h"
#include "packet_toclient.pb.h"
#include "services/UrlOpener.h"
#include "services/UserDefault.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIGameSet::kName, vxScreenFactory<VxUIGameSet>);

e2d::UserDefault* defaults()
{
    return e2d::UserDefault::getInstance();
}

// Runs `fn` with the saved PLAYERINFO; false without one.
template <class F>
bool withPlayerInfo(F&& fn)
{
    return hudkit::withSaved<proto::PROTO_TOCLIENT_PLAYERINFO>(std::forward<F>(fn));
}

// Opens an address from outside (the server, the settings) only when it is http or https to a
// plain host; anything else is logged and dropped.
void openChecked(const std::string& url)
{
    if (!e2d::UrlOpener::isOpenable(url)) {
        vxUILog("game_set: address refused (http or https to a plain host only)");
        return;
    }
    e2d::UrlOpener::openURL(url);
}

} // namespace

// The switches with their track and knob nodes. m_aim has no callback because its event handler in
// onInit stores and announces the value itself. Callbacks that hold this bind the switches to this
// very object.
VxUIGameSet::VxUIGameSet()
    : VxUIScreen("VxUIGameSet"),
      m_view("btn_view_switch", "img_view_switch", kSwitchMargin, [this](bool on) { viewSwitchCallback(on); }),
      m_aim("btn_aim_switch", "img_aim_switch", kSwitchMargin),
      m_hp("btn_active_obj_hp", "img_active_obj_hp", kSwitchMargin, [this](bool on) { HpSwitchCallback(on); }),
      m_title("btn_active_obj_name", "img_active_obj_name", kSwitchMargin,
              [this](bool on) { titleSwitchCallback(on); }),
      m_map("btn_map_switch", "img_map_switch", kSwitchMargin, [this](bool on) { MapCallback(on); }),
      m_barrage("btn_active_barrage", "img_active_barrage", kSwitchMargin,
                [this](bool on) { BarrageSwitchCallback(on); }),
      m_nodedef("btn_nodedef_name", "img_nodedef_name", kSwitchMargin,
                [](bool on) {
                    // Stored first and regardless of the controller, so the choice is kept even
                    // when there is none to tell.
                    defaults()->setBoolForKey("gameset_nodedef_name", on);
                    if (VxAppGame::s_instance)
                        VxAppGame::s_instance->setShowNodedefNameOnOff(on);
                }),
      m_light("btn_light_scene", "img_light_scene", kSwitchMargin,
              [](bool on) {
                  defaults()->setBoolForKey("gameset_light_scene", on);
                  if (VxAppGame::s_instance)
                      VxAppGame::s_instance->setShowLightSceneOnOff(on);
              }),
      m_performance("btn_performance", "img_performance", kSwitchMargin, [](bool on) {
          defaults()->setBoolForKey("gameset_performance", on);
          if (VxAppGame::s_instance) {
              VxAppGame::s_instance->setGamePerformanceOnOff(on);
              // Comes after the new mode is set, so that the controller handles the change with
              // the new value in place.
              VxAppGame::s_instance->onEnergySavingSettingChanged();
          }
      })
{
}

std::string VxUIGameSet::viewRangeNodes(int percent)
{
    // In whole numbers: a float product truncates 70 % to 97.
    const int clamped = percent < 0 ? 0 : percent;
    // Multiplied before the division, since percent / 100 alone would be 0 for anything below 100.
    // Negative input gives "0"; there is no upper limit here, the slider's range has to provide
    // it.
    return std::to_string(static_cast<unsigned>(clamped * kViewNodesMax / 100));
}

int VxUIGameSet::sliderPercent(const std::string& name) const
{
    auto* slider = find<e2d::ui::Slider>(name);
    // -1 marks a missing slider, so that a real 0 % stays distinguishable; the handlers below then
    // store nothing.
    return slider ? slider->getPercent() : -1;
}

void VxUIGameSet::onInit()
{
    setShown("node7_get_award", false);

    onEvent("volume", [this] {
        const int p = sliderPercent("slider_set");
        if (p < 0)
            return;
        // Two forms of one value: 70 % goes to the settings as 0.7 and to the defaults as 70,
        // which setUp can hand straight back to the slider.
        g_settings->setFloat("sound_volume", p / 100.f);
        defaults()->setIntegerForKey("gameset_sound_volume", p);
    });
    onEvent("bg_sound_volume", [this] {
        const int p = sliderPercent("slider_set_bg_sound");
        if (p < 0)
            return;
        // A track that is already playing has to be changed by name; without a sound manager or a
        // current track the value is only stored.
        if (VxAppGame::s_instance && VxAppGame::s_instance->getSoundManager() && g_settings->exists("current_bg_sound"))
            VxAppGame::s_instance->getSoundManager()->setVolumeByName(g_settings->get("current_bg_sound"), p / 100.f);
        g_settings->setFloat("bg_sound_volume", p / 100.f);
        defaults()->setIntegerForKey("gameset_bg_sound_volume", p);
    });
    onEvent("view_far", [this] {
        const int p = sliderPercent("slider_viewset");
        if (p < 0)
            return;
        g_settings->set("viewing_range_nodes_max", viewRangeNodes(p));
        // The percentage is kept rather than the node count, whose rounding down would lose the
        // slider's exact place.
        defaults()->setIntegerForKey("gameset_view_far", p);
    });

    onEvent("view_switch", [this] { switchEvent(m_view); });
    onEvent("aim_switch", [this] {
        // Stored and announced first, as the value the flip is about to give.
        if (!getNodeByName(m_aim.track()) || !getNodeByName(m_aim.knob()))
            return;
        defaults()->setBoolForKey("gameset_conteraim_mode", !m_aim.state());
        postNotification(notes::uiMainShowAim);
        switchEvent(m_aim, false);
    });
    onEvent("active_obj_hp", [this] { switchEvent(m_hp); });
    onEvent("active_obj_name", [this] { switchEvent(m_title); });
    onEvent("map_switch", [this] { switchEvent(m_map); });
    onEvent("openbarrage", [this] { switchEvent(m_barrage); });
    onEvent("nodedef_name", [this] { switchEvent(m_nodedef); });
    onEvent("light_scene", [this] { switchEvent(m_light); });
    onEvent("performance", [this] { switchEvent(m_performance); });
    for (const char* idle : {"voice_onoff", "crop_ripe_onoff", "activity_onoff"})
        onEvent(idle, [] {});

    onEvent("clear_map", [this] {
        confirm(getStrData("clearMapCache"), [](bool ok) {
            // Declining does nothing, and neither does accepting without a world client.
            if (ok)
                hudkit::withClient([](Client& client) { client.clearMapCache(); });
        });
    });
    onEvent("relogin", [] {
        // Pressing the button only posts the question's text with the name of the relogin
        // notification; the exit itself runs when that notification arrives at the observer below.
        postNotification(notes::uiShowMessageProcess,
                         std::vector<std::string>{getStrData("Exit relogin"), notes::relogin.name});
    });
    observe(notes::relogin, [this](const std::vector<std::string>&) { reLogin(); });
    onEvent("goto_voxelheim", [this] { openPublicAccount(); });
    onEvent("goto_baidu", [] {
        if (g_settings->exists("baidu_forum_url"))
            openChecked(g_settings->get("baidu_forum_url"));
    });
    onEvent("system_wiki", [this] {
        hide();
        postNotification(notes::uiShow, "system_wiki");
    });
    observe(notes::uiGameSetUpdate, [this] { updateUI(); });
}

void VxUIGameSet::onShow()
{
    // The result is not used: a failed setUp leaves the panel shown with the rows done so far.
    setUp();
}

// Sets the opposite state and flips once, so state and knob arrive at the stored value together:
// for a stored true the state goes to false and the flip brings true.
bool VxUIGameSet::restore(Switch& s, bool stored)
{
    s.setState(!stored);
    return switchEvent(s, false);
}

// Restores the panel row by row and gives up with false at the first missing node, leaving later
// rows as they are. It runs at every show, so it has to bear repetition.
bool VxUIGameSet::setUp()
{
    if (!setShown("panel_pwd_modify", false) || !setShown("panel_account_bind", false))
        return false;
    e2d::Node* wiki = getNodeByName("node11");
    if (!wiki)
        return false;
    // Copied out of the message because the row it decides, "panel8", is only reached at the end.
    std::string talkly;
    bool haveInfo = withPlayerInfo([&](const proto::PROTO_TOCLIENT_PLAYERINFO& info) {
        wiki->setVisible(!info.wikiurl().empty());
        talkly = info.talkly_public();
    });
    // Without a saved PLAYERINFO no slider or switch below is restored.
    if (!haveInfo)
        return false;

    auto* sound = find<e2d::ui::Slider>("slider_set");
    auto* music = find<e2d::ui::Slider>("slider_set_bg_sound");
    if (!sound || !music)
        return false;
    sound->setPercent(defaults()->getIntegerForKey("gameset_sound_volume", 100));
    music->setPercent(defaults()->getIntegerForKey("gameset_bg_sound_volume", 100));

    // Again the opposite of the wanted state: mode 0 is set on and flipped to off, mode 1, the
    // default, is set off and flipped to on.
    const int mode = defaults()->getIntegerForKey("gameset_camera_mode", 1);
    if (mode == 0)
        m_view.setState(true);
    else if (mode == 1)
        m_view.setState(false);
    if (!switchEvent(m_view, false))
        return false;

    // The HP switch is put right only when its value is on; off leaves the knob where the
    // layout or the last flip put it.
    if (defaults()->getBoolForKey("gameset_active_obj_hp", false)) {
        // Off here, so that the flip ends at on.
        m_hp.setState(false);
        if (!switchEvent(m_hp, false))
            return false;
    }

    // The chain stops at the first switch that fails. The second argument of each read is the
    // state for a player who never touched it: node names, light and map on, the others off.
    if (!restore(m_barrage, defaults()->getBoolForKey("switchbarrage", false)) ||
        !restore(m_nodedef, defaults()->getBoolForKey("gameset_nodedef_name", true)) ||
        !restore(m_light, defaults()->getBoolForKey("gameset_light_scene", true)) ||
        !restore(m_performance, defaults()->getBoolForKey("gameset_performance", false)) ||
        !restore(m_map, defaults()->getBoolForKey("gameset_map", true)) ||
        !restore(m_title, defaults()->getBoolForKey("gameset_active_obj_title", false)))
        return false;

    // The steps of restore written out, as the announcement goes between them. The stored value is
    // not changed here, so observers can already read the final one.
    m_aim.setState(!defaults()->getBoolForKey("gameset_conteraim_mode", false));
    postNotification(notes::uiMainShowAim);
    if (!switchEvent(m_aim, false))
        return false;

    // Unlike the two volume sliders, this one may be missing without ending the setup.
    if (auto* view = find<e2d::ui::Slider>("slider_viewset"))
        view->setPercent(defaults()->getIntegerForKey("gameset_view_far", 50));

    e2d::Node* account = getNodeByName("panel8");
    if (!account)
        return false;
    // The account row makes sense only with a public address to open.
    account->setVisible(!talkly.empty());
    return true;
}

// The new state is ignored because the controller's call is a toggle: one call per flip keeps both
// in step, an extra one would reverse them.
void VxUIGameSet::viewSwitchCallback(bool)
{
    // The controller toggles the mode at its next camera update and stores it.
    if (VxAppGame::s_instance)
        VxAppGame::s_instance->changeCameraAngle();
}

void VxUIGameSet::HpSwitchCallback(bool on)
{
    defaults()->setBoolForKey("gameset_active_obj_hp", on);
    postNotification(on ? notes::uiShow : notes::uiHide, "active_obj_hp");
}

void VxUIGameSet::titleSwitchCallback(bool on)
{
    defaults()->setBoolForKey("gameset_active_obj_title", on);
    postNotification(on ? notes::uiShow : notes::uiHide, "active_obj_title");
}

void VxUIGameSet::MapCallback(bool on)
{
    defaults()->setBoolForKey("gameset_map", on);
    // Without a world client (the panel is meant for the world only) the flag waits for the
    // next client, which reads the stored value.
    hudkit::withClient([on](Client& client) { client.setMinimapEnabled(on); });
    // The HUD is told in any case, with or without a world client.
    postNotification(notes::uiMainMapSwitch, on);
}

void VxUIGameSet::BarrageSwitchCallback(bool on)
{
    defaults()->setBoolForKey("switchbarrage", on);
    if (on)
        postNotification(notes::refreshBarrageOpenUi);
    else if (VxUIMgr::getInstance()->isShow("barrage"))
        postNotification(notes::uiHide, "barrage");
}

void VxUIGameSet::openPublicAccount()
{
    // Reads the saved message at the press, not the copy setUp took. An empty address ends here
    // and so leaves no refusal in the log.
    withPlayerInfo([](const proto::PROTO_TOCLIENT_PLAYERINFO& info) {
        if (!info.talkly_public().empty())
            openChecked(info.talkly_public());
    });
}

void VxUIGameSet::reLogin()
{
    // Cleared and hidden before the controller tears the client down; without a controller these
    // two steps are all that happens.
    defaults()->setBoolForKey("GAME_LOGIN_STASION", false);
    hide();
    if (VxAppGame::s_instance)
        VxAppGame::s_instance->clientClear(true);
}

void VxUIGameSet::updateUI()
{
    // Only scrolls the list back to its top; the values on the panel are not read again.
    if (auto* list = find<e2d::ui::ScrollView>("set_scrollview"))
        list->jumpToTop();
}
