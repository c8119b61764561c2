/*
 * Keeps the bookkeeping half of sound playback: the calls that steer a sound look its id up in
 * sounds_, update the entry and then call a backend hook, and an unknown id has no effect. A sound
 * stays in sounds_ from just before startSound() until stop() or soundFinished() erases it, so
 * being in the map is what makes an id valid. The process-wide engine sits in one static
 * unique_ptr, which getInstance() fills on demand and setInstance() replaces.
 */
#include "services/AudioEngine.h"

#include "services/Log.h"
#include "services/SdlAudioEngine.h"

#include <algorithm>
#include <vector>

namespace e2d {

namespace {
std::unique_ptr<AudioEngine>& instancePtr() {
    static std::unique_ptr<AudioEngine> p;
    return p;
}
float clampVolume(float v) { return v != v ? 0.0f : std::min(1.0f, std::max(0.0f, v)); }
// getFilePath() returns a reference, so its result for an unknown id needs an object that outlives
// the call.
const std::string kNoPath;
} // namespace

AudioEngine* AudioEngine::getInstance() {
    auto& p = instancePtr();
    if (!p) p.reset(new SilentAudioEngine);
    return p.get();
}

// The old engine's sounds are stopped while it is still a complete object, since stopAll() reaches
// the backend through virtual hooks; the assignment then destroys it. After a null engine,
// getInstance() makes a new silent one whose ids start at 0 again.
void AudioEngine::setInstance(std::unique_ptr<AudioEngine> engine) {
    auto& p = instancePtr();
    if (p) p->stopAll();
    p = std::move(engine);
}

void AudioEngine::end() { setInstance(nullptr); }

int AudioEngine::play2d(const std::string& filePath, bool loop, float volume) {
    if (filePath.empty()) return INVALID_AUDIO_ID;
    volume = clampVolume(volume);
    int id = nextId_;
    Sound sound;
    sound.filePath = filePath;
    sound.loop = loop;
    sound.volume = volume;
    // Entered before the backend starts, so a backend reporting an instant end finds it.
    sounds_[id] = sound;
    if (!startSound(id, filePath, loop, volume)) {
        sounds_.erase(id);
        return INVALID_AUDIO_ID;
    }
    // The id is spent only on success: if 4 fails to start, no caller has seen it and the next
    // play2d() tries 4 again.
    ++nextId_;
    return id;
}

void AudioEngine::setVolume(int audioId, float volume) {
    auto it = sounds_.find(audioId);
    if (it == sounds_.end()) return;
    it->second.volume = clampVolume(volume);
    setSoundVolume(audioId, it->second.volume);
}

float AudioEngine::getVolume(int audioId) const {
    auto it = sounds_.find(audioId);
    return it == sounds_.end() ? 0.0f : it->second.volume;
}

bool AudioEngine::isLoop(int audioId) const {
    auto it = sounds_.find(audioId);
    return it != sounds_.end() && it->second.loop;
}

void AudioEngine::pause(int audioId) {
    auto it = sounds_.find(audioId);
    if (it == sounds_.end() || it->second.state != AudioState::Playing) return;
    it->second.state = AudioState::Paused;
    pauseSound(audioId);
}

void AudioEngine::resume(int audioId) {
    auto it = sounds_.find(audioId);
    if (it == sounds_.end() || it->second.state != AudioState::Paused) return;
    it->second.state = AudioState::Playing;
    resumeSound(audioId);
}

void AudioEngine::stop(int audioId) {
    auto it = sounds_.find(audioId);
    if (it == sounds_.end()) return;
    // Erased before the hook runs, so an end report for this id from the backend finds no entry
    // and runs no callback.
    sounds_.erase(it);
    stopSound(audioId);
}

void AudioEngine::pauseAll() {
    std::vector<int> ids;
    for (const auto& kv : sounds_) ids.push_back(kv.first);
    for (int id : ids) pause(id);
}

// Resumes every paused sound, including one paused on its own before pauseAll().
void AudioEngine::resumeAll() {
    std::vector<int> ids;
    for (const auto& kv : sounds_) ids.push_back(kv.first);
    for (int id : ids) resume(id);
}

void AudioEngine::stopAll() {
    // stop() erases from sounds_, which would invalidate the iterator of a loop over the map, so
    // the ids are copied first.
    std::vector<int> ids;
    for (const auto& kv : sounds_) ids.push_back(kv.first);
    for (int id : ids) stop(id);
}

AudioState AudioEngine::getState(int audioId) const {
    auto it = sounds_.find(audioId);
    return it == sounds_.end() ? AudioState::Error : it->second.state;
}

const std::string& AudioEngine::getFilePath(int audioId) const {
    auto it = sounds_.find(audioId);
    return it == sounds_.end() ? kNoPath : it->second.filePath;
}

void AudioEngine::setFinishCallback(int audioId, FinishCallback callback) {
    auto it = sounds_.find(audioId);
    if (it != sounds_.end()) it->second.onFinish = std::move(callback);
}

void AudioEngine::uncache(const std::string& filePath) {
    std::vector<int> ids;
    for (const auto& kv : sounds_)
        if (kv.second.filePath == filePath) ids.push_back(kv.first);
    for (int id : ids) stop(id);
    dropFile(filePath);
}

void AudioEngine::uncacheAll() {
    stopAll();
    dropFile(std::string());
}

void AudioEngine::soundFinished(int audioId) {
    auto it = sounds_.find(audioId);
    if (it == sounds_.end()) return; // already stopped, or a second report
    // A looping sound never ends by itself; a backend report for one is a stale one.
    if (it->second.loop) return;
    // Taken out of the map first: during the callback the id already reads as AudioState::Error,
    // and the callback may start or stop sounds without disturbing the entry it runs from.
    Sound sound = std::move(it->second);
    sounds_.erase(it);
    if (!sound.onFinish) return;
    try {
        sound.onFinish(audioId, sound.filePath);
    } catch (const std::exception& e) {
        e2d::log("AudioEngine: finish callback of %d threw: %s", audioId, e.what());
    } catch (...) {
        e2d::log("AudioEngine: finish callback of %d threw", audioId);
    }
}

bool SilentAudioEngine::preload(const std::string& filePath) {
    calls_.push_back({"preload", INVALID_AUDIO_ID, filePath, false, 0.0f});
    return !filePath.empty();
}

bool SilentAudioEngine::startSound(int audioId, const std::string& filePath, bool loop, float volume) {
    calls_.push_back({"play2d", audioId, filePath, loop, volume});
    return true;
}
void SilentAudioEngine::pauseSound(int audioId) { calls_.push_back({"pause", audioId, getFilePath(audioId), false, 0.0f}); }
void SilentAudioEngine::resumeSound(int audioId) { calls_.push_back({"resume", audioId, getFilePath(audioId), false, 0.0f}); }
// The entry is already erased when this hook runs, so the record carries no path.
void SilentAudioEngine::stopSound(int audioId) { calls_.push_back({"stop", audioId, std::string(), false, 0.0f}); }
void SilentAudioEngine::setSoundVolume(int audioId, float volume) {
    calls_.push_back({"volume", audioId, getFilePath(audioId), false, volume});
}
void SilentAudioEngine::dropFile(const std::string& filePath) {
    calls_.push_back({"uncache", INVALID_AUDIO_ID, filePath, false, 0.0f});
}

std::unique_ptr<AudioEngine> createAudioEngine(GlThreadQueue& queue) {
    std::unique_ptr<AudioEngine> engine = SdlAudioEngine::create(queue);
    if (engine) return engine;
    e2d::log("AudioEngine: no audio device; sound is silent");
    return std::unique_ptr<AudioEngine>(new SilentAudioEngine);
}

} // namespace e2d
