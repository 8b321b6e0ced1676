// What the child sees in the scooping step: the drawer arrives once, and the popcorn tipped
// into the box shows over its front from the first scoop.
#include <unistd.h>

#include <filesystem>

#include "ScoopFixture.h"
#include "engine/render/ImageFile.h"

namespace {

class ScoopPictureTest : public ScoopTest {
protected:
    kt::Image frame() {
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("scoop-" + std::to_string(::getpid()) + ".png"))
                                     .string();
        EXPECT_TRUE(harness().screenshot(path));
        kt::Image image = kt::loadImageFile(path);
        std::filesystem::remove(path);
        return image;
    }
    // Whether any of the drawer's picture is on the screen.
    bool drawerOnScreen() {
        kt::Node* drawer = node("drawer");
        const kt::Size size = drawer->getContentSize();
        const kt::Vec2 right = drawer->convertToWorldSpace({size.width, 0});
        const kt::Vec2 left = drawer->convertToWorldSpace({0, 0});
        const kt::Vec2 origin = kt::Director::getInstance()->getVisibleOrigin();
        const kt::Size visible = kt::Director::getInstance()->getVisibleSize();
        return drawer->isVisible() && right.x > origin.x && left.x < origin.x + visible.width;
    }
};

TEST_F(ScoopPictureTest, TheDrawerIsSeenArrivingOnce) {
    kt::Node* drawer = node("drawer");
    ASSERT_NE(drawer, nullptr);
    // Frame by frame through the drawer's slide: once on the screen it stays there and moves
    // smoothly (a little back at the end of its swing), never jumping away and back.
    bool seen = false;
    float previous = 0;
    int jumpsBack = 0;
    for (int i = 0; i < 150; ++i) {
        if (drawerOnScreen()) {
            const float x = drawer->convertToWorldSpace({0, 0}).x;
            if (seen && x < previous - 40) ++jumpsBack;
            previous = x;
            seen = true;
        } else {
            EXPECT_FALSE(seen) << "the drawer left the screen at frame " << i;
        }
        harness().step(1.0 / 60);
    }
    EXPECT_TRUE(seen);
    EXPECT_EQ(jumpsBack, 0) << "the drawer jumped back to the left";
    EXPECT_NEAR(drawer->getPositionX(), 250.37f, 0.5f);
}

TEST_F(ScoopPictureTest, TheFirstScoopShowsInTheBox) {
    waitForSpoon();
    scoopOnce();
    kt::Node* pieces = node("boxContainer");
    ASSERT_NE(pieces, nullptr);
    ASSERT_GT(pieces->getChildrenCount(), 5u) << "nothing was tipped into the box";
    node("finger")->setVisible(false);
    const kt::Image with = frame();
    pieces->setVisible(false);
    const kt::Image without = frame();
    pieces->setVisible(true);
    // The frames differ where the popcorn shows.
    int shown = 0;
    for (int y = 0; y < with.height(); y += 2)
        for (int x = 0; x < with.width(); x += 2) {
            const kt::Color4B a = with.getPixel(x, y), b = without.getPixel(x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30) ++shown;
        }
    EXPECT_GT(shown, 150) << "the popcorn in the box hides behind its front";
}

}  // namespace
