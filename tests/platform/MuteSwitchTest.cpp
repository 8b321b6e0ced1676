/*
 * Follows the mute choice from the command line, through a headless run, to the file that keeps
 * it. SetUp prepares the writable folder and a delegate that asks for music at launch, so a test
 * starts the app itself once its options are set. Trace facts show what the game asked for, while
 * the audio record shows what reached the device.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "PlatformFixture.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/LaunchOptions.h"

namespace {

namespace fs = std::filesystem;

// The writable folder points at a scratch folder for the test.
class MuteSwitchTest : public PlatformTest {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("mute-test-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        kt::FileUtils::getInstance()->setWritablePath(folder.string());
        delegate.build = [](kt::Scene*) {
            kt::AudioEngine::getInstance().playBackgroundMusic("music.mp3");
        };
    }
    void TearDown() override {
        // The app goes first, while the folder and the writable path it was started with are still
        // in place.
        PlatformTest::TearDown();
        kt::FileUtils::getInstance()->setWritablePath("");
        fs::remove_all(folder);
    }

    // Counts over the whole record, so the figure grows during a run: 0 while muted, 1 after the
    // first unmute.
    int musicRequests(kt::Harness& harness) const {
        int count = 0;
        for (const auto& request : harness.getAudioRecord()->getRequests())
            count += request.kind == kt::AudioRequestKind::PlayMusic;
        return count;
    }

    fs::path folder;
};

TEST_F(MuteSwitchTest, TheCommandLineReadsMuteAndTheGrownUpCheck) {
    auto line = kt::parseCommandLine(std::vector<std::string>{"--mute", "--parent-gate", "off"});
    ASSERT_EQ(line.error, "");
    EXPECT_TRUE(line.options.mute);
    EXPECT_FALSE(line.options.parentGate);
    line = kt::parseCommandLine(std::vector<std::string>{});
    EXPECT_FALSE(line.options.mute);
    EXPECT_TRUE(line.options.parentGate) << "the check is on unless switched off";
    EXPECT_NE(kt::parseCommandLine(std::vector<std::string>{"--parent-gate", "maybe"}).error, "");
    EXPECT_NE(kt::parseCommandLine(std::vector<std::string>{"--mute=yes"}).error, "");
}

TEST_F(MuteSwitchTest, StartedMutedTheMusicWaitsForTheMuteKey) {
    kt::LaunchOptions options = headless();
    options.mute = true;
    kt::Harness& harness = launch(options);
    harness.stepFrame();
    EXPECT_TRUE(app->isMuted());
    EXPECT_EQ(harness.getTraceFacts("mute "), std::vector<std::string>{"mute on"});
    // The game asked for its music (the trace shows it); the device heard nothing.
    EXPECT_EQ(harness.getTraceFacts("music ").size(), 1u);
    EXPECT_EQ(musicRequests(harness), 0);

    harness.pressMute();
    EXPECT_FALSE(app->isMuted());
    EXPECT_EQ(harness.getTraceFacts("mute ").back(), "mute off");
    EXPECT_EQ(musicRequests(harness), 1);
    harness.pressMute();
    EXPECT_TRUE(app->isMuted());
    // Headless runs never touch the grown-ups' kept choice.
    EXPECT_FALSE(fs::exists(folder / "mute"));
}

TEST_F(MuteSwitchTest, TheKeptChoiceSurvivesARestart) {
    EXPECT_FALSE(kt::readMuteSetting()) << "no file: sound on";
    ASSERT_TRUE(kt::writeMuteSetting(true));
    EXPECT_TRUE(kt::readMuteSetting());
    ASSERT_TRUE(kt::writeMuteSetting(false));
    EXPECT_FALSE(kt::readMuteSetting());
    // Replaces the file just written; the temporary stream closes at the end of the statement, so
    // the read below meets the full content.
    std::ofstream(folder / "mute") << "\x01garbage";
    EXPECT_FALSE(kt::readMuteSetting()) << "an unreadable file: sound on";
}

}  // namespace
