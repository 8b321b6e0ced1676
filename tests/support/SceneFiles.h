#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"

// The game's search paths over the built asset tree, plus a temporary folder (searched first)
// where a test writes small scene files of its own.
class SceneFiles {
public:
    SceneFiles() {
        folder = std::filesystem::temp_directory_path() /
                 ("shell-scenes-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(folder);
        auto* files = kt::FileUtils::getInstance();
        saved = files->getSearchPaths();
        files->setSearchPaths(
            {folder.string() + "/", std::string(GAME_STUDIO_FOLDER) + "/", "android/"});
    }
    ~SceneFiles() {
        kt::FileUtils::getInstance()->setSearchPaths(saved);
        std::filesystem::remove_all(folder);
    }

    // Writes a scene whose root holds `children` (JSON node objects, comma-separated) and
    // returns its name for StudioLayer.
    std::string write(const std::string& name, const std::string& children,
                      const std::string& animations = "[]") const {
        std::ofstream(folder / name)
            << R"({"format": "kt-scene", "version": 1, "designSize": [640, 960], "fps": 60,)"
            << R"("animations": )" << animations
            << R"(, "root": {"type": "Node", "name": "root", "size": [640, 960], "children": [)"
            << children << "]}}";
        return name;
    }

    std::filesystem::path folder;

private:
    std::vector<std::string> saved;
    static inline int counter = 0;
};
