#pragma once
// The marker layer the HUD's minimap and the world map share: markers for nearby creatures
// and players, team members, the player's companion and the first traced task, placed
// around the player's arrow by the minimap texture's pixels times a factor, and the last
// three pinned to the map's edge with an arrow towards their target when they fall off it.
//
// Each marker is a clone of its kind's template ("image_player" / "image_monster", scaled;
// "team_layout", "love_layout", "task_layout" with an icon child and an edge-arrow child),
// named by its kind's format with its key and added to the container. A refresh drops the
// markers of objects that are gone, then places the task, companion, team and nearby-object
// markers in that order; the three message handlers drop what a new TEAM_INFO, LOVE_INFO or
// TASKLIST no longer names.
//
// The geometry is in `mapgeo`, pure functions of numbers.
//
// Threads: GL thread only.

#include "base/Geometry.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

class VxUIBase;

namespace e2d {
class Node;
}

namespace mapgeo {

// The pixel of the 1024 x 1024 minimap texture the map centres on.
inline constexpr float kTextureCentre = 512.f;
// Degrees in a radian, as the edge arrow is turned.
inline constexpr float kDegreesPerRadian = 57.29578f;
// How far inside the far edges team and companion markers are pinned.
inline constexpr float kPersonMargin = 7.f;

// Where a marker goes: the arrow's position plus the texture offset of target O from the
// player P times `factor` (texture y grows downwards, screen y upwards).
e2d::Vec2 markerPosition(const e2d::Vec2& arrow, const e2d::Vec2& target, const e2d::Vec2& player, float factor);
// Where the map picture goes so that the player's pixel lies on `anchor` (the cover's or the
// needle's position).
e2d::Vec2 mapPicturePosition(const e2d::Vec2& anchor, const e2d::Vec2& player, float factor);
// Whether a point lies inside (0, 0, width, height), edges included.
bool insideBox(const e2d::Vec2& p, float width, float height);
// The point where the segment from `from` towards `to` enters the box (0, 0)-(maxX, maxY):
// `from` itself when it is inside, none when the segment misses the box.
std::optional<e2d::Vec2> entryPoint(const e2d::Vec2& from, const e2d::Vec2& to, float maxX, float maxY);
// The signed angle (radians, counter-clockwise positive) from `a` to `b`.
float signedAngle(const e2d::Vec2& a, const e2d::Vec2& b);
// The rotation (degrees, clockwise positive) of the edge arrow of a marker pinned at `pinned`
// in a container at `containerPosition` of height `height`.
float edgeArrowRotation(const e2d::Vec2& containerPosition, const e2d::Vec2& pinned, float height);
// The darkening layer's opacity for a day-night brightness (0 to 1).
uint8_t darkening(float brightness);

} // namespace mapgeo

// How a screen's markers differ.
struct VxMapMarkerStyle {
    std::string container;      // the widget the markers are added to
    float factor = 0.6f;        // texture pixels to container units
    float objectScale = 0.1f;   // scale of creature and player markers
    bool teamNames = false;     // a new team marker shows the member's name ("text_team_name")
    // The world map's team rule: the companion test first (a companion pid below 1 is none),
    // a member who is the companion loses the team marker whatever the position says.
    bool companionFirst = false;
};

class VxMapMarkers {
public:
    enum Kind { Object = 0, Team = 1, Companion = 2, Task = 3 };
    static constexpr float kObjectRange = 1200.f; // world units
    static constexpr float kPulseSeconds = 0.5f;
    static constexpr uint8_t kPulseStart = 122;

    // The texture pixel of a node position (x, z); by default the world client's minimap
    // worker's, which also moves its pending pixels into the texture.
    using TexturePosition = std::function<e2d::Vec2(int x, int z)>;

    VxMapMarkers(VxUIBase& screen, VxMapMarkerStyle style);
    void setTexturePosition(TexturePosition fn) { m_texturePosition = std::move(fn); }
    // The default: the world client's minimap worker (0, 0 without a client).
    static e2d::Vec2 clientTexturePosition(int x, int z);

    // The refresh: drops gone objects, then places task, companion, team and nearby objects.
    void refresh();
    // Creates the marker of (kind, key) when it has none and places it at node position
    // (x, z); `name` goes on a new team marker when the style says so.
    void showMarker(const e2d::Vec2& nodePosition, int key, bool isPlayer, Kind kind, const std::string& name = "");

    // The handlers of the three messages.
    void dropStaleTeam();
    void dropStaleCompanion();
    void dropStaleTasks();

    // Removes every marker from the layout and forgets them.
    void removeAll();
    // Forgets every marker without touching the nodes (the layout is going).
    void forget();

    e2d::Node* marker(Kind kind, int key) const;
    size_t count(Kind kind) const { return m_markers[kind].size(); }

private:
    void drop(Kind kind, int key);
    void dropAll(Kind kind);
    void dropIf(Kind kind, const std::function<bool(int key)>& stale);
    e2d::Vec2 texturePosition(const e2d::Vec2& nodePosition) const;
    void placeTask();
    void placeCompanion();
    void placeTeam();
    void placeObjects();

    VxUIBase& m_screen;
    VxMapMarkerStyle m_style;
    TexturePosition m_texturePosition;
    std::map<int, e2d::Node*> m_markers[4];
};
