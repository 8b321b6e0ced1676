/*
 * Exercises the calls that leave the game for the system: opening addresses, mail, permissions,
 * storage, saving pictures and the multi-touch switch. SetUp() installs a DesktopPlatform in a
 * shared manager, and the calls made through the bridge and manager objects are judged by log
 * lines, callbacks, files on disk or fake helper programs found through PATH. Environment
 * variables and singletons are shared by the whole process, so TempDir, ScopedEnv and TearDown()
 * put back what a test changes.
 */
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/files/FileUtils.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFile.h"
#include "framework/platform/DesktopPlatform.h"
#include "framework/platform/EventMotionCotrol.h"
#include "framework/platform/RuntimePermissionManager.h"
#include "framework/platform/STSystemFunction.h"
#include "framework/platform/SystemFunctionManager.h"
#include "tests/support/ShellFixture.h"

namespace fs = std::filesystem;

namespace {

// A temporary folder that goes away with the test.
struct TempDir {
    TempDir() {
        // The process id keeps parallel test runs apart, and the counter keeps apart several
        // folders made within one run.
        path = fs::temp_directory_path() /
               ("shell-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
    static inline int counter = 0;
};

// Sets an environment variable for the scope of a test.
struct ScopedEnv {
    // Only the pointer to the name is kept, so the name must outlive this object; the tests pass
    // string literals. The old value is copied, because setenv() may invalidate what getenv()
    // returned.
    ScopedEnv(const char* name, const std::string& value) : name(name) {
        if (const char* old = std::getenv(name)) previous = old, had = true;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() { had ? ::setenv(name, previous.c_str(), 1) : ::unsetenv(name); }
    const char* name;
    std::string previous;
    // Tells a variable that was unset from one that was set but empty, so that the destructor
    // removes the first and restores the second.
    bool had = false;
};

// Reaps child processes until wait() reports that none is left. It blocks as long as a child runs,
// so it belongs only in tests whose helpers end by themselves.
void waitForHelpers() {
    while (::wait(nullptr) > 0) {
    }
}

class PlatformServicesTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        SystemFunctionManager::getInstance()->setPlatformObject(
            std::make_unique<DesktopPlatform>());
    }
    // The managers are singletons and outlive the test. The callback goes first because the tests'
    // lambdas capture local variables by reference, and a late answer would write to variables
    // that no longer exist.
    void TearDown() override {
        RuntimePermissionManager::getInstance()->onPermissionGrantedResult = nullptr;
        SystemFunctionManager::getInstance()->setPlatformObject(nullptr);
        ShellFixture::TearDown();
    }
};

TEST_F(PlatformServicesTest, WithoutThePlatformObjectEveryCallLogsAndReturnsNothing) {
    // Takes away the object that SetUp() installed.
    SystemFunctionManager::getInstance()->setPlatformObject(nullptr);
    STSystemFunction bridge;
    bridge.cacheMoreGame();
    bridge.showMoreGame();
    bridge.openUrl("https://example.org/");
    // Without a platform object the calls that return something give an empty value: 0 for the
    // count, "" for the path.
    EXPECT_EQ(bridge.listAssetFiles("sound"), 0);
    EXPECT_EQ(bridge.getSDCardPath(), "");
    bridge.sendEmailAndFilePic("a", "b", "/tmp/c.png");
    bool answered = false;
    RuntimePermissionManager::getInstance()->onPermissionGrantedResult = [&](int, bool) {
        answered = true;
    };
    RuntimePermissionManager::getInstance()->requestRuntimePermissions(1, 8388608);
    EventMotionCotrol::setMultTouch(true);
    run(0.1f);

    EXPECT_FALSE(answered);
    // Eight calls, eight lines, in the order of the calls. The text is compared letter by letter,
    // so a changed spelling in a message fails here; the last line belongs to the multi-touch
    // switch.
    const std::vector<std::string> expected = {
        "SystemFunctionManager::cacheMoreGame() failed!",
        "SystemFunctionManager::showMoreGame() failed!",
        "SystemFunctionManager::openUrl() failed!",
        "SystemFunctionManager::listAssetFiles() failed!",
        "SystemFunctionManager::getSDCardPath() failed!",
        "SystemFunctionManager::sendEmailAndFilePic() failed!",
        "SystemFunctionManager::requestRuntimePermissions() failed!",
        "not fount======",
    };
    EXPECT_EQ(logLines, expected);
}

TEST_F(PlatformServicesTest, PermissionIsAnsweredOnTheNextFrameToTheCallbackHeldThen) {
    std::vector<std::pair<int, bool>> answers;
    auto* manager = RuntimePermissionManager::getInstance();
    // Marks its entries with a negated code and false. Had this callback been the one to hear the
    // answer, the entry would be (-2, false) instead of (2, true).
    manager->onPermissionGrantedResult = [&](int code, bool) { answers.push_back({-code, false}); };
    manager->requestRuntimePermissions(2, 8388608);
    // The request must not answer from inside the call.
    EXPECT_TRUE(answers.empty());
    // The callback in place when the answer arrives is the one that hears it.
    manager->onPermissionGrantedResult = [&](int code, bool granted) {
        answers.push_back({code, granted});
    };
    director->step(kDt);
    ASSERT_EQ(answers.size(), 1u) << "the answer comes with the next frame";
    EXPECT_EQ(answers[0], std::make_pair(2, true));

    // Cleared before the answer: dropped.
    manager->requestRuntimePermissions(1, 8388608);
    manager->onPermissionGrantedResult = nullptr;
    run(0.1f);
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(PlatformServicesTest, PermissionsCanBeRefusedForTests) {
    // Stays in force until the test ends, so it covers both the request and the frame in which the
    // answer comes.
    ScopedEnv deny("GAME_PERMISSIONS", "deny");
    std::vector<std::pair<int, bool>> answers;
    RuntimePermissionManager::getInstance()->onPermissionGrantedResult = [&](int code,
                                                                             bool granted) {
        answers.push_back({code, granted});
    };
    RuntimePermissionManager::getInstance()->requestRuntimePermissions(1, 8388608);
    run(0.05f);
    ASSERT_EQ(answers.size(), 1u);
    // A refusal comes through the same callback with the same request code; only the flag differs.
    EXPECT_EQ(answers[0], std::make_pair(1, false));
}

TEST_F(PlatformServicesTest, StorageRootFollowsTheEnvironmentOrThePicturesFolder) {
    TempDir home;
    fs::create_directories(home.path / ".config");
    // The value holds a literal $HOME, which the lookup has to replace with the HOME set below, so
    // the expected folder is Bilder inside the temporary home.
    std::ofstream(home.path / ".config" / "user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    // Both variables point into the temporary folder, so the settings of the user running the
    // tests play no part.
    ScopedEnv homeEnv("HOME", home.path.string());
    ScopedEnv config("XDG_CONFIG_HOME", (home.path / ".config").string());
    STSystemFunction bridge;
    {
        // This variable wins over the pictures folder, and its trailing slash is dropped:
        // "/tmp/album-root/" gives "/tmp/album-root".
        ScopedEnv root("GAME_STORAGE_ROOT", "/tmp/album-root/");
        EXPECT_EQ(bridge.getSDCardPath(), "/tmp/album-root");
    }
    ::unsetenv("GAME_STORAGE_ROOT");
    EXPECT_EQ(bridge.getSDCardPath(), (home.path / "Bilder").string());
    // With no user-dirs file the path falls back to Pictures under HOME. The same bridge object
    // sees the change, so the path is worked out again on each call.
    fs::remove(home.path / ".config" / "user-dirs.dirs");
    EXPECT_EQ(bridge.getSDCardPath(), (home.path / "Pictures").string());
}

// A fake helper that writes each argument it got on its own line.
void writeRecorder(const fs::path& bin, const std::string& name, const fs::path& out) {
    const fs::path script = bin / name;
    // The stream is a temporary, closed at the end of the statement, so the script is complete
    // before it is made executable. The output path stands in single quotes and must not contain
    // one itself.
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                          << out.string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
}

// A file that is missing gives an empty list, so a helper that never ran shows up as a failed
// comparison.
std::vector<std::string> readLines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(PlatformServicesTest, HelpersGetTheirArgumentsVerbatimWithoutAShell) {
    TempDir bin;
    writeRecorder(bin.path, "xdg-open", bin.path / "open.txt");
    writeRecorder(bin.path, "xdg-email", bin.path / "email.txt");
    // The fakes' folder comes first, so they are found before any installed helper of the same
    // name. The system folders stay in the list so that a shell, if one did run the address, would
    // find touch and create the file checked for below.
    ScopedEnv path("PATH", bin.path.string() + ":/usr/bin:/bin");
    STSystemFunction bridge;

    // Shell metacharacters stay part of the argument: nothing is interpreted.
    const std::string url =
        "https://example.org/privacy?a=1&b=$(touch " + (bin.path / "pwned").string() + ");x";
    bridge.openUrl(url);
    bridge.sendEmailAndFilePic("Vantorel", "Let's `party` \"now\"", "/tmp/a b.png");
    // The helpers are separate processes; their output is complete only after they have ended.
    waitForHelpers();

    EXPECT_EQ(readLines(bin.path / "open.txt"), std::vector<std::string>{url});
    // One line per argument shows the splitting: the body with its quotes and backticks is a
    // single argument, and so is the path with a space.
    EXPECT_EQ(readLines(bin.path / "email.txt"),
              (std::vector<std::string>{"--subject", "Vantorel", "--body", "Let's `party` \"now\"",
                                        "--attach", "/tmp/a b.png"}));
    EXPECT_FALSE(fs::exists(bin.path / "pwned"));
}

TEST_F(PlatformServicesTest, AMissingHelperOrANonWebAddressLogsOneLine) {
    TempDir empty;
    // The only folder on PATH is empty, so no helper can be found.
    ScopedEnv path("PATH", empty.path.string());
    STSystemFunction bridge;
    bridge.openUrl("https://example.org/");
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("xdg-open"), std::string::npos);

    logLines.clear();
    // Neither is a web address: one starts with a dash, like a command option, the other uses the
    // file scheme. Each call logs one line.
    bridge.openUrl("--help");
    bridge.openUrl("file:///etc/passwd");
    EXPECT_EQ(logLines.size(), 2u);
}

TEST_F(PlatformServicesTest, MoreGamesAndAssetCountsOnTheDesktop) {
    TempDir assets;
    fs::create_directories(assets.path / "ui" / "icons");
    for (const char* name : {"a.png", "b.png", "c.png"})
        std::ofstream(assets.path / "ui" / "icons" / name) << "x";
    auto* files = kt::FileUtils::getInstance();
    // FileUtils is a singleton, so its asset root is remembered here and put back below for the
    // tests that follow.
    const std::string oldRoot = files->getAssetRoot();
    files->setAssetRoot(assets.path.string() + "/");
    STSystemFunction bridge;
    EXPECT_EQ(bridge.listAssetFiles("ui/icons"), 3);
    // A folder that does not exist counts as zero files.
    EXPECT_EQ(bridge.listAssetFiles("ui/none"), 0);
    files->setAssetRoot(oldRoot);

    // On the desktop the caching step is silent, while showing leaves one line in the log.
    bridge.cacheMoreGame();
    EXPECT_TRUE(logLines.empty());
    bridge.showMoreGame();
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(PlatformServicesTest, AlbumSaveWritesAJpegThenTellsTheGallery) {
    TempDir root;
    ScopedEnv storage("GAME_STORAGE_ROOT", root.path.string());
    kt::Image picture(8, 6);
    picture.fill({255, 140, 192, 255});
    std::vector<std::string> order;
    // The callback runs before saveToAlbum() returns, which is why its result is checked straight
    // away, without a frame in between.
    STSystemFunction().saveToAlbum(
        picture,
        [&](bool written) {
            order.push_back(written ? "written" : "failed");
            EXPECT_TRUE(logLines.empty());  // the gallery hears of it afterwards
        },
        "Vantorel");
    ASSERT_EQ(order, std::vector<std::string>{"written"});
    // The test does not know the file name that was chosen, so it lists the album folder and
    // expects exactly one entry.
    std::vector<fs::path> saved;
    for (const auto& entry : fs::directory_iterator(root.path / "Vantorel"))
        saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].extension(), ".jpg");
    // Loading the file again shows that a readable picture was written, not just a file with the
    // right extension.
    EXPECT_EQ(kt::loadImageFile(saved[0].string()).width(), 8);
    EXPECT_EQ(logLines, std::vector<std::string>{"gallery: saved " + saved[0].string()});

    // A storage root that cannot hold folders: the callback hears "no", the gallery nothing.
    std::ofstream(root.path / "file") << "x";
    // A regular file now stands where a folder is needed. This object is destroyed before the
    // outer one, so the variable goes back first to root.path and then to its value before the
    // test.
    ScopedEnv blocked("GAME_STORAGE_ROOT", (root.path / "file").string());
    logLines.clear();
    STSystemFunction().saveToAlbum(
        picture, [&](bool written) { order.push_back(written ? "written" : "failed"); },
        "Vantorel");
    // The list still holds "written" from the first save, so only the last entry is looked at.
    EXPECT_EQ(order.back(), "failed");
    EXPECT_TRUE(logLines.empty());
}

TEST_F(PlatformServicesTest, MultiTouchSwitchReachesTheDispatcher) {
    auto* dispatcher = director->getEventDispatcher();
    // Both states are set explicitly, so the outcome does not depend on what the dispatcher starts
    // with.
    EventMotionCotrol::setMultTouch(false);
    EXPECT_FALSE(dispatcher->isMultipleTouchEnabled());
    EventMotionCotrol::setMultTouch(true);
    EXPECT_TRUE(dispatcher->isMultipleTouchEnabled());
}

}  // namespace
