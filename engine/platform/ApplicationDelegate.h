#pragma once

namespace kt {

// The game's side of the app: told when it has launched and when it goes to the background
// and comes back. Stopping the frame loop and pausing the music there is the game's job.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    // The frame size is set, the audio backend chosen and the trace running: build the first
    // scene and start the Director with it. False ends the app with a failure.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // The grown-ups' mute was switched (M on the desktop): the game may show it.
    virtual void applicationMuteChanged(bool /*muted*/) {}
};

}  // namespace kt
