#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// A folder of the running test's own below the temporary folder, as the writable folder
// ("data") and the storage root ("pictures"), with the parent gate off. The three are unset
// and the folder removed when it goes.
class OwnFolders {
public:
    explicit OwnFolders(const std::string& prefix)
        : path(std::filesystem::temp_directory_path() /
               (prefix + "-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::create_directories(path / "data");
        ::setenv("GAME_WRITABLE_DIR", (path / "data").c_str(), 1);
        ::setenv("GAME_STORAGE_ROOT", (path / "pictures").c_str(), 1);
        ::setenv("GAME_PARENT_GATE", "off", 1);
    }
    ~OwnFolders() {
        for (const char* name : {"GAME_WRITABLE_DIR", "GAME_STORAGE_ROOT", "GAME_PARENT_GATE"})
            ::unsetenv(name);
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    OwnFolders(const OwnFolders&) = delete;
    OwnFolders& operator=(const OwnFolders&) = delete;

    // The photos the game has kept in the storage root ("Vantorel/*.jpg").
    int savedPhotos() const {
        int photos = 0;
        for (const auto& entry :
             std::filesystem::directory_iterator(path / "pictures" / "Vantorel"))
            photos += entry.path().extension() == ".jpg";
        return photos;
    }

    const std::filesystem::path path;
};
