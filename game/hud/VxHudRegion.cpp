/*
 * Turns saved server messages into the region line, banner, music and home plate. Each handler
 * fetches the last message of its type with saved(), does nothing when there is none, and stores
 * what it learns before it redraws. A banner runs in two steps: showRegionEff() requests the
 * effect, and the event named last in that request brings the effect's node to
 * RegionEffCallback(), which writes m_bannerText on it. m_homeKind links the home half: the
 * handlers set it before refreshHomeName(), which reads it to place the buttons, and msgBoard()
 * later picks a screen by it.
 */
#include "VxHudRegion.h"

#include "HudKit.h"
#include "VxControlNotes.h"

#include "app/VxAppGame.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "ui/VxUIBase.h"
#include "ui/VxUIMgr.h"
#include "ui/VxUINotes.h"
#include "world/Client.h"

#include "ISoundManager.h"
#include "LocalPlayer.h"
#include "Settings.h"
#include "base/Director.h"
#include "ui/Text.h"

#include "packet_toclient.pb.h"

#include <cstdio>
#include <vector>

namespace {

const char* const kBanner = "effect_guochang";
const char* const kBannerWaitKey = "VxUIMain_showRegionEff";
// Seconds the banner waits while the visit's loading panel is up.
constexpr float kBannerWait = 0.3f;

// Null before the game instance exists, so callers test the result.
ISoundManager* sounds() { return VxAppGame::s_instance ? VxAppGame::s_instance->getSoundManager() : nullptr; }

template <class M>
const M* saved()
{
    return clientPacketMgr::getInstance()->find<M>();
}

} // namespace

void VxHudRegion::ReceivedRegion()
{
    const auto* region = saved<proto::PROTO_TOCLIENT_REGION>();
    if (!region)
        return;
    const std::string name = region->regionname();
    // m_regionName still holds the previous region here, so the music changes only on entering or
    // leaving: going from region "A" straight to "B" lets the track play on. Assigning the new
    // name before this test would break it.
    if (name.empty() || m_regionName.empty()) {
        ISoundManager* sound = sounds();
        if (sound && !m_bgSound.empty())
            sound->stopSoundByName(m_bgSound);
        m_bgSound = name.empty() ? "field_bg_sound" : "newbie_bg_sound";
        if (sound) {
            sound->playSound(m_bgSound, true, 1.0f);
            sound->setVolumeByName(m_bgSound, g_settings->exists("bg_sound_volume") ? g_settings->getFloat("bg_sound_volume")
                                                                                    : 1.0f);
        }
        // Stored even without a sound manager, so the setting matches m_bgSound either way.
        g_settings->set("current_bg_sound", m_bgSound);
    }
    m_regionName = name;
    hudkit::withLocalPlayer([&](LocalPlayer& player) {
        // World units are ten to a node: X 1234 and Z 567 in region "A" read "A(123,57)". In the
        // open world the name is empty and only the brackets show.
        const v3f p = player.getPosition();
        char text[300];
        std::snprintf(text, sizeof text, "%s(%.0f,%.0f)", name.c_str(), p.X / 10.f, p.Z / 10.f);
        m_screen.setValue("texp_mp", text);
    });
    if (name.empty())
        return;
    m_bannerText = name;
    if (!region->interact())
        m_bannerText += getStrData("region_protect");
    showRegionEff();
}

// While "visit_loading" is up this puts itself off by kBannerWait and tests again, as often as
// needed; without a root node there is nothing to schedule on and the banner is skipped.
void VxHudRegion::showRegionEff()
{
    e2d::Node* root = m_screen.getUINode();
    if (VxUIMgr::getInstance()->isShow("visit_loading")) {
        if (root) {
            // Clears a wait already pending under this key, so several calls during one loading
            // leave a single timer.
            root->unschedule(kBannerWaitKey);
            root->scheduleOnce(
                [this, root](float) {
                    root->unschedule(kBannerWaitKey);
                    showRegionEff();
                },
                kBannerWait, kBannerWaitKey);
        }
        return;
    }
    // Must come before the show request: both go by the same effect name, so a later close would
    // be aimed at the new banner.
    postNotification(notes::uiEffectsCloseAnimation, kBanner);
    const e2d::Size window = e2d::Director::getInstance()->getVisibleSize();
    // The position travels as text in whole units: a visible area of 1280 x 725 gives "640" and
    // "507", the fraction being cut.
    std::vector<std::string> request{kBanner,
                                     std::to_string(static_cast<int>(window.width * 0.5f)),
                                     std::to_string(static_cast<int>(window.height * 0.7f)),
                                     "",
                                     "particle_move",
                                     "game.get.region.effect.node"};
    postNotification(notes::uiShowEffects, request);
    VxGameServices::get().playSound("region_change", false, 0.7f);
}

void VxHudRegion::RegionEffCallback(e2d::Node* node)
{
    if (!node || m_bannerText.empty())
        return;
    if (auto* text = dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("text_arrive", node)))
        text->setString(m_bannerText);
}

void VxHudRegion::refreshHomeName(const std::string& name)
{
    if (!name.empty()) {
        m_bannerText = name;
        showRegionEff();
    } else {
        // An empty name means this place is gone, but another may still be saved. Home, family and
        // farm are tried in that order; the first one with a name sets the kind and the plate
        // stays as it is. Only when none has a name does the kind become -1 and the plate get
        // hidden below.
        const auto* home = saved<proto::PROTO_TOCLIENT_HOME>();
        const auto* family = saved<proto::PROTO_TOCLIENT_FAMILY>();
        const auto* farm = saved<proto::PROTO_TOCLIENT_FARM>();
        if (home && !home->homename().empty()) {
            m_homeKind = 1;
            return;
        }
        if (family && !family->family().name().empty()) {
            m_homeKind = 2;
            return;
        }
        if (farm && !farm->name().empty()) {
            m_homeKind = 3;
            return;
        }
        m_homeKind = -1;
    }
    // Set before the plate is measured, because the width below comes from the new text's size.
    m_screen.setValue("text_homename", name);
    e2d::Node* plate = m_screen.getNodeByName("image_homename");
    auto* text = dynamic_cast<e2d::ui::Text*>(m_screen.getNodeByName("text_homename"));
    if (!plate || !text)
        return;
    if (name.empty()) {
        plate->setVisible(false);
        postNotification(notes::uiBarrageClear);
        return;
    }
    plate->setVisible(true);
    // The text's x serves as the margin on both sides: a text 160 wide at x 20 gives a plate of
    // 200, with the board button at 200 and the vote button at 100.
    const float width = text->getContentSize().width + 2 * text->getPositionX();
    plate->setContentSize(e2d::Size(width, plate->getContentSize().height));
    if (e2d::Node* board = m_screen.getNodeByName("btn_msgboard")) {
        board->setPositionX(width);
        board->setVisible(m_homeKind == 1 || m_homeKind == 2);
    }
    // Hidden until refreshHomeStation() shows it, so that call has to follow this one, as in
    // ReceivedHome(). ReceivedFram() makes no such call, and a farm therefore has no vote button.
    if (e2d::Node* good = m_screen.getNodeByName("btn_homegood")) {
        good->setPositionX(width / 2);
        good->setVisible(false);
    }
}

void VxHudRegion::refreshHomeStation(bool on, int count)
{
    e2d::Node* good = m_screen.getNodeByName("btn_homegood");
    if (!good)
        return;
    good->setVisible(on);
    if (on)
        m_screen.setValue("text_goodnum", count);
}

void VxHudRegion::ReceivedHome()
{
    const auto* home = saved<proto::PROTO_TOCLIENT_HOME>();
    if (!home)
        return;
    if (!home->homename().empty())
        m_homeKind = 1;
    refreshHomeName(home->homename());
    refreshHomeStation(home->cangood(), home->goodnum());
}

void VxHudRegion::ReceivedFamily()
{
    const auto* family = saved<proto::PROTO_TOCLIENT_FAMILY>();
    if (!family)
        return;
    if (!family->family().name().empty())
        m_homeKind = 2;
    refreshHomeName(family->family().name());
    refreshHomeStation(family->cangood(), family->goodnum());
}

void VxHudRegion::ReceivedFram()
{
    const auto* farm = saved<proto::PROTO_TOCLIENT_FARM>();
    if (!farm)
        return;
    if (!farm->name().empty())
        m_homeKind = 3;
    refreshHomeName(farm->name());
}

// Refreshes the vote alone; going through refreshHomeName() would play the arrival banner again.
void VxHudRegion::ReceivedComments()
{
    if (const auto* update = saved<proto::PROTO_TOCLIENT_COMMENTS_UPDATE>())
        refreshHomeStation(update->cangood(), update->goodnum());
}

void VxHudRegion::homeGood()
{
    const auto* home = saved<proto::PROTO_TOCLIENT_HOME>();
    if (!home)
        return;
    const int id = home->homeid();
    hudkit::withClient([id](Client& client) { client.sendComments_Good(id); });
}

void VxHudRegion::msgBoard()
{
    if (m_homeKind == 1) {
        const auto* home = saved<proto::PROTO_TOCLIENT_HOME>();
        if (!home)
            return;
        const auto* info = saved<proto::PROTO_TOCLIENT_PLAYERINFO>();
        // Without saved player info the home counts as someone else's.
        if (info && home->pid() == info->playerinfo().pid()) {
            postNotification(notes::uiShow, "messageboard");
        } else {
            postNotification(notes::uiHide, "main");
            postNotification(notes::uiShow, "messageboard_other");
        }
    } else if (m_homeKind == 2) {
        const auto* family = saved<proto::PROTO_TOCLIENT_FAMILY>();
        const auto* mine = saved<proto::PROTO_TOCLIENT_FAMILY_INFO>();
        // Families are matched by name, and the non-empty test keeps two blank names from
        // matching. Belonging is not enough: a visitor of the same family whose myright is not 10
        // gets "family_msgboard" too.
        const bool member = family && !family->family().name().empty() && mine && mine->has_family() &&
                            mine->family().name() == family->family().name() && mine->myright() == 10;
        postNotification(notes::uiShow, member ? "messageboard" : "family_msgboard");
    }
}
