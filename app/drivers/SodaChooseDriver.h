#pragma once

#include <cstddef>

#include "app/drivers/ScreenDriver.h"
#include "engine/math/Vec2.h"

namespace Zub {
class EventSprite;
class MyScollView;
}  // namespace Zub

// The soda flavour choice as the outside world knows it: a strip of twelve machines in
// "optionlayer"; a child swipes along it until the machine it wants is in view and taps it.
class SodaChooseDriver : public ScreenDriver {
public:
    explicit SodaChooseDriver(kt::Harness& harness, std::size_t flavour = 0)
        : ScreenDriver(harness), _flavour(flavour) {}

    static constexpr const char* kScreen = "SodaChooseLayer";
    static constexpr const char* kStrip = "optionlayer";
    static constexpr const char* kNextScreen = "SodaFallLayer";
    static constexpr std::size_t kMachines = 12;

    Zub::MyScollView* strip() const;
    Zub::EventSprite* machine(std::size_t index) const;
    // The machine's centre on screen.
    kt::Vec2 machineCentre(std::size_t index) const;
    // Swipes along the strip until the machine is well in view.
    bool bringIntoView(std::size_t index);
    // Taps the machine (on its label, below the button).
    bool tapMachine(std::size_t index);
    // Waits for the strip to arrive, picks the driver's flavour and waits for the pouring
    // step; marks "machines" and "chosen" (the machine on its way).
    bool play(const Moment& moment = {});

private:
    std::size_t _flavour;
};
