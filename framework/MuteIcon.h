#pragma once

namespace kt {
class Node;
}

// The small speaker that shows for a moment when the grown-ups' mute is switched (the M key):
// crossed out when muted, with waves when the sound is back. Above everything on the running
// scene, top right.
class MuteIcon {
public:
    static constexpr const char* kName = "mute_icon";
    static constexpr float kShownSeconds = 1.2f;

    // Null when there is no running scene or no picture.
    static kt::Node* show(bool muted);
};
