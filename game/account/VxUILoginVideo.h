#pragma once
// "login_video": plays the logo video and then opens the login screen; a system that reports
// a version below 8 (this platform reports none) skips the video.
//
// GL thread only.

#include "ui/VxUIBase.h"

#include <functional>
#include <memory>
#include <string>

namespace e2d {
class VideoPlayer;
}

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
