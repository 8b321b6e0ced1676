// Absurd device frames: the game renders a frame or refuses the size with a log line, and
// never crashes, whether the size comes from the command line or from the window mid-game.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "GameRun.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct FrameSize {
    int width, height;
    std::string text() const { return std::to_string(width) + "x" + std::to_string(height); }
};
const FrameSize kAbsurdSizes[] = {{1, 1}, {10000, 10}, {5000, 5000}};

struct Finished {
    bool exited = false;  // false: killed by a signal (a crash or a sanitizer abort)
    int code = -1;
    std::string errors;
};

// Runs the game's program with an argument vector (no shell) and its stderr in a file.
Finished runProgram(const std::vector<std::string>& arguments, const fs::path& errorFile) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    Finished finished;
    const int started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return finished;
    int status = 0;
    waitpid(child, &status, 0);
    finished.exited = WIFEXITED(status);
    finished.code = finished.exited ? WEXITSTATUS(status) : -1;
    std::ifstream in(errorFile);
    std::ostringstream text;
    text << in.rdbuf();
    finished.errors = text.str();
    return finished;
}

// Test names and messages show the case, not its bytes.
void PrintTo(const FrameSize& value, std::ostream* out) {
    *out << value.text();
}

class FrameSizeTest : public ::testing::TestWithParam<FrameSize> {};

TEST_P(FrameSizeTest, RunnerRendersOrRefusesTheSize) {
    const FrameSize size = GetParam();
    const fs::path folder = fs::temp_directory_path() /
                              ("vantorel-size-" + size.text() + "-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path shot = folder / "frame.png";
    fs::remove(shot);
    const Finished run = runProgram({GAME_PROGRAM, "--headless", "--size", size.text(), "--seconds",
                                     "0.5", "--screenshot", shot.string()},
                                    folder / "stderr.txt");
    ASSERT_TRUE(run.exited) << "--size " << size.text() << " killed the game:\n" << run.errors;
    if (run.code == 0) {
        EXPECT_TRUE(fs::is_regular_file(shot)) << "no frame written at " << size.text();
    } else {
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
        EXPECT_EQ(frame.width() * 100000 + frame.height(), size.width * 100000 + size.height);
    }
    EXPECT_TRUE(run.waitForScreen("HomeLayer", 10));
}

TEST_P(FrameSizeTest, WindowResizedMidGameRendersOrLogs) {
    const FrameSize size = GetParam();
    GameRun run(22);
    ASSERT_TRUE(run.launched());
    ASSERT_TRUE(run.waitForScreen("HomeLayer", 10));
    kt::Director::getInstance()->setFrameSize(float(size.width), float(size.height));
    const bool usable = run.app().getRenderer().init(size.width, size.height);
    run.harness().step(0.5);
    run.harness().tap({320, 480});
    const kt::Image& frame = run.app().getRenderer().renderScene(run.harness().getRunningScene());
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

INSTANTIATE_TEST_SUITE_P(Absurd, FrameSizeTest, ::testing::ValuesIn(kAbsurdSizes),
                         [](const auto& info) { return "Frame" + info.param.text(); });

}  // namespace
