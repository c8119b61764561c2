#pragma once
// 2D audio by id: play a file once or looped at a volume, then pause, resume, stop or change the
// volume of that one sound, or of all sounds at once; a callback reports the natural end of a
// sound. The engine keeps the bookkeeping (ids, states, volumes, callbacks); a backend makes the
// sound: SilentAudioEngine records calls for tests and soundless hosts, SdlAudioEngine mixes
// through SDL2_mixer. createAudioEngine() picks SDL and falls back to silence.
//
// Ids start at 0 and only increase; an id is never reused. Stopping a sound does not run its
// finish callback; only the natural end of a non-looping sound does.
//
// Threads: every call, and every finish callback, happens on the GL thread.

#include "services/GlThreadQueue.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace e2d {

enum class AudioState { Error = -1, Initializing = 0, Playing = 1, Paused = 2 };

class AudioEngine {
public:
    static constexpr int INVALID_AUDIO_ID = -1;
    using FinishCallback = std::function<void(int audioId, const std::string& filePath)>;

    virtual ~AudioEngine() = default;

    // The process-wide engine; a silent one until setInstance() installs another.
    static AudioEngine* getInstance();
    static void setInstance(std::unique_ptr<AudioEngine> engine);
    // Stops everything and drops the process-wide engine.
    static void end();

    // Starts a sound; returns its id, or INVALID_AUDIO_ID when the file cannot be played.
    // The volume is clamped to [0, 1].
    int play2d(const std::string& filePath, bool loop = false, float volume = 1.0f);
    // The same as play2d, for short effects.
    int playEffect(const std::string& filePath, bool loop = false, float volume = 1.0f) {
        return play2d(filePath, loop, volume);
    }

    void setVolume(int audioId, float volume);
    float getVolume(int audioId) const; // 0 for an unknown id
    bool isLoop(int audioId) const;
    void pause(int audioId);
    void resume(int audioId);
    void stop(int audioId);
    void pauseAll();
    void resumeAll();
    void stopAll();
    // Error for an id that never existed, was stopped or has finished.
    AudioState getState(int audioId) const;
    const std::string& getFilePath(int audioId) const;
    // Runs once when the sound ends by itself; replaced by a later call for the same id.
    void setFinishCallback(int audioId, FinishCallback callback);
    size_t playingCount() const { return sounds_.size(); }

    // Loads a file ahead of its first play; false when it cannot be loaded.
    virtual bool preload(const std::string& filePath) = 0;
    // Stops the sounds of a file and forgets its data.
    void uncache(const std::string& filePath);
    void uncacheAll();

protected:
    // Backend hooks; ids are already checked and states already updated by the engine.
    virtual bool startSound(int audioId, const std::string& filePath, bool loop, float volume) = 0;
    virtual void pauseSound(int audioId) = 0;
    virtual void resumeSound(int audioId) = 0;
    virtual void stopSound(int audioId) = 0;
    virtual void setSoundVolume(int audioId, float volume) = 0;
    virtual void dropFile(const std::string& filePath) = 0; // empty: every file

    // Called by a backend, on the GL thread, when a sound has ended by itself.
    void soundFinished(int audioId);

private:
    struct Sound {
        std::string filePath;
        bool loop = false;
        float volume = 1.0f;
        AudioState state = AudioState::Playing;
        FinishCallback onFinish;
    };
    std::map<int, Sound> sounds_;
    int nextId_ = 0;
};

// Plays nothing and records every call. Sounds end only when finish() says so.
class SilentAudioEngine : public AudioEngine {
public:
    struct Call {
        std::string op; // "play2d", "pause", "resume", "stop", "volume", "preload", "uncache"
        int audioId;
        std::string filePath;
        bool loop;
        float volume;
    };

    bool preload(const std::string& filePath) override;
    // Ends a sound as if it had played to its end (runs its finish callback).
    void finish(int audioId) { soundFinished(audioId); }
    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

protected:
    bool startSound(int audioId, const std::string& filePath, bool loop, float volume) override;
    void pauseSound(int audioId) override;
    void resumeSound(int audioId) override;
    void stopSound(int audioId) override;
    void setSoundVolume(int audioId, float volume) override;
    void dropFile(const std::string& filePath) override;

private:
    std::vector<Call> calls_;
};

// SDL2_mixer when an audio device opens, otherwise a SilentAudioEngine (logged).
std::unique_ptr<AudioEngine> createAudioEngine(GlThreadQueue& queue = GlThreadQueue::instance());

} // namespace e2d
