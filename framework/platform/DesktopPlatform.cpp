/*
 * Answers the game's platform requests with desktop means: pages and mail go to helper programs
 * through ProcessLauncher, the storage path comes from the environment or the user's folder
 * settings, and permission answers arrive through the scheduler. Its own state is a counter that
 * gives each permission request a separate key. Waiting answers are scheduled under this object,
 * which ties them to its lifetime.
 */
#include "framework/platform/DesktopPlatform.h"

#include <cstdlib>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "framework/platform/ProcessLauncher.h"

namespace {

// getenv returns null for an unset variable, which must not reach a std::string. Callers therefore
// can't tell unset from empty.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// "/pics//" becomes "/pics", while the size check keeps the root "/" from turning into an empty
// path.
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool isWebAddress(const std::string& url) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It is case-sensitive: a scheme in capitals is refused.
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

DesktopPlatform::~DesktopPlatform() {
    // Drops permission answers still waiting, so their callbacks are not called once this object
    // is gone.
    kt::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

void DesktopPlatform::cacheMoreGame() {}

bool DesktopPlatform::showMoreGame() {
    kt::log("more games: there is no store on the desktop");
    return false;
}

bool DesktopPlatform::openUrl(const std::string& url) {
    // Only web addresses: anything else could make xdg-open start some other handler.
    if (!isWebAddress(url)) {
        kt::log("openUrl: not a web address, not opened: " + url);
        return false;
    }
    kt::trace("open-url " + url);
    return ProcessLauncher::launch({"xdg-open", url});
}

// The asset look-up keeps the count inside the asset folders, a full path included.
int DesktopPlatform::listAssetFiles(const std::string& dir) {
    if (dir.empty()) return 0;
    return kt::FileUtils::getInstance()->countFiles(dir);
}

std::string DesktopPlatform::picturesFolder() {
    const std::string home = environment("HOME");
    std::string config = environment("XDG_CONFIG_HOME");
    if (config.empty()) config = home + "/.config";
    // The XDG user-dirs file names the pictures folder, usually "$HOME/Pictures".
    std::ifstream dirs(config + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=\"";
    // If the file is missing or can't be read, the loop never runs and the default folder below is
    // used.
    while (std::getline(dirs, line)) {
        // A match of the key also proves the line isn't empty, which back() needs.
        if (line.rfind(key, 0) != 0 || line.back() != '"') continue;
        // Cuts off the key and the closing quote, so XDG_PICTURES_DIR="$HOME/Art" leaves
        // $HOME/Art. The five characters of $HOME are then replaced, giving /home/player/Art for a
        // home of /home/player.
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        // Only an absolute path is accepted; otherwise the search goes on to the next line.
        if (!value.empty() && value.front() == '/') return value;
    }
    return home + "/Pictures";
}

std::string DesktopPlatform::getSDCardPath() {
    const std::string root = environment("GAME_STORAGE_ROOT");
    return withoutTrailingSlash(root.empty() ? picturesFolder() : root);
}

void DesktopPlatform::refreshDCIM(const std::string& filePath) {
    kt::log("gallery: saved " + filePath);
}

bool DesktopPlatform::sendEmailAndFilePic(const std::string& subject, const std::string& text,
                                          const std::string& filePath) {
    kt::trace("send-email " + filePath);
    return ProcessLauncher::launch(
        {"xdg-email", "--subject", subject, "--body", text, "--attach", filePath});
}

void DesktopPlatform::requestRuntimePermissions(int requestCode, int64_t permissionId,
                                                std::function<void(int, bool)> answer) {
    // Read when the request is made, so a later change of the variable doesn't affect an answer
    // already waiting. permissionId has no influence on the result.
    const bool granted = environment("GAME_PERMISSIONS") != "deny";
    // A new key for each request keeps several of them apart, as they share this object as their
    // target.
    const std::string key = "permission-" + std::to_string(++_pendingRequests);
    // No dialog on the desktop: the answer comes on the next frame, like a platform reply.
    kt::Director::getInstance()->getScheduler()->schedule(
        [answer = std::move(answer), requestCode, granted](float) {
            // Calling an empty std::function would throw, so a request without a callback simply
            // passes.
            if (answer) answer(requestCode, granted);
        },
        this, 0, 0, 0, false, key);
}

void DesktopPlatform::setMultTouch(bool enabled) {
    // The runner's switch: the window's second finger (and real touch screens) follow it.
    kt::Application::setMultipleTouchEnabled(enabled);
}
