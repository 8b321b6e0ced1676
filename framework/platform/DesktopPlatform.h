#pragma once

#include "framework/platform/PlatformObject.h"

// The platform layer on a desktop: pages and e-mail through xdg-open / xdg-email, pictures
// under the user's pictures folder, permissions granted on the next frame.
//
// Environment: GAME_STORAGE_ROOT replaces the pictures folder; GAME_PERMISSIONS=deny refuses
// every permission request (tests).
class DesktopPlatform : public PlatformObject {
public:
    ~DesktopPlatform() override;

    void cacheMoreGame() override;
    bool showMoreGame() override;
    bool openUrl(const std::string& url) override;
    int listAssetFiles(const std::string& dir) override;
    std::string getSDCardPath() override;
    void refreshDCIM(const std::string& filePath) override;
    bool sendEmailAndFilePic(const std::string& subject, const std::string& text,
                             const std::string& filePath) override;
    void requestRuntimePermissions(int requestCode, int64_t permissionId,
                                   std::function<void(int, bool)> answer) override;
    void setMultTouch(bool enabled) override;

private:
    static std::string picturesFolder();
    unsigned _pendingRequests = 0;
};
