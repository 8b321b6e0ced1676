#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/drivers/ScreenDriver.h"
#include "engine/math/Vec2.h"

namespace Zub {
class MyScollView;
}

// The soda decoration step as the outside world knows it: its node names, and a child's way
// of picking categories from the bar, tapping icons of the strip (swiping it along when an
// icon is out of sight), tapping sprinkles on, dragging the lid onto the glass, dropping
// candies in, and moving and pinching a topping.
class SodaDecorationDriver : public ScreenDriver {
public:
    // `picks` chooses the items play() taps; the default taps the usual ones.
    explicit SodaDecorationDriver(kt::Harness& harness, unsigned picks = 0)
        : ScreenDriver(harness), _picks(picks) {}

    static constexpr const char* kScreen = "SodaDecorationLayer";
    static constexpr const char* kNext = "btn_next";
    static constexpr const char* kReset = "btn_reset";
    static constexpr const char* kBar = "ScrollView";
    static constexpr const char* kStrip = "icon_bg";
    static constexpr const char* kCup = "cupDown";
    static constexpr const char* kCupDesign = "cupDec";
    static constexpr const char* kStraw = "strawDec";
    static constexpr const char* kStrawFlight = "strawUILayer";
    static constexpr const char* kCream = "creamInCup";
    static constexpr const char* kCreamPlace = "creamContainer";
    static constexpr const char* kLid = "lid";
    static constexpr const char* kLidPlaced = "lid0";
    static constexpr const char* kLidTarget = "limit";
    // The categories of the bar, in order: the first three before the lid, the rest after.
    static constexpr const char* kCategories[] = {"cup",   "straw",   "sprinkle",
                                                  "candy", "topping", "cookie"};

    // The cup has slid in, the buttons are in and the first stage's boxes have grown.
    bool waitForFirstStage(double timeoutSeconds = 6) const;
    // The lid is on and the later categories have come in.
    bool waitForSecondStage(double timeoutSeconds = 8) const;
    // The lid waits for the finger.
    bool waitForLid(double timeoutSeconds = 4) const;
    // Nothing flies and touches are on.
    bool waitUntilSettled(double timeoutSeconds = 4) const;

    Zub::MyScollView* itemList() const;
    // The category whose box is selected; empty when none is.
    std::string selectedCategory() const;
    bool isLidPlaced() const;
    // Every placed decoration of a category (named after it with "dec").
    std::vector<kt::Node*> decorations(const std::string& category) const;

    // Taps the category's box and waits for its strip to slide in.
    bool chooseCategory(const std::string& name) const;
    // Taps icon `index` of the strip (0 is the remove icon), swiping to it first.
    bool tapItem(std::size_t index) const;
    // The icon play() taps in the category on show: `usual` for the default pick, else one
    // of the items wholly in view (never the remove icon), chosen by the pick.
    std::size_t pickedItem(const std::string& category, std::size_t usual) const;
    // A tap over the ice cream, `fromCentre` away from its middle.
    void tapOverCream(kt::Vec2 fromCentre = {}) const;
    kt::Vec2 creamCentre() const;
    bool pressNext() const;
    // Drags the lid from where it waits onto the middle of its drop area.
    bool dragLid(double seconds = 0.8) const;
    // A one-finger drag from the topping's middle (a move, never a turn).
    bool moveTopping(kt::Node* topping, kt::Vec2 by) const;
    // Two fingers either side of the topping's middle, spreading apart (or closing, < 0).
    bool pinchTopping(kt::Node* topping, float spread) const;

    // The whole step: a cup design, a straw, sprinkles, the lid, candies (when the build has
    // them), a topping moved and pinched, and next. Marks "start", "straw", "sprinkles",
    // "lid" and "decorated".
    bool play(const Moment& moment = {}) const;

private:
    unsigned _picks;
};
