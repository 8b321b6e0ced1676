/*
 * Drives a parsed event script against the harness, frame by frame. Each pass of the loop fires
 * the events that are due and then steps one frame, so the harness clock alone decides when things
 * happen. Events that begin a gesture do not wait for it, so later events can overlap a drag still
 * under way. A failed event is logged and remembered, but the run goes on and only the final
 * result tells.
 */
#include "engine/platform/EventPlayer.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/Harness.h"

namespace kt {

namespace {
// Absorbs rounding in the clock: an event at 1.5 still fires on a frame whose time reads
// 1.4999999.
constexpr double kTimeSlack = 1e-6;
}

EventPlayer::EventPlayer(Harness& harness, const EventScript& script, std::string fileName)
    : _harness(harness), _script(script), _fileName(std::move(fileName)) {}

bool EventPlayer::play() {
    // The latest end need not belong to the last event: a 5 s drag at 1 s ends at 6, well after a
    // tap at 2 s.
    double lastEnd = 0;
    for (const ScriptEvent& event : _script.events)
        lastEnd = std::max(lastEnd, event.time + event.seconds);

    std::size_t next = 0;
    while (_harness.isRunning()) {
        // Several events can share a frame. Times never decrease, so the scan may stop at the
        // first event not yet due. Testing _quit here keeps events after a quit from firing, even
        // those with the same time.
        while (next < _script.events.size() &&
               _script.events[next].time <= _harness.getTime() + kTimeSlack && !_quit)
            fire(_script.events[next++]);
        if (_quit) break;
        const bool allFired = next == _script.events.size();
        // A gesture starts on the frame that fires it, which may be later than its event's time,
        // so lastEnd alone does not prove that it is over.
        if (allFired && !_harness.isGesturing() &&
            _harness.getTime() + kTimeSlack >= lastEnd + kLinger)
            break;
        _harness.stepFrame();
    }
    return !_failed;
}

void EventPlayer::fire(const ScriptEvent& event) {
    // Finds the node when the event fires, not when the script is parsed. An empty result has
    // already been reported, so the caller just does nothing.
    const auto needNode = [&](const std::string& verb) {
        auto centre = _harness.getNodeCentre(event.text);
        if (!centre)
            fail(event, verb + ": no node named '" + event.text + "' in the running scene");
        return centre;
    };
    switch (event.verb) {
        case ScriptVerb::Tap:
            _harness.startTap(event.point);
            break;
        case ScriptVerb::Down:
            _harness.touchDown(event.finger, event.point);
            break;
        case ScriptVerb::Move:
            _harness.touchMove(event.finger, event.point);
            break;
        case ScriptVerb::Up:
            _harness.touchUp(event.finger, event.point);
            break;
        case ScriptVerb::Drag:
            _harness.startDrag(event.point, event.target, event.seconds);
            break;
        case ScriptVerb::TapNode:
            if (auto centre = needNode("tap-node")) _harness.startTap(*centre);
            break;
        case ScriptVerb::DragNode:
            if (auto centre = needNode("drag-node"))
                _harness.startDrag(*centre, event.target, event.seconds);
            break;
        case ScriptVerb::Rub:
            _harness.startRub(event.point, event.seconds);
            break;
        case ScriptVerb::RubNode:
            if (auto centre = needNode("rub-node")) _harness.startRub(*centre, event.seconds);
            break;
        case ScriptVerb::KeyBack:
            _harness.pressBack();
            break;
        case ScriptVerb::Tilt:
            _harness.tilt(event.tilt.x, event.tilt.y, event.tilt.z);
            break;
        case ScriptVerb::Background:
            _harness.enterBackground();
            break;
        case ScriptVerb::Foreground:
            _harness.enterForeground();
            break;
        case ScriptVerb::Shot:
            if (!_harness.screenshot(event.text))
                fail(event, "shot: could not write " + event.text);
            break;
        case ScriptVerb::Dump:
            _harness.dump(event.text);
            break;
        case ScriptVerb::Quit:
            _quit = true;
            break;
        case ScriptVerb::KeyMute:
            _harness.pressMute();
            break;
        case ScriptVerb::AnswerGate:
            // This call can step frames itself. Events that fall due meanwhile fire right after
            // it, still in order.
            if (!_harness.answerParentGate()) fail(event, "answer-gate: no grown-up check on show");
            break;
        case ScriptVerb::Pinch:
            _harness.startPinch(event.point, event.radius, event.radiusTo, event.seconds);
            break;
        case ScriptVerb::Turn:
            _harness.startTurn(event.point, event.radius, event.degrees, event.seconds);
            break;
        case ScriptVerb::PinchNode:
            if (auto centre = needNode("pinch-node"))
                _harness.startPinch(*centre, event.radius, event.radiusTo, event.seconds);
            break;
        case ScriptVerb::TurnNode:
            if (auto centre = needNode("turn-node"))
                _harness.startTurn(*centre, event.radius, event.degrees, event.seconds);
            break;
    }
}

void EventPlayer::fail(const ScriptEvent& event, const std::string& reason) {
    _failed = true;
    log(_fileName + ":" + std::to_string(event.line) + ": " + reason);
}

}  // namespace kt
