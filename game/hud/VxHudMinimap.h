#pragma once
// The HUD's minimap: the minimap worker's picture masked by "textures/white_cover.png" into a
// render target of the mask's size round the cover, held by "mini_map_label" (the mask and
// the picture placed in the window, the target's draw origin at its bottom left; the mask drawn ONE/ZERO, the picture
// DST_ALPHA/ZERO over it, so the picture shows only where the mask is opaque), at 0.6 of its
// size with the player's pixel on the cover's centre; a darkening layer by the day's
// brightness; the compass arrow turned to the player's look every 0.1 s; the marker layer
// (VxMapMarkers at 0.6, creatures at 0.1) in "action_obj_icon_panel_clone". The player folds
// the map away and brings it back with two touch areas (a 0.2 s slide); the choice is kept in
// "gameset_map" and the world client's minimap flag. The settings' switch only sets the flag
// the HUD reads when it is shown next.
//
// Owned by the main HUD, which hands it its notifications and touches. GL thread only.

#include "VxMapMarkers.h"

#include "base/Node.h"
#include "render/RenderTexture.h"
#include "render/Sprite.h"

#include <memory>

class VxUIBase;

class VxHudMinimap {
public:
    static constexpr float kFactor = 0.6f;
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kCompassInterval = 0.1f;
    static constexpr const char* kCompassKey = "UPDATECOMPASS";
    static constexpr const char* kMask = "textures/white_cover.png";

    explicit VxHudMinimap(VxUIBase& screen);

    // onInit: the drawing objects and the two touch areas.
    void initMap();
    // onShow: the user default decides whether the map shows, then the map is drawn.
    void onShow();
    // onHide: the compass stops.
    void onHide();
    // onClear: the markers and drawing objects are forgotten with the layout.
    void onClear();

    void showMiniMap();
    void hideMiniMap();
    void showCompass(bool on);
    void updateCompass();
    void updateMiniMap();

    bool shown() const { return m_shown; }
    // "game.ui.main.map.switch": the flag only.
    void setShown(bool shown) { m_shown = shown; }
    VxMapMarkers& markers() { return m_markers; }
    e2d::RenderTexture* renderTarget() const { return m_target.get(); }
    e2d::Sprite* maskSprite() const { return m_mask.get(); }
    e2d::Sprite* mapSprite() const { return m_map.get(); }

private:
    void setClientFlag(bool on);
    e2d::Node* node(const char* name) const;

    VxUIBase& m_screen;
    VxMapMarkers m_markers;
    bool m_shown = false;
    std::shared_ptr<e2d::RenderTexture> m_target;
    e2d::SpritePtr m_mask;
    e2d::SpritePtr m_map;
};
