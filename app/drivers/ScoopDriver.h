#pragma once

#include "app/drivers/ScreenDriver.h"
#include "engine/math/Vec2.h"

class TouchMoveComponent;

// The scooping step as the outside world knows it: its node names, and a child's way of
// pulling the scoop down through the popcorn in the drawer and tipping it over the paper box.
class ScoopDriver : public ScreenDriver {
public:
    using ScreenDriver::ScreenDriver;

    static constexpr const char* kScreen = "PopcornScoopLayer";
    static constexpr const char* kSpoon = "spoon";
    static constexpr const char* kPopcorn = "getTarget";  // where the scoop digs
    static constexpr const char* kBox = "putTarget";      // where it is tipped
    static constexpr int kScoops = 5;

    // The scoop's drag when it waits for the player in that way (a move type), else null.
    TouchMoveComponent* armedSpoon(int moveType) const;
    // Where a finger holds the scoop: its cup, which nothing covers.
    kt::Vec2 grip() const;
    // Where the drag tests the scoop against its targets (its tip), in world space.
    kt::Vec2 tip() const;
    // Drags the scoop by `by` in a straight line over that time.
    void moveSpoon(kt::Vec2 by, double seconds);
    // Digs into the popcorn until the scoop is loaded.
    bool dig(int scoop);
    // Carries the loaded scoop over the box and lets go until the box takes it.
    bool tipIntoBox(int scoop);
    // Five scoops and the celebration; marks "scooped" and "tipping" (first scoop) and "full".
    bool play(const Moment& moment = {});
};
