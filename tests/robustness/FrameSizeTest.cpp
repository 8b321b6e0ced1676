// Absurd device frames: the game renders a frame or refuses the size with a log line, and
// never crashes, whether the size comes from the command line or from the window mid-game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "GameRun.h"
#include "Program.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace fs = std::filesystem;

namespace {

struct FrameSize {
    int width, height;
    // The one spelling of a size, "10000x10" for {10000, 10}. It serves as the --size argument, as
    // part of the folder and test names, and as the text looked for in the refusal and the log, so
    // a change of format here has to match what the game prints.
    std::string text() const { return std::to_string(width) + "x" + std::to_string(height); }
};
const FrameSize kAbsurdSizes[] = {{1, 1}, {10000, 10}, {5000, 5000}};

// Test names and messages show the case, not its bytes.
void PrintTo(const FrameSize& value, std::ostream* out) {
    *out << value.text();
}

class FrameSizeTest : public ::testing::TestWithParam<FrameSize> {};

TEST_P(FrameSizeTest, RunnerRendersOrRefusesTheSize) {
    const FrameSize size = GetParam();
    // The size keeps the cases apart and the process number keeps parallel test runs apart.
    const fs::path folder = fs::temp_directory_path() /
                            ("vantorel-size-" + size.text() + "-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path shot = folder / "frame.png";
    // A picture left in the folder would satisfy the check for a written frame below, so it goes
    // before the run.
    fs::remove(shot);
    const Finished run = runProgram({GAME_PROGRAM, "--headless", "--size", size.text(), "--seconds",
                                     "0.5", "--screenshot", shot.string()},
                                    folder);
    ASSERT_TRUE(run.exited) << "--size " << size.text() << " killed the game:\n" << run.errors;
    if (run.code == 0) {
        EXPECT_TRUE(fs::is_regular_file(shot)) << "no frame written at " << size.text();
    } else {
        // A refusal is exit code 2 with the size on stderr; other non-zero codes fail the test.
        EXPECT_EQ(run.code, 2) << run.errors;
        EXPECT_NE(run.errors.find(size.text()), std::string::npos)
            << "the refusal does not name the size: " << run.errors;
    }
    fs::remove_all(folder);
}

TEST_P(FrameSizeTest, LaunchedAtTheSizeRendersOrLogs) {
    const FrameSize size = GetParam();
    GameRun run(21, size.width, size.height);
    ASSERT_TRUE(run.launched());
    run.harness().step(1);
    const kt::Image& frame = run.app().getRenderer().renderScene(run.harness().getRunningScene());
    if (frame.empty()) {
        EXPECT_FALSE(run.logLinesMentioning(size.text()).empty())
            << "an empty frame at " << size.text() << " without a log line";
    } else {
        // Packs both sides into one number, so that one check covers them: 10000x10 gives
        // 1000000010. This fits a 32-bit int up to a width of 21474, which a wider case would
        // overflow.
        EXPECT_EQ(frame.width() * 100000 + frame.height(), size.width * 100000 + size.height);
    }
    // The game must still reach its home screen, even where the frame came back empty.
    EXPECT_TRUE(run.waitForScreen("HomeLayer", 10));
}

TEST_P(FrameSizeTest, WindowResizedMidGameRendersOrLogs) {
    const FrameSize size = GetParam();
    GameRun run(22);
    ASSERT_TRUE(run.launched());
    ASSERT_TRUE(run.waitForScreen("HomeLayer", 10));
    // The director and the renderer hold the size separately, so a resize tells both. What init
    // returns decides which outcome is expected below.
    kt::Director::getInstance()->setFrameSize(float(size.width), float(size.height));
    const bool usable = run.app().getRenderer().init(size.width, size.height);
    run.harness().step(0.5);
    run.harness().tap({320, 480});
    const kt::Image& frame = run.app().getRenderer().renderScene(run.harness().getRunningScene());
    // The frame must be empty exactly when init refused the size, even after steps and a tap in
    // between.
    EXPECT_EQ(frame.empty(), !usable);
    if (!usable) {
        EXPECT_FALSE(run.logLinesMentioning(size.text()).empty());
    }
    // Back to a sane frame, the game goes on drawing.
    kt::Director::getInstance()->setFrameSize(640, 960);
    ASSERT_TRUE(run.app().getRenderer().init(640, 960));
    run.harness().step(0.5);
    EXPECT_FALSE(run.app().getRenderer().renderScene(run.harness().getRunningScene()).empty());
}

// Test names take letters, digits and underscores, which the "x" form respects, as in
// Frame5000x5000.
INSTANTIATE_TEST_SUITE_P(Absurd, FrameSizeTest, ::testing::ValuesIn(kAbsurdSizes),
                         [](const auto& info) { return "Frame" + info.param.text(); });

}  // namespace
