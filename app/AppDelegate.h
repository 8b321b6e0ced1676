#pragma once

#include "engine/platform/ApplicationDelegate.h"

// The game's start-up and its answers to the app going to the background and back.
class AppDelegate : public kt::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationMuteChanged(bool muted) override;
};
