#pragma once
// AudioEngine backend on SDL2_mixer: one mixer channel per playing sound, decoded files cached
// by path (WAV, and MP3/OGG where the mixer was built with them).
//
// SDL reports the end of a channel on its audio thread; the report is posted to the GL queue
// and turned into the finish callback there. Only one SdlAudioEngine exists at a time.
//
// Threads: `mutex_` guards the channel tables, which the audio thread reads. No mixer call is
// made while `mutex_` is held (the mixer calls back with its own lock held).

#include "services/AudioEngine.h"

#include <memory>
#include <mutex>
#include <unordered_map>

struct Mix_Chunk;

namespace e2d {

class SdlAudioEngine : public AudioEngine {
public:
    // Opens the default audio device (SDL_AUDIODRIVER chooses the driver; "dummy" needs no
    // hardware). Returns null when SDL audio or the mixer cannot start, or one already exists.
    static std::unique_ptr<SdlAudioEngine> create(GlThreadQueue& queue = GlThreadQueue::instance());
    ~SdlAudioEngine() override;

    bool preload(const std::string& filePath) override;
    // Name of the SDL audio driver in use.
    std::string driverName() const;

protected:
    bool startSound(int audioId, const std::string& filePath, bool loop, float volume) override;
    void pauseSound(int audioId) override;
    void resumeSound(int audioId) override;
    void stopSound(int audioId) override;
    void setSoundVolume(int audioId, float volume) override;
    void dropFile(const std::string& filePath) override;

private:
    struct Alive;
    explicit SdlAudioEngine(GlThreadQueue& queue);
    static void onChannelFinished(int channel);
    // Posts the end of `audioId` on `channel` to the GL queue, where it becomes the finish
    // callback unless the sound was stopped meanwhile.
    void postEnd(int audioId, int channel);
    // Drops the table entries of `audioId` on `channel`; false when it is no longer there.
    bool forget(int audioId, int channel);
    Mix_Chunk* load(const std::string& filePath);
    int channelOf(int audioId) const;

    GlThreadQueue& queue_;
    std::shared_ptr<Alive> alive_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_; // GL thread only

    mutable std::mutex mutex_;
    std::unordered_map<int, int> channelToId_;
    std::unordered_map<int, int> idToChannel_;
    int channels_ = 0;
};

} // namespace e2d
