#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/platform/PlatformObject.h"

// The process-wide bridge to the platform layer. Until the platform has handed over its
// object, every call does nothing, returns 0 or "", and logs which call failed.
class SystemFunctionManager {
public:
    static SystemFunctionManager* getInstance();

    // The platform hands its object over at start-up; null takes it back.
    void setPlatformObject(std::unique_ptr<PlatformObject> platform);
    PlatformObject* getPlatformObject() const { return _platform.get(); }

    void cacheMoreGame();
    // False when there is no platform object or it could not open the page / mail.
    bool showMoreGame();
    bool openUrl(const std::string& url);
    int listAssetFiles(const std::string& dir);
    std::string getSDCardPath();
    void refreshDCIM(const std::string& filePath);
    bool sendEmailAndFilePic(const std::string& subject, const std::string& text,
                             const std::string& filePath);
    void requestRuntimePermissions(int requestCode, int64_t permissionId,
                                   std::function<void(int, bool)> answer);

private:
    SystemFunctionManager() = default;
    // The platform object, or null after logging the failure line for that call.
    PlatformObject* platform(const char* operation) const;

    std::unique_ptr<PlatformObject> _platform;
};
