/*
 * Each request adds a short string to calls_ and leaves the playing state alone: only
 * onPlayEvent() changes that, so play() by itself does not make isPlaying() true. File name and
 * URL exclude each other, as setting one clears the other.
 */
#include "services/VideoPlayer.h"

#include "services/Log.h"

#include <cstdio>

namespace e2d {

void VideoPlayer::setFileName(const std::string& fileName) {
    fileName_ = fileName;
    url_.clear();
    calls_.push_back("file " + fileName);
}

void VideoPlayer::setURL(const std::string& url) {
    url_ = url;
    fileName_.clear();
    calls_.push_back("url " + url);
}

void VideoPlayer::play() { calls_.push_back("play"); }
void VideoPlayer::pause() { calls_.push_back("pause"); }
void VideoPlayer::resume() { calls_.push_back("resume"); }
void VideoPlayer::stop() { calls_.push_back("stop"); }

void VideoPlayer::seekTo(float seconds) {
    char buf[48];
    // %g drops trailing zeros: 1.5 is logged as "seekTo 1.5", 2.0 as "seekTo 2".
    std::snprintf(buf, sizeof buf, "seekTo %g", static_cast<double>(seconds));
    calls_.push_back(buf);
}

void VideoPlayer::onPlayEvent(EventType event) {
    // Keep the player alive while its listener runs: the listener may remove it from its parent.
    std::shared_ptr<Node> keep = weak_from_this().lock();
    playing_ = event == EventType::PLAYING;
    // Calling a copy lets the listener replace itself through addEventListener() without
    // destroying the function that is running.
    EventCallback callback = listener_;
    if (!callback) return;
    try {
        callback(this, event);
    } catch (const std::exception& e) {
        e2d::log("VideoPlayer: event listener failed: %s", e.what());
    } catch (...) {
        e2d::log("VideoPlayer: event listener failed");
    }
}

} // namespace e2d
