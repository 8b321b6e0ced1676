// A writable folder (and a gallery) that cannot be written: start-up and play go on, and the
// writes the game tries fail safely.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "GameRun.h"
#include "engine/files/FileUtils.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the lifetime of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old, _had = true;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (_had)
            setenv(_name, _old.c_str(), 1);
        else
            unsetenv(_name);
    }

private:
    const char* _name;
    std::string _old;
    bool _had = false;
};

struct Unwritable {
    const char* kind;
    // Makes the unwritable place below the folder and returns its path.
    std::function<std::string(const fs::path&)> make;
};

const Unwritable kPlaces[] = {
    {"PathOfAFile",
     [](const fs::path& folder) {
         std::ofstream(folder / "a-file") << "not a folder";
         return (folder / "a-file").string();
     }},
    {"BelowAFile",
     [](const fs::path& folder) {
         std::ofstream(folder / "a-file") << "not a folder";
         return (folder / "a-file" / "vantorel").string();
     }},
    {"ReadOnlyFolder",
     [](const fs::path& folder) {
         fs::create_directories(folder / "read-only");
         chmod((folder / "read-only").c_str(), 0555);
         return (folder / "read-only").string();
     }},
    // Not even root may make folders there.
    {"InProc", [](const fs::path&) { return std::string("/proc/vantorel-writable"); }},
};

// Test names and messages show the case, not its bytes.
void PrintTo(const Unwritable& value, std::ostream* out) {
    *out << value.kind;
}

class WritableFolderTest : public ::testing::TestWithParam<Unwritable> {};

TEST_P(WritableFolderTest, StartUpAndPlayGoOn) {
    const fs::path folder =
        fs::temp_directory_path() /
        ("vantorel-writable-" + std::to_string(::getpid()) + "-" + std::string(GetParam().kind));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string place = GetParam().make(folder);
    ScopedEnvironment writable("GAME_WRITABLE_DIR", place);
    ScopedEnvironment gallery("GAME_STORAGE_ROOT", place);
    {
        GameRun run(31);
        ASSERT_TRUE(run.launched());
        ASSERT_TRUE(run.waitForScreen("HomeLayer", 10));
        run.harness().tapNode("btn_play");
        run.harness().step(3);
        run.harness().pressBack();
        run.harness().step(1.5);
        run.harness().tapNode("btn_no");
        run.harness().step(1);
        EXPECT_TRUE(run.harness().isRunning());
        EXPECT_NE(run.harness().getRunningScene(), nullptr);

        // What the game writes (snapshots, the gallery) goes through these.
        kt::FileUtils* files = kt::FileUtils::getInstance();
        const std::string path = files->getWritablePath() + "probe.txt";
        // Root writes into a read-only folder anyway.
        const bool modesIgnored = ::geteuid() == 0 && place == (folder / "read-only").string();
        if (!modesIgnored) {
            EXPECT_FALSE(files->writeStringToFile("x", path)) << "wrote " << path;
        }
    }
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error))
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(folder, error);
}

INSTANTIATE_TEST_SUITE_P(Unwritable, WritableFolderTest, ::testing::ValuesIn(kPlaces),
                         [](const auto& info) { return std::string(info.param.kind); });

}  // namespace
