/*
 * Checks the sound player by the requests it leaves with the audio engine rather than by anything
 * audible. Each test calls the player and then reads the recorded list, whose order and ids show
 * what was started, stopped or left out. Stepping the director matters for effects, because equal
 * file names are merged only within one frame.
 */
#include "framework/SoundPlayer.h"
#include "tests/support/ShellFixture.h"

namespace {

using Kind = kt::AudioRequestKind;

class SoundPlayerTest : public ShellFixture {
protected:
    // Returns copies in request order, so the result stays the same when later requests arrive or
    // the list is cleared.
    std::vector<kt::AudioRequest> requestsOf(Kind kind) const {
        std::vector<kt::AudioRequest> found;
        for (const auto& r : audio->getRequests())
            if (r.kind == kind) found.push_back(r);
        return found;
    }
};

TEST_F(SoundPlayerTest, TheSameTrackIsNotRestartedAndANewOneStartsAtVolume08) {
    auto* player = SoundPlayer::getInstance();
    player->playBackGroundMusic("sound/bg/test-track-one.mp3");
    player->playBackGroundMusic("sound/bg/test-track-one.mp3");
    ASSERT_EQ(requestsOf(Kind::PlayMusic).size(), 1u);
    EXPECT_TRUE(requestsOf(Kind::PlayMusic)[0].loop);

    // Forgets the first track's requests, so that the list below holds only the change of track.
    audio->clearRequests();
    player->playBackGroundMusic("sound/bg/test-track-two.mp3");
    const auto& requests = audio->getRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].kind, Kind::StopMusic);
    // The volume is set between stopping the old track and starting the new one, so the new track
    // is at 0.8 from its first moment.
    EXPECT_EQ(requests[1].kind, Kind::MusicVolume);
    EXPECT_FLOAT_EQ(requests[1].volume, 0.8f);
    EXPECT_EQ(requests[2].kind, Kind::PlayMusic);
    EXPECT_EQ(requests[2].path, "sound/bg/test-track-two.mp3");
    EXPECT_EQ(player->getCurrentMusic(), "sound/bg/test-track-two.mp3");
}

TEST_F(SoundPlayerTest, StoppingALoopSilencesOnlyThatLoop) {
    auto* player = SoundPlayer::getInstance();
    const unsigned loop = player->playEffectLoop("sound/general/pour.mp3");
    const unsigned other = player->playEffectLoop("sound/general/other.mp3");
    const unsigned once = player->playEffect("sound/general/button_general.mp3");
    EXPECT_NE(loop, other);
    EXPECT_NE(loop, once);
    // playEffectLoop() returns an unsigned id while this call takes an int, hence the cast.
    player->stopEffectLoop(static_cast<int>(loop));
    const auto stops = requestsOf(Kind::StopEffect);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].id, loop);
    // The loop is stopped by its id; lowering the common effects volume would silence the other
    // two sounds as well.
    EXPECT_FLOAT_EQ(kt::AudioEngine::getInstance().getEffectsVolume(), 1.0f);
    const auto plays = requestsOf(Kind::PlayEffect);
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_TRUE(plays[0].loop);
    EXPECT_FALSE(plays[2].loop);
}

}  // namespace

namespace {

TEST_F(SoundPlayerTest, OneEffectFileNamePlaysOnceInAFrame) {
    auto* player = SoundPlayer::getInstance();
    // Two things flying in together, even from two folders: one whoosh.
    const unsigned first = player->playEffect("sound/general/ingredients_fly_in.mp3");
    // The match goes by file name without the folder. A merged call gives back the id of the sound
    // already playing and makes no request of its own.
    EXPECT_EQ(player->playEffect("sound/ingredients_fly_in.mp3"), first);
    EXPECT_EQ(player->playEffect("sound/general/ingredients_fly_in.mp3"), first);
    // Another sound in the same frame plays, and so does the whoosh in the next frame.
    const unsigned other = player->playEffect("sound/general/pop_up_open.mp3");
    EXPECT_NE(other, first);
    // Starts a new frame, which ends the merging.
    director->step(kDt);
    const unsigned next = player->playEffect("sound/ingredients_fly_in.mp3");
    EXPECT_NE(next, first);
    // Loops are never merged: each is stopped by its own id.
    EXPECT_NE(player->playEffectLoop("sound/pour_ice.mp3"),
              player->playEffectLoop("sound/pour_ice.mp3"));
    const auto plays = requestsOf(Kind::PlayEffect);
    // Eight calls, five requests: the whoosh, the pop-up sound, the whoosh of the next frame and
    // two loops. The two merged calls are missing, and the first entry keeps the path of the call
    // that came first.
    ASSERT_EQ(plays.size(), 5u);
    EXPECT_EQ(plays[0].path, "sound/general/ingredients_fly_in.mp3");
    EXPECT_EQ(plays[1].path, "sound/general/pop_up_open.mp3");
    EXPECT_EQ(plays[2].path, "sound/ingredients_fly_in.mp3");
}

}  // namespace
