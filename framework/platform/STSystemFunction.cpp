#include "framework/platform/STSystemFunction.h"

#include "framework/platform/SystemFunctionManager.h"

void STSystemFunction::cacheMoreGame() {
    SystemFunctionManager::getInstance()->cacheMoreGame();
}

void STSystemFunction::showMoreGame() {
    SystemFunctionManager::getInstance()->showMoreGame();
}

void STSystemFunction::openUrl(const std::string& url) {
    SystemFunctionManager::getInstance()->openUrl(url);
}

int STSystemFunction::listAssetFiles(const std::string& dir) {
    return SystemFunctionManager::getInstance()->listAssetFiles(dir);
}

std::string STSystemFunction::getSDCardPath() {
    return SystemFunctionManager::getInstance()->getSDCardPath();
}

void STSystemFunction::refreshDCIM(const std::string& filePath) {
    SystemFunctionManager::getInstance()->refreshDCIM(filePath);
}

void STSystemFunction::sendEmailAndFilePic(const std::string& subject, const std::string& text,
                                           const std::string& filePath) {
    SystemFunctionManager::getInstance()->sendEmailAndFilePic(subject, text, filePath);
}
