#include "app/robot/PopcornRobot.h"

#include <cmath>
#include <string>

#include "app/robot/MachineSteps.h"
#include "app/robot/ScoopSteps.h"
#include "engine/platform/Harness.h"
#include "engine/scene/Node.h"

namespace {

constexpr int kCobs = 3;
constexpr int kRubFinger = 1;
constexpr float kRubReach = 90;   // points either side of the cob's middle
constexpr float kRubStroke = 20;  // points a frame: a brisk child's rub
constexpr double kRubTimeout = 15;

// A back-and-forth offset along one stroke: 0, up to +reach, down to -reach, back to 0.
float strokeOffset(float travelled) {
    const float cycle = 4 * kRubReach;
    float t = std::fmod(travelled, cycle);
    if (t < kRubReach) return t;
    if (t < 3 * kRubReach) return 2 * kRubReach - t;
    return t - cycle;
}

}  // namespace

bool PopcornRobot::playRound() {
    if (!startGame() || !stripCorn()) return false;
    const auto takeShot = [&](const std::string& label) { shot(label); };
    if (!waitForScreen("PopcornMachineLayer", 10)) return false;
    if (!playMachineStep(harness(), takeShot)) return false;
    if (!waitForScreen("PopcornScoopLayer", 10)) return false;
    if (!playScoopStep(harness(), takeShot)) return false;
    // The decoration step follows; until the game has it, the scooping step stays on show.
    harness().waitFor(
        [&] {
            return currentScreen() != "PopcornScoopLayer" ||
                   !harness().getTraceFacts("log PopcornScoopLayer: no screen").empty();
        },
        6.0);
    return true;
}

bool PopcornRobot::startGame() {
    if (!waitForScreen("LoadingLayer", 10)) return false;
    harness().step(1.0);
    shot();

    if (!waitForScreen("HomeLayer", 15)) return false;
    if (!harness().waitFor([&] { return isShown(findNode("btn_play")); }, 8))
        return fail("the play button did not show");
    harness().step(1.0);
    shot();
    if (!tapNode("btn_play")) return false;

    if (!waitForScreen("ChooseLayer", 10)) return false;
    if (!waitUntilStill("Popcorn", 8)) return false;
    harness().step(0.5);
    shot();
    if (!tapNode("Popcorn")) return false;

    return waitForScreen("PopcornStripCorn", 15);
}

bool PopcornRobot::stripCorn() {
    for (int cobsDone = 0; cobsDone < kCobs; ++cobsDone) {
        if (!takeCob(cobsDone) || !rubCob(cobsDone)) return false;
        harness().step(1.2);  // the last kernels settle in the bowl
        shot("cob" + std::to_string(cobsDone + 1));
    }
    // The bowl jumps to the middle and the celebration plays.
    if (!harness().waitFor([&] { return !isStill(findNode("bowl")); }, 5))
        return fail("the bowl did not celebrate the full bowl");
    harness().step(1.3);
    shot("finale");
    return true;
}

// Waits for the hand to show the way, then drags the top cob on the plate over the bowl.
bool PopcornRobot::takeCob(int cobsDone) {
    if (!harness().waitFor(
            [&] {
                const kt::Node* hand = findNode("finger");
                return hand && hand->isVisible();
            },
            10))
        return fail("no hint to take cob " + std::to_string(cobsDone + 1));
    if (cobsDone == 0) shot();

    const kt::Node* cob = nullptr;
    for (int i = kCobs - 1; i >= 0 && !cob; --i) {
        const kt::Node* candidate = findNode("plate_popcorn" + std::to_string(i));
        if (isShown(candidate) && isStill(candidate)) cob = candidate;
    }
    const kt::Node* bowl = findNode("bowl");
    if (!cob || !bowl) return fail("no cob left on the plate to take");
    harness().drag(centreOf(cob), centreOf(bowl) + kt::Vec2{0, 180}, 0.7);

    const std::string held = "fallNode" + std::to_string(cobsDone);
    if (harness().waitFor([&] { return isShown(findNode(held)); }, 1.0)) return true;
    return fail("the cob dropped over the bowl was not taken");
}

// Rubs back and forth across the held cob until it is bare and goes.
bool PopcornRobot::rubCob(int cobsDone) {
    const std::string held = "fallNode" + std::to_string(cobsDone);
    const kt::Node* cob = findNode(held);
    const kt::Vec2 middle = centreOf(cob);
    const double start = harness().getTime();
    bool midShot = cobsDone != 0;
    float travelled = 0;
    kt::Vec2 at = middle;

    harness().touchDown(kRubFinger, at);
    while (true) {
        harness().stepFrame();
        cob = findNode(held);
        // A finished cob starts its way out: rubbing is over.
        if (!isShown(cob) || !isStill(cob)) break;
        const double elapsed = harness().getTime() - start;
        if (elapsed > kRubTimeout || !harness().isRunning()) {
            harness().touchUp(kRubFinger, at);
            return fail("cob " + std::to_string(cobsDone + 1) + " would not come bare");
        }
        if (!midShot && elapsed > 2.0) {
            shot("rub");
            midShot = true;
        }
        travelled += kRubStroke;
        at = middle + kt::Vec2{strokeOffset(travelled), 12 * std::sin(travelled / 50)};
        harness().touchMove(kRubFinger, at);
    }
    harness().touchUp(kRubFinger, at);
    return true;
}
