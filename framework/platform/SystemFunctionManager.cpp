/*
 * Holds the single platform object and forwards each call to it. The calls fetch the object
 * through platform(), which logs the operation's name when there is none, and then fall back to a
 * harmless result.
 */
#include "framework/platform/SystemFunctionManager.h"

#include "engine/base/Log.h"

SystemFunctionManager* SystemFunctionManager::getInstance() {
    static SystemFunctionManager instance;
    return &instance;
}

// Takes ownership and destroys the object held before, so a pointer obtained earlier from
// getPlatformObject must not be used after this call.
void SystemFunctionManager::setPlatformObject(std::unique_ptr<PlatformObject> platform) {
    _platform = std::move(platform);
}

// The returned pointer is only borrowed for the current call; _platform keeps ownership.
PlatformObject* SystemFunctionManager::platform(const char* operation) const {
    if (!_platform) kt::log(std::string("SystemFunctionManager::") + operation + "() failed!");
    return _platform.get();
}

void SystemFunctionManager::cacheMoreGame() {
    if (auto* p = platform("cacheMoreGame")) p->cacheMoreGame();
}

bool SystemFunctionManager::showMoreGame() {
    auto* p = platform("showMoreGame");
    // The null test comes first, so a missing platform gives false, the same result as a page that
    // could not be opened.
    return p && p->showMoreGame();
}

bool SystemFunctionManager::openUrl(const std::string& url) {
    auto* p = platform("openUrl");
    return p && p->openUrl(url);
}

int SystemFunctionManager::listAssetFiles(const std::string& dir) {
    auto* p = platform("listAssetFiles");
    // A result of 0 can mean a missing folder or a missing platform; only the log line tells them
    // apart.
    return p ? p->listAssetFiles(dir) : 0;
}

std::string SystemFunctionManager::getSDCardPath() {
    auto* p = platform("getSDCardPath");
    return p ? p->getSDCardPath() : std::string();
}

void SystemFunctionManager::refreshDCIM(const std::string& filePath) {
    if (auto* p = platform("refreshDCIM")) p->refreshDCIM(filePath);
}

bool SystemFunctionManager::sendEmailAndFilePic(const std::string& subject, const std::string& text,
                                                const std::string& filePath) {
    auto* p = platform("sendEmailAndFilePic");
    return p && p->sendEmailAndFilePic(subject, text, filePath);
}

void SystemFunctionManager::requestRuntimePermissions(int requestCode, int64_t permissionId,
                                                      std::function<void(int, bool)> answer) {
    // With no platform object the answer callback is dropped without being called, so a requester
    // must not wait for it.
    if (auto* p = platform("requestRuntimePermissions"))
        p->requestRuntimePermissions(requestCode, permissionId, std::move(answer));
}
