/*
 * Checks the audio engine's bookkeeping without sound: ids, pausing, volumes, missing files and
 * the requests it passes on. The engine is one shared instance, so the fixture gives each test a
 * new silent backend, which records requests instead of playing them. A test calls the engine,
 * then compares the recorded requests or the engine's own answers about what is playing.
 * AudioTestFiles supplies a real sound and a missing path, and catches the log lines.
 */
#include "AudioTestFiles.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"

#include <gtest/gtest.h>

using kt::AudioEngine;
using kt::AudioRequest;
using kt::AudioRequestKind;

namespace {

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override { silent = &audio.useSilentBackend(); }
    // The observer goes because it may hold references to a test's local variables, which are gone
    // by now while the engine lives on.
    void TearDown() override {
        audio.setRequestObserver(nullptr);
        audio.useSilentBackend();
    }

    // Reads the backend installed in SetUp. A test that swaps backends has to update silent before
    // using this.
    const std::vector<AudioRequest>& record() const { return silent->getRequests(); }

    AudioTestFiles files;
    AudioEngine& audio = AudioEngine::getInstance();
    kt::SilentAudioBackend* silent = nullptr;
};

TEST_F(AudioEngineTest, EffectsGetDistinctIdsAndAreRecorded) {
    kt::AudioId once = audio.playEffect(files.sound);
    // The last two arguments are pan and gain, checked in the record below.
    kt::AudioId looping = audio.playEffect(files.sound, true, 1.0f, -0.5f, 0.25f);
    audio.stopEffect(looping);

    EXPECT_NE(once, 0u);
    EXPECT_NE(once, looping);
    // The stop is recorded as a request too, so two plays and one stop make three.
    ASSERT_EQ(record().size(), 3u);
    EXPECT_EQ(record()[0].kind, AudioRequestKind::PlayEffect);
    EXPECT_EQ(record()[0].path, files.sound);
    EXPECT_EQ(record()[0].fullPath, files.sound);
    EXPECT_EQ(record()[0].id, once);
    EXPECT_FALSE(record()[0].loop);
    EXPECT_TRUE(record()[1].loop);
    EXPECT_FLOAT_EQ(record()[1].pan, -0.5f);
    EXPECT_FLOAT_EQ(record()[1].gain, 0.25f);
    EXPECT_EQ(record()[2].kind, AudioRequestKind::StopEffect);
    EXPECT_EQ(record()[2].id, looping);
}

// Ids keep rising when the backend is replaced, so an id kept from the old backend cannot name a
// sound in the new one.
TEST_F(AudioEngineTest, IdsAreNeverReusedAcrossBackends) {
    kt::AudioId first = audio.playEffect(files.sound);
    audio.useSilentBackend();
    EXPECT_GT(audio.playEffect(files.sound), first);
}

// The effects loop so that none can end by itself between two checks.
TEST_F(AudioEngineTest, StoppingOneLoopLeavesTheOthersPlaying) {
    kt::AudioId a = audio.playEffect(files.sound, true);
    kt::AudioId b = audio.playEffect(files.sound, true);
    audio.stopEffect(a);
    EXPECT_FALSE(audio.isEffectPlaying(a));
    EXPECT_TRUE(audio.isEffectPlaying(b));

    audio.pauseEffect(b);
    EXPECT_FALSE(audio.isEffectPlaying(b));
    audio.resumeEffect(b);
    EXPECT_TRUE(audio.isEffectPlaying(b));

    audio.pauseAllEffects();
    kt::AudioId c = audio.playEffect(files.sound, true);  // started after the pause: plays
    EXPECT_FALSE(audio.isEffectPlaying(b));
    EXPECT_TRUE(audio.isEffectPlaying(c));
    audio.resumeAllEffects();
    EXPECT_TRUE(audio.isEffectPlaying(b));

    audio.stopAllEffects();
    EXPECT_FALSE(audio.isEffectPlaying(b));
    EXPECT_FALSE(audio.isEffectPlaying(c));
}

// A missing file still gets a nonzero id and a recorded request; the empty full path marks that it
// was not found. The play logs one line and the stops add none.
TEST_F(AudioEngineTest, MissingFilePlaysNothingLogsOnceAndItsStopIsHarmless) {
    kt::AudioId id = audio.playEffect(files.missing, true);
    EXPECT_NE(id, 0u);
    EXPECT_FALSE(audio.isEffectPlaying(id));
    EXPECT_EQ(files.logLines.size(), 1u);
    EXPECT_EQ(files.logLinesMentioning(files.missing), 1);
    ASSERT_EQ(record().size(), 1u);
    EXPECT_EQ(record()[0].path, files.missing);
    EXPECT_TRUE(record()[0].fullPath.empty());

    audio.stopEffect(id);
    audio.stopEffect(123456u);  // never handed out
    EXPECT_EQ(files.logLines.size(), 1u);

    audio.playBackgroundMusic(files.missing);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(files.logLines.size(), 2u);
}

// The old track has to end even though the new one cannot start.
TEST_F(AudioEngineTest, MissingMusicSilencesTheTrackBefore) {
    audio.playBackgroundMusic(files.sound);
    ASSERT_TRUE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic(files.missing);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, MusicPausesAndResumes) {
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic(files.sound);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    // The call passes no loop flag; the engine asks for looped music by itself.
    EXPECT_TRUE(record().back().loop);
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();  // nothing to resume
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, BackgroundPausesTheMusicAndForegroundResumesIt) {
    audio.playBackgroundMusic(files.sound);
    audio.enterBackground();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(record().back().kind, AudioRequestKind::PauseMusic);
    audio.enterForeground();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(record().back().kind, AudioRequestKind::ResumeMusic);
}

// Coming to the foreground may resume only music that going to the background had paused, so music
// paused or stopped by the game beforehand stays silent.
TEST_F(AudioEngineTest, ForegroundLeavesMusicTheGameHadPaused) {
    audio.playBackgroundMusic(files.sound);
    audio.pauseBackgroundMusic();
    audio.enterBackground();
    audio.enterForeground();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());

    audio.stopBackgroundMusic();
    audio.enterBackground();
    audio.enterForeground();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

// Volumes are held to 0 to 1: 3.0 becomes 1.0 and -1.0 becomes 0.0. An effect's pan of 7.0 and
// gain of 9.0 are also recorded as 1.0.
TEST_F(AudioEngineTest, VolumesAreClampedAndRecorded) {
    audio.setBackgroundMusicVolume(0.8f);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.8f);
    EXPECT_EQ(record().back().kind, AudioRequestKind::MusicVolume);
    EXPECT_FLOAT_EQ(record().back().volume, 0.8f);

    audio.setEffectsVolume(3.0f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.0f);
    audio.setBackgroundMusicVolume(-1.0f);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.0f);

    audio.playEffect(files.sound, false, 1.0f, 7.0f, 9.0f);
    EXPECT_FLOAT_EQ(record().back().pan, 1.0f);
    EXPECT_FLOAT_EQ(record().back().gain, 1.0f);
}

// The observer is told of the missing effect and its stop as well, not just of sounds that play.
TEST_F(AudioEngineTest, ObserverSeesEveryRequestInOrder) {
    std::vector<AudioRequest> seen;
    audio.setRequestObserver([&](const AudioRequest& request) { seen.push_back(request); });
    audio.playBackgroundMusic(files.sound);
    kt::AudioId id = audio.playEffect(files.missing);
    audio.stopEffect(id);

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].kind, AudioRequestKind::PlayMusic);
    EXPECT_EQ(seen[0].path, files.sound);
    EXPECT_EQ(seen[1].kind, AudioRequestKind::PlayEffect);
    EXPECT_EQ(seen[1].path, files.missing);
    EXPECT_EQ(seen[2].kind, AudioRequestKind::StopEffect);
    EXPECT_EQ(seen[2].id, id);
}

}  // namespace
