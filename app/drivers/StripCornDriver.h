#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/drivers/ScreenDriver.h"
#include "engine/math/Vec2.h"

// The corn stripping step as the outside world knows it: its node names, and a child's way of
// taking a cob from the plate to the bowl and rubbing it bare.
class StripCornDriver : public ScreenDriver {
public:
    using ScreenDriver::ScreenDriver;

    static constexpr const char* kScreen = "PopcornStripCorn";
    static constexpr int kCobs = 3;
    static constexpr const char* kBowl = "bowl";
    static constexpr const char* kHint = "finger";
    // A cob lying on the plate, and the same cob held over the bowl once taken.
    static std::string cobName(int i) { return "plate_popcorn" + std::to_string(i); }
    static std::string heldName(int i) { return "fallNode" + std::to_string(i); }

    // Where a cob is let go to be taken: above the bowl's middle.
    kt::Vec2 overBowl() const;
    // A point of cob i on the plate that no cob lying over it covers, where a finger picks
    // it up; nothing when it is covered all over or not there.
    std::optional<kt::Vec2> grabPoint(int i) const;
    // Drags cob i from the plate to that point.
    bool dropCob(int i, kt::Vec2 at, double seconds = 0.7);

    // A child's rub: back and forth across the held cob, a brisk stroke every frame. The
    // finger goes down when it is made and lifts when it goes.
    class Rub {
    public:
        static constexpr int kFinger = 1;
        static constexpr float kReach = 90;   // points either side of the cob's middle
        static constexpr float kStroke = 20;  // points a frame

        Rub(kt::Harness& harness, kt::Vec2 middle, float reach = kReach, float stroke = kStroke,
            int finger = kFinger);
        ~Rub();
        Rub(const Rub&) = delete;
        Rub& operator=(const Rub&) = delete;
        // The finger one stroke on, then one frame.
        void frame();
        // Where the finger is.
        kt::Vec2 at() const { return _at; }
        int finger() const { return _finger; }

    private:
        kt::Harness& _harness;
        kt::Vec2 _middle;
        kt::Vec2 _at;
        float _reach;
        float _stroke;
        int _finger;
        float _travelled = 0;
    };

    // Waits for the hand to show the way, then drags the top cob still on the plate over the
    // bowl until it is taken. The first cob's hint is marked.
    bool takeCob(int cobsDone, const Moment& moment = {});
    // Rubs the held cob until it is bare and goes. `during` is called every frame of the rub
    // with the rub under way and the seconds since it began.
    bool rubCob(int cobsDone, const std::function<void(Rub&, double)>& during = {});
    // The three cobs taken and rubbed bare, each marked "cobN" once its kernels settled, and
    // the full bowl celebrated ("finale"). The first rub is marked "rub" two seconds in.
    bool play(const Moment& moment = {});
};
