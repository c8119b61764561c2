#pragma once
// A video player node. This platform decodes no video: the player records what it is asked to
// do, and the host (or a test) reports what the platform would have done with onPlayEvent(),
// which updates the state and raises the event to the listener.
//
// Threads: GL thread only.

#include "base/Node.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace e2d {

class VideoPlayer : public Node {
public:
    enum class EventType { PLAYING, PAUSED, STOPPED, COMPLETED };
    using EventCallback = std::function<void(VideoPlayer* sender, EventType event)>;

    static std::shared_ptr<VideoPlayer> create() { return std::make_shared<VideoPlayer>(); }

    void setFileName(const std::string& fileName);
    const std::string& getFileName() const { return fileName_; }
    void setURL(const std::string& url);
    const std::string& getURL() const { return url_; }
    void setKeepAspectRatioEnabled(bool enabled) { keepAspectRatio_ = enabled; }
    bool isKeepAspectRatioEnabled() const { return keepAspectRatio_; }
    void setFullScreenEnabled(bool enabled) { fullScreen_ = enabled; }
    bool isFullScreenEnabled() const { return fullScreen_; }

    void play();
    void pause();
    void resume();
    void stop();
    void seekTo(float seconds);
    bool isPlaying() const { return playing_; }

    void addEventListener(EventCallback callback) { listener_ = std::move(callback); }

    // The platform's report: PLAYING marks the player as playing, every other event as not.
    // The listener may remove or drop the player while it runs.
    void onPlayEvent(EventType event);

    // What the player was asked, in order ("play", "pause", "resume", "stop", "seekTo 1.5",
    // "file name.mp4", "url http://...").
    const std::vector<std::string>& calls() const { return calls_; }

private:
    std::string fileName_;
    std::string url_;
    bool keepAspectRatio_ = false;
    bool fullScreen_ = false;
    bool playing_ = false;
    EventCallback listener_;
    std::vector<std::string> calls_;
};

} // namespace e2d
