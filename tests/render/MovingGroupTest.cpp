// A moving group draws its subtree as one picture while it moves and straight while it holds
// still: still it is a plain node to the pixel, moving it stays close to the straight drawing
// and shows what its children do, and a frame drawn only where it changed matches one drawn
// whole.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/ClippingNode.h"
#include "engine/render/MovingGroup.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "tests/render/RenderFixture.h"

namespace {

using kt::Color4B;

// How far a frame is from another: the mean channel difference, and the share of pixels off by
// more than a few levels. Edges that land a pixel apart show in the share, a picture out of
// place or stale in the mean.
struct Likeness {
    double mean = 0;
    double offShare = 0;
};

Likeness compare(const kt::Image& a, const kt::Image& b, int few = 32) {
    long long off = 0, sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const Color4B p = a.getPixel(x, y), q = b.getPixel(x, y);
            const int d[4] = {std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b),
                              std::abs(p.a - q.a)};
            sum += d[0] + d[1] + d[2] + d[3];
            if (*std::max_element(d, d + 4) > few) ++off;
        }
    const double pixels = double(a.width()) * a.height();
    return {double(sum) / (4 * pixels), double(off) / pixels};
}

// Close to the straight drawing: edges may land a pixel apart, nothing is out of place (three
// pixels off already fails) or stale.
void expectClose(const kt::Image& a, const kt::Image& b) {
    const Likeness likeness = compare(a, b);
    EXPECT_LT(likeness.mean, 1.0);
    EXPECT_LT(likeness.offShare, 0.035);
}

bool same(const kt::Image& a, const kt::Image& b) {
    for (int y = 0; y < a.height(); ++y)
        if (!std::equal(a.row(y), a.row(y) + a.width(), b.row(y))) return false;
    return true;
}

// Two copies of one scene: a carrier (what moves) holding the subtree in a moving group, and
// the same subtree under a plain node; each is drawn by its own renderer.
class MovingGroupTest : public RenderFixture {
public:
    struct Copy {
        kt::Scene* scene = nullptr;
        kt::Node* carrier = nullptr;
        kt::Node* holder = nullptr;
        kt::Sprite* badge = nullptr;
        kt::Sprite* inside = nullptr;
    };

    void SetUp() override {
        RenderFixture::SetUp();
        useFrame(200, 200);
        ASSERT_TRUE(straightRenderer.init(200, 200));
        writePicture("floor.png", 100, 100, [](int x, int y) {
            return Color4B{uint8_t(90 + x), uint8_t(160 + y / 2), 210, 255};
        });
        writePicture("badge.png", 30, 24, [](int x, int y) {
            const float dx = (x + 0.5f - 15) / 15, dy = (y + 0.5f - 12) / 12;
            const float edge = std::clamp((1 - std::sqrt(dx * dx + dy * dy)) * 5, 0.0f, 1.0f);
            const auto a = uint8_t(edge * 255);
            return Color4B{uint8_t((x % 6 < 3 ? 220 : 40) * a / 255), uint8_t(60 * a / 255),
                           uint8_t(y * 9 * a / 255), a};
        });
        writeSolid("stripe.png", 40, 8, {30, 200, 90, 255});
        grouped = build(true);
        straight = build(false);
    }

    Copy build(bool withGroup) {
        Copy copy;
        copy.scene = kt::Scene::create();
        copy.scene->retain();
        kt::Sprite* floor = kt::Sprite::create("floor.png");
        floor->setPosition(50, 50);
        copy.scene->addChild(floor);
        copy.carrier = kt::Node::create();
        copy.carrier->setContentSize({40, 40});
        copy.carrier->setAnchorPoint({0.5f, 0.5f});
        copy.carrier->setPosition(50, 50);
        copy.scene->addChild(copy.carrier);
        copy.holder =
            withGroup ? static_cast<kt::Node*>(kt::MovingGroup::create()) : kt::Node::create();
        copy.holder->setContentSize({40, 40});
        copy.carrier->addChild(copy.holder);
        copy.badge = kt::Sprite::create("badge.png");
        copy.badge->setPosition(20, 28);
        copy.holder->addChild(copy.badge);
        // A stripe seen through the badge's shape.
        kt::Sprite* shape = kt::Sprite::create("badge.png");
        shape->setPosition(20, 12);
        kt::ClippingNode* clip = kt::ClippingNode::create(shape);
        clip->setAlphaThreshold(0.3f);
        copy.inside = kt::Sprite::create("stripe.png");
        copy.inside->setPosition(20, 12);
        copy.inside->setRotation(20);
        clip->addChild(copy.inside);
        copy.holder->addChild(clip, -1);
        return copy;
    }

    void TearDown() override {
        grouped.scene->release();
        straight.scene->release();
        RenderFixture::TearDown();
    }

    kt::MovingGroup* group() const { return static_cast<kt::MovingGroup*>(grouped.holder); }

    // The same change to both copies.
    template <class Change>
    void both(Change change) {
        change(grouped);
        change(straight);
    }

    // One frame: the Director moves on, then both copies are drawn.
    void frame() {
        kt::Director::getInstance()->step(1 / 60.0f);
        renderer.renderScene(grouped.scene);
        straightRenderer.renderScene(straight.scene);
    }
    const kt::Image& groupedFrame() const { return renderer.getFrame(); }
    const kt::Image& straightFrame() const { return straightRenderer.getFrame(); }

    kt::Renderer straightRenderer;
    Copy grouped, straight;
};

TEST_F(MovingGroupTest, StillItIsAPlainNodeMovingItShowsOnePictureCloseToTheStraightDrawing) {
    for (int i = 0; i < 3; ++i) {
        frame();
        EXPECT_FALSE(group()->isShowingPicture());
        EXPECT_TRUE(same(groupedFrame(), straightFrame())) << "still frame " << i;
    }
    // The carrier grows and hops, as the cup does when it takes a pose.
    for (int i = 1; i <= 12; ++i) {
        both([i](Copy& c) {
            c.carrier->setScale(1 + 0.02f * float(i));
            c.carrier->setPosition(50 + 0.37f * float(i), 50 + 0.61f * float(i));
        });
        frame();
        SCOPED_TRACE("moving frame " + std::to_string(i));
        EXPECT_TRUE(group()->isShowingPicture());
        EXPECT_GT(group()->pictureBytes(), 0u);
        expectClose(groupedFrame(), straightFrame());
    }
    // Held still again: straight, to the pixel, and the picture is let go.
    frame();
    EXPECT_FALSE(group()->isShowingPicture());
    EXPECT_EQ(group()->pictureBytes(), 0u);
    EXPECT_TRUE(same(groupedFrame(), straightFrame()));
}

TEST_F(MovingGroupTest, WhatTheChildrenDoWhileTheGroupMovesShows) {
    frame();
    for (int i = 1; i <= 6; ++i) {
        both([i](Copy& c) {
            c.carrier->setScale(1 + 0.03f * float(i));
            // The badge turns blue and the stripe slides along inside its clip.
            c.badge->setColor({0, uint8_t(40 * i), 255});
            c.inside->setPositionX(20 + 2.0f * float(i));
        });
        frame();
        ASSERT_TRUE(group()->isShowingPicture());
        SCOPED_TRACE("frame " + std::to_string(i));
        expectClose(groupedFrame(), straightFrame());
    }
    // A child that goes is gone from the picture too.
    both([](Copy& c) {
        c.badge->setVisible(false);
        c.carrier->setScale(1.2f);
    });
    frame();
    ASSERT_TRUE(group()->isShowingPicture());
    expectClose(groupedFrame(), straightFrame());
}

// However the group moves, a frame drawn again only where it changed is the frame drawn whole.
TEST_F(MovingGroupTest, TheFrameDrawnWhereItChangedMatchesTheFrameDrawnWhole) {
    kt::Renderer whole;
    ASSERT_TRUE(whole.init(200, 200));
    whole.setDamageTracking(false);
    for (int i = 0; i < 40; ++i) {
        kt::Node* carrier = grouped.carrier;
        if (i >= 4 && i < 16) carrier->setScale(1 - 0.015f * float(i - 4));   // shrinks
        if (i >= 16 && i < 24) carrier->setPosition(50 + float(i - 16), 50);  // slides
        if (i >= 26 && i < 34) carrier->setRotation(4.0f * float(i - 26));    // turns
        if (i == 20) grouped.badge->setColor({255, 0, 0});
        kt::Director::getInstance()->step(1 / 60.0f);
        const kt::Image& tracked = renderer.renderScene(grouped.scene);
        const kt::Image& reference = whole.renderScene(grouped.scene);
        ASSERT_TRUE(same(tracked, reference)) << "frame " << i;
    }
}

// Grown much, the picture is made again at the size shown: never enlarged past a tenth.
TEST_F(MovingGroupTest, AGroupThatGrowsMuchGetsABiggerPicture) {
    frame();
    std::size_t first = 0;
    for (int i = 1; i <= 30; ++i) {
        both([i](Copy& c) { c.carrier->setScale(1 + 0.05f * float(i)); });
        frame();
        ASSERT_TRUE(group()->isShowingPicture());
        if (i == 1) first = group()->pictureBytes();
    }
    const float grown = 2.5f;  // 1 + 0.05 x 30
    const double least = double(first) * grown * grown /
                         (kt::MovingGroup::kMostEnlargement * kt::MovingGroup::kMostEnlargement);
    EXPECT_GE(double(group()->pictureBytes()), least * 0.95);
    expectClose(groupedFrame(), straightFrame());
}

TEST_F(MovingGroupTest, WhenAMovingGroupIsDrawnStraightAfterAll) {
    struct Case {
        const char* name;
        bool slidesStraight;
        bool particles;
        bool particlesClipped;  // held by the clip inside: the picture shows after all
        int undrawnFrames;      // steps between the two frames drawn
        bool scales;            // or only slides
    };
    const Case cases[] = {
        {"a slide, with slides drawn straight", true, false, false, 0, false},
        {"a particle system among the children", false, true, false, 0, true},
        {"a particle system inside the clip", false, true, true, 0, true},
        {"frames not drawn before this one", false, false, false, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        group()->setSlidesDrawnStraight(c.slidesStraight);
        if (c.particles) {
            folder.write("dots.plist",
                         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                         "<key>texture</key><string>stripe.png</string>"
                         "<key>totalParticles</key><integer>5</integer>"
                         "<key>emissionRate</key><real>10</real><key>duration</key><real>-1</real>"
                         "<key>life</key><real>1</real><key>speed</key><real>20</real>"
                         "<key>startSize</key><real>3</real>"
                         "<key>startColor</key><array><real>1</real><real>1</real><real>1</real>"
                         "<real>1</real></array><key>endColor</key><array><real>1</real>"
                         "<real>1</real><real>1</real><real>1</real></array></dict></plist>");
            kt::ParticleSystem* dots = kt::ParticleSystem::create("dots.plist");
            ASSERT_NE(dots, nullptr);
            (c.particlesClipped ? grouped.inside->getParent() : group())->addChild(dots);
        }
        frame();
        for (int i = 0; i < c.undrawnFrames; ++i) kt::Director::getInstance()->step(1 / 60.0f);
        if (c.scales)
            grouped.carrier->setScale(1.2f);
        else
            grouped.carrier->setPosition(53.5f, 48);
        kt::Director::getInstance()->step(1 / 60.0f);
        renderer.renderScene(grouped.scene);
        if (c.particlesClipped) {
            EXPECT_TRUE(group()->isShowingPicture());
            continue;
        }
        EXPECT_FALSE(group()->isShowingPicture());
        EXPECT_EQ(group()->pictureBytes(), 0u);
        if (c.slidesStraight) {
            // It waits for a change of size.
            grouped.carrier->setScale(1.2f);
            frame();
            EXPECT_TRUE(group()->isShowingPicture());
        }
    }
}

}  // namespace

// While only the group moves its picture is kept as it is; a child that draws otherwise has
// its own part of the picture drawn again, not the whole.
TEST_F(MovingGroupTest, OnePictureServesTheMotionAndAChangeRedrawsOnlyItsPart) {
    frame();
    long long whole = 0;
    for (int i = 1; i <= 8; ++i) {
        both([i](Copy& c) {
            c.carrier->setRotation(2.5f * float(i));
            if (i == 5) c.badge->setColor({255, 120, 0});
        });
        frame();
        ASSERT_TRUE(group()->isShowingPicture());
        SCOPED_TRACE("frame " + std::to_string(i));
        expectClose(groupedFrame(), straightFrame());
        if (i == 1) whole = group()->pictureDrawnPixels();
        if (i == 5) {
            EXPECT_GT(group()->pictureDrawnPixels(), 0);
            EXPECT_LT(group()->pictureDrawnPixels(), whole * 3 / 4);
        } else if (i > 1) {
            EXPECT_EQ(group()->pictureDrawnPixels(), 0);
        }
    }
    EXPECT_GT(whole, 0);
}

// Made at its parent's resting size, a group whose parent grows and turns into place (a card
// coming up) keeps one picture all the way, and ends close to the straight drawing.
TEST_F(MovingGroupTest, MadeAtItsParentsRestACardGrowingIntoPlaceKeepsOnePicture) {
    group()->setMadeAtParentsRest(true);
    both([](Copy& c) {
        c.carrier->setScale(0.3f);
        c.carrier->setRotation(-8);
    });
    frame();
    std::size_t bytes = 0;
    for (int i = 1; i <= 12; ++i) {
        const float t = float(i) / 12;
        both([t](Copy& c) {
            c.carrier->setScale(0.3f + 0.75f * t);  // past its rest, as a card overshoots
            c.carrier->setRotation(-8 + 8.5f * t);
        });
        frame();
        ASSERT_TRUE(group()->isShowingPicture());
        SCOPED_TRACE("frame " + std::to_string(i));
        if (i == 1) bytes = group()->pictureBytes();
        EXPECT_EQ(group()->pictureBytes(), bytes);
        if (i > 1) {
            EXPECT_EQ(group()->pictureDrawnPixels(), 0);
        }
        if (t >= 0.5f) expectClose(groupedFrame(), straightFrame());
    }
    // The size it rests at: once still there, a group that follows its size on screen makes
    // its picture that size when it moves again.
    both([](Copy& c) {
        c.carrier->setScale(1);
        c.carrier->setRotation(0);
    });
    frame();
    frame();
    EXPECT_FALSE(group()->isShowingPicture());
    group()->setMadeAtParentsRest(false);
    both([](Copy& c) { c.carrier->setRotation(1); });
    frame();
    ASSERT_TRUE(group()->isShowingPicture());
    EXPECT_EQ(group()->pictureBytes(), bytes);
}

// Gathered from a parent that passes its opacity on, the children still fade with it; while the
// group moves, the fade is the picture's and the picture stays as it was drawn.
TEST_F(MovingGroupTest, AGatheredGroupFadesWithItsParentAsAWhole) {
    kt::Node* card = kt::Node::create();
    card->setCascadeOpacityEnabled(true);
    kt::Sprite* child = kt::Sprite::create("badge.png");
    card->addChild(child);
    kt::RefPtr<kt::Node> keep(card);
    kt::MovingGroup* gathered = kt::MovingGroup::gatherChildrenOf(card);
    ASSERT_NE(gathered, nullptr);
    card->setOpacity(100);
    EXPECT_EQ(child->getDisplayedOpacity(), 100);

    // (Apart, so that fading them one by one or as a whole looks the same.)
    both([](Copy& c) {
        c.carrier->setCascadeOpacityEnabled(true);
        c.holder->setCascadeOpacityEnabled(true);
        c.badge->setPositionY(38);
    });
    frame();
    for (int i = 1; i <= 6; ++i) {
        both([i](Copy& c) {
            c.carrier->setOpacity(uint8_t(255 - 30 * i));
            c.carrier->setRotation(3.0f * float(i));
        });
        frame();
        ASSERT_TRUE(group()->isShowingPicture());
        SCOPED_TRACE("frame " + std::to_string(i));
        if (i > 1) {
            EXPECT_EQ(group()->pictureDrawnPixels(), 0);
        }
        expectClose(groupedFrame(), straightFrame());
    }
    // Drawn straight again, the children show their own opacity.
    frame();
    EXPECT_FALSE(group()->isShowingPicture());
    EXPECT_TRUE(same(groupedFrame(), straightFrame()));
}
