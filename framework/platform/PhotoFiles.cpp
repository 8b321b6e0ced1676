/*
 * Supplies a millisecond clock, file names not yet in use and directories open only to their
 * owner. A name is claimed by creating its file, and a directory is made together with its missing
 * parents. Failure comes back as an empty string or false.
 */
#include "framework/platform/PhotoFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace PhotoFiles {

// Wall-clock time, which can jump when the system clock is set, so differences between two calls
// are not reliable durations.
long nowMilliseconds() {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count());
}

std::string claimFreeName(const std::string& folder, const std::string& stem,
                          const std::string& extension) {
    constexpr int kMostTries = 1000;
    for (int attempt = 0; attempt < kMostTries; ++attempt) {
        // For the stem "shot" and extension ".png" the tries are shot.png, shot_1.png and so on up
        // to shot_999.png; the extension must bring its own dot.
        const std::string path = folder + "/" + stem +
                                 (attempt ? "_" + std::to_string(attempt) : std::string()) +
                                 extension;
        // O_EXCL: the name is ours only if no one had it.
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (file >= 0) {
            ::close(file);
            // The empty file stays behind, since it is what holds the name.
            return path;
        }
        // Only a taken name is worth another try; a missing folder, for one, would fail for every
        // number.
        if (errno != EEXIST) return "";
    }
    return "";
}

bool makePrivateDirectory(const std::string& path) {
    if (path.empty()) return false;
    struct stat info {};
    // An existing directory is accepted with the permissions it has; any other kind of file there
    // means failure.
    if (::stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    const std::size_t slash = path.find_last_of('/');
    // Parents come first: for a/b/c it makes a, then a/b. A slash at index 0 means the parent is
    // the root, which ends the recursion.
    if (slash != std::string::npos && slash > 0 && !makePrivateDirectory(path.substr(0, slash)))
        return false;
    // Someone else may create the path between the check and this call, so EEXIST is tolerated and
    // the last stat confirms that it is a directory.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace PhotoFiles
