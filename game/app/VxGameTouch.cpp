// The controller's touch, key and gesture handlers and the camera control of each frame.
#include "VxGameTouch.h"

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
// Half a degree short of straight up or down; updateCameraOrientation applies it to cam_pitch on
// both sides.
constexpr float kPitchLimit = 89.5f;

v2f pointOf(const e2d::Touch* touch)
{
    const e2d::Vec2 p = touch->getLocation();
    return v2f(p.x, p.y);
}

// Vectors compare X first, then Y, then Z, each within a tolerance.
int compareVectors(const v3f& a, const v3f& b)
{
    // The first axis that differs by more than eps decides, so (1, 0, 5) ranks above (0, 0, 10)
    // although its Z is smaller. With X and Y equal, as in (0, 0, 5) against (0, 0, 10), Z decides
    // and the result is -1.
    const float eps = 0.000001f;
    const float pairs[3][2] = {{a.X, b.X}, {a.Y, b.Y}, {a.Z, b.Z}};
    for (const auto& p : pairs) {
        if (p[0] < p[1] - eps)
            return -1;
        if (p[0] > p[1] + eps)
            return 1;
    }
    return 0;
}

} // namespace

// m_touchListener doubles as the mark that registration is done. The callbacks capture this, so
// the object has to outlive its registration with the dispatcher.
void VxGameTouch::initInputEvent()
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

void VxGameTouch::removeInputEvent()
{
    if (e2d::EventDispatcher* dispatcher = e2d::Director::getInstance()->getEventDispatcher()) {
        if (m_touchListener)
            dispatcher->removeEventListener(m_touchListener.get());
        if (m_keyListener)
            dispatcher->removeEventListener(m_keyListener.get());
    }
}

// A flag keeps its value between press and release, so updatePlayerControl sees a held key in each
// frame without further events. Keys not listed change nothing.
void VxGameTouch::onKey(e2d::KeyCode key, bool pressed)
{
    PlayerControl& c = m_game.ensureRunData().control;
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

void VxGameTouch::onTouchesBegan(const std::vector<e2d::Touch*>& touches)
{
    if (m_game.m_showPreview)
        return;
    if (touches.size() != 1 || m_state.digActive)
        return;
    GameRunDataEx& runData = m_game.ensureRunData();
    m_state.touchDown = true;
    m_state.digActive = false;
    m_state.tapPending = false;
    m_state.dragRotating = false;
    const e2d::Vec2 view = touches[0]->getLocationInView();
    // This ray serves a finger that stays still: onTouchesMoved refreshes it only while digging.
    runData.shootline = m_game.pointing().rayFromScreen(v2f(view.x, view.y));
    m_state.touchStartMs = m_game.getRealTime();
}

void VxGameTouch::onTouchesMoved(const std::vector<e2d::Touch*>& touches)
{
    // The preview's screen turns and zooms it.
    if (m_game.m_showPreview)
        return;
    // The first two-finger move only records the starting points and the camera's current offset;
    // later moves feed new points to the running gesture. First-person mode (0) starts none, nor
    // does a camera that set_camera refuses.
    if (touches.size() == 2) {
        const std::vector<v2f> points{pointOf(touches[0]), pointOf(touches[1])};
        if (m_cameraPosControl.isActive()) {
            m_cameraPosControl.set_cur_touchs(points);
        } else if (VxCameraView* rig = m_game.getCamera()) {
            if (rig->getCameraMode() != 0 && m_cameraPosControl.set_camera(rig)) {
                m_cameraPosControl.set_append_pos_prime(rig->getViewOffset());
                m_cameraPosControl.set_prime_touchs(points);
                m_cameraPosControl.start();
            }
        }
        return;
    }
    if (touches.size() != 1)
        return;
    GameRunDataEx& runData = m_game.ensureRunData();
    const e2d::Touch* touch = touches[0];
    m_game.setCurScreenTouch(irr::core::vector2df(touch->getLocation().x, touch->getLocation().y));
    if (m_state.digActive) {
        const e2d::Vec2 view = touch->getLocationInView();
        runData.shootline = m_game.pointing().rayFromScreen(v2f(std::trunc(view.x), std::trunc(view.y)));
    } else if (m_state.dragRotating) {
        m_state.touchDown = false;
    }
    if (m_state.tapPending)
        return;
    const e2d::Vec2 delta = touch->getDelta();
    // The move that passes the threshold only sets dragRotating; turning begins with the next one.
    // A delta of 10 points in x then lowers cam_yaw by 2 degrees. cam_pitch may leave its range
    // here, since updateCameraOrientation clamps it later.
    if (m_state.dragRotating) {
        runData.cam_yaw -= delta.x * kLookRate;
        runData.cam_pitch -= delta.y * kLookRate;
    } else if (std::fabs(delta.x) > kDragThreshold || std::fabs(delta.y) > kDragThreshold) {
        m_state.dragRotating = true;
        // A drag is no tap: the touch stops pointing now, not at its next move.
        if (!m_state.digActive)
            m_state.touchDown = false;
    }
}

void VxGameTouch::onTouchesEnded(const std::vector<e2d::Touch*>& touches)
{
    // Stopped before the count check, so the gesture ends whatever number of touches is reported.
    m_cameraPosControl.stop();
    if (touches.size() != 1 && touches.size() != 2)
        return;
    // Both results are read from the old flags, so they must be set before the flags are cleared.
    // A still touch leaves touchDown set and gives a tap; a dig gives digReleased instead; a drag
    // has already cleared touchDown and gives neither.
    m_state.tapPending = m_state.touchDown && !m_state.digActive;
    m_state.digReleased = m_state.digActive;
    m_state.touchDown = false;
    m_state.digActive = false;
}

void VxGameTouch::onTouchesCancelled(const std::vector<e2d::Touch*>& touches)
{
    if (touches.size() != 1 && touches.size() != 2)
        return;
    // A cancelled touch still reports the end of a dig but, unlike an ended one, sets no tap.
    m_state.digReleased = m_state.digActive;
    m_state.touchDown = false;
    m_state.digActive = false;
    m_state.dragRotating = false;
}

void VxGameTouch::reset()
{
    m_cameraPosControl.forgetCamera();
    m_state.touchDown = m_state.digActive = m_state.tapPending = m_state.digReleased = m_state.dragRotating = false;
}

// ---- The camera control of a frame ------------------------------------------------------

void VxGameTouch::updateCameraControl(float dtime)
{
    VxCameraView* camera = m_game.getCamera();
    GameRunDataEx* runData = m_game.getRunData();
    if (m_cameraModeTogglePending) {
        // Cleared before the checks: a request made without a camera or an avatar is dropped, not
        // kept for a later frame.
        m_cameraModeTogglePending = false;
        VxWorldClient* client = m_game.getClient();
        VxEnvironmentView* env = client ? client->getEnv() : nullptr;
        VxLocalPlayerView* player = env ? env->getLocalPlayer() : nullptr;
        if (!player || !player->hasAvatar() || !camera)
            return;
        const int mode = camera->getCameraMode() == 0 ? 1 : 0;
        camera->setCameraMode(mode);
        e2d::UserDefault::getInstance()->setIntegerForKey("gameset_camera_mode", mode);
        // The avatar shows in third-person view.
        player->setAvatarVisible(mode > 0);
    }
    if (camera) {
        if (camera->getCameraMode() != 0 && runData) {
            v3f offset = camera->getViewOffset();
            // Each held key moves the offset by 0.1 per call, independent of dtime. The second
            // test uses the offset the first has already changed, so with both keys held between
            // the limits a Z of 5.0 goes to 4.9 and back to 5.0.
            if (runData->control.cameraIn && compareVectors(offset, camera->getViewOffsetMin()) > 0) {
                offset.Z -= 0.1f;
                camera->setViewOffset(offset);
            }
            if (runData->control.cameraOut && compareVectors(offset, camera->getViewOffsetMax()) < 0) {
                offset.Z += 0.1f;
                camera->setViewOffset(offset);
            }
        }
        if (m_cameraPosControl.getCamera() != camera)
            m_cameraPosControl.set_camera(camera);
    } else {
        m_cameraPosControl.forgetCamera();
    }
    m_cameraPosControl.step(dtime);
    if (runData)
        updateCameraOrientation(runData);
}

void VxGameTouch::updateCameraOrientation(GameRunDataEx* runData)
{
    // A pitch of 95 becomes 89.5 and -120 becomes -89.5; the yaw is not bounded.
    if (runData)
        runData->cam_pitch = std::min(std::max(runData->cam_pitch, -kPitchLimit), kPitchLimit);
}

void VxGameTouch::updatePlayerControl(const GameRunDataEx& orientation)
{
    GameRunDataEx* runData = m_game.getRunData();
    if (!runData)
        return;
    // The record takes the orientation even when there is no local player; the key bits and the
    // hand-over to the world need one.
    PlayerControl& c = runData->control;
    c.pitch = orientation.cam_pitch;
    c.yaw = orientation.cam_yaw;
    // Jumping and sneaking do not count as movement. Starting to walk takes the gesture from
    // UNDECIDED to RETURNING and standing still takes it back; other states are left alone.
    const bool moving = c.up || c.stick_move || c.down || c.left || c.right;
    if (m_cameraPosControl.getState() == VxCameraPosControl::UNDECIDED && moving)
        m_cameraPosControl.setState(VxCameraPosControl::RETURNING);
    else if (m_cameraPosControl.getState() == VxCameraPosControl::RETURNING && !moving)
        m_cameraPosControl.setState(VxCameraPosControl::UNDECIDED);
    LocalPlayer* player = m_game.worldPlayer();
    if (!player)
        return;
    // One bit per action: the stick shares bit 0 with the up key, and bit 5 stays zero. Up and
    // jump together give 1 + 16 = 17; digging adds 128 and a waiting tap 256. The tap shows only
    // if this runs before the interaction step clears the flag.
    player->keyPressed = (c.up || c.stick_move ? 1u : 0u) | (c.down ? 1u << 1 : 0u) | (c.left ? 1u << 2 : 0u) |
                         (c.right ? 1u << 3 : 0u) | (c.jump ? 1u << 4 : 0u) | (c.sneak ? 1u << 6 : 0u) |
                         (m_state.digActive ? 1u << 7 : 0u) | (m_state.tapPending ? 1u << 8 : 0u);
    // The player faces where the view looks: walking follows the yaw.
    player->setYaw(orientation.cam_yaw);
    player->setPitch(orientation.cam_pitch);
    m_game.playWorld()->setPlayerControl(c);
}
