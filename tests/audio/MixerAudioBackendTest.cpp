// The real SDL2_mixer backend, on SDL's dummy audio driver: it mixes like a device but needs
// none, so these run on a build machine. Only states that do not depend on how far the
// mixer has got are checked (loops, stops, pauses).
#include "AudioTestFiles.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/files/FileUtils.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using kt::AudioEngine;

namespace {

class MixerAudioBackendTest : public ::testing::Test {
protected:
    // SDL_mixer stores a pause as the SDL tick count, so a pause in the very first
    // millisecond after SDL starts is lost. The app starts SDL long before any pause; here
    // SDL's clock is started once and allowed to pass its first tick.
    static void SetUpTestSuite() {
        SDL_InitSubSystem(SDL_INIT_TIMER);
        while (SDL_GetTicks() == 0) {
        }
    }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_TIMER); }

    void useMixer(const char* driver) {
        ::setenv("SDL_AUDIODRIVER", driver, 1);
        audio.setBackend(std::make_unique<kt::MixerAudioBackend>());
    }
    void TearDown() override {
        audio.useSilentBackend();
        ::unsetenv("SDL_AUDIODRIVER");
    }

    AudioTestFiles files;
    AudioEngine& audio = AudioEngine::getInstance();
};

TEST_F(MixerAudioBackendTest, LoopsPlayUntilStoppedAndAStaleIdStopsNothing) {
    useMixer("dummy");
    kt::AudioId first = audio.playEffect(files.sound, true);
    ASSERT_EQ(dynamic_cast<kt::MixerAudioBackend*>(&audio.getBackend()) != nullptr, true)
        << (files.logLines.empty() ? "" : files.logLines.front());
    EXPECT_TRUE(audio.isEffectPlaying(first));
    audio.stopEffect(first);
    EXPECT_FALSE(audio.isEffectPlaying(first));

    // The next effect takes over the channel the first one left.
    kt::AudioId second = audio.playEffect(files.sound, true);
    audio.stopEffect(first);
    EXPECT_TRUE(audio.isEffectPlaying(second));

    audio.pauseEffect(second);
    EXPECT_FALSE(audio.isEffectPlaying(second));
    audio.resumeEffect(second);
    EXPECT_TRUE(audio.isEffectPlaying(second));
    audio.stopAllEffects();
    EXPECT_FALSE(audio.isEffectPlaying(second));
    EXPECT_TRUE(files.logLines.empty());
}

TEST_F(MixerAudioBackendTest, MusicPlaysPausesAndStops) {
    useMixer("dummy");
    audio.playBackgroundMusic(files.sound);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.enterBackground();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.enterForeground();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST_F(MixerAudioBackendTest, DecodesMp3) {
#ifndef GAME_TEST_MP3
    GTEST_SKIP() << "sox is not installed, so there is no mp3 to decode";
#else
    useMixer("dummy");
    // Made in the build folder; its folder is read like a search path for this test only
    // (the files' destructor puts the search paths back).
    kt::FileUtils::getInstance()->addSearchPath(
        std::filesystem::path(GAME_TEST_MP3).parent_path().string());
    kt::AudioId id = audio.playEffect(GAME_TEST_MP3, true);
    EXPECT_TRUE(audio.isEffectPlaying(id));
    audio.playBackgroundMusic(GAME_TEST_MP3);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(files.logLines.empty());
#endif
}

TEST_F(MixerAudioBackendTest, BadFilesPlayNothingAndSayWhy) {
    useMixer("dummy");
    struct Case {
        const char* name;
        std::string path;
    };
    for (const Case& bad : {Case{"missing", files.missing}, Case{"undecodable", files.garbage}}) {
        SCOPED_TRACE(bad.name);
        files.logLines.clear();
        kt::AudioId id = audio.playEffect(bad.path, true);
        EXPECT_NE(id, 0u);
        EXPECT_FALSE(audio.isEffectPlaying(id));
        audio.stopEffect(id);
        EXPECT_EQ(files.logLines.size(), 1u);
        EXPECT_EQ(files.logLinesMentioning(bad.path), 1);

        files.logLines.clear();
        audio.playBackgroundMusic(bad.path);
        EXPECT_FALSE(audio.isBackgroundMusicPlaying());
        EXPECT_EQ(files.logLinesMentioning(bad.path), 1);
    }
    EXPECT_TRUE(dynamic_cast<kt::MixerAudioBackend*>(&audio.getBackend()) != nullptr);
}

TEST_F(MixerAudioBackendTest, NoDeviceFallsBackToSilenceWithOneLine) {
    useMixer("no-such-driver");
    kt::AudioId id = audio.playEffect(files.sound, true);

    auto* silent = dynamic_cast<kt::SilentAudioBackend*>(&audio.getBackend());
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(files.logLines.size(), 1u);
    ASSERT_EQ(silent->getRequests().size(), 1u);  // the request that found no device
    EXPECT_EQ(silent->getRequests()[0].id, id);
    audio.playBackgroundMusic(files.sound);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(files.logLines.size(), 1u);
}

}  // namespace
