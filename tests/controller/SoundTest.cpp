// The sound manager on a recording audio engine: names to files and variants, distance fade,
// stopping and volume by name, the end of a sound; the sound maker's events; and the
// controller's choice of manager.

#include "ControllerFixture.h"

#include "app/VxOpenALSoundManager.h"
#include "app/VxSoundMaker.h"

#include "ContentFeatures.h"
#include "EventManager.h"

using namespace ctltest;

namespace {

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        e2d::FileUtils::getInstance()->setDefaultResourceRootPath(dir.path() + "/");
        e2d::FileUtils::getInstance()->setSearchPaths({});
    }
    void addSound(const std::string& file) { dir.write(file, "ID3"); }
    // A manager whose random numbers come from `randoms`, in turn.
    std::unique_ptr<VxOpenALSoundManager> make() {
        return std::make_unique<VxOpenALSoundManager>(audio, [this] { return randoms[next++ % randoms.size()]; });
    }
    std::string played(size_t i) const { return audio.calls().at(i).filePath.substr(dir.path().size() + 1); }

    vxtest::TempDir dir{"vxsound-"};
    e2d::SilentAudioEngine audio;
    std::vector<long> randoms{0};
    size_t next = 0;
};

} // namespace

TEST_F(SoundTest, APlainFileWinsAndOnlyExistingVariantsAreChosenAtRandom) {
    addSound("sound/step.mp3");
    addSound("sound/step.1.mp3"); // never looked at: the plain file exists
    addSound("sound/dig.2.mp3");
    addSound("sound/dig.7.mp3");
    randoms = {0, 1, 3, 2};
    auto sm = make();
    for (int i = 0; i < 3; ++i)
        ASSERT_GE(sm->playSound("step", false, 1.0f), 0);
    for (int i = 0; i < 4; ++i)
        ASSERT_GE(sm->playSound("dig", false, 1.0f), 0);
    EXPECT_EQ(played(0), "sound/step.mp3");
    EXPECT_EQ(played(2), "sound/step.mp3");
    // Variants in number order [2, 7], indexed by the random number modulo 2.
    EXPECT_EQ(played(3), "sound/dig.2.mp3");
    EXPECT_EQ(played(4), "sound/dig.7.mp3");
    EXPECT_EQ(played(5), "sound/dig.7.mp3");
    EXPECT_EQ(played(6), "sound/dig.2.mp3");
    // Missing names and the empty name play nothing.
    EXPECT_EQ(sm->playSound("none", false, 1.0f), -1);
    EXPECT_EQ(sm->playSound("", false, 1.0f), -1);
    EXPECT_EQ(audio.calls().size(), 7u);
}

TEST_F(SoundTest, PositionalSoundsFadeOverTwentyNodesAndFollowTheListener) {
    addSound("sound/door.mp3");
    auto sm = make();
    sm->setListenerGain(0.8f);
    EXPECT_EQ(sm->playSoundAt("door", false, 1.0f, v3f(250, 0, 0)), -1); // 25 nodes
    const int near = sm->playSoundAt("door", false, 0.5f, v3f(100, 0, 0)); // 10 nodes
    ASSERT_GE(near, 0);
    EXPECT_FLOAT_EQ(audio.getVolume(near), 0.5f * 0.8f * 0.5f);
    const int flat = sm->playSound("door", false, 0.5f);
    EXPECT_FLOAT_EQ(audio.getVolume(flat), 0.4f);

    // The listener walks up to the sound: full gain; away past the fade: silent, still playing.
    sm->updateListener(v3f(100, 0, 0), v3f(), v3f(0, 0, 1), v3f(0, 1, 0));
    EXPECT_FLOAT_EQ(audio.getVolume(near), 0.5f * 0.8f);
    sm->updateListener(v3f(-200, 0, 0), v3f(), v3f(0, 0, 1), v3f(0, 1, 0));
    EXPECT_FLOAT_EQ(audio.getVolume(near), 0.f);
    EXPECT_TRUE(sm->soundExists(near));
    EXPECT_FLOAT_EQ(audio.getVolume(flat), 0.4f); // not positional: untouched
}

TEST_F(SoundTest, ByNameActsOnTheLowestIdAndAnEndedSoundIsForgotten) {
    addSound("sound/bgm.mp3");
    auto sm = make();
    const int first = sm->playSound("bgm", true, 1.0f);
    const int second = sm->playSound("bgm", true, 1.0f);
    sm->setVolumeByName("bgm", 5);
    EXPECT_FLOAT_EQ(audio.getVolume(first), 0.5f);
    EXPECT_FLOAT_EQ(audio.getVolume(second), 1.0f);
    sm->stopSoundByName("bgm");
    EXPECT_FALSE(sm->soundExists(first));
    EXPECT_TRUE(sm->soundExists(second));
    EXPECT_EQ(audio.getState(first), e2d::AudioState::Error);

    const int once = sm->playSound("bgm", false, 1.0f);
    audio.finish(once);
    EXPECT_FALSE(sm->soundExists(once));
    sm->stopSound(12345); // unknown ids are ignored
    // The manager going first leaves later ends harmless.
    const int late = sm->playSound("bgm", false, 1.0f);
    sm.reset();
    audio.finish(late);
}

TEST_F(SoundTest, SoundMakerTurnsEventsIntoSounds) {
    addSound("sound/grass.mp3");
    addSound("sound/punch.mp3");
    addSound("sound/dug.mp3");
    auto sm = make();
    std::unique_ptr<IWritableNodeDefManager> ndef(createNodeDefManager());
    ContentFeatures stone;
    stone.name = "default:stone";
    stone.sound_dug = SimpleSoundSpec("dug", 0.5f);
    const content_t id = ndef->set("default:stone", stone);

    EventManager bus;
    VxSoundMaker maker(sm.get(), ndef.get());
    maker.registerReceiver(&bus);
    maker.m_player_step_sound = SimpleSoundSpec("grass");
    maker.m_player_leftpunch_sound = SimpleSoundSpec("punch", 0.3f);

    bus.put(new SimpleTriggerEvent("ViewBobbingStep"));
    bus.put(new SimpleTriggerEvent("PlayerRegainGround")); // within 0.03 s: no second step
    maker.step(0.04f);
    bus.put(new SimpleTriggerEvent("PlayerRegainGround"));
    bus.put(new SimpleTriggerEvent("CameraPunchLeft"));
    bus.put(new SimpleTriggerEvent("CameraPunchRight")); // no right-punch sound set
    bus.put(new SimpleTriggerEvent("PlayerJump"));
    bus.put(new NodeDugEvent(v3s16(1, 2, 3), MapNode(id)));

    std::vector<std::string> files;
    for (size_t i = 0; i < audio.calls().size(); ++i)
        files.push_back(played(i));
    EXPECT_EQ(files, (std::vector<std::string>{"sound/grass.mp3", "sound/grass.mp3", "sound/punch.mp3", "sound/dug.mp3"}));
    EXPECT_FLOAT_EQ(audio.calls()[2].volume, 0.3f);
    EXPECT_FLOAT_EQ(audio.calls()[3].volume, 0.5f);
}

TEST_F(ControllerTest, SoundOffOrUnavailableServesTheDummyAndInitStillReachesStateOne) {
    g_settings->setBool("enable_sound", false);
    e2d::UserDefault::getInstance()->setIntegerForKey("gameset_sound_volume", 40);
    startGame();
    EXPECT_EQ(game->getState(), 1);
    EXPECT_TRUE(game->isSoundDummy());
    EXPECT_EQ(game->getSoundManager()->playSound("anything", false, 1.0f), 0);
    EXPECT_FALSE(game->getSoundManager()->soundExists(0));
    EXPECT_FLOAT_EQ(g_settings->getFloat("sound_volume"), 0.4f);
    // The sound maker is on the bus either way.
    EXPECT_EQ(game->getEventManager()->count("NodeDug"), 1u);
}
