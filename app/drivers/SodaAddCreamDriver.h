#pragma once

#include <cstddef>

#include "app/drivers/ScreenDriver.h"
#include "engine/math/Vec2.h"

class TouchMoveComponent;
namespace Zub {
class MyScollView;
}

// The cream step as the outside world knows it: the shelf "icon_bg" of ice-cream kinds, the
// dispenser "tool" (its nozzle is its bottom-left corner) and the glass's "creamContainer";
// a child taps a kind, then drags the dispenser over the glass until the cream is built.
class SodaAddCreamDriver : public ScreenDriver {
public:
    explicit SodaAddCreamDriver(kt::Harness& harness, std::size_t kind = 0)
        : ScreenDriver(harness), _kind(kind) {}

    static constexpr const char* kScreen = "SodaAddCreamLayer";
    static constexpr const char* kShelf = "icon_bg";
    static constexpr const char* kTool = "tool";
    static constexpr const char* kCream = "creamContainer";
    static constexpr const char* kNext = "btn_next";

    Zub::MyScollView* shelf() const;
    std::size_t kinds() const;
    // The dispenser's drag once it has arrived, else null.
    TouchMoveComponent* toolDrag() const;
    // Whether kind i's icon is wholly on screen.
    bool iconInView(std::size_t index) const;
    // Taps kind i on the shelf (it must be in view).
    bool tapKind(std::size_t index);
    // Holds the dispenser over the glass, swaying a little, until the cream is complete;
    // marks "cream" part way.
    bool buildCream(const Moment& moment = {});
    // The whole step: a kind, the cream built, the next button pressed; marks "shelf",
    // "cream" and "done".
    bool play(const Moment& moment = {});

private:
    kt::Vec2 nozzle() const;
    std::size_t _kind;
};
