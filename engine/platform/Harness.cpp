/*
 * Plays the part of a user for a running application: it steps frames, sends touches and keys to
 * the event dispatcher, and reads back nodes and the trace. The start methods press their fingers
 * at once and put a timed gesture in a list. advanceGestures then moves and lifts the fingers by
 * the app's clock, so it has to be called as frames go by. The blocking forms, such as tap and
 * drag, start a gesture and step frames until the list is empty.
 */
#include "engine/platform/Harness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventKeyboard.h"
#include "engine/platform/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"

namespace kt {

namespace {

// Absorbs rounding in the clock, so that a step of 0.5 s does not run an extra frame because the
// time reads 0.4999999.
constexpr double kTimeSlack = 1e-6;

EventDispatcher& dispatcher() {
    return *Director::getInstance()->getEventDispatcher();
}

// Two decimals, and never "-0.00".
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::fabs(value) < 0.005f ? 0.0f : value);
    return text;
}

std::string pair(float x, float y) {
    return "(" + number(x) + "," + number(y) + ")";
}

}  // namespace

Harness::Harness(Application& app) : _app(app) {}

// --- Time -----------------------------------------------------------------------------------

void Harness::stepFrame() {
    _app.runFrame();
}

void Harness::step(double seconds) {
    // The goal is fixed once, before any frame runs. Only whole frames are stepped, so the clock
    // may end a little past it, or short of it if the app stops.
    const double until = getTime() + seconds;
    while (isRunning() && getTime() + kTimeSlack < until) stepFrame();
}

bool Harness::waitFor(const std::function<bool()>& condition, double timeoutSeconds) {
    const double until = getTime() + timeoutSeconds;
    while (true) {
        // Tested before the clock, so a timeout of 0 still checks once without stepping, and the
        // result of the last frame is looked at before giving up.
        if (condition()) return true;
        if (!isRunning() || getTime() + kTimeSlack >= until) return false;
        stepFrame();
    }
}

double Harness::getTime() const {
    return _app.getTime();
}

bool Harness::isRunning() const {
    // The loops that step frames all test this, which is what lets them end when the app closes or
    // another one takes its place.
    return Application::getRunning() == &_app && !_app.isEnding();
}

// --- Fingers --------------------------------------------------------------------------------

void Harness::touchDown(int finger, Vec2 at) {
    // Recorded before the event goes out, so a gesture started by a handler cannot pick this
    // finger.
    _fingersDown.insert(finger);
    dispatcher().handleTouchesBegin({{finger, at}});
}

void Harness::touchMove(int finger, Vec2 at) {
    dispatcher().handleTouchesMove({{finger, at}});
}

void Harness::touchUp(int finger, Vec2 at) {
    _fingersDown.erase(finger);
    dispatcher().handleTouchesEnd({{finger, at}});
}

// Drops the records without sending any touch end, so handlers hear nothing of it.
void Harness::forgetFingers() {
    _fingersDown.clear();
    _gestures.clear();
}

// --- Gestures -------------------------------------------------------------------------------

void Harness::tap(Vec2 at) {
    startTap(at);
    finishGestures();
}

void Harness::drag(Vec2 from, Vec2 to, double seconds) {
    startDrag(from, to, seconds);
    finishGestures();
}

void Harness::rub(Vec2 at, double seconds) {
    startRub(at, seconds);
    finishGestures();
}

// Looks the node up once and taps where its centre was at that moment. The result says only that
// the node was found, not that the tap had an effect. The other node forms work the same way.
bool Harness::tapNode(const std::string& name) {
    const auto centre = getNodeCentre(name);
    if (centre) tap(*centre);
    return centre.has_value();
}

bool Harness::dragNode(const std::string& name, Vec2 to, double seconds) {
    const auto centre = getNodeCentre(name);
    if (centre) drag(*centre, to, seconds);
    return centre.has_value();
}

bool Harness::rubNode(const std::string& name, double seconds) {
    const auto centre = getNodeCentre(name);
    if (centre) rub(*centre, seconds);
    return centre.has_value();
}

void Harness::startTap(Vec2 at) {
    // A tap has no length: it stays down until advanceGestures sees a later time, then lifts at
    // the same point.
    startGesture(GestureKind::Tap, at, at, 0);
}

void Harness::startDrag(Vec2 from, Vec2 to, double seconds) {
    startGesture(GestureKind::Drag, from, to, seconds);
}

void Harness::startRub(Vec2 at, double seconds) {
    startGesture(GestureKind::Rub, at, at, seconds);
}

// Waits for every gesture in the list, including those that were under way before the caller's
// own.
void Harness::finishGestures() {
    while (isGesturing() && isRunning()) stepFrame();
}

double Harness::getGesturesEndTime() const {
    double end = getTime();
    for (const Gesture& gesture : _gestures) end = std::max(end, gesture.start + gesture.seconds);
    return end;
}

// Gives the lowest id that neither a gesture nor touchDown holds, or -1. A two-finger gesture
// passes its first pick as besides, because that one is not recorded yet.
int Harness::freeFinger(int besides) const {
    for (int id = 0; id < EventDispatcher::kMaxTouches; ++id) {
        const bool inGesture =
            std::any_of(_gestures.begin(), _gestures.end(),
                        [id](const Gesture& g) { return g.finger == id || g.secondFinger == id; });
        if (!inGesture && !_fingersDown.count(id) && id != besides) return id;
    }
    return -1;
}

void Harness::startGesture(GestureKind kind, Vec2 from, Vec2 to, double seconds) {
    const int finger = freeFinger();
    if (finger < 0) {
        log("harness: every finger is already down; the gesture is dropped");
        return;
    }
    dispatcher().handleTouchesBegin({{finger, from}});
    // Taps have zero seconds too, but are kept out of this branch so that their press and release
    // fall at different times.
    if (kind != GestureKind::Tap && seconds <= 0) {
        // Over in no time: straight to the end and up.
        dispatcher().handleTouchesMove({{finger, to}});
        dispatcher().handleTouchesEnd({{finger, to}});
        return;
    }
    // The final from is the last point sent, so no move goes out until the finger has really left
    // it.
    _gestures.push_back({kind, finger, from, to, getTime(), seconds, from});
}

Vec2 Harness::gesturePoint(const Gesture& gesture, double elapsed) const {
    // A gesture without length counts as done, which also avoids dividing by zero.
    const double done = gesture.seconds > 0 ? std::min(1.0, elapsed / gesture.seconds) : 1.0;
    if (gesture.kind == GestureKind::Drag)
        return gesture.from + (gesture.to - gesture.from) * static_cast<float>(done);
    if (gesture.kind == GestureKind::Rub) {
        // A triangle wave: out to one side, across to the other, back to the middle.
        const double phase = std::fmod(std::min(elapsed, gesture.seconds) / kRubPeriod, 1.0);
        // Phase 0 gives 0, 0.25 gives 1, 0.5 gives 0 and 0.75 gives -1. Only whole and half
        // periods end in the middle: a rub of 1.25 periods ends at the full amplitude on one side.
        const double wave = phase < 0.25 ? phase * 4 : phase < 0.75 ? 2 - phase * 4 : phase * 4 - 4;
        return gesture.from + Vec2{kRubAmplitude * static_cast<float>(wave), 0};
    }
    return gesture.from;
}

void Harness::advanceGestures() {
    const double now = getTime();
    // A gesture's callbacks may start or end others: work on a copy, keep what is left.
    std::vector<Gesture> current;
    current.swap(_gestures);
    std::vector<Gesture> carryOn;
    for (Gesture& gesture : current) {
        const double elapsed = now - gesture.start;
        // A gesture begun at this very time waits for a later frame, so handlers never get its
        // press and release at the same moment.
        if (elapsed <= kTimeSlack) {
            carryOn.push_back(gesture);
            continue;
        }
        if (gesture.secondFinger >= 0) {
            if (advanceTwoFingers(gesture, elapsed)) carryOn.push_back(gesture);
            continue;
        }
        const bool over =
            gesture.kind == GestureKind::Tap || elapsed + kTimeSlack >= gesture.seconds;
        // Within the slack, elapsed may fall just short of the full length; using the length
        // itself makes a drag land exactly on its target.
        const Vec2 at = gesturePoint(gesture, over ? gesture.seconds : elapsed);
        if (!(at == gesture.last)) {
            dispatcher().handleTouchesMove({{gesture.finger, at}});
            gesture.last = at;
        }
        if (over)
            dispatcher().handleTouchesEnd({{gesture.finger, at}});
        else
            carryOn.push_back(gesture);
    }
    // Gestures that callbacks started during the loop are in _gestures now, and they go behind the
    // older ones.
    carryOn.insert(carryOn.end(), _gestures.begin(), _gestures.end());
    _gestures.swap(carryOn);
}

// --- Two fingers ----------------------------------------------------------------------------

void Harness::pinch(Vec2 at, float r1, float r2, double seconds) {
    startPinch(at, r1, r2, seconds);
    finishGestures();
}

void Harness::turn(Vec2 at, float radius, float degrees, double seconds) {
    startTurn(at, radius, degrees, seconds);
    finishGestures();
}

bool Harness::pinchNode(const std::string& name, float r1, float r2, double seconds) {
    const auto centre = getNodeCentre(name);
    if (centre) pinch(*centre, r1, r2, seconds);
    return centre.has_value();
}

bool Harness::turnNode(const std::string& name, float radius, float degrees, double seconds) {
    const auto centre = getNodeCentre(name);
    if (centre) turn(*centre, radius, degrees, seconds);
    return centre.has_value();
}

void Harness::startPinch(Vec2 at, float r1, float r2, double seconds) {
    startTwoFingers(GestureKind::Pinch, at, r1, r2, 0, seconds);
}

void Harness::startTurn(Vec2 at, float radius, float degrees, double seconds) {
    startTwoFingers(GestureKind::Turn, at, radius, radius, degrees, seconds);
}

void Harness::startTwoFingers(GestureKind kind, Vec2 at, float r1, float r2, float degrees,
                              double seconds) {
    const int first = freeFinger();
    // The first finger is still free as far as the records show, so it must be named here or it
    // would be picked twice.
    const int second = first < 0 ? -1 : freeFinger(first);
    if (second < 0) {
        log("harness: two fingers are not free; the gesture is dropped");
        return;
    }
    Gesture gesture{kind, first, at, at, getTime(), std::max(0.0, seconds), at};
    gesture.secondFinger = second;
    gesture.radiusFrom = r1;
    gesture.radiusTo = r2;
    gesture.degrees = degrees;
    const auto [a, b] = twoFingerPoints(gesture, 0);
    gesture.last = a;
    gesture.secondLast = b;
    // Both fingers go down in one call, so the dispatcher gets them as a single event.
    dispatcher().handleTouchesBegin({{first, a}, {second, b}});
    if (gesture.seconds <= 0) {
        const auto [endA, endB] = twoFingerPoints(gesture, 1);
        dispatcher().handleTouchesMove({{first, endA}, {second, endB}});
        dispatcher().handleTouchesEnd({{first, endA}, {second, endB}});
        return;
    }
    _gestures.push_back(gesture);
}

// Puts the fingers on opposite sides of the centre. A pinch has no degrees, so its fingers stay on
// a level line: from 40 to 100, the radius is 70 halfway. A turn of 90 degrees at radius 50 has
// its first finger at (50,0) from the centre at the start and near (35.4,-35.4) halfway.
std::pair<Vec2, Vec2> Harness::twoFingerPoints(const Gesture& gesture, double elapsed) const {
    const double done = gesture.seconds > 0 ? std::min(1.0, elapsed / gesture.seconds) : 1.0;
    const float t = static_cast<float>(done);
    const float radius = gesture.radiusFrom + (gesture.radiusTo - gesture.radiusFrom) * t;
    // Clockwise on screen is a negative angle in the y-up plane.
    const float angle = -gesture.degrees * t * 3.14159265358979f / 180.0f;
    const Vec2 arm = Vec2{std::cos(angle), std::sin(angle)} * radius;
    return {gesture.from + arm, gesture.from - arm};
}

// Returns true while the gesture goes on, which tells advanceGestures to keep it. Both points are
// sent together even when only one has changed.
bool Harness::advanceTwoFingers(Gesture& gesture, double elapsed) {
    const bool over = elapsed + kTimeSlack >= gesture.seconds;
    const auto [a, b] = twoFingerPoints(gesture, over ? gesture.seconds : elapsed);
    if (!(a == gesture.last) || !(b == gesture.secondLast)) {
        dispatcher().handleTouchesMove({{gesture.finger, a}, {gesture.secondFinger, b}});
        gesture.last = a;
        gesture.secondLast = b;
    }
    if (over) dispatcher().handleTouchesEnd({{gesture.finger, a}, {gesture.secondFinger, b}});
    return !over;
}

// --- Keys, the accelerometer, the app --------------------------------------------------------

void Harness::pressBack() {
    // Press and release go out back to back, with no frame between them.
    dispatcher().handleKey(KeyCode::KEY_BACK, true);
    dispatcher().handleKey(KeyCode::KEY_BACK, false);
}

void Harness::tilt(float x, float y, float z) {
    _app.setTilt({x, y, z});
}

void Harness::enterBackground() {
    _app.enterBackground();
}

void Harness::enterForeground() {
    _app.enterForeground();
}

void Harness::pressMute() {
    _app.toggleMute();
}

bool Harness::answerParentGate() {
    // The last "t=T gate shown ... answer=N" line, unless the check has closed since.
    const std::string* shown = nullptr;
    // The whole trace is read and the latest state wins: a passed or refused line cancels the gate
    // shown before it, and a newer gate replaces an older one.
    for (const std::string& line : _app.getTrace()) {
        if (line.find(" gate shown ") != std::string::npos) shown = &line;
        if (line.find(" gate passed") != std::string::npos ||
            line.find(" gate refused") != std::string::npos)
            shown = nullptr;
    }
    if (!shown) return false;
    const auto answerAt = shown->rfind(" answer=");
    if (answerAt == std::string::npos || shown->rfind("t=", 0) != 0) return false;
    // The 8 skips " answer=" and the 2 below skips "t=", so "t=12.5 gate shown answer=42" gives
    // "42" and 12.5. Both are copied out before any frame runs, because new trace lines could move
    // the string that shown points to.
    const std::string answer = shown->substr(answerAt + 8);
    const double shownAt = std::atof(shown->c_str() + 2);
    // The keys take no taps while the card opens.
    constexpr double kCardOpens = 0.5;
    // Waits only for what is left of the opening time, and not at all if the card has been up long
    // enough.
    if (getTime() < shownAt + kCardOpens) step(shownAt + kCardOpens - getTime());
    for (const char digit : answer)
        if (!tapNode("gate_key_" + std::string(1, digit))) return false;
    return true;
}

// --- Reading the app ------------------------------------------------------------------------

Scene* Harness::getRunningScene() const {
    Scene* scene = Director::getInstance()->getRunningScene();
    // During a transition the incoming scene counts as the running one, so names are looked up
    // where the app is heading.
    if (auto* transition = dynamic_cast<TransitionScene*>(scene)) return transition->getInScene();
    return scene;
}

Node* Harness::findNode(const std::string& name) const {
    Scene* scene = getRunningScene();
    if (!scene) return nullptr;
    // The scene itself can be asked for by name, and it comes before its children.
    if (scene->getName() == name) return scene;
    return scene->findChildByName(name);
}

std::optional<Vec2> Harness::getNodeCentre(const std::string& name) const {
    const Node* node = findNode(name);
    if (!node) return std::nullopt;
    return centreOf(*node);
}

Vec2 Harness::centreOf(const Node& node) {
    const Size size = node.getContentSize();
    return node.convertToWorldSpace({size.width / 2, size.height / 2});
}

std::string Harness::describeNode(const std::string& name, const Node* node) {
    if (!node) return "node " + name + " missing";
    const Vec2 position = node->getPosition();
    // A position is given in the parent's space, so the parent converts it. Without a parent it is
    // used as it stands.
    const Vec2 world =
        node->getParent() ? node->getParent()->convertToWorldSpace(position) : position;
    return "node " + name + " visible=" + (node->isVisible() ? "true" : "false") +
           " pos=" + pair(position.x, position.y) + " world=" + pair(world.x, world.y) +
           " scale=" + pair(node->getScaleX(), node->getScaleY()) +
           " rot=" + number(node->getRotation()) + " opacity=" + std::to_string(node->getOpacity());
}

bool Harness::dump(const std::string& name) {
    const Node* node = findNode(name);
    // A missing node is reported too, as "node NAME missing", so the output has a line either way.
    _app.report(describeNode(name, node));
    return node != nullptr;
}

const std::vector<std::string>& Harness::getTrace() const {
    return _app.getTrace();
}

std::vector<std::string> Harness::getTraceFacts(std::string_view prefix) const {
    std::vector<std::string> facts;
    for (const std::string& line : _app.getTrace()) {
        // Cuts off the first word, the time, so that facts can be compared between runs: "t=1.20
        // sound pop" becomes "sound pop" and matches the prefix "sound". Lines without a space are
        // left out.
        const auto space = line.find(' ');
        if (space == std::string::npos) continue;
        std::string_view fact = std::string_view(line).substr(space + 1);
        if (fact.substr(0, prefix.size()) == prefix) facts.emplace_back(fact);
    }
    return facts;
}

// answerParentGate reads this trace, so clearing it while a gate is on show makes that call return
// false.
void Harness::clearTrace() {
    _app.clearTrace();
}

SilentAudioBackend* Harness::getAudioRecord() const {
    // Null when the engine runs on some other backend, so callers must check.
    return dynamic_cast<SilentAudioBackend*>(&AudioEngine::getInstance().getBackend());
}

bool Harness::screenshot(const std::string& path) {
    return _app.saveScreenshot(path);
}

}  // namespace kt
