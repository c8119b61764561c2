#pragma once
// The game's sound manager: plays sounds by name through the 2D engine's audio engine (2D
// playback only) and imitates 3D sound by scaling each positional sound's volume with its
// distance to the listener.
//
// A name plays the file "sound/<name>.mp3"; when that file is missing, one of its existing
// numbered variants "sound/<name>.<n>.mp3" (n from 1 to 35) chosen at random. Resolved names
// are cached (the plain file, or the list of variants); files are found through the file
// utilities, so hashed resource names and downloaded media resolve too.
//
// A positional sound plays at gain x listener gain x (200 - distance) / 200 (distances in
// world units: it fades out over 20 nodes and does not start beyond); moving the listener
// rescales every positional sound the same way.
//
// Threads: GL thread only (the audio engine reports the end of a sound there too).
#include "ISoundManager.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace e2d {
class AudioEngine;
}

struct VxPlayingSound
{
    bool loop = false;
    float gain = 1.0f;
    v3f pos;
    bool positional = false;
    std::string name;
};

class VxOpenALSoundManager : public ISoundManager
{
public:
    static constexpr int kMaxVariants = 35;
    // World units over which a positional sound fades to nothing.
    static constexpr float kFadeDistance = 200.0f;

    // `audio` is not owned and must outlive the manager; `random` gives the numbers variants
    // are chosen with (its value modulo the count of candidates; null: the game's random
    // source).
    VxOpenALSoundManager(e2d::AudioEngine& audio, std::function<long()> random);
    ~VxOpenALSoundManager() override;

    using ISoundManager::playSound;
    using ISoundManager::playSoundAt;

    bool loadSoundFile(const std::string&, const std::string&) override { return false; }
    bool loadSoundData(const std::string&, const std::string&) override { return false; }
    void updateListener(v3f pos, v3f vel, v3f at, v3f up) override;
    void setListenerGain(float gain) override { m_listenerGain = gain; }
    void setVolumeByName(const std::string& name, float volume) override;
    void stopSoundByName(const std::string& name) override;
    int playSound(const std::string& name, bool loop, float volume) override;
    int playSoundAt(const std::string& name, bool loop, float volume, v3f pos) override;
    void stopSound(int sound) override;
    void pauseAll() override;
    void resumeAll() override;
    bool soundExists(int sound) override { return m_playing.count(sound) != 0; }
    void updateSoundPosition(int, v3f) override {}

    // The full path a name plays now ("" when it has no file).
    std::string getSoundPath(const std::string& name, const std::string& extension);

    float getListenerGain() const { return m_listenerGain; }
    v3f getListenerPos() const { return m_listenerPos; }
    const std::map<int, VxPlayingSound>& getPlayingSounds() const { return m_playing; }

private:
    int createSound(const std::string& name, bool loop, float gain, v3f pos, bool positional);
    float positionalVolume(const VxPlayingSound& sound) const;

    e2d::AudioEngine& m_audio;
    std::function<long()> m_random;
    std::map<int, VxPlayingSound> m_playing;
    std::map<std::string, std::vector<std::string>> m_pathCache;
    float m_listenerGain = 1.0f;
    v3f m_listenerPos, m_listenerVel, m_listenerAt, m_listenerUp;
    // Lets finish callbacks that arrive after the manager is gone do nothing.
    std::shared_ptr<VxOpenALSoundManager*> m_self;
};

// Creates the manager on the process-wide audio engine, choosing variants with the game's
// random source.
std::unique_ptr<ISoundManager> createVxOpenALSoundManager();
