#pragma once

#include <string>

#include "engine/platform/EventScript.h"

namespace kt {

class Harness;

// Plays an event file on the harness: each event at the first frame that starts at or after
// its time. The run ends at "quit", or two seconds after the last event (and its gesture).
class EventPlayer {
public:
    static constexpr double kLinger = 2.0;

    EventPlayer(Harness& harness, const EventScript& script, std::string fileName);

    // False when an event could not be carried out (a missing node, a failed shot); each
    // such event is logged with its file and line.
    bool play();

private:
    void fire(const ScriptEvent& event);
    void fail(const ScriptEvent& event, const std::string& reason);

    Harness& _harness;
    const EventScript& _script;
    std::string _fileName;
    bool _quit = false;
    bool _failed = false;
};

}  // namespace kt
