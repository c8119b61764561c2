#include "services/AudioEngine.h"
#include "services/SdlAudioEngine.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <thread>

using namespace e2d;

namespace {

// Writes a mono 16-bit PCM WAV of `samples` samples of a square wave.
void writeWav(const std::string& path, uint32_t samples, uint32_t rate = 22050) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);        // PCM
    u16(1);        // mono
    u32(rate);
    u32(rate * 2); // bytes per second
    u16(2);        // block align
    u16(16);       // bits
    out.write("data", 4);
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) u16((i / 20) % 2 ? 0x2000 : 0xE000);
}

} // namespace

TEST(SilentAudioEngine, IdsIncreaseAndStatesFollowTheCalls) {
    SilentAudioEngine audio;
    EXPECT_EQ(audio.play2d(""), AudioEngine::INVALID_AUDIO_ID);
    int a = audio.play2d("sound/a.mp3", true, 0.5f);
    int b = audio.playEffect("sound/b.mp3");
    int c = audio.play2d("sound/a.mp3", false, 7.0f);
    EXPECT_EQ(a, 0);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_FLOAT_EQ(audio.getVolume(a), 0.5f);
    EXPECT_FLOAT_EQ(audio.getVolume(c), 1.0f) << "volume is clamped";
    EXPECT_TRUE(audio.isLoop(a));

    audio.pause(a);
    EXPECT_EQ(audio.getState(a), AudioState::Paused);
    audio.pause(a); // a second pause changes nothing
    audio.pauseAll();
    EXPECT_EQ(audio.getState(b), AudioState::Paused);
    audio.resume(a);
    EXPECT_EQ(audio.getState(a), AudioState::Playing);
    audio.resumeAll();
    EXPECT_EQ(audio.getState(b), AudioState::Playing);
    audio.setVolume(b, 0.25f);
    EXPECT_FLOAT_EQ(audio.getVolume(b), 0.25f);

    audio.stop(b);
    EXPECT_EQ(audio.getState(b), AudioState::Error);
    audio.stop(b); // unknown ids are ignored
    audio.resume(12345);
    EXPECT_EQ(audio.getState(12345), AudioState::Error);

    // After a stop the next id is still a fresh one.
    int d = audio.play2d("sound/d.mp3");
    EXPECT_GT(d, c);
    audio.uncache("sound/a.mp3");
    EXPECT_EQ(audio.getState(a), AudioState::Error);
    EXPECT_EQ(audio.getState(c), AudioState::Error);
    EXPECT_EQ(audio.getState(d), AudioState::Playing);
    audio.stopAll();
    EXPECT_EQ(audio.playingCount(), 0u);

    std::vector<std::string> ops;
    for (const auto& call : audio.calls()) ops.push_back(call.op);
    const std::vector<std::string> expected = {"play2d", "play2d", "play2d", "pause", "pause", "pause",
                                               "resume", "resume", "resume", "volume", "stop",
                                               "play2d", "stop", "stop", "uncache", "stop"};
    EXPECT_EQ(ops, expected);
}

TEST(SilentAudioEngine, FinishCallbackRunsOnceOnNaturalEndButNotOnStop) {
    SilentAudioEngine audio;
    std::vector<std::pair<int, std::string>> finished;
    auto record = [&](int id, const std::string& file) { finished.emplace_back(id, file); };
    int once = audio.play2d("sound/step.mp3");
    int stopped = audio.play2d("sound/dig.mp3");
    int looped = audio.play2d("sound/music.mp3", true);
    for (int id : {once, stopped, looped}) audio.setFinishCallback(id, record);

    audio.stop(stopped);
    audio.finish(stopped);
    audio.finish(looped); // a looping sound does not end by itself
    audio.finish(once);
    audio.finish(once);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], std::make_pair(once, std::string("sound/step.mp3")));
    EXPECT_EQ(audio.getState(once), AudioState::Error);
    EXPECT_EQ(audio.getState(looped), AudioState::Playing);
}

TEST(AudioEngine, ProcessWideEngineIsSilentUntilReplaced) {
    AudioEngine::end();
    EXPECT_NE(dynamic_cast<SilentAudioEngine*>(AudioEngine::getInstance()), nullptr);
    auto own = std::make_unique<SilentAudioEngine>();
    SilentAudioEngine* raw = own.get();
    AudioEngine::setInstance(std::move(own));
    AudioEngine::getInstance()->play2d("x.wav");
    EXPECT_EQ(raw->calls().size(), 1u);
    AudioEngine::end();
}

class SdlAudioEngineTest : public ::testing::Test {
protected:
    TempDir dir;
    GlThreadQueue queue;
    std::unique_ptr<SdlAudioEngine> audio;

    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio = SdlAudioEngine::create(queue);
        if (!audio) GTEST_SKIP() << "SDL audio cannot start here";
    }
};

TEST_F(SdlAudioEngineTest, PlaysPausesAndStopsOnTheDummyDevice) {
    EXPECT_EQ(audio->driverName(), "dummy");
    EXPECT_EQ(SdlAudioEngine::create(queue), nullptr) << "only one mixer at a time";
    const std::string wav = dir.file("tone.wav");
    writeWav(wav, 22050);

    EXPECT_EQ(audio->play2d(dir.file("missing.wav")), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_FALSE(audio->preload(dir.file("missing.wav")));
    EXPECT_TRUE(audio->preload(wav));

    bool finishedOnStop = false;
    std::vector<int> ids;
    for (int i = 0; i < 40; ++i) { // more sounds than the initial channels
        int id = audio->play2d(wav, true, 0.5f);
        ASSERT_NE(id, AudioEngine::INVALID_AUDIO_ID) << i;
        if (!ids.empty()) {
            EXPECT_GT(id, ids.back());
        }
        ids.push_back(id);
        audio->setFinishCallback(id, [&](int, const std::string&) { finishedOnStop = true; });
    }
    EXPECT_EQ(audio->getState(ids[0]), AudioState::Playing);
    audio->pause(ids[0]);
    EXPECT_EQ(audio->getState(ids[0]), AudioState::Paused);
    audio->resume(ids[0]);
    EXPECT_EQ(audio->getState(ids[0]), AudioState::Playing);
    audio->setVolume(ids[1], 0.1f);
    EXPECT_FLOAT_EQ(audio->getVolume(ids[1]), 0.1f);
    audio->pauseAll();
    EXPECT_EQ(audio->getState(ids[39]), AudioState::Paused);
    audio->resumeAll();

    audio->stop(ids[0]);
    EXPECT_EQ(audio->getState(ids[0]), AudioState::Error);
    audio->uncache(wav);
    EXPECT_EQ(audio->playingCount(), 0u);
    queue.drain();
    EXPECT_FALSE(finishedOnStop);
}

TEST_F(SdlAudioEngineTest, NaturalEndIsReportedOnTheDrainingThread) {
    const std::string wav = dir.file("blip.wav");
    writeWav(wav, 64);
    int finishedId = -2;
    std::thread::id finishedOn;
    int id = audio->play2d(wav);
    ASSERT_NE(id, AudioEngine::INVALID_AUDIO_ID);
    audio->setFinishCallback(id, [&](int done, const std::string&) {
        finishedId = done;
        finishedOn = std::this_thread::get_id();
    });
    // The dummy device mixes in real time; keep running frames until the end is reported.
    for (int i = 0; i < 10000 && finishedId == -2; ++i) {
        queue.drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(finishedId, id);
    EXPECT_EQ(finishedOn, std::this_thread::get_id());
    EXPECT_EQ(audio->getState(id), AudioState::Error);
}

// A sound started while the end of the previous sound on the same mixer channel is still
// waiting in the GL queue takes that channel over. The late end report of the old sound must
// not take the channel's mapping with it (or the new sound never reports its end), and calls
// for the old sound in that gap (pause, stop) must leave the new one alone.
TEST_F(SdlAudioEngineTest, SoundOnAJustFreedChannelStillReportsItsEnd) {
    const std::string blip = dir.file("blip.wav");
    const std::string tone = dir.file("tone.wav");
    writeWav(blip, 64);
    writeWav(tone, 2205); // a tenth of a second
    for (bool stopFirstLate : {false, true}) {
        SCOPED_TRACE(stopFirstLate ? "first sound paused and stopped in the gap" : "left alone");
        std::vector<int> finished;
        auto record = [&](int id, const std::string&) { finished.push_back(id); };

        const int first = audio->play2d(blip);
        ASSERT_NE(first, AudioEngine::INVALID_AUDIO_ID);
        audio->setFinishCallback(first, record);
        // The end of the first sound is posted by the mixer; leave it waiting, undrained.
        for (int i = 0; i < 10000 && queue.pending() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GT(queue.pending(), 0u) << "the first sound never ended";

        // The only channel that was in use is free again: the next sound gets it.
        const int second = audio->play2d(tone);
        ASSERT_NE(second, AudioEngine::INVALID_AUDIO_ID);
        audio->setFinishCallback(second, record);
        if (stopFirstLate) {
            audio->pause(first);
            audio->setVolume(first, 0.f);
            audio->stop(first);
        }
        for (int i = 0; i < 5000 && finished.size() < (stopFirstLate ? 1u : 2u); ++i) {
            queue.drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (stopFirstLate)
            EXPECT_EQ(finished, (std::vector<int>{second})) << "a stopped sound reports no end";
        else
            EXPECT_EQ(finished, (std::vector<int>{first, second}));
        EXPECT_EQ(audio->getState(second), AudioState::Error) << "ended, not playing for ever";
        queue.drain();
    }
}
