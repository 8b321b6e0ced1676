// The launch gives the photo pop-up its e-mail subject (also the album's name) and text.
#include <gtest/gtest.h>

#include "framework/widgets/AblumLayer.h"
#include "tests/support/ScreenTest.h"

namespace {

class ShareTextsTest : public GameTest {};

TEST_F(ShareTextsTest, TheLaunchSetsThePhotosShareTexts) {
    harness().stepFrame();
    EXPECT_EQ(AblumLayer::mailTitle, "Vantorel");
    // With a typographic apostrophe (U+2019), in UTF-8.
    EXPECT_EQ(AblumLayer::mailcontent,
              "Let\xE2\x80\x99s make popcorn and soda to have a wonderful Vantorel party.");
}

}  // namespace
