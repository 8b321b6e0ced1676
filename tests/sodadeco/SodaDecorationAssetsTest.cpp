// Every icon of every category on the bar has the pictures its tap places, and each category
// offers what the step promises.
#include "SodaDecorationFixture.h"

namespace {

class SodaDecorationAssets : public SodaDecorationTest {};

TEST_F(SodaDecorationAssets, EveryIconOfEveryCategoryHasItsPictures) {
    launch();
    kt::FileUtils* files = kt::FileUtils::getInstance();
    struct Expected {
        std::string category;
        std::size_t items;  // at least, besides the remove icon
    };
    for (const Expected& expected :
         {Expected{"cup", 6}, Expected{"straw", 6}, Expected{"sprinkle", 4}, Expected{"candy", 6},
          Expected{"topping", 6}, Expected{"cookie", 6}}) {
        SCOPED_TRACE(expected.category);
        const std::vector<std::string> icons = SodaFoodData::getIconPath(expected.category);
        ASSERT_GE(icons.size(), expected.items + 1);
        EXPECT_EQ(icons[0], "ui/decorate/no.png");
        for (std::size_t i = 1; i < icons.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(files->isFileExist(icons[i])) << icons[i];
            const auto pictures =
                SodaFoodData::getDecorationPath(expected.category, static_cast<int>(i) - 1);
            if (expected.category == "sprinkle") {
                // Sprite frames of the sheet: a mix of several colours.
                EXPECT_GE(pictures.size(), 3u);
                continue;
            }
            ASSERT_EQ(pictures.size(), 1u);
            EXPECT_TRUE(files->isFileExist(pictures[0])) << pictures[0];
        }
    }
    // The categories on the bar are these, in this order.
    EXPECT_EQ(screen->getCategoryNames(),
              (std::vector<std::string>{"cup", "straw", "sprinkle", "candy", "topping", "cookie"}));
}

}  // namespace
