// Finding and counting files: search paths before the root, a path handed out resolves to
// itself, and a folder's count is of the files directly in it.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/files/FileUtils.h"

namespace {

namespace fs = std::filesystem;

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("kt_files_" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (const char* file : {"studio/a.png", "android/a.png", "android/b.mp3", "c.txt",
                                 "studio/icons/1.png", "studio/icons/2.png",
                                 "studio/icons/more/3.png"}) {
            fs::create_directories((root / file).parent_path());
            std::ofstream(root / file) << file;
        }
        saved = files->getAssetRoot();
        savedPaths = files->getSearchPaths();
        files->setAssetRoot(root.string());
        files->setSearchPaths({"studio", "android"});
    }
    void TearDown() override {
        files->setAssetRoot(saved);
        files->setSearchPaths(savedPaths);
        fs::remove_all(root);
    }
    kt::FileUtils* files = kt::FileUtils::getInstance();
    fs::path root;
    std::string saved;
    std::vector<std::string> savedPaths;
};

TEST_F(FileUtilsTest, SearchPathsComeFirstThenTheRoot) {
    EXPECT_EQ(files->getStringFromFile("a.png"), "studio/a.png");
    EXPECT_EQ(files->getStringFromFile("b.mp3"), "android/b.mp3");
    EXPECT_EQ(files->getStringFromFile("c.txt"), "c.txt");
    EXPECT_EQ(files->fullPathForFilename("missing.png"), "");
    EXPECT_TRUE(files->getDataFromFile("missing.png").empty());
}

TEST_F(FileUtilsTest, AFoundPathResolvesToItselfEvenFromARelativeRoot) {
    files->setAssetRoot(fs::relative(root, fs::current_path()).string());
    const std::string full = files->fullPathForFilename("a.png");
    ASSERT_FALSE(full.empty());
    EXPECT_EQ(files->fullPathForFilename(full), full);
    EXPECT_EQ(files->getStringFromFile(full), "studio/a.png");
}

TEST_F(FileUtilsTest, CountsTheFilesDirectlyInAFolder) {
    EXPECT_EQ(files->countFiles("studio/icons"), 2);
    EXPECT_EQ(files->countFiles((root / "android").string()), 2);
    EXPECT_EQ(files->countFiles("nowhere"), 0);
}

// Scene and particle files name pictures and sounds, so their names must not climb out of
// the asset folders to any other readable file on the machine.
TEST_F(FileUtilsTest, RelativeNamesCannotClimbOutOfTheAssetFolders) {
    const fs::path outside = root.string() + "-outside";
    fs::create_directories(outside / "deeper");
    std::ofstream(outside / "secret.txt") << "secret";
    const std::string climb = "../" + outside.filename().string() + "/secret.txt";
    struct Case {
        std::string name;
        bool found;
    };
    const Case cases[] = {
        {climb, false},
        {"studio/../" + climb, false},
        {"studio/icons/../../" + climb, false},
        {"studio/../c.txt", true},
        {"./c.txt", true},
        {"studio/icons/../a.png", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files->isFileExist(c.name), c.found);
        EXPECT_EQ(!files->getDataFromFile(c.name).empty(), c.found);
        EXPECT_EQ(!files->fullPathForFilename(c.name).empty(), c.found);
    }
    EXPECT_FALSE(files->isDirectoryExist("../" + outside.filename().string()));
    EXPECT_EQ(files->countFiles("../" + outside.filename().string()), 0);
    EXPECT_EQ(files->countFiles("studio/../../" + outside.filename().string()), 0);
    // Nor from a search path outside the root: its own parent is out of bounds too.
    files->addSearchPath((outside / "deeper").string());
    EXPECT_FALSE(files->isFileExist("../secret.txt"));
    fs::remove_all(outside);
}

}  // namespace
