#include "framework/platform/STSystemFunction.h"

#include <chrono>

#include "engine/files/FileUtils.h"
#include "engine/render/ImageFile.h"
#include "framework/platform/SystemFunctionManager.h"

void STSystemFunction::cacheMoreGame() {
    SystemFunctionManager::getInstance()->cacheMoreGame();
}

bool STSystemFunction::showMoreGame() {
    return SystemFunctionManager::getInstance()->showMoreGame();
}

bool STSystemFunction::openUrl(const std::string& url) {
    return SystemFunctionManager::getInstance()->openUrl(url);
}

int STSystemFunction::listAssetFiles(const std::string& dir) {
    return SystemFunctionManager::getInstance()->listAssetFiles(dir);
}

std::string STSystemFunction::getSDCardPath() {
    return SystemFunctionManager::getInstance()->getSDCardPath();
}

void STSystemFunction::saveToAlbum(const kt::Image& image, std::function<void(bool)> callback,
                                   const std::string& albumName) {
    const std::string root = getSDCardPath();
    bool written = false;
    std::string path;
    if (!root.empty()) {
        const std::string folder = root + "/" + albumName;
        const long milliseconds =
            static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count());
        path = folder + "/" + std::to_string(milliseconds) + ".jpg";
        written =
            kt::FileUtils::getInstance()->createDirectory(folder) && kt::saveJpeg(image, path);
    }
    // The callback may destroy whoever holds this object: nothing of it is used afterwards.
    if (callback) callback(written);
    if (written) SystemFunctionManager::getInstance()->refreshDCIM(path);
}

void STSystemFunction::refreshDCIM(const std::string& filePath) {
    SystemFunctionManager::getInstance()->refreshDCIM(filePath);
}

bool STSystemFunction::sendEmailAndFilePic(const std::string& subject, const std::string& text,
                                           const std::string& filePath) {
    return SystemFunctionManager::getInstance()->sendEmailAndFilePic(subject, text, filePath);
}
