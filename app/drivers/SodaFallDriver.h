#pragma once

#include <vector>

#include "app/drivers/ScreenDriver.h"

class LQComponent;

// The soda pouring step as the outside world knows it: the machine's pour button "btn", the
// glass "cup" and its ice; a child holds the button for a while, lets go, holds again.
class SodaFallDriver : public ScreenDriver {
public:
    using ScreenDriver::ScreenDriver;

    static constexpr const char* kScreen = "SodaFallLayer";
    static constexpr const char* kButton = "btn";
    static constexpr const char* kCup = "cup";
    static constexpr const char* kLastIce = "ice2";
    static constexpr const char* kNextScreen = "SodaAddCreamLayer";

    // The button's pour behaviour while it still pours (null before the glass is in and
    // once the glass is full).
    LQComponent* pour() const;
    bool isFull() const;
    // Waits until the glass is under the spout and the button answers.
    bool waitForButton();
    // Holds the button for that long (marking `label` half way when given), then lets go.
    void hold(double seconds, const Moment& moment = {}, const char* label = nullptr);
    // Holds of these lengths, over and over, until the glass is full; marks "pouring" half
    // way through the fourth hold, with the glass about half full.
    bool fill(const std::vector<double>& holds, const Moment& moment = {});
    // The whole step: fills the glass in several holds, waits for the ice and the
    // celebration and for the cream step; marks "pouring", "ice" and "full".
    bool play(const Moment& moment = {});
};
