// The game controller's camera and touch control: one finger on the 3D view points, digs,
// places (VxAppGameInteract.cpp) or, dragged, turns the view; two fingers in third-person
// view pinch or swing the camera (VxCameraPosControl); while a blueprint preview is open its
// screen takes the touches. The keyboard sets the movement flags of the control
// record, which goes to the world client every frame with the player's key bits.
#include "VxAppGame.h"


#include "LocalPlayer.h"

#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListener.h"
#include "services/UserDefault.h"

#include <algorithm>
#include <cmath>

namespace {

// Degrees of view turn per point of drag.
constexpr float kLookRate = 0.2f;
// A move of more than this many points starts turning the view.
constexpr float kDragThreshold = 2.0f;
// Short of 90 degrees, where the view points straight up or down and a change of yaw no longer
// moves it.
constexpr float kPitchLimit = 89.5f;

v2f pointOf(const e2d::Touch* touch)
{
    const e2d::Vec2 p = touch->getLocation();
    return v2f(p.x, p.y);
}

// Vectors compare X first, then Y, then Z, each within a tolerance.
int compareVectors(const v3f& a, const v3f& b)
{
    const float eps = 0.000001f;
    const float pairs[3][2] = {{a.X, b.X}, {a.Y, b.Y}, {a.Z, b.Z}};
    // The first component that differs decides and hides the later ones: (1, 0, -5) against (0, 0,
    // 0) gives 1. Z counts only while X and Y agree within eps, which matters for the zoom limits
    // in updateCameraControl.
    for (const auto& p : pairs) {
        if (p[0] < p[1] - eps)
            return -1;
        if (p[0] > p[1] + eps)
            return 1;
    }
    return 0;
}

} // namespace

// Sets up once: a filled m_touchListener makes a second call return, which keeps a touch from
// being handled twice. Without a dispatcher nothing is stored, so a later call can still succeed.
// The callbacks hold a bare this, so the listeners must not fire after the controller is gone.
void VxAppGame::initInputEvent()
{
    e2d::EventDispatcher* dispatcher = e2d::Director::getInstance()->getEventDispatcher();
    if (!dispatcher || m_touchListener)
        return;
    auto touches = e2d::EventListenerTouchAllAtOnce::create();
    touches->onTouchesBegan = [this](const std::vector<e2d::Touch*>& t, e2d::Event*) { onTouchesBegan(t); };
    touches->onTouchesMoved = [this](const std::vector<e2d::Touch*>& t, e2d::Event*) { onTouchesMoved(t); };
    touches->onTouchesEnded = [this](const std::vector<e2d::Touch*>& t, e2d::Event*) { onTouchesEnded(t); };
    touches->onTouchesCancelled = [this](const std::vector<e2d::Touch*>& t, e2d::Event*) { onTouchesCancelled(t); };
    auto keys = e2d::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](e2d::KeyCode key, e2d::Event*) { onKey(key, true); };
    keys->onKeyReleased = [this](e2d::KeyCode key, e2d::Event*) { onKey(key, false); };
    dispatcher->addEventListenerWithFixedPriority(keys, 1);
    dispatcher->addEventListenerWithFixedPriority(touches, 1);
    m_touchListener = touches;
    m_keyListener = keys;
}

void VxAppGame::onKey(e2d::KeyCode key, bool pressed)
{
    if (!m_runData)
        m_runData = std::make_unique<GameRunDataEx>();
    PlayerControl& c = m_runData->control;
    switch (key) {
    case e2d::KeyCode::KEY_W: c.up = pressed; break;
    case e2d::KeyCode::KEY_S: c.down = pressed; break;
    case e2d::KeyCode::KEY_A: c.left = pressed; break;
    case e2d::KeyCode::KEY_D: c.right = pressed; break;
    case e2d::KeyCode::SPACE: c.jump = pressed; break;
    case e2d::KeyCode::SHIFT: c.sneak = pressed; break;
    case e2d::KeyCode::KEY_X: c.cameraOut = pressed; break;
    case e2d::KeyCode::KEY_Z: c.cameraIn = pressed; break;
    default: break;
    }
}

void VxAppGame::onTouchesBegan(const std::vector<e2d::Touch*>& touches)
{
    if (m_showPreview)
        return;
    // A list of exactly one touch arms a tap. While a dig runs, another finger must not reset its
    // state or move its ray.
    if (touches.size() != 1 || m_digActive)
        return;
    if (!m_runData)
        m_runData = std::make_unique<GameRunDataEx>();
    m_touchDown = true;
    m_digActive = false;
    m_tapPending = false;
    m_dragRotating = false;
    const e2d::Vec2 view = touches[0]->getLocationInView();
    m_runData->shootline = rayFromScreen(v2f(view.x, view.y));
    m_touchStartMs = getRealTime();
}

void VxAppGame::onTouchesMoved(const std::vector<e2d::Touch*>& touches)
{
    // The preview's screen turns and zooms it.
    if (m_showPreview)
        return;
    if (touches.size() == 2) {
        const std::vector<v2f> points{pointOf(touches[0]), pointOf(touches[1])};
        // The first two-finger move begins a gesture; later ones only replace the current points.
        // In first person (mode 0) none begins.
        if (m_cameraPosControl.isActive()) {
            m_cameraPosControl.set_cur_touchs(points);
        } else if (VxCameraView* rig = m_camera.get()) {
            if (rig->getCameraMode() != 0 && m_cameraPosControl.set_camera(rig)) {
                m_cameraPosControl.set_append_pos_prime(rig->getViewOffset());
                // This also fills the current points, so until a finger moves on step sees two
                // equal pairs and decides nothing.
                m_cameraPosControl.set_prime_touchs(points);
                m_cameraPosControl.start();
            }
        }
        return;
    }
    if (touches.size() != 1)
        return;
    if (!m_runData)
        m_runData = std::make_unique<GameRunDataEx>();
    const e2d::Touch* touch = touches[0];
    setCurScreenTouch(irr::core::vector2df(touch->getLocation().x, touch->getLocation().y));
    if (m_digActive) {
        const e2d::Vec2 view = touch->getLocationInView();
        m_runData->shootline = rayFromScreen(v2f(std::trunc(view.x), std::trunc(view.y)));
    } else if (m_dragRotating) {
        m_touchDown = false;
    }
    // Until the waiting tap is cleared the view does not turn, so the tap keeps the view it was
    // made in.
    if (m_tapPending)
        return;
    const e2d::Vec2 delta = touch->getDelta();
    // The threshold is tested on one event's delta, with no sum kept, and the event that passes it
    // turns nothing itself. A delta of (3, 0) sets m_dragRotating; a following (10, -5) then
    // lowers yaw by 2 and raises pitch by 1. Pitch may leave its range here;
    // updateCameraOrientation brings it back.
    if (m_dragRotating) {
        m_runData->cam_yaw -= delta.x * kLookRate;
        m_runData->cam_pitch -= delta.y * kLookRate;
    } else if (std::fabs(delta.x) > kDragThreshold || std::fabs(delta.y) > kDragThreshold) {
        m_dragRotating = true;
        // A drag is no tap: the touch stops pointing now, not at its next move.
        if (!m_digActive)
            m_touchDown = false;
    }
}

void VxAppGame::onTouchesEnded(const std::vector<e2d::Touch*>& touches)
{
    // Comes before the size check, so that a lift of any number of fingers ends the pinch or
    // swing.
    m_cameraPosControl.stop();
    if (touches.size() != 1 && touches.size() != 2)
        return;
    // m_digActive is read twice before it is cleared below: a touch ends as a tap or as a dig
    // release, not as both. A drag without a dig has already cleared m_touchDown, so no tap comes
    // of it.
    m_tapPending = m_touchDown && !m_digActive;
    m_digReleased = m_digActive;
    m_touchDown = false;
    m_digActive = false;
}

void VxAppGame::onTouchesCancelled(const std::vector<e2d::Touch*>& touches)
{
    if (touches.size() != 1 && touches.size() != 2)
        return;
    // A cancelled touch still reports the end of a dig but makes no tap.
    m_digReleased = m_digActive;
    m_touchDown = false;
    m_digActive = false;
    m_dragRotating = false;
}

void VxAppGame::updateCameraControl(float dtime)
{
    if (m_cameraModeTogglePending) {
        // Cleared first, so a toggle that finds no player, avatar or camera is dropped rather than
        // tried again each frame.
        m_cameraModeTogglePending = false;
        VxEnvironmentView* env = m_client ? m_client->getEnv() : nullptr;
        VxLocalPlayerView* player = env ? env->getLocalPlayer() : nullptr;
        if (!player || !player->hasAvatar() || !m_camera)
            return;
        const int mode = m_camera->getCameraMode() == 0 ? 1 : 0;
        m_camera->setCameraMode(mode);
        e2d::UserDefault::getInstance()->setIntegerForKey("gameset_camera_mode", mode);
        // The avatar shows in third-person view.
        player->setAvatarVisible(mode > 0);
    }
    if (VxCameraView* rig = m_camera.get()) {
        if (rig->getCameraMode() != 0 && m_runData) {
            v3f offset = rig->getViewOffset();
            // Both tests use the same local offset. With both keys held between the limits the
            // steps cancel: Z goes from -1 to -1.1 and back.
            if (m_runData->control.cameraIn && compareVectors(offset, rig->getViewOffsetMin()) > 0) {
                offset.Z -= 0.1f;
                rig->setViewOffset(offset);
            }
            if (m_runData->control.cameraOut && compareVectors(offset, rig->getViewOffsetMax()) < 0) {
                offset.Z += 0.1f;
                rig->setViewOffset(offset);
            }
        }
        if (m_cameraPosControl.getCamera() != rig)
            m_cameraPosControl.set_camera(rig);
    } else {
        // The control keeps a bare pointer; without this its next step could use a camera that is
        // gone.
        m_cameraPosControl.forgetCamera();
    }
    m_cameraPosControl.step(dtime);
    if (m_runData)
        updateCameraOrientation(m_runData.get());
}

void VxAppGame::updateCameraOrientation(GameRunDataEx* runData)
{
    if (runData)
        runData->cam_pitch = std::min(std::max(runData->cam_pitch, -kPitchLimit), kPitchLimit);
}

void VxAppGame::updatePlayerControl(const GameRunDataEx& runData)
{
    if (!m_runData)
        return;
    PlayerControl& c = m_runData->control;
    c.pitch = runData.cam_pitch;
    c.yaw = runData.cam_yaw;
    const bool moving = c.up || c.forward2 || c.down || c.left || c.right;
    // Only states 0 and 3 are exchanged here, so walking does not break off a pinch or swing
    // already decided. A lifted finger also resets 3 to 0 through stop(), and the next call sets
    // it again while a movement flag is held.
    if (m_cameraPosControl.getState() == VxCameraPosControl::UNDECIDED && moving)
        m_cameraPosControl.setState(VxCameraPosControl::RETURNING);
    else if (m_cameraPosControl.getState() == VxCameraPosControl::RETURNING && !moving)
        m_cameraPosControl.setState(VxCameraPosControl::UNDECIDED);
    LocalPlayer* player = worldPlayer();
    if (!player)
        return;
    // One bit per action: forward 0, back 1, left 2, right 3, jump 4, sneak 6, dig 7, tap 8; bit 5
    // stays clear. Forward with jump gives 1 + 16 = 17.
    player->keyPressed = (c.up || c.forward2 ? 1u : 0u) | (c.down ? 1u << 1 : 0u) | (c.left ? 1u << 2 : 0u) |
                         (c.right ? 1u << 3 : 0u) | (c.jump ? 1u << 4 : 0u) | (c.sneak ? 1u << 6 : 0u) |
                         (m_digActive ? 1u << 7 : 0u) | (m_tapPending ? 1u << 8 : 0u);
    // The player faces where the view looks: walking follows the yaw.
    player->setYaw(runData.cam_yaw);
    player->setPitch(runData.cam_pitch);
    playWorld()->setPlayerControl(c);
}
