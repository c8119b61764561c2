#pragma once
// An on/off switch of a settings screen: a track button and a knob image of one layout, found
// by name at every flip. A flip slides the knob along the track in 0.2 s (to the track's left
// end plus the margin when the switch turns on, to its right end less the margin when it
// turns off), then hands the new state to the callback. The state is the switch's own: the
// screen sets it before a flip to put the knob where a stored value wants it.
//
// Positions are the nodes' positions as the layout anchors them (the track and the knob share
// a parent and an anchor).
//
// Threads: GL thread only.

#include <functional>
#include <string>

class VxUIBase;

class Switch {
public:
    using Callback = std::function<void(bool state)>;
    static constexpr float kSlideSeconds = 0.2f;

    Switch(std::string track, std::string knob, float margin, Callback callback = nullptr)
        : m_track(std::move(track)), m_knob(std::move(knob)), m_margin(margin), m_callback(std::move(callback))
    {
    }

    // Stops the knob's running actions, slides it towards the other end and inverts the
    // state; then the callback, unless `withCallback` is false. Nothing at all (false) when
    // the layout lacks the track or the knob.
    bool flip(VxUIBase& screen, bool withCallback = true);

    bool state() const { return m_state; }
    void setState(bool on) { m_state = on; }
    const std::string& track() const { return m_track; }
    const std::string& knob() const { return m_knob; }

    // The knob's x at rest for a state: on at trackX + margin, off at the right end.
    static float restingX(float trackX, float trackWidth, float knobWidth, float margin, bool on)
    {
        return on ? trackX + margin : trackX + trackWidth - knobWidth - margin;
    }

private:
    std::string m_track;
    std::string m_knob;
    float m_margin;
    Callback m_callback;
    bool m_state = false;
};
