// The game's program started with a damaged environment or event file: it plays on with its
// assets, or refuses at once with the reason, never runs for ever or loses its assets silently.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Program.h"

namespace fs = std::filesystem;

namespace {

class EnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("vantorel-environment-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The folders the game writes to, inside the test's own.
    std::vector<std::string> quietEnvironment() const {
        return {"GAME_WRITABLE_DIR=" + (folder / "data").string(),
                "GAME_STORAGE_ROOT=" + (folder / "pictures").string()};
    }

    fs::path folder;
};

// An empty value is no asset root at all: the program finds the assets beside itself.
TEST_F(EnvironmentTest, AnEmptyAssetRootCountsAsUnset) {
    std::vector<std::string> environment = quietEnvironment();
    environment.push_back("GAME_ASSET_ROOT=");
    const Finished run = runProgram({GAME_PROGRAM, "--headless", "--trace", "--seconds", "8"},
                                    folder, environment, true);
    ASSERT_TRUE(run.exited) << run.errors;
    EXPECT_EQ(run.code, 0) << run.errors;
    EXPECT_NE(run.output.find(" screen HomeLayer"), std::string::npos) << run.output;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(line.find("missing"), std::string::npos) << line;
}

// A script that would run for ever is refused before launch, naming its line.
TEST_F(EnvironmentTest, AnEventFileWithAnAbsurdTimeIsRefused) {
    const struct {
        const char* lines;
        const char* reason;
    } cases[] = {
        {"0 tap 320 480\n1e9 quit\n", ":2: time 1e9 is later than"},
        {"0.5 rub 320 480 1e12\n", ":1: a duration of 1e12 s is longer than"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.lines);
        const fs::path script = folder / "events.txt";
        std::ofstream(script) << bad.lines;
        const Finished run = runProgram({GAME_PROGRAM, "--headless", "--events", script.string()},
                                        folder, quietEnvironment());
        ASSERT_TRUE(run.exited) << run.errors;
        EXPECT_EQ(run.code, 2) << run.errors;
        EXPECT_NE(run.errors.find(script.string() + bad.reason), std::string::npos) << run.errors;
    }
}

}  // namespace
