#pragma once

#include <cstdint>
#include <functional>
#include <string>

// What the app's platform layer offers the game. The platform hands one of these to
// SystemFunctionManager at start-up; on the desktop it is DesktopPlatform.
class PlatformObject {
public:
    virtual ~PlatformObject() = default;

    virtual void cacheMoreGame() = 0;
    // False when the page cannot be opened (the game then says so).
    virtual bool showMoreGame() = 0;
    virtual bool openUrl(const std::string& url) = 0;
    // Files in a folder of the packaged asset tree (relative to its root); 0 when missing.
    virtual int listAssetFiles(const std::string& dir) = 0;
    // The storage root for pictures (no trailing '/').
    virtual std::string getSDCardPath() = 0;
    // Tells the gallery about a new picture.
    virtual void refreshDCIM(const std::string& filePath) = 0;
    // False when the mail program cannot be started.
    virtual bool sendEmailAndFilePic(const std::string& subject, const std::string& text,
                                     const std::string& filePath) = 0;
    // Answers later, on the main thread, through the callback.
    virtual void requestRuntimePermissions(int requestCode, int64_t permissionId,
                                           std::function<void(int, bool)> answer) = 0;
    virtual void setMultTouch(bool enabled) = 0;
};
