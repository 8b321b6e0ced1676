#pragma once

#include <functional>
#include <string>

// The game's gateway to the platform services: a plain value that screens keep as a member
// or make for one call. Everything goes through SystemFunctionManager.
class STSystemFunction {
public:
    void cacheMoreGame();
    void showMoreGame();
    void openUrl(const std::string& url);
    int listAssetFiles(const std::string& dir);
    std::string getSDCardPath();
    void refreshDCIM(const std::string& filePath);
    void sendEmailAndFilePic(const std::string& subject, const std::string& text,
                             const std::string& filePath);
};
