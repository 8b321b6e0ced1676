/*
 * Checks that muting the audio engine stops requests before they reach the backend while the
 * engine goes on tracking what the game asked for. Each test drives the shared AudioEngine and
 * compares the requests recorded by a silent backend, in order. The engine outlives a test, so
 * mute state is reset by installing a new backend, and the pointer to the recording one must be
 * taken again after each such switch.
 */
#include <gtest/gtest.h>

#include "AudioTestFiles.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"

using kt::AudioEngine;
using kt::AudioRequestKind;

namespace {

class MuteTest : public ::testing::Test {
protected:
    void SetUp() override { silent = &audio.useSilentBackend(); }
    // A new backend starts unmuted, so a test that ends muted cannot affect the next user of the
    // engine.
    void TearDown() override { audio.useSilentBackend(); }

    std::vector<AudioRequestKind> kinds() const {
        std::vector<AudioRequestKind> result;
        // Keeps the order of arrival, since the tests compare whole sequences and not just which
        // kinds occurred.
        for (const auto& request : silent->getRequests()) result.push_back(request.kind);
        return result;
    }

    AudioTestFiles files;
    AudioEngine& audio = AudioEngine::getInstance();
    kt::SilentAudioBackend* silent = nullptr;
};

TEST_F(MuteTest, WhileMutedNoEffectOrMusicRequestReachesTheDevice) {
    audio.playBackgroundMusic(files.sound);
    const kt::AudioId loop = audio.playEffect(files.sound, true);
    silent->clearRequests();

    audio.setMuted(true);
    EXPECT_TRUE(audio.isMuted());
    // What was playing is silenced at once...
    EXPECT_EQ(kinds(),
              (std::vector{AudioRequestKind::StopAllEffects, AudioRequestKind::StopMusic}));
    EXPECT_FALSE(silent->isEffectPlaying(loop));
    EXPECT_FALSE(silent->isMusicPlaying());
    silent->clearRequests();

    // ...and nothing asked for meanwhile gets there, though every effect still has its id.
    const kt::AudioId effect = audio.playEffect(files.sound);
    // Ids keep rising while muted, so the caller can pass this one to stopEffect as usual.
    EXPECT_GT(effect, loop);
    audio.playEffect(files.sound, true);
    audio.playBackgroundMusic(files.sound, true);
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.setEffectsVolume(0.5f);
    audio.stopEffect(effect);
    audio.enterBackground();
    audio.enterForeground();
    EXPECT_TRUE(silent->getRequests().empty());
    // The game still sees its music as playing, so going to the background works as usual.
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
}

TEST_F(MuteTest, TheMusicAskedForComesBackWithTheSound) {
    struct Case {
        const char* name;
        bool pauseWhileMuted;
        bool stopWhileMuted;
        std::vector<AudioRequestKind> expected;
    };
    const Case cases[] = {
        {"playing",
         false,
         false,
         {AudioRequestKind::MusicVolume, AudioRequestKind::EffectsVolume,
          AudioRequestKind::PlayMusic}},
        {"paused",
         true,
         false,
         {AudioRequestKind::MusicVolume, AudioRequestKind::EffectsVolume,
          AudioRequestKind::PlayMusic, AudioRequestKind::PauseMusic}},
        {"stopped", false, true, {AudioRequestKind::MusicVolume, AudioRequestKind::EffectsVolume}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        silent = &audio.useSilentBackend();
        // A different track from the one requested while muted, so the path check below shows
        // which request is replayed.
        audio.playBackgroundMusic(files.missing);
        audio.setMuted(true);
        // The track asked for while muted is the one that comes back; effects are not replayed.
        audio.playBackgroundMusic(files.sound, true);
        audio.playEffect(files.sound);
        if (c.pauseWhileMuted) audio.pauseBackgroundMusic();
        if (c.stopWhileMuted) audio.stopBackgroundMusic();
        silent->clearRequests();
        audio.setMuted(false);
        EXPECT_FALSE(audio.isMuted());
        EXPECT_EQ(kinds(), c.expected);
        if (!c.stopWhileMuted) {
            // Index 2 is PlayMusic, after the two volume requests; the stopped case records just
            // those two, so it must not get here.
            EXPECT_EQ(silent->getRequests()[2].path, files.sound);
            EXPECT_TRUE(silent->getRequests()[2].loop);
        }
        EXPECT_EQ(silent->isMusicPlaying(), !c.pauseWhileMuted && !c.stopWhileMuted);
    }
}

TEST_F(MuteTest, ANewBackendStartsUnmuted) {
    audio.setMuted(true);
    silent = &audio.useSilentBackend();
    EXPECT_FALSE(audio.isMuted());
    audio.playEffect(files.sound);
    // The single request is the effect, so neither the earlier mute nor the switch leaves anything
    // recorded on the new backend.
    EXPECT_EQ(silent->getRequests().size(), 1u);
}

}  // namespace
