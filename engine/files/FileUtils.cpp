/*
 * Turns the names the game uses into paths on disk, and reads, writes and counts files. Lookups go
 * through resolve(), which checks the name, tries the search paths in order and then the asset
 * root, and checks where a match really leads before returning it. Reading by name builds on that,
 * while writing, creating and removing take the full path as given. An empty string stands for not
 * found or refused, and a refusal is also logged.
 */
#include "engine/files/FileUtils.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "engine/base/Log.h"

namespace kt {

namespace fs = std::filesystem;

#ifndef GAME_DEFAULT_ASSET_ROOT
#define GAME_DEFAULT_ASSET_ROOT "assets"
#endif

namespace {
std::string withSlash(std::string path) {
    // An empty path stays empty; a slash there would turn it into the root of the file system.
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and an empty one look the same to the callers, so both fall through to the
    // next default.
    return value ? value : "";
}

// A relative name that climbs out of the folder it is looked up in ("../x", "a/../../x").
bool climbsOut(const std::string& name) {
    // Works on the text alone: "a/../../x" folds to "../x" and climbs out, while "a/../b" folds to
    // "b" and does not. Links are followed later, by realPath.
    const fs::path normal = fs::path(name).lexically_normal();
    return !normal.empty() && *normal.begin() == "..";
}

// Absolute, with "." and ".." folded and every link that exists followed: where a path really
// leads. Empty when it cannot be worked out.
fs::path realPath(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    if (error) return {};
    // The weak form accepts a path whose last parts do not exist yet, such as a writable folder
    // before its first use.
    fs::path real = fs::weakly_canonical(absolute, error);
    if (error) return {};
    // "/a/b/" and "/a/b" are one folder.
    if (!real.has_filename() && real.has_relative_path()) real = real.parent_path();
    return real;
}

bool isWithin(const fs::path& path, const fs::path& folder) {
    if (path.empty() || folder.empty()) return false;
    // Compares whole path parts, not characters, so "/data/assets2" is not within "/data/assets".
    // The folder itself counts as within.
    return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first ==
           folder.end();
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
    // An empty root means the working directory. A relative one is fixed to the working directory
    // of this moment, so a later change of directory does not move the assets.
    const fs::path absolute = fs::absolute(root.empty() ? "." : root, error);
    _assetRoot = withSlash(error ? root : absolute.lexically_normal().string());
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    _searchPaths.clear();
    for (const auto& path : paths) _searchPaths.push_back(withSlash(path));
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    // Earlier paths win, so one added at the front hides files of the same name further back.
    if (front)
        _searchPaths.insert(_searchPaths.begin(), withSlash(path));
    else
        _searchPaths.push_back(withSlash(path));
}

std::string FileUtils::resolve(const std::string& name, bool wantDirectory) const {
    // Without this an empty name would match the search folder itself when a directory is wanted.
    if (name.empty()) return "";
    std::error_code error;
    auto matches = [&](const std::string& candidate) {
        return wantDirectory ? fs::is_directory(candidate, error)
                             : fs::is_regular_file(candidate, error);
    };
    if (!isAllowed(name)) return refuse(name);
    if (isAbsolutePath(name)) return matches(name) ? name : "";
    for (const auto& searchPath : _searchPaths) {
        // The first match decides: if it leads outside, the name is refused and later folders are
        // not tried.
        const std::string found = base(searchPath) + name;
        // Found, but a link may lead out of the folders: then it is not read.
        if (matches(found)) return isInsideReadableFolders(found) ? found : refuse(name);
    }
    if (matches(_assetRoot + name)) {
        return isInsideReadableFolders(_assetRoot + name) ? _assetRoot + name : refuse(name);
    }
    return "";
}

std::string FileUtils::base(const std::string& searchPath) const {
    // Relative search paths are joined to the root at each lookup, so they follow a later
    // setAssetRoot. An empty one means the asset root itself.
    return isAbsolutePath(searchPath) ? searchPath : _assetRoot + searchPath;
}

// Names come from scene and particle files too, so a relative name stays inside the folder it
// is looked up in, and a full path must lie inside a folder the game reads from.
bool FileUtils::isAllowed(const std::string& name) const {
    return isAbsolutePath(name) ? isInsideReadableFolders(name) : !climbsOut(name);
}

bool FileUtils::isInsideReadableFolders(const std::string& path) const {
    // Both sides are compared by their real location, so a root that is itself reached through a
    // link still contains its files.
    const fs::path real = realPath(path);
    if (real.empty()) return false;
    // Uses writableFolder() rather than getWritablePath(), so that a mere lookup does not create
    // the folder.
    if (isWithin(real, realPath(_assetRoot)) || isWithin(real, realPath(writableFolder())))
        return true;
    return std::any_of(
        _searchPaths.begin(), _searchPaths.end(),
        [&](const std::string& searchPath) { return isWithin(real, realPath(base(searchPath))); });
}

// One line per name, however often a scene asks for it.
std::string FileUtils::refuse(const std::string& name) const {
    // The insert reports true only for a name not seen before, which is when the line is logged.
    if (_refused.insert(name).second)
        log("files: " + name + " is outside the asset folders; not read");
    return "";
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    // A file in any search path is preferred to a directory of that name, even one in an earlier
    // path.
    std::string found = resolve(name, false);
    return found.empty() ? resolve(name, true) : found;
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !resolve(name, false).empty();
}
bool FileUtils::isDirectoryExist(const std::string& name) const {
    return !resolve(name, true).empty();
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    const std::string path = resolve(name, false);
    // A missing file and an empty one give the same result; use isFileExist to tell them apart.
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
    // Replaces existing content. The parent folder has to exist, since opening the file does not
    // create it.
    std::ofstream out(fullPath, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data,
                                const std::string& fullPath) const {
    return writeStringToFile(std::string(data.begin(), data.end()), fullPath);
}

std::string FileUtils::getWritablePath() const {
    const std::string path = writableFolder();
    createDirectory(path);
    return path;
}

std::string FileUtils::writableFolder() const {
    // The first setting that is not empty wins: setWritablePath, GAME_WRITABLE_DIR, XDG_DATA_HOME,
    // then the usual place under HOME.
    std::string path = _writablePath;
    if (path.empty()) path = environment("GAME_WRITABLE_DIR");
    if (path.empty()) {
        std::string data = environment("XDG_DATA_HOME");
        if (data.empty()) data = environment("HOME") + "/.local/share";
        path = data + "/vantorel";
    }
    return withSlash(path);
}

void FileUtils::setWritablePath(const std::string& path) {
    // An empty path goes back to the choice made from the environment.
    _writablePath = path.empty() ? "" : withSlash(path);
}

bool FileUtils::createDirectory(const std::string& fullPath) const {
    std::error_code error;
    fs::create_directories(fullPath, error);
    // create_directories returns false when the folder was already there, so the answer comes from
    // looking at the result.
    return fs::is_directory(fullPath, error);
}

bool FileUtils::removeFile(const std::string& fullPath) const {
    std::error_code error;
    // False also when there was nothing to remove.
    return fs::remove(fullPath, error);
}

int FileUtils::countFiles(const std::string& folder) const {
    if (!isAllowed(folder)) {
        refuse(folder);
        return 0;
    }
    // Relative folders are looked up under the asset root only; the search paths are not tried.
    const std::string path = isAbsolutePath(folder) ? folder : _assetRoot + folder;
    std::error_code error;
    if (!fs::is_directory(path, error)) return 0;
    if (!isInsideReadableFolders(path)) {
        refuse(folder);
        return 0;
    }
    int count = 0;
    for (auto it = fs::directory_iterator(path, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        // Counts the files directly in the folder, without going into subfolders.
        if (it->is_regular_file(error)) ++count;
    }
    return count;
}

}  // namespace kt
