#pragma once
// VxGamePointing: what the player points at. It searches along a line for the object or node
// face the player points at, keeps the selected pointed thing and its outline boxes, refreshes
// the selection from the screen centre in centre-aim mode, draws the outlines and the fishing
// lines of anglers in the 3D pass, and turns points of the view into lines in the world. It
// also answers what the pointing and the interaction step both need: the camera as the
// playing step sees it, the wielded stack and its reach.
//
// World units are tenths of a node (BS). Threads: the GL thread.
#include "PointedThing.h"
#include "irr_v3d.h"

#include <aabbox3d.h>
#include <line3d.h>

#include <vector>

class VxAppGame;
class ClientActiveObject;
struct ItemStack;
struct ItemDefinition;

class VxGamePointing
{
public:
    // The farthest an item reaches, in nodes, whatever range its definition gives.
    static constexpr float kMaxReach = 64.0f;

    explicit VxGamePointing(VxAppGame& game) : m_game(game) {}
    VxGamePointing(const VxGamePointing&) = delete;
    VxGamePointing& operator=(const VxGamePointing&) = delete;

    // Reads the cached setting "enable_node_highlighting".
    void readSettings();

    // What the line points at within reach d (nodes): the nearest object the line hits,
    // else the nearest node face crossed whose centre is nearer the camera; ties keep the
    // earlier candidate (the object, then scan order, then face order). Fills hilightBoxes
    // (relative to the camera offset) and selectedObject.
    PointedThing getPointedThing(v3f playerPos, v3f cameraDir, v3f cameraPos, irr::core::line3d<float> shootline,
                                 float d, bool liquidsPointable, bool lookForObject, v3s16 cameraOffset,
                                 std::vector<irr::core::aabbox3df>& hilightBoxes, ClientActiveObject*& selectedObject);
    // The search from the local player and the camera along `line` within `reach`, objects
    // included, into the kept search boxes; the found object's id (0: none) goes to the run
    // data's selectedObject.
    PointedThing searchAlong(const irr::core::line3d<float>& line, float reach, bool liquidsPointable);
    // In centre-aim mode while no touch, tap, release or attack button is active: the
    // selection follows the screen centre (and becomes the previous pointed thing).
    void showhightlight();

    // Stores the selected pointed thing and tells the local player what kind it is.
    void setSelectPointed(const PointedThing& pointed);
    const PointedThing& getSelectPointed() const { return m_selectedPointed; }
    // Centre-aim mode: the player points with the screen centre.
    void changeToCenteraim(bool on) { m_centreAim = on; }
    bool isCentreAim() const { return m_centreAim; }

    // Rebuilds the outline boxes (world units) of a pointed thing; a thing 7 nodes or more
    // away, a missing object or a node that became air clears the selection instead.
    void updatePointedThingToSelectBox(const PointedThing& pointed, std::vector<irr::core::aabbox3df>& boxes);
    // The frame's outline: the selection's boxes rebuilt.
    void updateSelectionBoxes() { updatePointedThingToSelectBox(m_selectedPointed, m_selectionBoxes); }
    const std::vector<irr::core::aabbox3df>& getSelectionBoxes() const { return m_selectionBoxes; }
    std::vector<irr::core::aabbox3df>& selectionBoxes() { return m_selectionBoxes; }
    const std::vector<irr::core::aabbox3df>& getHilightBoxes() const { return m_hilightBoxes; }
    void drawSelectionBoxes(std::vector<irr::core::aabbox3df>& boxes);
    void drawFishingLine();

    // The aim-assist sample points: an n x n grid inside 12 % to 88 % of the view, row by
    // row (the first object found along them wins).
    static std::vector<v2s32> aimAssistPoints(int n, v2f viewSize);
    // The world-space line through a point of the view (design points, y down).
    irr::core::line3d<float> rayFromScreen(v2f point) const;
    // The visible view in design points.
    v2f getViewSize() const;
    // The camera as the playing step sees it: the world view's camera when there is one,
    // else the local player's eyes looking along the run data's yaw and pitch.
    v3f cameraPosition() const;
    v3f cameraDirection() const;
    v3s16 cameraOffset() const;
    int cameraMode() const;

    // The stack in the selected hotbar slot of the local inventory's "main" (else empty).
    ItemStack wieldedStack() const;
    // The wielded item's reach: its range, else the hand's, else 4 nodes; never beyond
    // kMaxReach.
    float wieldedReach(const ItemDefinition& wielded) const;
    // The world's active object of that id (none for 0 or outside a world).
    ClientActiveObject* findObject(u16 id) const;

    // Leaving a world: nothing of it stays selected or outlined.
    void reset();

private:
    VxAppGame& m_game;
    bool m_enableNodeHighlighting = false;
    bool m_centreAim = false;
    PointedThing m_selectedPointed;
    // The boxes drawn around the selection (world units) and those the search returned
    // (relative to the camera offset).
    std::vector<irr::core::aabbox3df> m_selectionBoxes;
    std::vector<irr::core::aabbox3df> m_hilightBoxes;
};
