// Scene and particle files name the pictures and sounds the game reads, so a full path is
// read only inside the folders the game reads from: the asset root, a search path and the
// writable folder. Links and ".." are followed to where they really lead.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "framework/platform/DesktopPlatform.h"

namespace {

namespace fs = std::filesystem;

class AssetFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh folder per test, so that each refusal is new to the once-per-name log.
        base = fs::temp_directory_path() /
               ("kt_asset_folders_" + std::to_string(::getpid()) + "_" + std::to_string(++runs));
        fs::remove_all(base);
        for (const char* file :
             {"assets/studio/a.png", "assets/studio/icons/1.png", "assets/studio/icons/2.png",
              "assets/c.txt", "extra/e.png", "extra/set/1.png", "data/photo.png",
              "outside/secret.txt", "outside/set/1.png", "assets-twin/secret.txt"}) {
            fs::create_directories((base / file).parent_path());
            std::ofstream(base / file) << file;
        }
        fs::create_symlink(base / "outside/secret.txt", base / "assets/studio/link.txt");
        fs::create_symlink(base / "outside/set", base / "assets/studio/linkset");
        fs::create_symlink(base / "data/photo.png", base / "assets/studio/tophoto.png");

        saved = {files->getAssetRoot(), files->getSearchPaths()};
        files->setAssetRoot((base / "assets").string());
        files->setSearchPaths({"studio", (base / "extra").string()});
        files->setWritablePath((base / "data").string());
        kt::setLogSink([this](std::string_view line) { logLines.emplace_back(line); });
    }
    void TearDown() override {
        kt::setLogSink(nullptr);
        files->setAssetRoot(saved.root);
        files->setSearchPaths(saved.paths);
        files->setWritablePath("");
        fs::remove_all(base);
    }

    std::string at(const std::string& path) const { return (base / path).string(); }
    int linesNaming(const std::string& name) const {
        int count = 0;
        for (const auto& line : logLines) count += line.find(name) != std::string::npos;
        return count;
    }

    static inline int runs = 0;
    kt::FileUtils* files = kt::FileUtils::getInstance();
    fs::path base;
    struct {
        std::string root;
        std::vector<std::string> paths;
    } saved;
    std::vector<std::string> logLines;
};

struct Case {
    std::string name;  // below the test's folder, or (relative) an asset name
    bool absolute;
    bool read;
};

TEST_F(AssetFoldersTest, FilesAreReadOnlyInsideTheFoldersTheGameReadsFrom) {
    const Case cases[] = {
        {"assets/studio/a.png", true, true},        // the asset root
        {"assets/studio/../c.txt", true, true},     // ".." that stays inside
        {"extra/e.png", true, true},                // a search path of its own
        {"data/photo.png", true, true},             // the writable folder
        {"assets/studio/tophoto.png", true, true},  // a link to another of them
        {"outside/secret.txt", true, false},        // anywhere else
        {"assets-twin/secret.txt", true, false},    // a name that only starts like the root
        {"assets/studio/link.txt", true, false},    // a link inside leading out
        {"assets/studio/../../outside/secret.txt", true, false},  // ".." leading out
        {"extra/../outside/secret.txt", true, false},
        {"link.txt", false, false},  // found through a search path, but a link leading out
        {"tophoto.png", false, true},
    };
    for (const Case& c : cases) {
        const std::string name = c.absolute ? at(c.name) : c.name;
        SCOPED_TRACE(name);
        logLines.clear();
        EXPECT_EQ(files->isFileExist(name), c.read);
        EXPECT_EQ(!files->fullPathForFilename(name).empty(), c.read);
        EXPECT_EQ(files->getStringFromFile(name).empty(), !c.read);
        EXPECT_TRUE(files->getDataFromFile(name).empty() != c.read);
        // A refusal is one line, however often the name is asked for.
        EXPECT_EQ(linesNaming(name), c.read ? 0 : 1);
        EXPECT_EQ(linesNaming("outside the asset folders"), c.read ? 0 : 1);
    }
}

TEST_F(AssetFoldersTest, FoldersAreCountedOnlyInsideTheFoldersTheGameReadsFrom) {
    DesktopPlatform platform;
    struct Folder {
        std::string name;
        bool absolute;
        int files;  // 0: refused
    };
    const Folder cases[] = {
        {"assets/studio/icons", true, 2},
        {"extra/set", true, 1},
        {"assets/studio/icons/../../studio/icons", true, 2},
        {"outside/set", true, 0},
        {"assets/studio/linkset", true, 0},
        {"assets/studio/../../outside/set", true, 0},
        {"studio/icons", false, 2},
        {"studio/linkset", false, 0},
    };
    for (const Folder& c : cases) {
        const std::string name = c.absolute ? at(c.name) : c.name;
        SCOPED_TRACE(name);
        logLines.clear();
        EXPECT_EQ(files->isDirectoryExist(name), c.files > 0);
        EXPECT_EQ(files->countFiles(name), c.files);
        EXPECT_EQ(platform.listAssetFiles(name), c.files);
        EXPECT_EQ(linesNaming(name), c.files > 0 ? 0 : 1);
    }
}

// The asset root may itself be reached through a link (a checkout in a linked folder): the
// files in it are still its own, by either path.
TEST_F(AssetFoldersTest, ARootReachedThroughALinkKeepsItsFiles) {
    DesktopPlatform platform;
    fs::create_symlink(base / "assets", base / "root-link");
    files->setAssetRoot(at("root-link"));
    const std::string found = files->fullPathForFilename("a.png");
    ASSERT_EQ(found, at("root-link/studio/a.png"));
    EXPECT_EQ(files->getStringFromFile(found), "assets/studio/a.png");
    EXPECT_TRUE(files->isFileExist(at("assets/studio/a.png")));
    EXPECT_FALSE(files->isFileExist(at("outside/secret.txt")));
    EXPECT_EQ(platform.listAssetFiles(at("root-link/studio/icons")), 2);
    EXPECT_TRUE(logLines.size() == 1 && linesNaming(at("outside/secret.txt")) == 1);
}

}  // namespace
