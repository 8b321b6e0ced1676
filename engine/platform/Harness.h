#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Vec2.h"

namespace kt {

class Application;
class Node;
class Scene;
class SilentAudioBackend;

// Drives a running app from code, as a test, the event-file player or a robot player does.
// Points are design points of the running scene. Time moves only when asked: each frame is
// one step of the app's frame loop (1/60 s headless).
class Harness {
public:
    explicit Harness(Application& app);
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // --- Time ------------------------------------------------------------------------------
    void stepFrame();
    // Frames until at least this much more time has passed.
    void step(double seconds);
    // Steps until the condition holds (true) or the time is up or the app ends (false).
    bool waitFor(const std::function<bool()>& condition, double timeoutSeconds);
    // The app's clock since launch. It keeps going in the background, where the Director's
    // game time stands still.
    double getTime() const;
    bool isRunning() const;

    // --- Fingers, at once ------------------------------------------------------------------
    void touchDown(int finger, Vec2 at);
    void touchMove(int finger, Vec2 at);
    void touchUp(int finger, Vec2 at);

    // --- Gestures: each takes the frames it needs and returns after the frame in which the
    // finger lifted (so what the lift set off has had one step). A tap holds for one frame.
    void tap(Vec2 at);
    // A drag moves the finger every frame, in a straight line, and lifts it at the end.
    void drag(Vec2 from, Vec2 to, double seconds);
    // A rub moves the finger back and forth across the point every frame.
    void rub(Vec2 at, double seconds);
    // The same at the world centre of the first node of that name (false: no such node).
    bool tapNode(const std::string& name);
    bool dragNode(const std::string& name, Vec2 to, double seconds);
    bool rubNode(const std::string& name, double seconds);

    // --- The same gestures started now and carried on by the frames that follow ----------
    void startTap(Vec2 at);
    void startDrag(Vec2 from, Vec2 to, double seconds);
    void startRub(Vec2 at, double seconds);
    bool isGesturing() const { return !_gestures.empty(); }

    // --- Two fingers on opposite sides of a point (pinch and turn) -----------------------
    // Both land at once, move every frame and lift together. A pinch keeps them level with
    // the point while their distance from it goes from r1 to r2 (apart: r2 > r1). A turn
    // keeps them `radius` from the point and takes them round it by `degrees`, clockwise
    // positive like a node's rotation. The blocking forms return after the lift's frame.
    void pinch(Vec2 at, float r1, float r2, double seconds);
    void turn(Vec2 at, float radius, float degrees, double seconds);
    bool pinchNode(const std::string& name, float r1, float r2, double seconds);
    bool turnNode(const std::string& name, float radius, float degrees, double seconds);
    void startPinch(Vec2 at, float r1, float r2, double seconds);
    void startTurn(Vec2 at, float radius, float degrees, double seconds);
    // The end time of the last gesture under way (now when there is none).
    double getGesturesEndTime() const;

    static constexpr float kRubAmplitude = 40;  // points either side
    static constexpr double kRubPeriod = 0.4;   // seconds for one there-and-back

    // --- Keys, the accelerometer, the app --------------------------------------------------
    void pressBack();
    // From now on the accelerometer reads this (units of gravity), as often as it is read.
    void tilt(float x, float y, float z);
    void enterBackground();
    void enterForeground();
    // The M key: the grown-ups' mute on or off.
    void pressMute();
    // Answers the grown-up check on show, as a grown-up would: waits for its card to open and
    // taps the keys of the answer its "gate shown" trace line gives (false: no check on show,
    // or a key is missing). Blocking, like the gestures.
    bool answerParentGate();

    // --- Reading the app -------------------------------------------------------------------
    // The scene on show: the incoming one while a transition runs.
    Scene* getRunningScene() const;
    // The first node of that name in the running scene, depth first (the scene included).
    Node* findNode(const std::string& name) const;
    std::optional<Vec2> getNodeCentre(const std::string& name) const;
    // The world point of the middle of the node's content.
    static Vec2 centreOf(const Node& node);
    // "node NAME visible=… pos=(x,y) world=(x,y) scale=(x,y) rot=… opacity=…"
    static std::string describeNode(const std::string& name, const Node* node);
    // Writes the node's state to the trace (and stdout), even when tracing is off.
    bool dump(const std::string& name);

    // Every trace line since launch ("t=… FACT").
    const std::vector<std::string>& getTrace() const;
    // The facts (lines without their time stamp) that start with the prefix.
    std::vector<std::string> getTraceFacts(std::string_view prefix = {}) const;
    void clearTrace();
    // The record of the silent audio backend; null when real sound is playing.
    SilentAudioBackend* getAudioRecord() const;

    bool screenshot(const std::string& path);

    // Called by the app at the start of every frame, before the step.
    void advanceGestures();
    // The app went to the background: fingers are gone.
    void forgetFingers();

private:
    enum class GestureKind { Tap, Drag, Rub, Pinch, Turn };
    struct Gesture {
        GestureKind kind;
        int finger;
        Vec2 from, to;
        double start;
        double seconds;
        Vec2 last;
        // Two-finger gestures: the other finger, its last point, and the shape.
        int secondFinger = -1;
        Vec2 secondLast{};
        float radiusFrom = 0, radiusTo = 0, degrees = 0;
    };

    int freeFinger(int besides = -1) const;
    void startTwoFingers(GestureKind kind, Vec2 at, float r1, float r2, float degrees,
                         double seconds);
    // Where the two fingers of a pinch or turn are after `elapsed` seconds.
    std::pair<Vec2, Vec2> twoFingerPoints(const Gesture& gesture, double elapsed) const;
    // One frame of a pinch or turn; false when it is over.
    bool advanceTwoFingers(Gesture& gesture, double elapsed);
    void startGesture(GestureKind kind, Vec2 from, Vec2 to, double seconds);
    Vec2 gesturePoint(const Gesture& gesture, double elapsed) const;
    void finishGestures();

    Application& _app;
    std::vector<Gesture> _gestures;
    std::set<int> _fingersDown;
};

}  // namespace kt
