// The soda's shared popcorn pictures, its sprinkle sheet, and the two products' own stores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "game/PopcornFoodData.h"
#include "game/SodaFoodData.h"
#include "tests/food/AssetTreeTest.h"

namespace {

class SodaPathTest : public AssetTreeTest {};

// The category picks both the product folder and the file's stem, and the index goes into the name
// unchanged, so "candy" with 5 ends in candy/candy5.png. Index 0 is as valid as the others.
TEST_F(SodaPathTest, FruitAndCandyUseThePopcornPicturesAndTheRestTheSodaOnes) {
    struct Case {
        const char* category;
        int index;
        const char* path;
    };
    const Case cases[] = {
        {"fruit", 1, "PNG/popcorn_make_4dec/fruit/fruit1.png"},
        {"candy", 5, "PNG/popcorn_make_4dec/candy/candy5.png"},
        {"straw", 3, "PNG/soda_make3dec/straw/straw3.png"},
        {"cream", 0, "PNG/soda_make3dec/cream/cream0.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SodaFoodData::getDecorationPath(c.category, c.index), (Paths{c.path}))
            << c.category;
}

TEST_F(SodaPathTest, TheSprinkleSheetIsLoadedOnEveryCall) {
    const std::string dir = "PNG/soda_make3dec/sprinkles/";
    // The frame names carry the whole folder because the expected paths are the frame names
    // themselves. `dir` is relative, so the sheet lands below the current directory.
    writeSheet(dir + "Plist.plist", {dir + "sprinkle1.png", dir + "sprinkle1_1.png"});
    const Paths expected{dir + "sprinkle1.png", dir + "sprinkle1_1.png"};
    EXPECT_EQ(SodaFoodData::getDecorationPath("sprinkle", 1), expected);
    // Empties the shared frame cache, so the second call can't lean on frames that the first one
    // left there.
    kt::SpriteFrameCache::getInstance()->removeSpriteFrames();
    EXPECT_EQ(SodaFoodData::getDecorationPath("sprinkle", 1), expected);
}

TEST_F(SodaPathTest, EachProductKeepsItsOwnStoreHoldingItsNodes) {
    kt::RefPtr<kt::Node> cup(kt::Node::create());
    kt::RefPtr<kt::Node> box(kt::Node::create());
    // Counted after `cup` took its own reference, so the one extra found below belongs to the
    // store.
    const unsigned cupRefs = cup->getReferenceCount();
    SodaFoodData::addDecoration("candy", cup.get());
    PopcornFoodData::addDecoration("candy", box.get());
    EXPECT_EQ(cup->getReferenceCount(), cupRefs + 1);

    const auto soda = SodaFoodData::getDecoration("candy");
    const auto popcorn = PopcornFoodData::getDecoration("candy");
    // Stops here on a wrong size, before the elements are indexed.
    ASSERT_EQ(soda.size(), 1u);
    ASSERT_EQ(popcorn.size(), 1u);
    EXPECT_EQ(soda[0].get(), cup.get());
    EXPECT_EQ(popcorn[0].get(), box.get());

    // Both stores use the key "candy", so erasing it in one shows that the other is separate.
    SodaFoodData::eraseDecoration("candy");
    EXPECT_TRUE(SodaFoodData::getDecoration("candy").empty());
    EXPECT_EQ(PopcornFoodData::getDecoration("candy").size(), 1u);
}

}  // namespace
