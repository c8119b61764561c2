#include "services/SdlAudioEngine.h"

#include "services/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <vector>

namespace e2d {

namespace {

std::mutex& currentMutex() {
    static std::mutex m;
    return m;
}
SdlAudioEngine*& current() {
    static SdlAudioEngine* engine = nullptr;
    return engine;
}

int mixerVolume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

} // namespace

// Lets a posted end report see whether its engine still exists.
// Recursive: a finish callback may end the engine it came from.
struct SdlAudioEngine::Alive {
    std::recursive_mutex mutex;
    bool alive = true;
};

std::unique_ptr<SdlAudioEngine> SdlAudioEngine::create(GlThreadQueue& queue) {
    {
        std::lock_guard<std::mutex> lock(currentMutex());
        if (current()) {
            e2d::log("SdlAudioEngine: an engine is already open");
            return nullptr;
        }
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        e2d::log("SdlAudioEngine: SDL audio failed: %s", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        e2d::log("SdlAudioEngine: cannot open the audio device: %s", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioEngine> engine(new SdlAudioEngine(queue));
    {
        std::lock_guard<std::mutex> lock(currentMutex());
        current() = engine.get();
    }
    engine->channels_ = Mix_AllocateChannels(16);
    Mix_ChannelFinished(&SdlAudioEngine::onChannelFinished);
    return engine;
}

SdlAudioEngine::SdlAudioEngine(GlThreadQueue& queue) : queue_(queue), alive_(std::make_shared<Alive>()) {}

SdlAudioEngine::~SdlAudioEngine() {
    {
        std::lock_guard<std::recursive_mutex> lock(alive_->mutex);
        alive_->alive = false;
    }
    Mix_ChannelFinished(nullptr);
    {
        std::lock_guard<std::mutex> lock(currentMutex());
        current() = nullptr;
    }
    Mix_HaltChannel(-1);
    for (auto& kv : chunks_) Mix_FreeChunk(kv.second);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudioEngine::driverName() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

// Mixer thread (or inside Mix_HaltChannel on the caller's thread), with the mixer lock held.
void SdlAudioEngine::onChannelFinished(int channel) {
    std::lock_guard<std::mutex> lock(currentMutex());
    SdlAudioEngine* engine = current();
    if (!engine) return;
    int id;
    {
        std::lock_guard<std::mutex> tables(engine->mutex_);
        auto it = engine->channelToId_.find(channel);
        if (it == engine->channelToId_.end()) return; // stopped on purpose
        id = it->second;
    }
    engine->postEnd(id, channel);
}

void SdlAudioEngine::postEnd(int audioId, int channel) {
    std::shared_ptr<Alive> alive = alive_;
    queue_.post([this, alive, audioId, channel] {
        std::lock_guard<std::recursive_mutex> guard(alive->mutex);
        if (!alive->alive) return;
        if (forget(audioId, channel)) soundFinished(audioId);
    });
}

bool SdlAudioEngine::forget(int audioId, int channel) {
    std::lock_guard<std::mutex> tables(mutex_);
    auto it = idToChannel_.find(audioId);
    if (it == idToChannel_.end() || it->second != channel) return false;
    idToChannel_.erase(it);
    // The channel may already carry a newer sound, started while this end waited in the
    // queue; its mapping stays.
    auto owner = channelToId_.find(channel);
    if (owner != channelToId_.end() && owner->second == audioId) channelToId_.erase(owner);
    return true;
}

Mix_Chunk* SdlAudioEngine::load(const std::string& filePath) {
    auto it = chunks_.find(filePath);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(filePath.c_str());
    if (!chunk) {
        e2d::log("SdlAudioEngine: cannot load %s: %s", filePath.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_[filePath] = chunk;
    return chunk;
}

bool SdlAudioEngine::preload(const std::string& filePath) { return !filePath.empty() && load(filePath); }

int SdlAudioEngine::channelOf(int audioId) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = idToChannel_.find(audioId);
    if (it == idToChannel_.end()) return -1;
    // A sound whose end is still on its way to the GL thread may have lost its channel to a
    // newer sound already.
    auto owner = channelToId_.find(it->second);
    return owner != channelToId_.end() && owner->second == audioId ? it->second : -1;
}

bool SdlAudioEngine::startSound(int audioId, const std::string& filePath, bool loop, float volume) {
    Mix_Chunk* chunk = load(filePath);
    if (!chunk) return false;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        // Every channel is busy: double them and try again.
        channels_ = Mix_AllocateChannels(channels_ * 2);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0) {
        e2d::log("SdlAudioEngine: cannot play %s: %s", filePath.c_str(), Mix_GetError());
        return false;
    }
    Mix_Volume(channel, mixerVolume(volume));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        channelToId_[channel] = audioId;
        idToChannel_[audioId] = channel;
    }
    // A very short sound may have ended before the tables knew it; report that end ourselves.
    if (!loop && !Mix_Playing(channel)) postEnd(audioId, channel);
    return true;
}

void SdlAudioEngine::pauseSound(int audioId) {
    int channel = channelOf(audioId);
    if (channel >= 0) Mix_Pause(channel);
}

void SdlAudioEngine::resumeSound(int audioId) {
    int channel = channelOf(audioId);
    if (channel >= 0) Mix_Resume(channel);
}

void SdlAudioEngine::stopSound(int audioId) {
    const int channel = channelOf(audioId);
    if (channel < 0) {
        // Ended already (the end is still queued) and perhaps replaced on its channel.
        std::lock_guard<std::mutex> lock(mutex_);
        idToChannel_.erase(audioId);
        return;
    }
    forget(audioId, channel);
    Mix_HaltChannel(channel);
}

void SdlAudioEngine::setSoundVolume(int audioId, float volume) {
    int channel = channelOf(audioId);
    if (channel >= 0) Mix_Volume(channel, mixerVolume(volume));
}

void SdlAudioEngine::dropFile(const std::string& filePath) {
    // The engine has stopped every sound of these files already.
    if (filePath.empty()) {
        for (auto& kv : chunks_) Mix_FreeChunk(kv.second);
        chunks_.clear();
        return;
    }
    auto it = chunks_.find(filePath);
    if (it == chunks_.end()) return;
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

} // namespace e2d
