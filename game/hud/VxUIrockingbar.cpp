/*
 * Turns touches on the listener panel into the movement fields of the run data's control record. A
 * touch that begins sets the stick's centre, each move derives offset, length and angle from that
 * centre, and an end or cancel returns the knob and clears stick_move. m_active ties these steps
 * together, so an end without a begin changes no control field. Alongside this, the moves and ends
 * measure how far the player has walked during the guide.
 */
#include "VxUIrockingbar.h"

#include "HudKit.h"

#include "app/VxAppGame.h"
#include "app/core/VxGameServices.h"
#include "ui/VxUIMgr.h"

#include "LocalPlayer.h"
#include "base/Node.h"
#include "services/UserDefault.h"
#include "ui/Widget.h"

#include <cmath>

namespace {

const VxUIBaseRegisterInstance s_register(VxUIrockingbar::kName, vxScreenFactory<VxUIrockingbar>);

using TouchType = e2d::ui::Widget::TouchEventType;

GameRunDataEx* runData() { return VxAppGame::s_instance ? VxAppGame::s_instance->getRunData() : nullptr; }

bool guideRunning() { return VxGameServices::get().isGuideRunning(); }

// The point (-1, -1, -1) stands for "no position yet", compared with a small tolerance because the
// fields are floats.
bool unset(const v3f& p)
{
    return std::fabs(p.X + 1) < 1e-6f && std::fabs(p.Y + 1) < 1e-6f && std::fabs(p.Z + 1) < 1e-6f;
}

} // namespace

// atan alone covers half a circle, so the signs of x and y pick the quadrant: (1, 1) gives -45,
// (-1, 1) gives 45, (1, -1) gives -135 and (-1, -1) gives 135.
float VxUIrockingbar::angleOf(float x, float y)
{
    // Keeps the division below away from zero; the offset (0, 0) also lands here and gives -90.
    if (y == 0)
        return x >= 0 ? -90.f : 90.f;
    const float a = std::atan(x / y) * 57.29578f;
    if (x >= 0)
        return y >= 0 ? -a : -180.f - a;
    return y >= 0 ? -a : 180.f - a;
}

void VxUIrockingbar::onInit() { handletouch(); }

void VxUIrockingbar::onShow()
{
    if (m_pUINode)
        m_pUINode->setLocalZOrder(2);
}

void VxUIrockingbar::handletouch()
{
    auto* listener = find<e2d::ui::Widget>("panel_listener");
    e2d::Node* big = getNodeByName("hand_shank_big");
    // Every node the handlers use without a null check is required here. If one is absent no
    // listener is added and m_size stays 0.
    if (!listener || !getNodeByName("panel_navigator") || !getNodeByName("panel_handshank") ||
        !getNodeByName("hand_shank") || !big)
        return;
    m_size = big->getContentSize().width * big->getScaleX();
    listener->setTouchEnabled(true);
    listener->addTouchEventListener([this](e2d::ui::Widget* sender, TouchType type) {
        switch (type) {
        case TouchType::BEGAN: began(sender->getTouchBeganPosition()); break;
        case TouchType::MOVED: moved(sender->getTouchMovePosition()); break;
        case TouchType::ENDED: ended(); break;
        case TouchType::CANCELED: cancelled(); break;
        }
    });
}

void VxUIrockingbar::began(const e2d::Vec2& point)
{
    if (!VxUIMgr::getInstance()->isShow("main"))
        postNotification(notes::uiShow, "main");
    // Taken at the first touch of the guide that finds a player and then kept, so the distance
    // spans several touches.
    if (guideRunning() && unset(m_guideStart))
        hudkit::withLocalPlayer([this](LocalPlayer& player) { m_guideStart = player.getPosition(); });
    m_centreX = point.x;
    m_centreY = point.y;
    // The centre is clamped, not the finger: with the marker at x 100 a touch at 60 puts the
    // centre at 100, and the next move starts from an offset of -40.
    if (e2d::Node* left = getNodeByName("left_corner")) {
        if (point.x <= left->getPositionX())
            m_centreX = left->getPositionX();
        if (point.y <= left->getPositionY())
            m_centreY = left->getPositionY();
    }
    if (e2d::Node* right = getNodeByName("right_corner")) {
        if (point.x >= right->getPositionX())
            m_centreX = right->getPositionX();
        if (point.y >= right->getPositionY())
            m_centreY = right->getPositionY();
    }
    playAnimation("show", false);
    m_active = true;
    getNodeByName("panel_handshank")->setPosition(m_centreX, m_centreY);
}

void VxUIrockingbar::moved(const e2d::Vec2& point)
{
    guidanceCheck();
    if (m_active) {
        m_dx = point.x - m_centreX;
        m_dy = point.y - m_centreY;
        m_length = std::sqrt(m_dx * m_dx + m_dy * m_dy);
        GameRunDataEx* data = runData();
        if (!data)
            return;
        PlayerControl& control = data->control;
        // For a base 300 wide the dead zone ends at 30 and the rim is at 100.
        const float dead = m_size / 10.f, rim = m_size / 3.f;
        control.stick_move = m_length > dead;
        if (control.stick_move && control.fishing)
            postNotification(notes::uiFishingStop);
        e2d::Node* knob = getNodeByName("hand_shank");
        float x = m_dx, y = m_dy;
        if (m_length < rim) {
            knob->setPosition(m_dx, m_dy);
        } else {
            // Scales the offset back onto the rim and keeps its direction: (300, 400) with a rim
            // of 100 becomes (60, 80), so the angle is unchanged.
            x = m_dx * rim / m_length;
            y = m_dy * rim / m_length;
            knob->setPosition(x, y);
        }
        // Inside the dead zone the angle is reset to 0 rather than left at the last direction.
        if (m_length < rim && !control.stick_move)
            control.move_angle = 0;
        else
            control.move_angle = angleOf(x, y);
    }
    // The touch area follows the finger and stays where the last move left it.
    if (e2d::Node* listener = getNodeByName("panel_listener"))
        listener->setPosition(listener->getParent() ? listener->getParent()->convertToNodeSpace(point) : point);
}

void VxUIrockingbar::ended()
{
    guidanceCheck();
    if (!m_active)
        return;
    m_active = false;
    getNodeByName("hand_shank")->setPosition(0, 0);
    if (GameRunDataEx* data = runData()) {
        data->control.stick_move = false;
        postNotification(notes::uiLeadCallback);
        playAnimation("hide", false);
    }
}

// Unlike ended, this posts no uiLeadCallback and does not check the guide distance.
void VxUIrockingbar::cancelled()
{
    if (!m_active)
        return;
    m_active = false;
    getNodeByName("hand_shank")->setPosition(0, 0);
    if (GameRunDataEx* data = runData()) {
        data->control.stick_move = false;
        playAnimation("hide", false);
    }
}

void VxUIrockingbar::guidanceCheck()
{
    if (!guideRunning())
        return;
    if (!hudkit::withLocalPlayer([this](LocalPlayer& player) { m_guideNow = player.getPosition(); }))
        return;
    // Straight-line distance from the start, not the path walked; exactly 30 is not yet enough.
    if (unset(m_guideStart) || m_guideNow.getDistanceFrom(m_guideStart) <= kGuideDistance)
        return;
    e2d::UserDefault::getInstance()->setBoolForKey("guidance_direct", true);
    postNotification(notes::uiHide, "direct_guidance");
}
