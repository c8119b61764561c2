#pragma once
// The orbit of the blueprint preview's camera: a pivot turned by pitch (about x) and yaw
// (about y) around the blueprint's centre, with the camera at (0, 0, -distance) in the
// pivot's frame, looking at the centre. One finger turns it, two fingers zoom between
// the smallest distance (20 units) and the largest, which is the distance that frames the
// whole blueprint.
//
// Threads: GL thread only.
#include "irr_v3d.h"

class VxBlueprint;
namespace irr {
namespace scene {
class ICameraSceneNode;
class ISceneNode;
} // namespace scene
} // namespace irr

class VxPreviewCamera {
public:
    static constexpr float START_DISTANCE = 100;
    static constexpr float SMALLEST_DISTANCE = 20;
    static constexpr float PITCH_LIMIT = 89.9f;

    // (sqrt(Dx^2 + Dy^2 + Dz^2) + 1) x 10, with D the box's highest - lowest per axis.
    static float distanceForBox(const VxBlueprint& blueprint);

    // A new blueprint: both the distance and the largest distance frame it, and the pivot
    // turns back to (45, 45, 0).
    void fitBox(const VxBlueprint& blueprint);
    // A finger's movement in points (x to the right, y upward): pitch - dy x 0.2, clamped
    // to +-89.9 degrees, and yaw + dx x 0.2, not wrapped.
    void onCameraMove(float dx, float dy);
    // Nearer for delta > 0, farther for delta < 0; below the smallest distance gives the
    // smallest, else above the largest gives the largest.
    void onCameraZoom(float delta);

    float getDistance() const { return m_distance; }
    float getLargestDistance() const { return m_largest; }
    float getSmallestDistance() const { return m_smallest; }
    // Pitch, yaw, roll in degrees.
    v3f getPivotRotation() const { return m_rotation; }

    // Places the pivot and the camera (a child of the pivot) and updates their absolute
    // transformations; the camera looks at the origin.
    void apply(irr::scene::ISceneNode* pivot, irr::scene::ICameraSceneNode* camera) const;

private:
    float m_distance = START_DISTANCE;
    float m_largest = START_DISTANCE;
    float m_smallest = SMALLEST_DISTANCE;
    v3f m_rotation{45, 45, 0};
};
