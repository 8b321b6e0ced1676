#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "engine/math/Vec2.h"

namespace kt {
class Harness;
class Node;
}  // namespace kt

// What every screen's driver shares: it watches the screen the way a child does (which screen
// is up, what is visible and has stopped moving) and touches real scene nodes through the
// harness. The robot player, the screen benchmarks and the screen tests all play a screen
// through its driver, so what the outside world knows of a screen is written once.
namespace Zub {
class MyScollView;
}

class ScreenDriver {
public:
    // One more frame of what the driver is doing at a moment (a rub goes on rubbing); a plain
    // frame when it is doing nothing.
    using CarryOn = std::function<void()>;
    // Called at the moments of a screen worth a screenshot or a measurement, with a label
    // (empty: the screen as it stands).
    using Moment = std::function<void(const std::string& label, const CarryOn& carryOn)>;

    explicit ScreenDriver(kt::Harness& harness) : _harness(harness) {}
    virtual ~ScreenDriver() = default;
    ScreenDriver(const ScreenDriver&) = delete;
    ScreenDriver& operator=(const ScreenDriver&) = delete;

    kt::Harness& harness() const { return _harness; }

    // The class of the screen on show, from the trace ("screen NAME"); empty before the first.
    std::string currentScreen() const;
    // Waits until that screen has appeared.
    bool waitForScreen(const std::string& screenClass, double timeoutSeconds) const;
    // Waits until the node is on screen and none of its motions is running.
    bool waitUntilStill(const std::string& name, double timeoutSeconds) const;
    // Waits until the node is on screen (it may go on moving: a pulsing button).
    bool waitUntilShown(const std::string& name, double timeoutSeconds) const;
    bool tapNode(const std::string& name) const;

    kt::Node* findNode(const std::string& name) const;
    // On screen: it and every parent visible, and not faded out.
    static bool isShown(const kt::Node* node);
    // It and every parent visible, though it may still be faded out (a hint fading in).
    static bool isVisible(const kt::Node* node);
    // No motion of its own running.
    static bool isStill(const kt::Node* node);
    // Touches reach the game (screens switch them off while something flies in).
    static bool inputOn();

    // How many of an item strip's icons, from the first, lie wholly inside its view.
    static std::size_t iconsInView(const Zub::MyScollView* list);
    // The icon a robot round taps in a category: `usual` for pick 0, otherwise one of the
    // items wholly in view (never the remove icon, 0), stirred with the category's name so
    // that the next pick changes every category.
    static std::size_t pickItem(unsigned picks, const std::string& category, std::size_t usual,
                                std::size_t inView);

    // Logs why the driver gave up and returns false.
    static bool fail(const std::string& why);
    // Calls the moment when there is one.
    void mark(const Moment& moment, const std::string& label = {},
              const CarryOn& carryOn = {}) const;

private:
    kt::Harness& _harness;
};
