#pragma once
// "game_map": the land around the player as a large map, the minimap worker's picture at
// twice its size, the player's needle and the marker layer (VxMapMarkers at factor 2,
// creatures at 0.25, team markers named) in "map_label_cover". The title names the region
// and the player's node position. The picture and the needle are set when the map opens
// (which needs a saved REGION); the markers refresh every 0.1 s while it shows and go when
// it closes.
//
// GL thread only.

#include "VxMapMarkers.h"

#include "ui/VxUIScreen.h"

#include <string>

class VxUIMap : public VxUIScreen {
public:
    static constexpr const char* kName = "game_map";
    static constexpr const char* kRefreshKey = "VxUIMap_miniMapActionIcon";
    static constexpr float kRefreshInterval = 0.1f;
    static constexpr float kFactor = 2.f;
    static constexpr size_t kTitleMax = 63;

    VxUIMap();

    void onInit() override;
    void onShow() override;
    void onHide() override;
    void onClear() override;

    void miniMapActionIcon() { m_markers.refresh(); }
    // The title of a region and a position in nodes.
    static std::string titleText(const std::string& region, float x, float y, float z);
    VxMapMarkers& markers() { return m_markers; }

private:
    VxMapMarkers m_markers;
};
