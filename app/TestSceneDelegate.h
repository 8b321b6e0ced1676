#pragma once

#include "engine/platform/ApplicationDelegate.h"

// Stands in for the game's start-up until it exists: fits the canvas as the game does and
// shows a small scene with a button ("testButton") that logs each tap.
class TestSceneDelegate : public kt::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
