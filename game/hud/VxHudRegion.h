#pragma once
// The HUD's places: the region the player is in (its arrival banner, "region_protect" where
// building is forbidden, and the background music: "newbie_bg_sound" inside a region,
// "field_bg_sound" in the open world), and the home the player visits (a player's home, a
// family's home or a farm: its arrival banner and the plate with its name, the message-board
// button and the good vote).
//
// Owned by the main HUD, which hands it its notifications and events. GL thread only.

#include <string>

class VxUIBase;

namespace e2d {
class Node;
}

class VxHudRegion {
public:
    explicit VxHudRegion(VxUIBase& screen) : m_screen(screen) {}

    // "TOCLIENT_REGION" and the HUD's start.
    void ReceivedRegion();
    // "TOCLIENT_HOME" (and the HUD's start), "TOCLIENT_FAMILY", "TOCLIENT_FARM",
    // "TOCLIENT_COMMENTS_UPDATE".
    void ReceivedHome();
    void ReceivedFamily();
    void ReceivedFram();
    void ReceivedComments();
    // "game.get.region.effect.node": the banner's text goes on the effect.
    void RegionEffCallback(e2d::Node* node);
    // The events "homegood" and "msgboard".
    void homeGood();
    void msgBoard();

    const std::string& regionName() const { return m_regionName; }
    const std::string& bannerText() const { return m_bannerText; }
    const std::string& backgroundSound() const { return m_bgSound; }
    int homeKind() const { return m_homeKind; }

private:
    void showRegionEff();
    void refreshHomeName(const std::string& name);
    void refreshHomeStation(bool on, int count);

    VxUIBase& m_screen;
    std::string m_regionName;
    std::string m_bannerText;
    std::string m_bgSound;
    int m_homeKind = 0;
};
