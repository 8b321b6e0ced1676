#pragma once

#include <deque>
#include <random>
#include <string>

namespace kt {
class Harness;
}  // namespace kt

// Random play, as a small child gives it: taps, drags and rubs at random points and at the
// screen's named nodes, the back key, dialog answers, tilts, background and foreground, two
// fingers at once. One seed gives one sequence of events. It never answers the title
// screen's exit question yes: while that question is open it answers no.
class Monkey {
public:
    explicit Monkey(unsigned seed) : _random(seed) {}

    // Fires one random event and returns what it was.
    std::string fire(kt::Harness& harness);
    // The last events fired, one a line, oldest first.
    std::string recentEvents() const;

private:
    int pick(int count);
    double between(double low, double high);
    struct Point {
        float x, y;
    };
    Point point();
    std::string nodeName(kt::Harness& harness);
    std::string answerDialog(kt::Harness& harness);
    void twoFingers(kt::Harness& harness);
    void remember(const std::string& event);

    std::mt19937 _random;
    std::deque<std::string> _recent;
};

// True while the title screen's question whether to leave the game is open.
bool isExitQuestionOpen(kt::Harness& harness);
