#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>

// How many pictures a packaged asset folder holds, asked of the platform once per folder.
class FilePathUtil {
public:
    FilePathUtil() = delete;

    // The number of files in `dir` (relative to the asset root), else in the first search path
    // that has it; 0 when none does. Remembered for the rest of the process, 0 included.
    static int getFileNum(std::string dir);

    static std::unique_ptr<std::unordered_map<std::string, int>> numCache;
};

// An asset path from a printf pattern, as the path rules of the foods are written.
template <class... Args>
std::string formatAssetPath(const char* pattern, Args... args) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}
