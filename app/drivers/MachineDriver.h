#pragma once

#include <string>

#include "app/drivers/ScreenDriver.h"

// The popcorn machine step as the outside world knows it: its node names, and a child's way
// of sliding the kettle's lid, carrying the oil and the kernels to the kettle and tapping each
// to tip it in, shutting the lid and pressing the button.
class MachineDriver : public ScreenDriver {
public:
    using ScreenDriver::ScreenDriver;

    static constexpr const char* kScreen = "PopcornMachineLayer";
    static constexpr const char* kHint = "finger";
    static constexpr const char* kLid = "lidCotianer";
    static constexpr const char* kKettle = "limit";
    static constexpr const char* kOil = "oil";
    static constexpr const char* kKernels = "bowlCorn";
    static constexpr const char* kButton = "btn";
    static constexpr float kLidSlide = 120;  // screen points: well past the 50 the lid needs

    // Drags the lid by dx screen points over that time.
    bool dragLid(float dx, double seconds);
    // Once the hint shows, drags the lid by dx screen points.
    bool slideLid(float dx);
    // Carries the container to the kettle, lets it move into its pose there and taps it to
    // tip it over.
    bool tipIn(const std::string& container, double carrySeconds, double poseSeconds);
    // Once the container has come on stage: carries it, tips it in, marks `label` while the
    // stream falls and waits until the container is gone.
    bool pour(const std::string& container, const Moment& moment = {},
              const std::string& label = {});
    // The whole step from the machine's arrival to the popping's end; marks "lid-open",
    // "oil-pouring", "oil-in", "kernels-pouring", "machine" (the button lit) and "popping".
    bool play(const Moment& moment = {});
};
