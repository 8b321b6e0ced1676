#pragma once

#include <vector>

#include "app/drivers/ScreenDriver.h"
#include "engine/math/Vec2.h"

class CheckEatPercent;
class EatSprite;
class TouchNodeComponent;

// The popcorn eating step as the outside world knows it: bites over the popcorn, a finger
// held on the drink, the photo, and the way on.
class PopcornEatDriver : public ScreenDriver {
public:
    using ScreenDriver::ScreenDriver;

    static constexpr const char* kScreen = "PopcornEatLayer";
    static constexpr const char* kBox = "boxDown";
    static constexpr const char* kPopcorn = "eatContainer";
    static constexpr const char* kCup = "drink_cup";
    static constexpr const char* kCamera = "btn_camer";
    static constexpr const char* kBack = "btn_pre";
    static constexpr const char* kNext = "btn_next";
    static constexpr const char* kAgain = "eat_again";

    // The eaten-fraction checker of the screen on show; null when there is none.
    CheckEatPercent* checker() const;
    // The edible popcorn (the first edible sprite in the box); null when there is none.
    EatSprite* popcorn() const;
    // The drink's touch, null without a drink.
    TouchNodeComponent* cupTouch() const;
    // Points spread over the popcorn picture, row by row from the top, `spacing` apart.
    std::vector<kt::Vec2> bitePoints(float spacing = 60) const;

    // The box has landed and the popcorn can be eaten.
    bool waitForBox() const;
    // Bites over the popcorn, `pause` apart, until the screen counts it as eaten.
    bool eatPopcorn(double pause = 0.25);
    // Holds a finger on the cup until it is empty (nothing to do without a drink).
    bool drink(double timeoutSeconds = 12);
    // The end buttons have come in.
    bool waitForEnd() const;
    // Opens the photo pop-up and plays it: save, share (unless `share` is false), close.
    bool takePhoto(const Moment& moment = {}, bool share = true);
    // The whole screen: a photo of the food, eat, drink, a photo, next. Marks "box", "eaten",
    // "end" and the photos'.
    bool play(const Moment& moment = {});
};
