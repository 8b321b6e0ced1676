/*
 * Turns one random generator into a stream of input events against the running game. fire draws a
 * kind, and its helpers draw points, node names and durations from the same generator, so adding,
 * removing or reordering a draw changes the events that follow for a given seed. Each event passes
 * game time or sends input through the Harness, then goes into a short history that recentEvents
 * returns for fault reports.
 */
#include "app/robot/Monkey.h"

#include <cstdio>
#include <vector>

#include "app/drivers/ScreenDriver.h"
#include "engine/math/Vec2.h"
#include "engine/platform/Harness.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

const char* const kDialogButtons[] = {"btn_yes", "btn_no", "btn_ok", "btn_close"};
constexpr std::size_t kRecentEvents = 25;

// Walks the tree parent first. A name shared by several nodes is listed once for each of them,
// which makes it likelier to be picked.
void collectNames(const kt::Node* node, std::vector<std::string>& names) {
    if (!node->getName().empty()) names.push_back(node->getName());
    for (const kt::Node* child : node->getChildren()) collectNames(child, names);
}

std::string text(kt::Vec2 at) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "(%.1f,%.1f)", at.x, at.y);
    return buffer;
}

std::string text(double seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2fs", seconds);
    return buffer;
}

}  // namespace

bool isExitQuestionOpen(kt::Harness& harness) {
    return ScreenDriver(harness).currentScreen() == "HomeLayer" &&
           harness.findNode("btn_yes") != nullptr;
}

std::string Monkey::fire(kt::Harness& harness) {
    std::string what;
    // Checked before a kind is drawn, so no other event can run while the question is open at the
    // start.
    if (isExitQuestionOpen(harness)) {
        // Leaving the game is the one answer a robot must not give: it would end the run.
        what = "answer btn_no (the exit question)";
        harness.step(between(0.0, 1.0));
        // Looked up again because the dialog may have gone during the step.
        if (harness.findNode("btn_no")) harness.tapNode("btn_no");
        harness.stepFrame();
        remember(what);
        return what;
    }
    const auto at = [this] {
        const Point p = point();
        return kt::Vec2{p.x, p.y};
    };
    // The draw is 0 to 99 and each bound is the running total of the shares: 18 in 100 are taps,
    // the next 20 node taps, the next 8 drags. A draw of 40 fails the test against 38, passes the
    // one against 46 and so drags.
    const int kind = pick(100);
    if (kind < 18) {
        const kt::Vec2 where = at();
        what = "tap " + text(where);
        harness.tap(where);
    } else if (kind < 38) {
        const std::string name = nodeName(harness);
        what = "tap node " + name;
        // btn_yes is left out here on every screen; answerDialog can press it, after its own
        // check. The event still counts and is remembered.
        if (!name.empty() && name != "btn_yes") harness.tapNode(name);
    } else if (kind < 46) {
        // Declarators are evaluated from left to right, so the start is drawn before the end and a
        // seed repeats the same drag.
        const kt::Vec2 from = at(), to = at();
        const double seconds = between(0.05, 0.8);
        what = "drag " + text(from) + " -> " + text(to) + " " + text(seconds);
        harness.drag(from, to, seconds);
    } else if (kind < 56) {
        const std::string name = nodeName(harness);
        const kt::Vec2 to = at();
        const double seconds = between(0.1, 1.0);
        what = "drag node " + name + " -> " + text(to) + " " + text(seconds);
        if (!name.empty()) harness.dragNode(name, to, seconds);
    } else if (kind < 61) {
        const kt::Vec2 where = at();
        const double seconds = between(0.2, 1.5);
        what = "rub " + text(where) + " " + text(seconds);
        harness.rub(where, seconds);
    } else if (kind < 68) {
        const std::string name = nodeName(harness);
        const double seconds = between(0.2, 2.0);
        what = "rub node " + name + " " + text(seconds);
        if (!name.empty()) harness.rubNode(name, seconds);
    } else if (kind < 74) {
        what = "back";
        harness.pressBack();
        harness.stepFrame();
    } else if (kind < 82) {
        what = "answer " + answerDialog(harness);
    } else if (kind < 87) {
        const float x = float(between(-1.5, 1.5)), y = float(between(-1.5, 1.5));
        what = "tilt " + text(kt::Vec2{x, y});
        harness.tilt(x, y, -1);
        harness.step(between(0.1, 1.0));
    } else if (kind < 90) {
        const double away = between(0.0, 2.0);
        const kt::Vec2 where = at();
        what = "background " + text(away) + ", tap " + text(where) + ", foreground";
        harness.enterBackground();
        // The time away is split so that the tap falls in its middle: 1.2 s gives 0.6 s, the tap,
        // then 0.6 s.
        harness.step(away / 2);
        harness.tap(where);  // a touch that arrives while away must do no harm
        harness.step(away / 2);
        harness.enterForeground();
        harness.stepFrame();
    } else if (kind < 95) {
        what = "two fingers";
        twoFingers(harness);
    } else {
        const double seconds = between(0.0, 1.5);
        what = "wait " + text(seconds);
        harness.step(seconds);
    }
    remember(what);
    return what;
}

std::string Monkey::recentEvents() const {
    std::string all;
    for (const std::string& event : _recent) all += "  " + event + "\n";
    return all;
}

int Monkey::pick(int count) {
    // Both bounds are inclusive, hence the - 1. count must be at least 1, or the range would be
    // upside down.
    return std::uniform_int_distribution<int>(0, count - 1)(_random);
}

double Monkey::between(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(_random);
}

// Anywhere on the visible area, and now and then a little outside it.
Monkey::Point Monkey::point() {
    const kt::Director* director = kt::Director::getInstance();
    const kt::Vec2 origin = director->getVisibleOrigin();
    const kt::Size size = director->getVisibleSize();
    // Each factor runs from -0.1 to 1.1, so with an origin of 0 and a width of 480 x lies between
    // -48 and 528. The braces also fix the order of the draws, x before y.
    return {origin.x + float(between(-0.1, 1.1)) * size.width,
            origin.y + float(between(-0.1, 1.1)) * size.height};
}

std::string Monkey::nodeName(kt::Harness& harness) {
    std::vector<std::string> names;
    if (const kt::Scene* scene = harness.getRunningScene()) collectNames(scene, names);
    // With no scene or no names the result is empty, which the callers test before they use it,
    // and pick is not called with 0.
    return names.empty() ? std::string() : names[pick(int(names.size()))];
}

std::string Monkey::answerDialog(kt::Harness& harness) {
    std::vector<std::string> open;
    for (const char* name : kDialogButtons)
        if (harness.findNode(name)) open.push_back(name);
    if (open.empty()) {
        // Without a dialog a frame still passes, so the event does not leave the game standing
        // still.
        harness.stepFrame();
        return "(no dialog)";
    }
    const std::string name = open[pick(int(open.size()))];
    // The dialog opens with an animation; answer at some moment of it or after.
    harness.step(between(0.0, 1.0));
    // Tested after the step, since the exit question may have come up while time passed.
    if (!isExitQuestionOpen(harness) || name != "btn_yes") harness.tapNode(name);
    return name;
}

void Monkey::twoFingers(kt::Harness& harness) {
    const Point a = point(), b = point();
    kt::Vec2 first{a.x, a.y}, second{b.x, b.y};
    harness.touchDown(0, first);
    harness.touchDown(1, second);
    const int frames = 1 + pick(30);
    // The gesture lasts 1 to 30 frames, each finger wandering up to 20 points a frame on each
    // axis. It stops early if the game ends.
    for (int i = 0; i < frames && harness.isRunning(); ++i) {
        first = first + kt::Vec2{float(between(-20, 20)), float(between(-20, 20))};
        second = second + kt::Vec2{float(between(-20, 20)), float(between(-20, 20))};
        harness.touchMove(0, first);
        harness.touchMove(1, second);
        harness.stepFrame();
    }
    // Either finger may lift first.
    if (pick(2)) {
        harness.touchUp(1, second);
        harness.touchUp(0, first);
    } else {
        harness.touchUp(0, first);
        harness.touchUp(1, second);
    }
    harness.stepFrame();
}

void Monkey::remember(const std::string& event) {
    _recent.push_back(event);
    // One event goes in at a time, so dropping one is enough to hold the limit: the 26th pushes
    // out the first.
    if (_recent.size() > kRecentEvents) _recent.pop_front();
}
