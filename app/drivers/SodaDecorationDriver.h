#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "engine/math/Vec2.h"

namespace kt {
class Harness;
class Node;
}  // namespace kt
class SodaDecorationLayer;

// Plays the soda decoration step the way a child does: picks categories from the bar, taps
// icons of the strip (swiping it along when an icon is out of sight), taps sprinkles on,
// drags the lid onto the glass, drops candies in, and moves, turns and pinches a topping.
// Each step waits for what the screen shows and returns false (with a log line) when the
// screen does not answer as it should. The robot, the benchmarks and the tests use it.
class SodaDecorationDriver {
public:
    using Shot = std::function<void(const std::string& label)>;

    explicit SodaDecorationDriver(kt::Harness& harness) : _harness(harness) {}

    // The screen on show, or null.
    SodaDecorationLayer* screen() const;
    // The cup has slid in, the buttons are in and the first stage's boxes have grown.
    bool waitForFirstStage(double timeoutSeconds = 6);
    // The lid has been placed and the later categories have come in.
    bool waitForSecondStage(double timeoutSeconds = 6);
    // The lid waits for the finger.
    bool waitForLid(double timeoutSeconds = 4);
    // Nothing flies: touches are on and no flight is under way.
    bool waitUntilSettled(double timeoutSeconds = 4);

    bool chooseCategory(const std::string& name);
    // Taps icon `index` of the strip (0 is the remove icon).
    bool tapItem(std::size_t index);
    // A tap at a point over the ice cream: `fromCentre` is added to the cream's centre.
    bool tapOverCream(kt::Vec2 fromCentre = {});
    bool pressNext();
    // Drags the lid from where it waits into the middle of the drop area.
    bool dragLid();
    // A finger drag on a placed topping, and a two-finger pinch (spread > 0 grows it).
    bool moveTopping(kt::Node* topping, kt::Vec2 by);
    bool pinchTopping(kt::Node* topping, float spread);

    // The whole step: a design, a straw, sprinkles, the lid, candies, a topping moved and
    // pinched, and next. `shot` is called at moments worth a screenshot.
    bool play(const Shot& shot);

    kt::Vec2 creamCentre() const;

private:
    bool fail(const std::string& why) const;
    kt::Vec2 worldCentre(const kt::Node* node) const;

    kt::Harness& _harness;
};
