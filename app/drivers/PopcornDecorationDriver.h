#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/drivers/ScreenDriver.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"

namespace Zub {
class EventSprite;
class MultiSprite;
class MyScollView;
}  // namespace Zub

// The popcorn decoration step as the outside world knows it: its node names, and a child's
// way of picking a category, tapping items, dropping candies into the box, moving, turning
// and pinching a sticker, and going on to eat.
class PopcornDecorationDriver : public ScreenDriver {
public:
    // `picks` chooses the items play() taps; the default taps the usual ones.
    explicit PopcornDecorationDriver(kt::Harness& harness, unsigned picks = 0)
        : ScreenDriver(harness), _picks(picks) {}

    static constexpr const char* kScreen = "PopcornDecorationLayer";
    static constexpr const char* kBar = "ScrollView";  // the category tiles
    static constexpr const char* kBarBack = "pre";
    static constexpr const char* kBarOn = "next";
    static constexpr const char* kTray = "icon_bg";  // holds the item list
    static constexpr const char* kBox = "boxDown";
    static constexpr const char* kBoxPrint = "boxDec";
    static constexpr const char* kContainer = "eatContainer";
    static constexpr const char* kLimit = "limit";
    static constexpr const char* kCup = "drink_cup";
    static constexpr const char* kDrink = "drinkDec";
    static constexpr const char* kTapSpot = "down";
    static constexpr const char* kNextStep = "btn_next";
    static constexpr const char* kReset = "btn_reset";
    static constexpr const char* kSnapshot = "fileImage.png";

    // The bar has grown and the screen takes fingers again.
    bool waitUntilReady(double timeoutSeconds = 8) const;
    // Scrolls the bar with its arrows until the category's tile shows, then taps it.
    bool chooseCategory(const std::string& category);
    Zub::MyScollView* itemList() const;
    // Drags the item strip until icon i shows, taps it and waits until what it sent has landed.
    bool tapItem(std::size_t index, double settle = 1.2);
    // The icon play() taps in the category on show: `usual` for the default pick, else one
    // of the items wholly in view (never the remove icon), chosen by the pick.
    std::size_t pickedItem(const std::string& category, std::size_t usual) const;
    // A world point of the box's opening, moved by (dx, dy) box points: candies land there.
    kt::Vec2 insideBox(float dx = 0, float dy = 0) const;
    void tapCandy(kt::Vec2 at);
    // The decorations of that category placed so far (candies: "candy").
    std::vector<kt::Node*> placed(const std::string& category) const;
    Zub::MultiSprite* sticker(const std::string& category, std::size_t index = 0) const;
    static kt::Rect worldRect(const kt::Node* node);

    // One finger from the sticker's middle, by that much.
    void moveSticker(kt::Node* sticker, kt::Vec2 by, double seconds = 0.6);
    // Two fingers either side of the sticker's middle, `from` apart to `to` apart.
    void pinchSticker(kt::Node* sticker, float from, float to, int frames = 30);
    // Two fingers turning about the sticker's middle by that many degrees (clockwise).
    void turnSticker(kt::Node* sticker, float degrees, float reach = 40, int frames = 30);

    // Taps "next" and waits until the step has answered; says in the trace whether the
    // snapshot was written.
    bool goNext();
    // When the snapshot in the writable folder was last written; none when it is not there.
    static std::optional<std::filesystem::file_time_type> snapshotTime();
    static bool snapshotWrittenSince(const std::optional<std::filesystem::file_time_type>& since);

    // A print, a drink, candies in the box and a sticker moved, turned and pinched, then
    // next; marks "box", "drink", "candies", "sticker" and "decorated".
    bool play(const Moment& moment = {});

private:
    unsigned _picks;
};
