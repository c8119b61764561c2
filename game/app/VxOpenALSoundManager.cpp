/*
 * Plays named sounds through the 2D engine's audio engine. A name is resolved to a file or one of
 * its numbered variants, started, and kept in m_playing under the audio id until it is stopped or
 * finishes. Positional sounds fade linearly with the distance to the listener, and each
 * updateListener call recomputes their volumes. The finish callbacks reach the manager through a
 * weak pointer, so one that fires after its destruction does nothing.
 */
#include "VxOpenALSoundManager.h"

#include "app/core/VxRandom.h"

#include "platform/FileUtils.h"
#include "services/AudioEngine.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::string resolve(const std::string& relative)
{
    e2d::FileUtils* fu = e2d::FileUtils::getInstance();
    if (!fu->isFileExist(relative))
        return "";
    return fu->fullPathForFilename(relative);
}

// A negative number goes with a pattern that has no number field; a result beyond 511 characters
// is cut off.
std::string format(const char* fmt, const std::string& name, int number, const std::string& ext)
{
    char buf[512];
    if (number < 0)
        std::snprintf(buf, sizeof buf, fmt, name.c_str(), ext.c_str());
    else
        std::snprintf(buf, sizeof buf, fmt, name.c_str(), number, ext.c_str());
    return buf;
}

} // namespace

VxOpenALSoundManager::VxOpenALSoundManager(e2d::AudioEngine& audio, std::function<long()> random)
    : m_audio(audio), m_random(std::move(random)), m_self(std::make_shared<VxOpenALSoundManager*>(this))
{
    if (!m_random)
        m_random = [] { return static_cast<long>(VxRandom::getInstance().next() >> 1); };
}

VxOpenALSoundManager::~VxOpenALSoundManager()
{
    // The audio engine may already be gone at exit: only the callbacks are disarmed.
    *m_self = nullptr;
}

std::string VxOpenALSoundManager::getSoundPath(const std::string& name, const std::string& extension)
{
    // A single path draws no random number. A negative draw is flipped before the remainder: -7
    // among 3 paths gives index 1.
    auto pick = [this](const std::vector<std::string>& paths) -> const std::string& {
        if (paths.size() == 1)
            return paths.front();
        long r = m_random();
        if (r < 0)
            r = -r;
        return paths[static_cast<size_t>(r) % paths.size()];
    };
    auto cached = m_pathCache.find(name);
    // The cache is keyed by the name alone and holds relative paths, so a hit still picks a
    // variant anew and resolves it.
    if (cached != m_pathCache.end() && !cached->second.empty())
        return resolve(pick(cached->second));

    const std::string plain = format("sound/%s.%s", name, -1, extension);
    std::string full = resolve(plain);
    if (!full.empty()) {
        m_pathCache[name] = {plain};
        return full;
    }
    std::vector<std::string> variants;
    // A gap does not end the search: if only 1 and 3 exist, both become variants.
    for (int n = 1; n <= kMaxVariants; ++n) {
        std::string variant = format("sound/%s.%d.%s", name, n, extension);
        if (!resolve(variant).empty())
            variants.push_back(std::move(variant));
    }
    // A miss is not cached, so the next call looks again.
    if (variants.empty())
        return "";
    // Copied, because pick returns a reference into variants, which the next line moves away.
    const std::string chosen = pick(variants);
    m_pathCache[name] = std::move(variants);
    return resolve(chosen);
}

int VxOpenALSoundManager::createSound(const std::string& name, bool loop, float gain, v3f pos, bool positional)
{
    if (name.empty())
        return -1;
    const std::string path = getSoundPath(name, "mp3");
    if (path.empty())
        return -1;
    VxPlayingSound sound;
    sound.loop = loop;
    sound.gain = gain;
    sound.pos = pos;
    sound.positional = positional;
    sound.name = name;
    float volume = gain * m_listenerGain;
    if (positional) {
        // At half of kFadeDistance the factor is 0.5. Beyond the full distance the sound is not
        // started at all, and it does not begin later when the listener comes closer.
        volume *= (kFadeDistance - m_listenerPos.getDistanceFrom(pos)) / kFadeDistance;
        if (volume < 0.f)
            return -1;
    }
    const int id = m_audio.play2d(path, loop, volume);
    if (id == e2d::AudioEngine::INVALID_AUDIO_ID)
        return -1;
    m_playing[id] = std::move(sound);
    std::weak_ptr<VxOpenALSoundManager*> self = m_self;
    m_audio.setFinishCallback(id, [self](int audioId, const std::string&) {
        auto alive = self.lock();
        if (alive && *alive)
            (*alive)->m_playing.erase(audioId);
    });
    return id;
}

int VxOpenALSoundManager::playSound(const std::string& name, bool loop, float volume)
{
    return createSound(name, loop, volume, v3f(0, 0, 0), false);
}

int VxOpenALSoundManager::playSoundAt(const std::string& name, bool loop, float volume, v3f pos)
{
    return createSound(name, loop, volume, pos, true);
}

void VxOpenALSoundManager::stopSound(int sound)
{
    auto it = m_playing.find(sound);
    if (it == m_playing.end())
        return;
    m_playing.erase(it);
    m_audio.stop(sound);
}

void VxOpenALSoundManager::stopSoundByName(const std::string& name)
{
    for (const auto& entry : m_playing) {
        if (entry.second.name == name) {
            // stopSound erases the entry the loop stands on, so the loop must end here.
            stopSound(entry.first);
            return;
        }
    }
}

void VxOpenALSoundManager::setVolumeByName(const std::string& name, float volume)
{
    for (const auto& entry : m_playing) {
        if (entry.second.name == name) {
            // The volume comes in on a scale of ten: 5 sets 0.5. Only the first match is changed.
            m_audio.setVolume(entry.first, volume * 0.1f);
            return;
        }
    }
}

float VxOpenALSoundManager::positionalVolume(const VxPlayingSound& sound) const
{
    float fade = (kFadeDistance - m_listenerPos.getDistanceFrom(sound.pos)) / kFadeDistance;
    // A sound already playing is muted out of range rather than stopped, and becomes audible again
    // when the listener returns.
    if (fade < 0.f)
        fade = 0.f;
    return fade * sound.gain * m_listenerGain;
}

void VxOpenALSoundManager::updateListener(v3f pos, v3f vel, v3f at, v3f up)
{
    m_listenerPos = pos;
    m_listenerVel = vel;
    m_listenerAt = at;
    m_listenerUp = up;
    for (const auto& entry : m_playing) {
        if (entry.second.positional)
            m_audio.setVolume(entry.first, positionalVolume(entry.second));
    }
}

void VxOpenALSoundManager::pauseAll()
{
    m_audio.pauseAll();
}

void VxOpenALSoundManager::resumeAll()
{
    m_audio.resumeAll();
}

std::unique_ptr<ISoundManager> createVxOpenALSoundManager()
{
    // The null function selects the VxRandom draw set up in the constructor.
    return std::make_unique<VxOpenALSoundManager>(*e2d::AudioEngine::getInstance(), nullptr);
}
