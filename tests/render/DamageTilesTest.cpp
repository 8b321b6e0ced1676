// Which areas of the kept frame a new frame's draws change.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/DamageTiles.h"

using kt::DamageTiles;
using kt::PixelRect;

namespace {

// One draw reduced to where it lands and a number for how it looks. Tests change the signature to
// restyle a draw without moving it.
struct Draw {
    PixelRect bounds;
    uint64_t signature;
};

// Runs one full begin, add, finish round. The result is relative to what `tiles` kept from the
// round before, so successive calls on the same object act as successive frames. Draws are added
// in list order, which counts: swapping two overlapping ones is a change.
std::vector<PixelRect> frame(DamageTiles& tiles, const std::vector<Draw>& draws, int w = 320,
                             int h = 480) {
    tiles.begin(w, h);
    for (const Draw& d : draws) tiles.add(d.bounds, d.signature);
    return tiles.finish();
}

// Tests pixel by pixel against the union of the areas, so `r` may be split between several of
// them. Right and bottom edges are exclusive, and an empty `r` counts as covered.
bool covers(const std::vector<PixelRect>& areas, const PixelRect& r) {
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            bool inside = false;
            for (const PixelRect& a : areas) inside = inside || a.contains(x, y);
            if (!inside) return false;
        }
    return true;
}

// Pixels shared by two areas count twice, so overlapping areas use up a test's limit faster.
long long pixels(const std::vector<PixelRect>& areas) {
    long long n = 0;
    for (const PixelRect& a : areas) n += (long long)a.width * a.height;
    return n;
}

// Fills the default frame and stays the same from round to round, so it adds no change of its own.
// Other draws need a signature other than 1.
const Draw kBackground{{0, 0, 320, 480}, 1};

TEST(DamageTiles, FirstFrameIsWholeThenAStillFrameChangesNothing) {
    DamageTiles tiles;
    const Draw sprite{{40, 40, 20, 20}, 2};
    EXPECT_EQ(frame(tiles, {kBackground, sprite}), (std::vector<PixelRect>{{0, 0, 320, 480}}));
    EXPECT_TRUE(frame(tiles, {kBackground, sprite}).empty());
    // Forgetting drops the kept frame, so the same draws that just gave no areas give the whole
    // frame again.
    tiles.forget();
    EXPECT_EQ(frame(tiles, {kBackground, sprite}), (std::vector<PixelRect>{{0, 0, 320, 480}}));
    // Another frame size is another frame.
    EXPECT_EQ(frame(tiles, {kBackground, sprite}, 200, 100),
              (std::vector<PixelRect>{{0, 0, 200, 100}}));
}

TEST(DamageTiles, ChangesCoverWhereADrawWasAndWhereItIsOnly) {
    // Each case bounds the answer from both sides: `mustCover` fails if too little is redrawn,
    // `atMostPixels` if too much. Returning the whole frame, 153600 pixels, would pass the first
    // check but not the second, whose largest limit is 12288.
    struct Case {
        const char* what;
        std::vector<Draw> before, after;
        std::vector<PixelRect> mustCover;
        long long atMostPixels;
    } cases[] = {
        {"moved",
         {kBackground, {{40, 40, 20, 20}, 2}},
         {kBackground, {{100, 300, 20, 20}, 3}},
         {{40, 40, 20, 20}, {100, 300, 20, 20}},
         2 * 64 * 64},
        {"removed",
         {kBackground, {{200, 10, 50, 50}, 2}},
         {kBackground},
         {{200, 10, 50, 50}},
         3 * 64 * 64},
        {"added", {kBackground}, {kBackground, {{5, 400, 10, 10}, 4}}, {{5, 400, 10, 10}}, 32 * 32},
        {"restyled in place",
         {kBackground, {{64, 64, 32, 32}, 2}},
         {kBackground, {{64, 64, 32, 32}, 5}},
         {{64, 64, 32, 32}},
         32 * 32},
        {"two overlapping draws swapped",
         {kBackground, {{64, 64, 32, 32}, 2}, {{64, 64, 32, 32}, 3}},
         {kBackground, {{64, 64, 32, 32}, 3}, {{64, 64, 32, 32}, 2}},
         {{64, 64, 32, 32}},
         32 * 32},
        {"partly off the frame",
         {kBackground, {{-30, -30, 40, 40}, 2}},
         {kBackground},
         {{0, 0, 10, 10}},
         32 * 32},
    };
    for (const Case& c : cases) {
        DamageTiles tiles;
        // Only fills the fresh tiles; its result, the whole frame, is of no interest here.
        frame(tiles, c.before);
        const std::vector<PixelRect> areas = frame(tiles, c.after);
        for (const PixelRect& r : c.mustCover) EXPECT_TRUE(covers(areas, r)) << c.what;
        EXPECT_LE(pixels(areas), c.atMostPixels) << c.what;
        EXPECT_LE(areas.size(), DamageTiles::kMaxAreas) << c.what;
    }
}

TEST(DamageTiles, ScatteredChangesJoinIntoAFewAreasThatStillCoverThemAll) {
    DamageTiles tiles;
    std::vector<Draw> before{kBackground}, after{kBackground};
    std::vector<PixelRect> sparks;
    for (int i = 0; i < 40; ++i) {
        // The remainders keep x below 300 and y below 460, so a 6-pixel spark ends by 305 and 465,
        // inside the frame.
        const PixelRect r{(i * 83) % 300, (i * 47) % 460, 6, 6};
        sparks.push_back(r);
        // Same place, different signature: 100 to 139 before, 200 to 239 after, so each spark
        // changes without moving.
        before.push_back({r, 100u + i});
        after.push_back({r, 200u + i});
    }
    frame(tiles, before);
    const std::vector<PixelRect> areas = frame(tiles, after);
    EXPECT_LE(areas.size(), DamageTiles::kMaxAreas);
    for (const PixelRect& r : sparks) EXPECT_TRUE(covers(areas, r)) << r.x << "," << r.y;
    // Joining must not push an area past the frame's edge.
    for (const PixelRect& a : areas) EXPECT_EQ(a.intersected({0, 0, 320, 480}), a);
}

}  // namespace

// A layer whose kept tiles hold what a frame now draws lends them: exactly those tiles, even
// when they are too scattered for the drawn areas not to be joined.
TEST(DamageTiles, TilesAnotherLayerKeepsAreLentExactly) {
    DamageTiles layer, frameTiles;
    std::vector<Draw> dots;
    for (int i = 0; i < 12; ++i)
        dots.push_back({{i % 9 * 32 + 4, i * 32 + 4, 8, 8}, uint64_t(10 + i)});
    std::vector<Draw> withDots{kBackground};
    withDots.insert(withDots.end(), dots.begin(), dots.end());
    frame(layer, withDots);  // the layer keeps the background with the dots
    frame(frameTiles, {kBackground});

    // The frame now shows the dots too, and one more that the layer does not have.
    withDots.push_back({{100, 300, 8, 8}, 99});
    frameTiles.begin(320, 480);
    for (const Draw& d : withDots) frameTiles.add(d.bounds, d.signature);
    std::vector<PixelRect> lent;
    // Changed tiles split in two: those `layer` holds with the same draws go to `lent`, the rest
    // are returned to be drawn.
    const std::vector<PixelRect> drawn = frameTiles.finish(layer, lent);
    EXPECT_EQ(lent.size(), dots.size());
    for (const Draw& d : dots) {
        EXPECT_TRUE(covers(lent, d.bounds));
        EXPECT_FALSE(covers(drawn, d.bounds));
    }
    EXPECT_EQ(pixels(lent), 12LL * 32 * 32);
    // The extra dot at (100, 300) falls in column 3, row 9, hence the tile at (96, 288).
    EXPECT_EQ(drawn, (std::vector<PixelRect>{{96, 288, 32, 32}}));
    // What was lent is kept like what was drawn.
    frameTiles.begin(320, 480);
    for (const Draw& d : withDots) frameTiles.add(d.bounds, d.signature);
    EXPECT_TRUE(frameTiles.finish(layer, lent).empty());
    // `lent` still held twelve tiles from the round before, so finishing must empty it, not
    // append.
    EXPECT_TRUE(lent.empty());
    // A layer of another size lends nothing.
    frame(layer, withDots, 200, 100);
    frameTiles.begin(320, 480);
    frameTiles.add({0, 0, 8, 8}, 7);
    frameTiles.finish(layer, lent);
    EXPECT_TRUE(lent.empty());
}
