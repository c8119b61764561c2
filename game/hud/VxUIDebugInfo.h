#pragma once
// "debuginfo": the developer's text overlay, rebuilt every frame while shown: the aim ray and
// the one before it, the pointed node and object, the player's position, the video driver's
// counters of the last frame and the app's memory figures, one line each into
// "debug_info_text". Without a world client the text is left as it is; without a video driver
// the driver's three lines are left out. Opened and closed by the developer panel's fps switch.
//
// GL thread only.

#include "ui/VxUIBase.h"

#include "irr_v3d.h"

#include <line3d.h>

#include <string>

class VxUIDebugInfo : public VxUIBase {
public:
    static constexpr const char* kName = "debuginfo";
    static constexpr const char* kLabel = "debug_info_text";
    // Each line is formatted into a buffer of this many bytes.
    static constexpr size_t kLineBytes = 1024;

    VxUIDebugInfo() = default;
    ~VxUIDebugInfo() override;
    void onInit() override {}
    void onShow() override;
    void onHide() override;
    // One frame's update: the text of debugText into the label, with a world client only.
    void debugInfoUpdate();
    // The overlay's text of this frame; empty without a world client.
    std::string debugText();

private:
    // The aim ray this overlay saw last, and the one it saw before that: the controller keeps
    // only the current one.
    irr::core::line3d<float> m_ray;
    irr::core::line3d<float> m_rayBefore;
    bool m_scheduled = false;
};
