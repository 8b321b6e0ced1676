#include "engine/files/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace kt {

namespace fs = std::filesystem;

#ifndef GAME_DEFAULT_ASSET_ROOT
#define GAME_DEFAULT_ASSET_ROOT "assets"
#endif

namespace {
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A relative name that climbs out of the folder it is looked up in ("../x", "a/../../x").
bool climbsOut(const std::string& name) {
    const fs::path normal = fs::path(name).lexically_normal();
    return !normal.empty() && *normal.begin() == "..";
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

FileUtils::FileUtils() {
    std::string root = environment("GAME_ASSET_ROOT");
    setAssetRoot(root.empty() ? GAME_DEFAULT_ASSET_ROOT : root);
}

// Kept absolute, so that a path this class hands out resolves to itself when it comes back.
void FileUtils::setAssetRoot(const std::string& root) {
    std::error_code error;
    const fs::path absolute = fs::absolute(root.empty() ? "." : root, error);
    _assetRoot = withSlash(error ? root : absolute.lexically_normal().string());
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    _searchPaths.clear();
    for (const auto& path : paths) _searchPaths.push_back(withSlash(path));
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (front)
        _searchPaths.insert(_searchPaths.begin(), withSlash(path));
    else
        _searchPaths.push_back(withSlash(path));
}

std::string FileUtils::resolve(const std::string& name, bool wantDirectory) const {
    if (name.empty()) return "";
    std::error_code error;
    auto matches = [&](const std::string& candidate) {
        return wantDirectory ? fs::is_directory(candidate, error)
                             : fs::is_regular_file(candidate, error);
    };
    if (!isAllowed(name)) return "";
    if (isAbsolutePath(name)) return matches(name) ? name : "";
    for (const auto& searchPath : _searchPaths) {
        std::string base = isAbsolutePath(searchPath) ? searchPath : _assetRoot + searchPath;
        if (matches(base + name)) return base + name;
    }
    if (matches(_assetRoot + name)) return _assetRoot + name;
    return "";
}

// Names come from scene and particle files too, so a relative name stays inside the folder it
// is looked up in. Full paths are the game's own (the saved photo in the writable folder).
bool FileUtils::isAllowed(const std::string& name) const {
    return isAbsolutePath(name) || !climbsOut(name);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    std::string found = resolve(name, false);
    return found.empty() ? resolve(name, true) : found;
}

bool FileUtils::isFileExist(const std::string& name) const { return !resolve(name, false).empty(); }
bool FileUtils::isDirectoryExist(const std::string& name) const { return !resolve(name, true).empty(); }

std::string FileUtils::getStringFromFile(const std::string& name) const {
    const std::string path = resolve(name, false);
    if (path.empty()) return "";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    const std::string path = resolve(name, false);
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) const {
    std::ofstream out(fullPath, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) const {
    return writeStringToFile(std::string(data.begin(), data.end()), fullPath);
}

std::string FileUtils::getWritablePath() const {
    std::string path = _writablePath;
    if (path.empty()) path = environment("GAME_WRITABLE_DIR");
    if (path.empty()) {
        std::string data = environment("XDG_DATA_HOME");
        if (data.empty()) data = environment("HOME") + "/.local/share";
        path = data + "/vantorel";
    }
    path = withSlash(path);
    createDirectory(path);
    return path;
}

void FileUtils::setWritablePath(const std::string& path) { _writablePath = path.empty() ? "" : withSlash(path); }

bool FileUtils::createDirectory(const std::string& fullPath) const {
    std::error_code error;
    fs::create_directories(fullPath, error);
    return fs::is_directory(fullPath, error);
}

bool FileUtils::removeFile(const std::string& fullPath) const {
    std::error_code error;
    return fs::remove(fullPath, error);
}

int FileUtils::countFiles(const std::string& folder) const {
    if (!isAllowed(folder)) return 0;
    const std::string path = isAbsolutePath(folder) ? folder : _assetRoot + folder;
    std::error_code error;
    if (!fs::is_directory(path, error)) return 0;
    int count = 0;
    for (auto it = fs::directory_iterator(path, error);
         !error && it != fs::directory_iterator(); it.increment(error)) {
        if (it->is_regular_file(error)) ++count;
    }
    return count;
}

}  // namespace kt
