#pragma once
// The two short screens before the login:
//
//  - "start_animation" (VxUILoginStartAni): fades the publication notice in and out once per
//    process when the login screen is first shown; at its end it enters the game if the login
//    screen asked for that meanwhile, or opens the system notice when a server list arrived
//    while it played.
//  - "login_video" (VxUILoginVideo): plays the logo video and then opens the login screen;
//    a system that reports a version below 8 (this platform reports none) skips the video.
//
// GL thread only.

#include "ui/VxUIBase.h"

#include <functional>
#include <memory>
#include <string>

namespace e2d {
class VideoPlayer;
}

class VxUILoginStartAni : public VxUIBase {
public:
    static constexpr const char* kName = "start_animation";
    static constexpr float kFadeSeconds = 1.f;

    void initResolutionSize() override;
    void onShow() override;
    void onAnimationEnd();
};

class VxUILoginVideo : public VxUIBase {
public:
    static constexpr const char* kName = "login_video";
    static constexpr const char* kVideoFile = "login_logo.mp4";

    void onInit() override;
    e2d::VideoPlayer* player() const { return m_player.get(); }

    // Where the system version comes from (the bridge's; tests may give another).
    static void setSystemVersionSource(std::function<std::string()> source);

private:
    void finish();

    std::shared_ptr<e2d::VideoPlayer> m_player;
};
