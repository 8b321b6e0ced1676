// What the child sees while the oil and the kernels go into the kettle: the streams fall into
// its opening, the oil drains inside the jug's outline, the kettle fills, the next container
// comes in front of the leaving one and the spent button stays pressed in.
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "MachineFixture.h"
#include "engine/render/ImageFile.h"
#include "engine/ui/Button.h"

namespace {

class PourPictureTest : public MachineTest {
protected:
    kt::Image frame() {
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("pour-" + std::to_string(::getpid()) + ".png"))
                                     .string();
        EXPECT_TRUE(harness().screenshot(path));
        kt::Image image = kt::loadImageFile(path);
        std::filesystem::remove(path);
        return image;
    }
    // The frame pixel under a world point of the 640 x 960 design area.
    static kt::Color4B at(const kt::Image& image, float x, float y) {
        const float k = static_cast<float>(image.width()) / 640.0f;
        const int px = static_cast<int>(x * k);
        const int py = image.height() - 1 - static_cast<int>(y * k);
        if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) return {};
        return image.getPixel(px, py);
    }
    static bool differs(kt::Color4B a, kt::Color4B b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
    }
    // The world points of `area` (2-point steps) where the frame changes when `node` is hidden:
    // where it shows.
    std::vector<kt::Vec2> shownPoints(kt::Node* node, const kt::Rect& area) {
        std::vector<kt::Vec2> points;
        if (!node) return points;
        const kt::Image with = frame();
        node->setVisible(false);
        const kt::Image without = frame();
        node->setVisible(true);
        for (float y = area.getMinY(); y < area.getMaxY(); y += 2)
            for (float x = area.getMinX(); x < area.getMaxX(); x += 2)
                if (differs(at(with, x, y), at(without, x, y))) points.push_back({x, y});
        lastWithout = without;
        return points;
    }
    // The node's picture in the world, whatever the scale of its parents.
    kt::Rect worldRect(const std::string& name) {
        kt::Node* n = node(name);
        const kt::Size& size = n->getContentSize();
        const kt::Vec2 a = n->convertToWorldSpace({0, 0});
        const kt::Vec2 b = n->convertToWorldSpace({size.width, size.height});
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    // Carries the container to the kettle, waits for its pose and tips it with a tap.
    void tip(const std::string& name) {
        ASSERT_TRUE(waitUntilOnStage(name)) << name << " did not come on stage";
        harness().drag(centre(name), centre("limit"), 0.5);
        harness().step(0.6);
        harness().tap(centre(name));
    }
    // The clipped oil inside the jug.
    kt::Node* oil() {
        kt::Node* jug = node("oil");
        return jug ? jug->findChildByName("inner") : nullptr;
    }

    kt::Image lastWithout;
};

TEST_F(PourPictureTest, BothStreamsFallIntoTheKettlesOpening) {
    openLid();
    for (const char* name : {"oil", "bowlCorn"}) {
        tip(name);
        harness().step(1.4);  // the stream is running, the container tipped over the kettle
        const kt::Rect mouth = worldRect("pot0");
        // The band between the container and the kettle's mouth.
        const kt::Rect band{mouth.getMinX() - 150, mouth.getMaxY() + 8, mouth.size.width + 300, 50};
        const std::vector<kt::Vec2> shown =
            shownPoints(node(name)->getChildByName("particle"), band);
        EXPECT_GT(shown.size(), 20u) << "no " << name << " stream above the kettle";
        int outside = 0;
        for (const kt::Vec2& p : shown) {
            if (p.x < mouth.getMinX() || p.x > mouth.getMaxX()) ++outside;
        }
        EXPECT_EQ(outside, 0) << "the " << name << " stream misses the kettle's opening ("
                              << mouth.getMinX() << " to " << mouth.getMaxX() << ")";
        ASSERT_TRUE(harness().waitFor([&] { return node(name) == nullptr; }, 6.0));
    }
}

TEST_F(PourPictureTest, TheOilDrainsInsideTheJugWhichLeavesEmpty) {
    openLid();
    tip("oil");
    std::vector<std::size_t> amounts;
    for (int i = 0; i < 3; ++i) {
        harness().step(i == 0 ? 0.3 : 0.9);
        const kt::Rect jug = worldRect("oil");
        const std::vector<kt::Vec2> shown = shownPoints(oil(), jug);
        amounts.push_back(shown.size());
        // Only over the jug's glass, never over its outline or outside it.
        int outside = 0;
        for (const kt::Vec2& p : shown) {
            const kt::Color4B glass = at(lastWithout, p.x, p.y);
            if (glass.r < 225 || glass.g < 235 || glass.b < 240) ++outside;
        }
        EXPECT_LE(outside, static_cast<int>(shown.size() / 50))
            << "the oil pokes out of the jug at " << i;
    }
    EXPECT_GT(amounts[0], 150u) << "no oil in the jug as it starts pouring";
    EXPECT_LT(amounts[1], amounts[0]) << "the oil level does not fall";
    EXPECT_LT(amounts[2], amounts[1]) << "the oil level does not fall";
    harness().step(1.0);  // the pour has ended; the jug waits to leave
    EXPECT_LT(shownPoints(oil(), worldRect("oil")).size(), 10u) << "the jug leaves with oil in it";
}

TEST_F(PourPictureTest, TheKettleFillsWithOilThenKernels) {
    openLid();
    kt::Node* oilIn = node("oilIn");
    kt::Node* cornIn = node("cornIn");
    ASSERT_TRUE(oilIn && cornIn);
    EXPECT_FALSE(oilIn->isVisible());
    EXPECT_FALSE(cornIn->isVisible());
    tip("oil");
    ASSERT_TRUE(harness().waitFor([&] { return screen->getFinishedPours() == 1; }, 5.0));
    EXPECT_TRUE(oilIn->isVisible());
    EXPECT_EQ(oilIn->getOpacity(), 255);
    EXPECT_FALSE(cornIn->isVisible());
    const kt::Rect mouth = worldRect("pot0");
    EXPECT_GT(shownPoints(oilIn, mouth).size(), 100u) << "the oil in the kettle does not show";

    tip("bowlCorn");
    ASSERT_TRUE(harness().waitFor([&] { return screen->getFinishedPours() == 2; }, 5.0));
    EXPECT_EQ(cornIn->getOpacity(), 255);
    EXPECT_GT(shownPoints(cornIn, worldRect("pot0")).size(), 100u)
        << "the kernels in the kettle do not show";
}

TEST_F(PourPictureTest, TheKernelsBowlRollsInFrontOfTheLeavingJug) {
    openLid();
    tip("oil");
    ASSERT_TRUE(harness().waitFor([&] { return screen->getFinishedPours() == 1; }, 5.0));
    ASSERT_TRUE(harness().waitFor([&] { return node("bowlCorn")->isVisible(); }, 1.0));
    kt::Node* jug = node("oil");
    kt::Node* bowl = node("bowlCorn");
    ASSERT_TRUE(jug && bowl);
    ASSERT_EQ(jug->getParent(), bowl->getParent());
    const auto& order = bowl->getParent()->getChildren();
    const auto place = [&](kt::Node* n) { return std::find(order.begin(), order.end(), n); };
    EXPECT_GT(place(bowl), place(jug)) << "the bowl is drawn behind the leaving jug";
    EXPECT_LT(bowl->getLocalZOrder(), node("bowlUp")->getLocalZOrder());
}

TEST_F(PourPictureTest, TheStartButtonStaysPressedInOnceUsed) {
    pourEverything();
    closeLidAndWaitForButton();
    auto* button = dynamic_cast<kt::ui::Button*>(node("btn"));
    ASSERT_NE(button, nullptr);
    const kt::Rect face = worldRect("btn");
    const kt::Vec2 middle{face.getMidX(), face.getMidY()};
    screen->getPromptHand()->setVisible(false);
    const kt::Image lit = frame();
    harness().tapNode("btn");
    screen->getPromptHand()->setVisible(false);
    harness().step(0.2);
    const kt::Image spent = frame();
    int changed = 0;
    for (float y = face.getMinY(); y < face.getMaxY(); y += 2)
        for (float x = face.getMinX(); x < face.getMaxX(); x += 2)
            if (differs(at(lit, x, y), at(spent, x, y))) ++changed;
    EXPECT_GT(changed, 200) << "the button looks as lit as before the press";
    // Darker: its light is off.
    const kt::Color4B before = at(lit, middle.x - 30, middle.y);
    const kt::Color4B after = at(spent, middle.x - 30, middle.y);
    EXPECT_LT(after.g, before.g);
}

}  // namespace
