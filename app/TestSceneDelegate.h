#pragma once

#include "engine/platform/ApplicationDelegate.h"

// Stands in for the game's start-up until it exists: fits the canvas as the game does and
// shows a check scene for the window and the harness: a button ("testButton") that lights up
// while pressed and logs each tap, a square ("tiltSquare") that turns with the tilt, a
// picture ("hand"), and a marker under every finger.
class TestSceneDelegate : public kt::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
