/*
 * Passes permission requests on to SystemFunctionManager and brings each answer back through
 * deliver to the one shared callback slot. Without a platform object the request ends in a log
 * line and no answer comes.
 */
#include "framework/platform/RuntimePermissionManager.h"

#include "framework/platform/SystemFunctionManager.h"

RuntimePermissionManager* RuntimePermissionManager::getInstance() {
    static RuntimePermissionManager instance;
    return &instance;
}

void RuntimePermissionManager::requestRuntimePermissions(int requestCode, int64_t permissionId) {
    SystemFunctionManager::getInstance()->requestRuntimePermissions(
        requestCode, permissionId, [](int code, bool granted) {
            // The lambda captures nothing and finds the manager again, so a late answer does not
            // depend on the requester still existing.
            RuntimePermissionManager::getInstance()->deliver(code, granted);
        });
}

void RuntimePermissionManager::deliver(int requestCode, bool granted) {
    if (!onPermissionGrantedResult) return;
    // A copy: the callback may replace or clear itself.
    auto callback = onPermissionGrantedResult;
    callback(requestCode, granted);
}
