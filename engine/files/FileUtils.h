#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace kt {

// Finds, reads and writes files. Relative names are looked up in each search path in turn,
// each taken relative to the asset root (GAME_ASSET_ROOT, or the folder the game was built
// with), and then in the asset root itself. Whatever is read lies inside the asset root, a
// search path or the writable folder: a name that climbs out of them with "..", a full path
// elsewhere, or a link leading out, is not found (and logged once).
class FileUtils {
public:
    static FileUtils* getInstance();

    void setAssetRoot(const std::string& root);
    const std::string& getAssetRoot() const { return _assetRoot; }

    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }
    void addSearchPath(const std::string& path, bool front = false);

    // The full path of an existing file or directory, or "" when there is none.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    bool isDirectoryExist(const std::string& name) const;
    bool isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

    std::string getStringFromFile(const std::string& name) const;
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    bool writeStringToFile(const std::string& data, const std::string& fullPath) const;
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) const;

    // The folder the game may write to, ending in '/'. Created on first use.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);
    bool createDirectory(const std::string& fullPath) const;
    bool removeFile(const std::string& fullPath) const;
    // Regular files directly in a folder (relative to the asset root when not absolute).
    int countFiles(const std::string& folder) const;

private:
    FileUtils();
    std::string resolve(const std::string& name, bool wantDirectory) const;
    std::string base(const std::string& searchPath) const;
    bool isAllowed(const std::string& name) const;
    bool isInsideReadableFolders(const std::string& path) const;
    std::string refuse(const std::string& name) const;
    std::string writableFolder() const;

    std::string _assetRoot;
    std::vector<std::string> _searchPaths;
    std::string _writablePath;
    mutable std::set<std::string> _refused;
};

}  // namespace kt
