/*
 * Both nodes are looked up before anything changes, so a failed flip leaves the state as it was.
 */
#include "Switch.h"

#include "VxUIBase.h"

#include "base/Actions.h"

bool Switch::flip(VxUIBase& screen, bool withCallback)
{
    e2d::Node* track = screen.getNodeByName(m_track);
    e2d::Node* knob = screen.getNodeByName(m_knob);
    if (!track || !knob)
        return false;
    knob->stopAllActions();
    m_state = !m_state;
    // With scaled widths of 80 and 30, the track at 100 and margin 5, on rests at 105 and off at
    // 145.
    const float x = restingX(track->getPositionX(), track->getContentSize().width * track->getScaleX(),
                             knob->getContentSize().width * knob->getScaleX(), m_margin, m_state);
    knob->runAction(e2d::MoveTo::create(kSlideSeconds, e2d::Vec2(x, track->getPositionY())));
    if (withCallback && m_callback)
        m_callback(m_state);
    return true;
}
