/*
 * Forwards the multi-touch switch to the current platform object, and only logs a message when
 * there is none.
 */
#include "framework/platform/EventMotionCotrol.h"

#include "engine/base/Log.h"
#include "framework/platform/SystemFunctionManager.h"

void EventMotionCotrol::setMultTouch(bool enabled) {
    auto* platform = SystemFunctionManager::getInstance()->getPlatformObject();
    if (!platform) {
        kt::log("not fount======");
        return;
    }
    platform->setMultTouch(enabled);
}
