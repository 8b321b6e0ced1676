#pragma once

#include <cstdint>
#include <functional>

// Asks the platform for runtime permissions. The answer arrives later on the main thread and
// goes to whatever result callback the manager holds at that moment (none: dropped).
class RuntimePermissionManager {
public:
    static RuntimePermissionManager* getInstance();

    void requestRuntimePermissions(int requestCode, int64_t permissionId);

    // (request code, granted)
    std::function<void(int, bool)> onPermissionGrantedResult;

private:
    RuntimePermissionManager() = default;
    void deliver(int requestCode, bool granted);
};
