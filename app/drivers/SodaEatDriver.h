#pragma once

#include "app/drivers/ScreenDriver.h"

class TouchNodeComponent;

// The soda eating step as the outside world knows it: a finger held on the cup until the
// soda is gone, the photo, and the way on.
class SodaEatDriver : public ScreenDriver {
public:
    using ScreenDriver::ScreenDriver;

    static constexpr const char* kScreen = "SodaEatLayer";
    static constexpr const char* kCup = "cupDown";
    static constexpr const char* kHold = "toucNode";
    static constexpr const char* kCamera = "btn_camer";
    static constexpr const char* kBack = "btn_pre";
    static constexpr const char* kNext = "btn_next";
    static constexpr const char* kAgain = "eat_again";
    // 480 points at 30 points a second, and some to spare.
    static constexpr double kDrinkTime = 20;

    // The touch on the cup; null until the soda is in.
    TouchNodeComponent* cupTouch() const;
    // Where a finger holds the cup.
    kt::Vec2 holdPoint() const;
    // The cup has jumped in and can be drunk from.
    bool waitForCup() const;
    // Holds the cup for that long (or until it is empty) and lifts the finger.
    void hold(double seconds);
    // Holds the cup until it is empty.
    bool drink(double timeoutSeconds = kDrinkTime);
    // The end buttons have come in.
    bool waitForEnd() const;
    // Opens the photo pop-up and plays it: save, share (unless `share` is false), close.
    bool takePhoto(const Moment& moment = {}, bool share = true);
    // A photo of the decorated cup, drink, a photo, next. Marks "cup", "drinking" (mid-way),
    // "end" and the photos'.
    bool play(const Moment& moment = {});
};
