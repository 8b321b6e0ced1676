/*
 * Forwards most calls unchanged to SystemFunctionManager and adds the file handling for pictures.
 * Both picture paths start from getSDCardPath, where an empty root means there is nowhere to
 * write, and get their name from PhotoFiles::claimFreeName, which leaves an empty file behind as
 * the claim. The object has no state of its own.
 */
#include "framework/platform/STSystemFunction.h"

#include "engine/files/FileUtils.h"
#include "engine/render/ImageFile.h"
#include "framework/platform/PhotoFiles.h"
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

// Runs synchronously: the callback, if set, is called exactly once before this returns, also when
// there is no root, the folder cannot be made or the write fails. It is taken by value, so it
// survives the destruction of its holder.
void STSystemFunction::saveToAlbum(const kt::Image& image, std::function<void(bool)> callback,
                                   const std::string& albumName) {
    const std::string root = getSDCardPath();
    bool written = false;
    std::string path;
    if (!root.empty()) {
        const std::string folder = root + "/" + albumName;
        // Named after the time; a second photo in the same millisecond takes the next free
        // name instead of replacing the first.
        if (kt::FileUtils::getInstance()->createDirectory(folder))
            path = PhotoFiles::claimFreeName(folder, std::to_string(PhotoFiles::nowMilliseconds()),
                                             ".jpg");
        written = !path.empty() && kt::saveJpeg(image, path);
        // The claim has already created the file, so a failed write must delete it or an empty
        // photo would stay in the album and keep the name taken.
        if (!written && !path.empty()) kt::FileUtils::getInstance()->removeFile(path);
    }
    // The callback may destroy whoever holds this object: nothing of it is used afterwards.
    if (callback) callback(written);
    // The path is a local and the manager a singleton, so this still works after the callback; a
    // failed save is not announced.
    if (written) SystemFunctionManager::getInstance()->refreshDCIM(path);
}

std::string STSystemFunction::newShareFilePath() {
    const std::string root = getSDCardPath();
    if (root.empty()) return "";
    // Private to the user: the pictures are of a child's play.
    const std::string folder = root + "/shareCache/share";
    if (!PhotoFiles::makePrivateDirectory(root + "/shareCache") ||
        !PhotoFiles::makePrivateDirectory(folder))
        return "";
    // At 1700000000000 ms this gives "1700000000000.png", or "1700000000000_1.png" when that is
    // taken. The file already exists, empty, and the caller writes the picture over it.
    return PhotoFiles::claimFreeName(folder, std::to_string(PhotoFiles::nowMilliseconds()), ".png");
}

void STSystemFunction::refreshDCIM(const std::string& filePath) {
    SystemFunctionManager::getInstance()->refreshDCIM(filePath);
}

bool STSystemFunction::sendEmailAndFilePic(const std::string& subject, const std::string& text,
                                           const std::string& filePath) {
    return SystemFunctionManager::getInstance()->sendEmailAndFilePic(subject, text, filePath);
}
