/*
 * Keeps the preview camera's distance and pivot rotation, and writes them to the scene nodes only
 * in apply, so moves and zooms show after the next apply.
 */
#include "view/VxPreviewCamera.h"

#include <algorithm>
#include <cmath>
#include <ICameraSceneNode.h>
#include "view/VxBlueprint.h"

float VxPreviewCamera::distanceForBox(const VxBlueprint& blueprint)
{
    double sum = 0;
    for (int a = 0; a < 3; a++) {
        const double d = double(blueprint.highest(a)) - blueprint.lowest(a);
        sum += d * d;
    }
    // Extents of 3, 4 and 12 have a diagonal of 13 and give 140; the added 1 keeps a single-node
    // box from giving zero.
    return float((std::sqrt(sum) + 1) * 10);
}

void VxPreviewCamera::fitBox(const VxBlueprint& blueprint)
{
    m_distance = m_largest = distanceForBox(blueprint);
    m_rotation = v3f(45, 45, 0);
}

void VxPreviewCamera::onCameraMove(float dx, float dy)
{
    const double pitch = std::clamp(double(m_rotation.X) - double(dy) * 0.2, -double(PITCH_LIMIT), double(PITCH_LIMIT));
    const double yaw = double(m_rotation.Y) + double(dx) * 0.2;
    m_rotation.X = float(pitch);
    m_rotation.Y = float(yaw);
}

void VxPreviewCamera::onCameraZoom(float delta)
{
    float d = m_distance - delta;
    if (d < m_smallest)
        d = m_smallest;
    else if (d > m_largest)
        d = m_largest;
    m_distance = d;
}

void VxPreviewCamera::apply(irr::scene::ISceneNode* pivot, irr::scene::ICameraSceneNode* camera) const
{
    if (pivot) {
        pivot->setRotation(m_rotation);
        // The pivot comes first because the camera's absolute transformation is built from its
        // parent's current one.
        pivot->updateAbsolutePosition();
    }
    if (camera) {
        camera->setPosition(v3f(0, 0, -m_distance));
        camera->updateAbsolutePosition();
        camera->setTarget(v3f(0, 0, 0));
    }
}
