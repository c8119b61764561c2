/*
 * Compares the pair of points a gesture began with to the latest pair, and turns the difference
 * into camera offsets once per step. The caller hands in the camera, the starting offset and the
 * first pair, then calls start; later moves replace only the current pair. Once step has chosen
 * pinch or swing, the choice holds until stop or setState. A live gesture goes before the return
 * swing.
 */
#include "VxCameraPosControl.h"

#include "world/VxWorldInterfaces.h"

#include <algorithm>
#include <cmath>

const v3f VxCameraPosControl::adjust_span(0.0f, 0.0f, 0.01f);

bool VxCameraPosControl::set_camera(VxCameraView* camera)
{
    // A change of camera in mid-gesture would apply an offset measured on one camera to another.
    if (m_active)
        return false;
    m_camera = camera;
    return true;
}

void VxCameraPosControl::set_prime_touchs(const std::vector<v2f>& touches)
{
    m_primeTouches = touches;
    m_primeSet = touches.size() == 2;
    if (m_primeSet) {
        m_curTouches = touches;
        m_curSet = true;
    }
}

void VxCameraPosControl::set_cur_touchs(const std::vector<v2f>& touches)
{
    m_curTouches = touches;
    m_curSet = touches.size() == 2;
}

void VxCameraPosControl::stop()
{
    // The camera and the starting offset stay; clearing the state lets the next gesture be decided
    // afresh.
    m_active = false;
    m_primeSet = false;
    m_curSet = false;
    m_primeTouches.clear();
    m_curTouches.clear();
    m_state = UNDECIDED;
}

namespace {

// The signed angle from a to b in degrees, -180 to 180; both have a length.
float signedAngle(v2f a, v2f b)
{
    const float cross = a.X * b.Y - a.Y * b.X;
    const float dot = a.X * b.X + a.Y * b.Y;
    return std::atan2(cross, dot) * 180.0f / static_cast<float>(M_PI);
}

} // namespace

void VxCameraPosControl::step(float dtime)
{
    if (m_active && m_primeSet && m_curSet && m_camera) {
        if (m_state == UNDECIDED) {
            // A finger that has not moved has no direction: nothing is decided until one
            // moves, and one finger still while the other moves changes their distance.
            const v2f first = m_curTouches[0] - m_primeTouches[0];
            const v2f second = m_curTouches[1] - m_primeTouches[1];
            const bool firstMoved = first.getLengthSQ() > 0.0f, secondMoved = second.getLengthSQ() > 0.0f;
            if (firstMoved && secondMoved) {
                // Moves of (10, 0) and (10, 1) are about 5.7 degrees apart and swing; (5, 0) and
                // (-5, 0) give 180 and pinch.
                const float angle = signedAngle(first, second);
                if (angle >= -10.0f && angle < 10.0f) {
                    m_state = SWING;
                    // Starting from the first midpoint lets the movement that decided the swing
                    // count too.
                    m_lastMid = (m_primeTouches[0] + m_primeTouches[1]) * 0.5f;
                } else {
                    m_state = PINCH;
                }
            } else if (firstMoved || secondMoved) {
                m_state = PINCH;
            }
        }
        if (m_state == PINCH) {
            const int now = static_cast<int>(m_curTouches[0].getDistanceFrom(m_curTouches[1]));
            const int prime = static_cast<int>(m_primeTouches[0].getDistanceFrom(m_primeTouches[1]));
            // Measured from the starting offset, so nothing adds up over frames: fingers going
            // from 200 to 250 points apart move Z from -1 to -0.5.
            v3f offset = m_appendPosPrime + adjust_span * static_cast<float>(now - prime);
            offset.Z = std::min(std::max(offset.Z, m_minOffsetZ), m_maxOffsetZ);
            m_camera->setViewOffset(offset);
        } else if (m_state == SWING) {
            const v2f mid = (m_curTouches[0] + m_curTouches[1]) * 0.5f;
            float yaw = m_camera->getYawOffset() + (mid.X - m_lastMid.X) * kSwingRate;
            // Wraps into -180 up to, but not including, 180: 185 becomes -175.
            if (yaw >= 180.0f)
                yaw = std::fmod(yaw, 180.0f) - 180.0f;
            else if (yaw < -180.0f)
                yaw = std::fmod(yaw, 180.0f) + 180.0f;
            m_camera->setYawOffset(yaw);
            const float pitch = m_camera->getPitchOffset() - (mid.Y - m_lastMid.Y) * kSwingRate;
            m_camera->setPitchOffset(std::min(std::max(pitch, -179.0f), 179.0f));
            // Without this the same finger movement would be added again in each frame.
            m_lastMid = mid;
        }
        return;
    }
    if (m_state == RETURNING && m_camera) {
        const float yaw = m_camera->getYawOffset();
        // At 0.05 seconds the change is 10 degrees; a yaw of 6 stops at 0 instead of passing to
        // -4.
        const float change = kReturnRate * dtime;
        if (yaw > 0.0f)
            m_camera->setYawOffset(yaw - change <= 0.0f ? 0.0f : yaw - change);
        else if (yaw < 0.0f)
            m_camera->setYawOffset(yaw + change >= 0.0f ? 0.0f : yaw + change);
    }
}
