/*
 * Holds the one list of HUD picture names and packs those pictures into the shared atlas. The
 * names serve both as file paths for loading and as keys for the frame lookup, so an entry has to
 * match the frame name used in a layout exactly.
 */
#include "VxHudArt.h"

#include "render/SharedAtlas.h"
#include "render/SpriteFrameCache.h"

const std::vector<std::string>& vxHudPictures()
{
    static const std::vector<std::string> pictures{
        "ui/skin/skin_panel.png",      "ui/skin/skin_panel_inner.png", "ui/skin/skin_bar.png",
        "ui/skin/skin_bar_fill.png",   "ui/skin/skin_field.png",       "ui/skin/skin_tab.png",
        "ui/skin/skin_button.png",     "ui/skin/skin_button_pressed.png", "ui/skin/skin_close.png",
        "ui/skin/skin_check_mark.png", "ui/hud/hud_bar_hp.png",        "ui/hud/hud_bar_exp.png",
        "ui/hud/hud_bar_air.png",      "ui/hud/hud_heart.png",         "ui/hud/hud_air.png",
        "ui/hud/hud_coin.png",         "ui/hud/hud_gem.png",           "ui/hud/hud_gift.png",
        "ui/hud/hud_wifi_good.png",    "ui/hud/hud_wifi_fair.png",     "ui/hud/hud_wifi_bad.png",
        "ui/hud/hud_crosshair.png",    "ui/hud/hud_redpoint.png",      "ui/hud/hud_icon_task.png",
        "ui/hud/hud_icon_achievement.png", "ui/hud/hud_icon_loginaward.png", "ui/hud/hud_icon_rank.png",
        "ui/hud/hud_icon_friends.png", "ui/hud/hud_icon_family.png",   "ui/hud/hud_icon_treasure.png",
        "ui/hud/hud_icon_activity.png", "ui/hud/hud_icon_horn.png",    "ui/hud/hud_icon_apppost.png",
    };
    return pictures;
}

bool vxHudPackPictures()
{
    bool all = true;
    for (const std::string& picture : vxHudPictures()) {
        // Frames already cached are skipped, so a repeated call tries just the pictures that are
        // still absent.
        if (e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(picture))
            continue;
        // The packing call stands left of &&, so it runs for later pictures even after one has
        // failed; with `all` first, one failure would skip the rest.
        all = e2d::SharedAtlas::getInstance().addSpriteFrameFromFile(picture) != nullptr && all;
    }
    return all;
}
