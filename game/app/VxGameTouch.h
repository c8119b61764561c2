#pragma once
// VxGameTouch: the game controller's touch, key and gesture state. One finger on the 3D view
// points, digs or places (the interaction step, VxGameInteraction) or, dragged, turns the
// view; two fingers in third-person view pinch or swing the camera (VxCameraPosControl);
// while a blueprint preview is open its screen takes the touches. The keyboard sets the
// movement flags of the control record, which goes to the world client every frame with the
// player's key bits. The handlers only set flags and the shooting line: every decision is
// taken once per frame by the interaction step, which reads and clears the same flags.
//
// Threads: the GL thread (the 2D engine's event dispatcher and the frame).
#include "VxCameraPosControl.h"
#include "irr_v3d.h"

#include <memory>
#include <vector>

class VxAppGame;
struct GameRunDataEx;

namespace e2d {
class EventListener;
class Touch;
enum class KeyCode;
} // namespace e2d

// The flags the touch handlers set and the interaction step reads and clears.
struct VxTouchState
{
    // A single touch on the world began and has not ended.
    bool touchDown = false;
    // The touch (or the attack button) has turned into digging or attacking.
    bool digActive = false;
    // A short touch ended without digging; the next interaction step consumes it.
    bool tapPending = false;
    // The touch ended while digging; the next interaction step stops digging.
    bool digReleased = false;
    // The current touch has moved far enough to turn the camera.
    bool dragRotating = false;
    // The touch's start, milliseconds of the voxel engine's clock.
    u32 touchStartMs = 0;
};

class VxGameTouch
{
public:
    explicit VxGameTouch(VxAppGame& game) : m_game(game) {}
    VxGameTouch(const VxGameTouch&) = delete;
    VxGameTouch& operator=(const VxGameTouch&) = delete;

    // Registers the keyboard and the all-at-once touch listeners (fixed priority 1); once.
    void initInputEvent();
    // Takes both listeners off the 2D engine's event dispatcher.
    void removeInputEvent();
    void onTouchesBegan(const std::vector<e2d::Touch*>& touches);
    void onTouchesMoved(const std::vector<e2d::Touch*>& touches);
    void onTouchesEnded(const std::vector<e2d::Touch*>& touches);
    void onTouchesCancelled(const std::vector<e2d::Touch*>& touches);
    void onKey(e2d::KeyCode key, bool pressed);

    // The camera mode switches at the next camera update.
    void changeCameraAngle() { m_cameraModeTogglePending = true; }
    // Whether a camera-mode toggle waits for the next camera update (one however often asked).
    bool isCameraAngleChangePending() const { return m_cameraModeTogglePending; }
    // The camera mode switch, the third-person zoom keys, pinch and swing, and the look.
    void updateCameraControl(float dtime);
    // The pitch stays within -89.5 to 89.5 degrees.
    static void updateCameraOrientation(GameRunDataEx* runData);
    // The control record takes the orientation; the local player's key bits and the world
    // client's control record follow it.
    void updatePlayerControl(const GameRunDataEx& runData);

    VxTouchState& state() { return m_state; }
    const VxTouchState& state() const { return m_state; }
    VxCameraPosControl& cameraPosControl() { return m_cameraPosControl; }
    const VxCameraPosControl& cameraPosControl() const { return m_cameraPosControl; }

    // Leaving a world: no touch is down and no gesture holds the world's camera.
    void reset();

private:
    VxAppGame& m_game;
    VxTouchState m_state;
    bool m_cameraModeTogglePending = false;
    VxCameraPosControl m_cameraPosControl;
    std::shared_ptr<e2d::EventListener> m_touchListener;
    std::shared_ptr<e2d::EventListener> m_keyListener;
};
