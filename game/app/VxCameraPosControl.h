#pragma once
// VxCameraPosControl: the two-finger gestures on the third-person camera. A gesture starts
// with the two touch points and the camera's offset at that moment; its first movement
// decides between a pinch (the fingers move apart or together, or one moves while the other
// stays: the offset's Z follows the change of their distance, 0.01 per point, within -4 to
// 0.8) and a swing (both fingers move the same way, within 10 degrees: the camera swings
// around the player, 0.2 degrees per point). Until a finger has moved nothing is decided.
// While the player walks (state 3) the swing returns to straight behind.
//
// Threads: GL thread only.
#include "irr_v3d.h"

#include <vector>

class VxCameraView;

class VxCameraPosControl
{
public:
    enum State : int { UNDECIDED = 0, PINCH = 1, SWING = 2, RETURNING = 3 };
    // The offset change per point of pinch-distance change.
    static const v3f adjust_span;
    // Degrees per point of swing.
    static constexpr float kSwingRate = 0.2f;
    // Degrees per second the swing returns while the player walks.
    static constexpr float kReturnRate = 200.0f;

    // Takes the camera unless a gesture is active; whether it did.
    bool set_camera(VxCameraView* camera);
    void set_append_pos_prime(const v3f& offset) { m_appendPosPrime = offset; }
    // Take the list; the flag is set only for exactly two points (prime copies into cur).
    void set_prime_touchs(const std::vector<v2f>& touches);
    void set_cur_touchs(const std::vector<v2f>& touches);
    void setlimit(float minZ, float maxZ)
    {
        m_minOffsetZ = minZ;
        m_maxOffsetZ = maxZ;
    }
    void start() { m_active = true; }
    void stop();
    void step(float dtime);

    bool isActive() const { return m_active; }
    int getState() const { return m_state; }
    void setState(int state) { m_state = state; }
    VxCameraView* getCamera() const { return m_camera; }
    // The camera leaves (the connection ends): no gesture may reach it.
    void forgetCamera()
    {
        stop();
        m_camera = nullptr;
    }

private:
    bool m_active = false;
    VxCameraView* m_camera = nullptr;
    v3f m_appendPosPrime;
    std::vector<v2f> m_primeTouches;
    std::vector<v2f> m_curTouches;
    bool m_primeSet = false;
    bool m_curSet = false;
    float m_maxOffsetZ = 0.8f;
    float m_minOffsetZ = -4.0f;
    int m_state = UNDECIDED;
    v2f m_lastMid;
};
