/*
 * Checks how picture paths are built for both foods and how the files behind them are counted.
 * Each test fills a private asset tree with empty files or a sprite sheet, asks the food data for
 * paths and compares the whole list, order included. Counting goes through a platform object that
 * writes down each folder it is asked about, so the tests also see the search order and the
 * caching. The count cache, the platform and the soda flavour are shared state, which the fixture
 * puts back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/platform/DesktopPlatform.h"
#include "framework/platform/SystemFunctionManager.h"
#include "game/FilePathUtil.h"
#include "game/PopcornFoodData.h"
#include "game/SodaFoodData.h"
#include "tests/food/AssetTreeTest.h"

namespace {

// The desktop platform, counting what it is asked.
class CountingPlatform : public DesktopPlatform {
public:
    // Keeps a reference to the caller's list, so the list has to outlive the platform object.
    explicit CountingPlatform(std::vector<std::string>& asked) : _asked(asked) {}
    int listAssetFiles(const std::string& dir) override {
        _asked.push_back(dir);
        return DesktopPlatform::listAssetFiles(dir);
    }

private:
    std::vector<std::string>& _asked;
};

// A private asset tree with a few icon folders and the two sprinkle sheets.
class ProductPathTest : public AssetTreeTest {
protected:
    void SetUp() override {
        AssetTreeTest::SetUp();
        // Counts are remembered by folder name, and two tests fill the same candy folder with 3
        // and 2 files; without the reset the later one could be given the earlier count.
        FilePathUtil::numCache.reset();
        SystemFunctionManager::getInstance()->setPlatformObject(
            std::make_unique<CountingPlatform>(asked));
    }
    void TearDown() override {
        // Drops the counting platform while the list it writes to still exists.
        SystemFunctionManager::getInstance()->setPlatformObject(nullptr);
        FilePathUtil::numCache.reset();
        // The cup test starts by expecting grape, so a flavour changed by another test must not
        // stay behind.
        SodaFoodData::setFlavor("grape");
        AssetTreeTest::TearDown();
    }

    std::vector<std::string> asked;
};

// --- Counting files --------------------------------------------------------------------------

TEST_F(ProductPathTest, FileCountIsAskedOfThePlatformOnce) {
    addFiles("PNG/popcorn_make_4dec/icon/candy", 3);
    EXPECT_EQ(FilePathUtil::getFileNum("PNG/popcorn_make_4dec/icon/candy"), 3);
    // Writes files 0 to 4 over the first three, so the folder now really holds five.
    addFiles("PNG/popcorn_make_4dec/icon/candy", 5);  // later files are not seen: cached
    EXPECT_EQ(FilePathUtil::getFileNum("PNG/popcorn_make_4dec/icon/candy"), 3);
    EXPECT_EQ(asked, (Paths{"PNG/popcorn_make_4dec/icon/candy"}));
}

TEST_F(ProductPathTest, FileCountFallsBackOnTheSearchPathsWithoutTheirAssetsPrefix) {
    files->setSearchPaths({"assets/export/", "android/"});
    addFiles("android/icons", 2);
    EXPECT_EQ(FilePathUtil::getFileNum("icons"), 2);
    // The plain name is asked first, then each search path in turn with a leading "assets/"
    // removed. The search ends at the first folder that has files, here the third.
    EXPECT_EQ(asked, (Paths{"icons", "export/icons", "android/icons"}));

    asked.clear();
    EXPECT_EQ(FilePathUtil::getFileNum("nowhere"), 0);
    // When no search path helps, the plain name is asked once more, which makes four questions for
    // a count of zero.
    EXPECT_EQ(asked, (Paths{"nowhere", "export/nowhere", "android/nowhere", "nowhere"}));
    asked.clear();
    EXPECT_EQ(FilePathUtil::getFileNum("nowhere"), 0);
    EXPECT_TRUE(asked.empty()) << "a zero is remembered too";
}

// --- Popcorn ---------------------------------------------------------------------------------

TEST_F(ProductPathTest, PopcornIconsAndDecorations) {
    addFiles("PNG/popcorn_make_4dec/icon/candy", 2);
    // Just the count comes from the folder: the files there are called 0 and 1, while the paths
    // are numbered from 0 up to the count, after the icon for taking the decoration off.
    EXPECT_EQ(PopcornFoodData::getIconPath("candy"),
              (Paths{"ui/decorate/no.png", "PNG/popcorn_make_4dec/icon/candy/icon_candy0.png",
                     "PNG/popcorn_make_4dec/icon/candy/icon_candy1.png"}));
    EXPECT_EQ(PopcornFoodData::getIconPath("missing"), (Paths{"ui/decorate/no.png"}));

    // Box 6 shares the inner picture box0_0 and the plain shadow, while box 7 has an inner picture
    // of its own and the round shadow.
    EXPECT_EQ(PopcornFoodData::getDecorationPath("box", 6),
              (Paths{"PNG/popcorn_make_4dec/box/box6_1.png", "PNG/popcorn_make_4dec/box/box0_0.png",
                     "PNG/popcorn_make_4dec/box/box_shadow.png"}));
    EXPECT_EQ(PopcornFoodData::getDecorationPath("box", 7),
              (Paths{"PNG/popcorn_make_4dec/box/box7_1.png", "PNG/popcorn_make_4dec/box/box7_0.png",
                     "PNG/popcorn_make_4dec/box/box_round_shadow.png"}));
    EXPECT_EQ(PopcornFoodData::getDecorationPath("candy", 3),
              (Paths{"PNG/popcorn_make_4dec/candy/candy3.png"}));
}

TEST_F(ProductPathTest, PopcornSprinklesSkipMissingLayers) {
    const std::string dir = "Popcorn/PNG/10/sprinkle/";
    // Layer 2 is left out to make a gap, layer 7 lies past the last one looked for, and
    // sprinkle3_0 belongs to another sprinkle. The main picture sprinkle2.png is not in the sheet,
    // yet it is expected in the result.
    writeSheet(dir + "Plist.plist",
               {dir + "sprinkle2_0.png", dir + "sprinkle2_1.png", dir + "sprinkle2_3.png",
                dir + "sprinkle2_7.png", dir + "sprinkle3_0.png"});
    EXPECT_EQ(PopcornFoodData::getDecorationPath("sprinkle", 2),
              (Paths{dir + "sprinkle2.png", dir + "sprinkle2_0.png", dir + "sprinkle2_1.png",
                     dir + "sprinkle2_3.png"}))
        << "the main name always, then the layers 0 to 6 that exist";

    // The sheet is loaded again on every call: dropping the cache does not lose the frames.
    kt::SpriteFrameCache::getInstance()->removeSpriteFrames();
    // Two paths: the main name and layer 0, the one layer the sheet has for this sprinkle.
    EXPECT_EQ(PopcornFoodData::getDecorationPath("sprinkle", 3).size(), 2u);
}

// --- Soda ------------------------------------------------------------------------------------

TEST_F(ProductPathTest, SodaFlavourAndCup) {
    EXPECT_EQ(SodaFoodData::getAllFlavor().size(), 12u);
    EXPECT_EQ(SodaFoodData::getAllFlavor().front(), "cola");
    EXPECT_EQ(SodaFoodData::getAllFlavor().back(), "watermelon");
    // Relies on grape being the flavour in force before any is set here. The back layer, 0, comes
    // before the front layer, 1.
    EXPECT_EQ(SodaFoodData::getInCupPath(),
              (Paths{"PNG/soda_make2/soda_grape0.png", "PNG/soda_make2/soda_grape1.png"}));
    SodaFoodData::setFlavor("mint");
    EXPECT_EQ(SodaFoodData::getInCupPath()[1], "PNG/soda_make2/soda_mint1.png");
    SodaFoodData::saveIcecreamIndex(4);
    EXPECT_EQ(SodaFoodData::getIcecreamIndex(), 4);
    // Put back by hand, because TearDown restores the flavour but not this index.
    SodaFoodData::saveIcecreamIndex(0);
}

TEST_F(ProductPathTest, SodaIconsByCategory) {
    addFiles("PNG/soda_make3dec/icon/cream", 2);
    addFiles("PNG/soda_make3dec/icon/straw", 1);
    addFiles("PNG/soda_make3dec/icon/sprinkle", 1);
    // Fruit has no folder under the soda's own icons in this tree, so its icon has to come from
    // the popcorn's.
    addFiles("PNG/popcorn_make_4dec/icon/fruit", 1);
    EXPECT_EQ(SodaFoodData::getIconPath("cream"),
              (Paths{"PNG/soda_make3dec/icon/cream/cream0.png",
                     "PNG/soda_make3dec/icon/cream/cream1.png"}))
        << "no remove icon for the cream";
    EXPECT_EQ(SodaFoodData::getIconPath("straw"),
              (Paths{"ui/decorate/no.png", "PNG/soda_make3dec/icon/straw/straw0.png"}));
    // Sprinkle icons carry an "icon_" prefix in their names, while cream and straw icons do not.
    EXPECT_EQ(SodaFoodData::getIconPath("sprinkle"),
              (Paths{"ui/decorate/no.png", "PNG/soda_make3dec/icon/sprinkle/icon_sprinkle0.png"}));
    EXPECT_EQ(SodaFoodData::getIconPath("fruit"),
              (Paths{"ui/decorate/no.png", "PNG/popcorn_make_4dec/icon/fruit/icon_fruit0.png"}));
    // No lid folder was made, so the count is zero and the remove icon stands alone.
    EXPECT_EQ(SodaFoodData::getIconPath("lid"), (Paths{"ui/decorate/no.png"}));
}

TEST_F(ProductPathTest, SodaDecorationsAndSprinklesStoppingAtTheFirstGap) {
    EXPECT_EQ(SodaFoodData::getDecorationPath("candy", 0),
              (Paths{"PNG/popcorn_make_4dec/candy/candy0.png"}));
    EXPECT_EQ(SodaFoodData::getDecorationPath("cream", 2),
              (Paths{"PNG/soda_make3dec/cream/cream2.png"}));

    const std::string dir = "PNG/soda_make3dec/sprinkles/";
    // Layer 3 is missing, so the search for sprinkle 4 ends there and layer 4 is not reached. The
    // popcorn version above would skip the gap and go on.
    writeSheet(dir + "Plist.plist",
               {dir + "sprinkle4.png", dir + "sprinkle4_1.png", dir + "sprinkle4_2.png",
                dir + "sprinkle4_4.png", dir + "sprinkle5_1.png"});
    EXPECT_EQ(SodaFoodData::getDecorationPath("sprinkle", 4),
              (Paths{dir + "sprinkle4.png", dir + "sprinkle4_1.png", dir + "sprinkle4_2.png"}));
    EXPECT_EQ(SodaFoodData::getDecorationPath("sprinkle", 5), (Paths{dir + "sprinkle5_1.png"}))
        << "a missing main frame is left out";
    // Nothing in the sheet matches this number, and unlike the popcorn version no main name is
    // made up for it.
    EXPECT_TRUE(SodaFoodData::getDecorationPath("sprinkle", 9).empty());
}

}  // namespace
