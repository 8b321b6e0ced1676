/*
 * Renders small scenes with clipped green content and reads single pixels of the frame, expecting
 * green where the content may show and black where it is cut. The cases go from one stencil with a
 * threshold, through nested and inverted clips, to a rectangle clip that turns with its node.
 * Content is made larger than the clip, or exactly as large as the stencil, so the clip alone
 * decides what shows. The last test draws no content and follows only whether the stencil is
 * running.
 */
#include "engine/render/ClipRectNode.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "tests/render/RenderFixture.h"

namespace {

using kt::Color4B;

constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

class ClippingTest : public RenderFixture {
public:
    // 50 x 10 stencil whose alpha climbs by 5 per column (alpha 0..245).
    kt::Sprite* rampStencil() {
        writePicture("ramp.png", 50, 10, [](int x, int) {
            return Color4B{255, 255, 255, uint8_t(x * 5)};
        });
        kt::Sprite* stencil = kt::Sprite::create("ramp.png");
        // With the anchor in the corner, picture column n covers x from n to n + 1 in the clipping
        // node, which the column checks rely on.
        stencil->setAnchorPoint({0, 0});
        return stencil;
    }
    kt::Sprite* greenContent() {
        kt::Sprite* content = kt::Sprite::create(writeSolid("green.png", 50, 10, kGreen));
        content->setAnchorPoint({0, 0});
        return content;
    }
};

TEST_F(ClippingTest, ContentShowsWhereStencilAlphaIsAboveTheThreshold) {
    struct Case {
        float threshold;
        bool inverted;
        // A pair of -1 matches no column from 0 to 49, so the shared range test needs no special
        // case for "none".
        int firstShownColumn, lastShownColumn;  // of the 50, inclusive; -1 = none
    } cases[] = {
        {0.5f, false, 26, 49},                         // alpha > 127.5: 26 * 5 = 130
        {0.5f, true, 0, 25},   {0.05f, false, 3, 49},  // alpha > 12.75: 3 * 5 = 15
        {0.05f, true, 0, 2},   {1.0f, false, 0, 49},   // the stencil's whole rectangle
        {1.0f, true, -1, -1},
    };
    for (const Case& c : cases) {
        kt::Scene* scene = newScene();
        kt::ClippingNode* clip = kt::ClippingNode::create(rampStencil());
        // A threshold of 1 turns the alpha test off: the ramp peaks at 245 and column 0 is fully
        // transparent, yet the whole rectangle passes, and inverted nothing does.
        clip->setAlphaThreshold(c.threshold);
        clip->setInverted(c.inverted);
        clip->setPosition(20, 40);
        clip->addChild(greenContent());
        scene->addChild(clip);
        const kt::Image& frame = renderer.renderScene(scene);
        for (int column = 0; column < 50; ++column) {
            const bool shown = column >= c.firstShownColumn && column <= c.lastShownColumn;
            // The clip stands at (20, 40), so the half added to x hits the middle of each column,
            // and y 45 is halfway up the ten rows.
            const Color4B pixel = at(frame, 20.5f + column, 45);
            EXPECT_EQ(pixel, shown ? kGreen : kBlack) << "threshold " << c.threshold << " inverted "
                                                      << c.inverted << " column " << column;
        }
    }
}

TEST_F(ClippingTest, StencilSubtreeAndNesting) {
    // Outer stencil: two squares (a subtree) at x 10..30 and 60..80; inner stencil: x 20..70.
    // Only x 20..30 and 60..70 pass both.
    writeSolid("square.png", 20, 20, {255, 255, 255, 255});
    // The parent is a plain node with no picture, so the stencil's shape comes from its children
    // alone.
    kt::Node* outerStencil = kt::Node::create();
    for (float x : {10.0f, 60.0f}) {
        kt::Sprite* square = kt::Sprite::create("square.png");
        square->setAnchorPoint({0, 0});
        square->setPosition(x, 40);
        outerStencil->addChild(square);
    }
    kt::ClippingNode* outer = kt::ClippingNode::create(outerStencil);
    outer->setAlphaThreshold(0.5f);
    kt::Sprite* innerStencil =
        kt::Sprite::create(writeSolid("bar.png", 50, 20, {255, 255, 255, 255}));
    innerStencil->setAnchorPoint({0, 0});
    innerStencil->setPosition(20, 40);
    kt::ClippingNode* inner = kt::ClippingNode::create(innerStencil);
    inner->setAlphaThreshold(0.5f);
    // The fill covers the whole area checked, so the edges found below come from the two stencils.
    inner->addChild(kt::LayerColor::create(kGreen, 100, 100));
    outer->addChild(inner);
    kt::Scene* scene = newScene();
    scene->addChild(outer);

    const kt::Image& frame = renderer.renderScene(scene);
    for (int x = 0; x < 100; ++x) {
        const bool shown = (x >= 20 && x < 30) || (x >= 60 && x < 70);
        EXPECT_EQ(at(frame, x + 0.5f, 50), shown ? kGreen : kBlack) << x;
    }
    // x 25 passes both stencils, which reach from y 40 to 60, so only the height can cut this
    // pixel.
    EXPECT_EQ(at(frame, 25, 65), kBlack);  // above both stencils
}

TEST_F(ClippingTest, InvertedStencilCutsHolesOutOfNestedContent) {
    // A bite (inverted clip) inside a rectangle clip: the content shows in the rectangle except
    // where the bite is.
    kt::Sprite* bite = kt::Sprite::create(writeSolid("bite.png", 10, 10, {255, 255, 255, 255}));
    bite->setPosition(50, 50);
    kt::ClippingNode* eaten = kt::ClippingNode::create(bite);
    eaten->setInverted(true);
    eaten->setAlphaThreshold(0.05f);
    eaten->addChild(kt::LayerColor::create(kGreen, 100, 100));
    kt::ClipRectNode* panel = kt::ClipRectNode::create();
    panel->setContentSize({40, 40});
    panel->setPosition(30, 30);
    panel->setClippingEnabled(true);
    // This cancels the panel's own offset: the bite lands at 30 - 30 + 50 = 50 on both axes.
    eaten->setPosition(-30, -30);  // keep the content in world space
    panel->addChild(eaten);
    kt::Scene* scene = newScene();
    scene->addChild(panel);

    const kt::Image& frame = renderer.renderScene(scene);
    // The panel spans 30 to 70, and the samples lie two points inside and two points outside its
    // edges.
    EXPECT_EQ(at(frame, 32, 32), kGreen);
    EXPECT_EQ(at(frame, 68, 68), kGreen);
    EXPECT_EQ(at(frame, 50, 50), kBlack);  // bitten
    EXPECT_EQ(at(frame, 28, 50), kBlack);  // outside the panel
    EXPECT_EQ(at(frame, 72, 50), kBlack);
}

TEST_F(ClippingTest, PanelClipTurnsWithItsNode) {
    kt::ClipRectNode* panel = kt::ClipRectNode::create();
    panel->setContentSize({40, 40});
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(50, 50);
    panel->setRotation(45);
    panel->setClippingEnabled(true);
    kt::LayerColor* fill = kt::LayerColor::create(kGreen, 200, 200);
    // The fill reaches far past the panel on all sides, so even when turned it covers the sampled
    // points.
    fill->setPosition(-80, -80);
    panel->addChild(fill);
    kt::Scene* scene = newScene();
    scene->addChild(panel);
    const kt::Image& frame = renderer.renderScene(scene);
    EXPECT_EQ(at(frame, 50, 50), kGreen);
    // Half the diagonal of a 40 square is about 28.3, so the top corner is near y 78.3: 77 is
    // inside and 80 outside.
    EXPECT_EQ(at(frame, 50, 77), kGreen);  // a diamond reaches 28 up
    EXPECT_EQ(at(frame, 33, 33), kBlack);  // the square's corner area is cut
    EXPECT_EQ(at(frame, 50, 80), kBlack);
    panel->setClippingEnabled(false);
    // The same point turns green without the clip, so it was the clip and not a gap in the fill
    // that made it black.
    EXPECT_EQ(at(renderer.renderScene(scene), 33, 33), kGreen);
}

TEST_F(ClippingTest, StencilFollowsTheClippingNodeLifecycle) {
    // The test keeps its own reference, because the stencil is still read after its clipping node
    // has left the scene.
    kt::RefPtr<kt::Node> stencil = kt::Node::create();
    kt::ClippingNode* clip = kt::ClippingNode::create(stencil.get());
    kt::Scene* scene = newScene();
    scene->addChild(clip);
    kt::Director::getInstance()->runWithScene(scene);
    kt::Director::getInstance()->step(1 / 60.0f);
    // The stencil is handed to create and not added as a child, so the clipping node has to pass
    // entering and leaving the scene on to it.
    EXPECT_TRUE(stencil->isRunning());
    clip->removeFromParent();
    EXPECT_FALSE(stencil->isRunning());
}

}  // namespace
