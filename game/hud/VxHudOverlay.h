#pragma once
// What the three overlays above nearby objects share ("active_obj_hp", "active_obj_title",
// "active_obj_chat"): a pool of 20 clones of the screen's own layout, made once; an update on
// the director's scheduler every frame while the screen is shown; the active objects within
// 100 world units (10 nodes) of the local player, nearest first; and the placement of a panel
// at an object's head point, scaled by the object's distance.
//
// Each frame every clone is hidden and the objects are walked nearest first, each filling the
// next clone (the clone of the nearest object drawn on top, local z-order -i), until the
// objects or the clones are used up. The walk ends early at an object that is not a generic
// object or at a clone whose widgets were not all found when the pool was made. The widgets of
// each clone are found once, by name below the clone's root, and held by pointer: the clones
// live as long as the screen's layout.
//
// GL thread only.

#include "ui/VxUIBase.h"

#include "ClientEnvironment.h"
#include "irr_v3d.h"

#include <string>
#include <vector>

class Client;
class GenericCAO;

namespace e2d {
class Node;
}

class VxHudOverlay : public VxUIBase {
public:
    static constexpr int kPoolSize = 20;
    // Objects within this many world units of the local player get an overlay.
    static constexpr float kRange = 100.f;
    static constexpr float kMinScale = 0.25f;

    // (100 - distance) / 100, at least 0.25.
    static float scaleFor(float distance);
    // Places `panel` at (head x, head y + s x lift) with the scale s of the distance and shows
    // it when the head point has no negative coordinate; hides it otherwise. Whether it shows.
    static bool place(e2d::Node* panel, v2s32 head, float distance, float lift);

    ~VxHudOverlay() override;
    void onInit() override;
    void onShow() override;
    void onHide() override;
    void onClear() override;

    // One frame of the overlay.
    void update();
    // The clones of the pool, nearest object first (empty before onInit and after onClear).
    const std::vector<e2d::Node*>& clones() const { return m_clones; }

protected:
    // Finds the widgets of a new clone (its root `clone`) and keeps them in slot `index`;
    // false when one is missing.
    virtual bool bindClone(int index, e2d::Node* clone) = 0;
    // Fills clone `index` for `object` at `distance`; false when the object is skipped (it
    // then uses no clone).
    virtual bool fillClone(int index, GenericCAO& object, float distance, Client& client) = 0;
    // Called before the pool is made; false keeps the screen without a pool.
    virtual bool beforePool() { return true; }

private:
    void buildPool();

    std::vector<e2d::Node*> m_clones;
    std::vector<bool> m_complete;
    std::vector<DistanceSortedActiveObject> m_near;
    bool m_scheduled = false;
};
