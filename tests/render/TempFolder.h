#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"

// A fresh folder under the system temp folder, removed with everything in it at the end. It is
// a search path meanwhile: the game reads full paths only inside the folders it reads from.
class TempFolder {
public:
    TempFolder() {
        std::random_device seed;
        _path = std::filesystem::temp_directory_path() /
                ("kt_render_" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(_path);
        kt::FileUtils::getInstance()->addSearchPath(searchPath());
    }
    ~TempFolder() {
        kt::FileUtils* files = kt::FileUtils::getInstance();
        std::vector<std::string> paths = files->getSearchPaths();
        std::erase(paths, searchPath());
        files->setSearchPaths(paths);
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    std::string file(const std::string& name) const { return (_path / name).string(); }
    const std::filesystem::path& path() const { return _path; }

    void write(const std::string& name, const std::string& content) const {
        std::ofstream(file(name), std::ios::binary) << content;
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream(file(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

private:
    std::string searchPath() const { return _path.string() + "/"; }
    std::filesystem::path _path;
};
