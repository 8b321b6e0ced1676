/*
 * Compares page turn frames from the renderer with a slow reference and with each other. The
 * geometry helpers cut the frame along the fold line into polygons, and the drawing helpers
 * composite pictures and shading through masks of them; `referencePageTurn` stacks those layers
 * into a whole frame. The first test steps a real transition, reads its progress and checks its
 * frame against the reference within small tolerances. The second runs the same turn twice with
 * different frames drawn and demands identical pixels. Both start from a reset director.
 */
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/Transition.h"
#include "tests/render/RenderFixture.h"

// The page turn draws its curl from pictures it keeps for the whole turn and row by row spans
// instead of full-frame masks. It must look as the plain way of drawing it does: this file
// keeps that plain way (every layer through a full-frame polygon mask) as the reference.
namespace {

using kt::AffineTransform;
using kt::Vec2;

// Keeps the part of the polygon whose distance from `origin` along `normal` is at least `limit`,
// walking the edges and adding a point wherever one crosses the line. With origin (100, 100),
// normal (-1, 0) and limit 30, the edge from (0, 0) to (100, 0) has da = 70 and db = -30, so it is
// cut at 0.7 of its length, x = 70. The division is reached only when the signs differ, so it
// cannot be by zero. The result may be empty.
std::vector<Vec2> clipHalfPlane(const std::vector<Vec2>& polygon, Vec2 origin, Vec2 normal,
                                float limit) {
    std::vector<Vec2> out;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        const float da = (a - origin).dot(normal) - limit, db = (b - origin).dot(normal) - limit;
        if (da >= 0) out.push_back(a);
        if ((da >= 0) != (db >= 0)) out.push_back(a + (b - a) * (da / (da - db)));
    }
    return out;
}

kt::AlphaMask polygonMask(const kt::PixelRect& area, const std::vector<Vec2>& polygon) {
    kt::AlphaMask mask(area, 0);
    kt::compositor::rasterizePolygon(mask, polygon);
    return mask;
}

// `m` takes picture pixels to frame pixels, while the polygon is already in frame pixels. Clipping
// can leave fewer than three points, which means there is nothing to draw. The surface only points
// at the mask, so the mask has to live until the draw is done.
void drawThroughPolygon(kt::Image& frame, const kt::Image& picture, const AffineTransform& m,
                        const std::vector<Vec2>& polygon) {
    if (polygon.size() < 3) return;
    kt::Surface surface = kt::Surface::of(frame);
    const kt::AlphaMask mask = polygonMask(surface.clip, polygon);
    surface.mask = &mask;
    kt::compositor::drawPicture(surface, {&picture, {0, 0, picture.width(), picture.height()}, 0},
                                m, {}, kt::TransformReuse::None);
}

// Lays black over the polygon, its opacity running linearly from `alphaFrom` at `from` to
// `alphaTo` at `to`. Ends less than half a pixel apart give no usable gradient direction, as when
// the fold has barely left the corner, so nothing is drawn.
void shadeThroughPolygon(kt::Image& frame, Vec2 from, Vec2 to, double alphaFrom, double alphaTo,
                         const std::vector<Vec2>& polygon) {
    if (polygon.size() < 3 || from.distance(to) < 0.5f) return;
    const kt::AlphaMask mask = polygonMask({0, 0, frame.width(), frame.height()}, polygon);
    const pixman_point_fixed_t p1{pixman_double_to_fixed(from.x), pixman_double_to_fixed(from.y)};
    const pixman_point_fixed_t p2{pixman_double_to_fixed(to.x), pixman_double_to_fixed(to.y)};
    const pixman_gradient_stop_t stops[2] = {
        {pixman_double_to_fixed(0), {0, 0, 0, uint16_t(alphaFrom * 65535)}},
        {pixman_double_to_fixed(1), {0, 0, 0, uint16_t(alphaTo * 65535)}},
    };
    pixman_image_t* ramp = pixman_image_create_linear_gradient(&p1, &p2, stops, 2);
    // Beyond its two ends the ramp keeps the end opacities; by default pixman would leave those
    // areas transparent.
    pixman_image_set_repeat(ramp, PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_OVER, ramp, mask.pixmanImage(), frame.pixmanImage(), 0, 0, 0,
                             0, 0, 0, frame.width(), frame.height());
    pixman_image_unref(ramp);
}

// The page turn at `progress` (0..1 of the curl), drawn layer by layer over whole frames.
kt::Image referencePageTurn(kt::Renderer& renderer, kt::Scene* below, kt::Scene* page,
                            float progress) {
    kt::Image frame(renderer.getWidth(), renderer.getHeight());
    const AffineTransform toPixels = renderer.frameTransform();
    kt::Surface surface = kt::Surface::of(frame);
    kt::compositor::clear(surface, surface.clip, renderer.getClearColor());
    renderer.renderNode(below, frame, toPixels);
    // The page gets a picture of its own because it is used twice: flat, and mirrored as its back.
    kt::Image pageImage(frame.width(), frame.height());
    kt::Surface pageSurface = kt::Surface::of(pageImage);
    kt::compositor::clear(pageSurface, pageSurface.clip, renderer.getClearColor());
    renderer.renderNode(page, pageImage, toPixels);

    const float w = float(frame.width()), h = float(frame.height());
    const Vec2 corner{w, h};
    const Vec2 inward = Vec2{-1.0f, -0.35f}.normalized();
    // Distance from the bottom right corner to the top left one, measured along the curl's
    // direction. A 270x480 frame gives about 413 pixels, so at progress 0.5 the fold lies about
    // 211 from the corner. The factor 1.02 carries it just past the far corner at progress 1,
    // leaving no flat page.
    const float reach = (Vec2{0, 0} - corner).dot(inward);
    const float fold = reach * progress * 1.02f;
    const std::vector<Vec2> screen = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    drawThroughPolygon(frame, pageImage, AffineTransform::identity(),
                       clipHalfPlane(screen, corner, inward, fold));
    // Negating both the normal and the limit selects the other side of the same line, so this
    // polygon and the flat page meet exactly at the fold.
    const std::vector<Vec2> revealed = clipHalfPlane(screen, corner, inward * -1.0f, -fold);
    // Early in the turn the fold is nearer the corner than the full shadow width; the minimum
    // keeps the ramp from starting behind the corner.
    const float shadowWidth = std::min(fold, 0.08f * reach);
    shadeThroughPolygon(frame, corner + inward * (fold - shadowWidth), corner + inward * fold, 0.0,
                        0.45, revealed);
    // Reflection across the fold line: a point on the fold stays put, and the corner, `fold` away
    // from it, lands at twice `fold` along `inward`. The same matrix moves both the page's pixels
    // and the outline of the lifted part, so they stay aligned.
    const AffineTransform mirror{1 - 2 * inward.x * inward.x,
                                 -2 * inward.x * inward.y,
                                 -2 * inward.x * inward.y,
                                 1 - 2 * inward.y * inward.y,
                                 2 * inward.x * (fold + inward.dot(corner)),
                                 2 * inward.y * (fold + inward.dot(corner))};
    std::vector<Vec2> back;
    for (const Vec2& p : revealed) back.push_back(mirror.apply(p));
    drawThroughPolygon(frame, pageImage, mirror, back);
    if (back.size() >= 3) {
        const kt::AlphaMask mask = polygonMask(surface.clip, back);
        // A copy of the surface takes the mask, leaving `surface` unmasked. The pale fill goes
        // over the mirrored picture but before the bend's shade, which it would otherwise wash
        // out.
        kt::Surface pale = surface;
        pale.mask = &mask;
        kt::compositor::fillArea(pale, surface.clip, {250, 248, 240, 190});
        const float bend = std::min(fold, 0.12f * reach);
        shadeThroughPolygon(frame, corner + inward * fold, corner + inward * (fold + bend), 0.35,
                            0.0, back);
    }
    return frame;
}

struct Difference {
    double meanLevels = 0;  // over every channel of every pixel
    double overFour = 0;    // share of pixels with a channel more than 4 levels off
};

Difference compare(const kt::Image& a, const kt::Image& b) {
    Difference d;
    long long total = 0, far = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const kt::Color4B p = a.getPixel(x, y), q = b.getPixel(x, y);
            const int diffs[4] = {std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b),
                                  std::abs(p.a - q.a)};
            const int worst = *std::max_element(diffs, diffs + 4);
            total += diffs[0] + diffs[1] + diffs[2] + diffs[3];
            // A pixel counts once, by its worst channel, however many of its channels are off.
            far += worst > 4;
        }
    const double pixels = double(a.width()) * a.height();
    d.meanLevels = double(total) / (pixels * 4);
    d.overFour = double(far) / pixels;
    return d;
}

class PageTurnPictureTest : public RenderFixture {
public:
    // Smooth colours across the whole design area, different on each scene.
    kt::Scene* painted(const std::string& name, int phase) {
        // Phase 0 and phase 120 differ in red and blue but share the same green. At phase 120 red
        // wraps from 254 to 0 at x = 68.
        writePicture(name, 100, 100, [phase](int x, int y) {
            return kt::Color4B{uint8_t((x * 2 + phase) % 256), uint8_t((y * 2 + 40) % 256),
                               uint8_t(180 - phase / 2), 255};
        });
        kt::Scene* scene = kt::Scene::create();
        kt::Sprite* sprite = kt::Sprite::create(name);
        sprite->setPosition({50, 50});
        scene->addChild(sprite);
        return scene;
    }
};

TEST_F(PageTurnPictureTest, LooksAsTheFullFrameLayersDoAtEveryInstant) {
    struct Case {
        int width, height;
        bool backwards;
    };
    for (const Case& c : {Case{270, 480, false}, Case{270, 480, true}, Case{200, 200, false}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) +
                     (c.backwards ? " backwards" : " forwards"));
        kt::Director* director = kt::Director::getInstance();
        director->reset();
        useFrame(c.width, c.height);
        const kt::RefPtr<kt::Scene> oldScene(painted("old.png", 0));
        director->runWithScene(oldScene.get());
        director->step(1 / 60.0f);
        const kt::RefPtr<kt::Scene> newScene(painted("new.png", 120));
        director->replaceScene(kt::TransitionPageTurn::create(1.0f, newScene.get(), c.backwards));
        director->step(1 / 60.0f);
        auto* transition = dynamic_cast<kt::TransitionPageTurn*>(director->getRunningScene());
        ASSERT_NE(transition, nullptr);
        for (int frame = 1; frame < 60; ++frame) {
            director->step(1 / 60.0f);
            // Nine instants are compared, steps 6 to 54, all while the turn is still the running
            // scene.
            if (frame % 6 != 0) continue;
            const float t = transition->getProgress();
            // A backwards turn uncurls the new scene onto the old one, so the curl runs from 1
            // down to 0 and the scenes swap roles: at t = 0.25 the new scene is the page, curled
            // to 0.75.
            const float progress = c.backwards ? 1 - t : t;
            kt::Scene* below = (c.backwards ? oldScene : newScene).get();
            kt::Scene* page = (c.backwards ? newScene : oldScene).get();
            // Held by value because the reference is drawn with the same renderer.
            const kt::Image shown = renderer.renderScene(transition);
            const kt::Image expected = referencePageTurn(renderer, below, page, progress);
            const Difference d = compare(shown, expected);
            // The kept back lands on whole pixels, so its outline and the fold's edge may sit
            // half a pixel off; anything more than edges would show in these figures.
            EXPECT_LT(d.meanLevels, 0.6) << "progress " << progress;
            EXPECT_LT(d.overFour, 0.025) << "progress " << progress;
        }
    }
}

}  // namespace

namespace {

// The page's back is made a few rows at a time as the fold reaches them. Whatever frames were
// drawn before, each instant must show the same pixels: a turn drawn at every frame against
// the same turn drawn only at a few instants, each of which then makes what it needs at once.
TEST_F(PageTurnPictureTest, EveryInstantIsTheSameWhicheverFramesWereDrawnBefore) {
    for (const bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "backwards" : "forwards");
        std::vector<kt::Image> everyFrame, someFrames;
        for (const bool drawEveryFrame : {true, false}) {
            kt::Director* director = kt::Director::getInstance();
            director->reset();
            useFrame(270, 480);
            const kt::RefPtr<kt::Scene> oldScene(painted("old.png", 0));
            director->runWithScene(oldScene.get());
            director->step(1 / 60.0f);
            // Draws the old scene before the turn begins, which the other test does not do, so the
            // renderer already has a frame of it.
            renderer.renderScene(director->getRunningScene());
            const kt::RefPtr<kt::Scene> newScene(painted("new.png", 120));
            director->replaceScene(kt::TransitionPageTurn::create(1.0f, newScene.get(), backwards));
            director->step(1 / 60.0f);
            auto* transition = dynamic_cast<kt::TransitionPageTurn*>(director->getRunningScene());
            ASSERT_NE(transition, nullptr);
            for (int frame = 1; frame < 58; ++frame) {
                // The sparse run jumps 8, 21 and then 27 steps between drawings, so the fold moves
                // far each time.
                const bool compared = frame == 1 || frame == 9 || frame == 30 || frame == 57;
                if (drawEveryFrame || compared) {
                    const kt::Image& shown = renderer.renderScene(transition);
                    if (compared) (drawEveryFrame ? everyFrame : someFrames).push_back(shown);
                }
                director->step(1 / 60.0f);
            }
        }
        ASSERT_EQ(everyFrame.size(), someFrames.size());
        for (std::size_t i = 0; i < everyFrame.size(); ++i) {
            const Difference d = compare(everyFrame[i], someFrames[i]);
            // The mean is exactly zero only if every channel of every pixel agrees, so this one
            // check is enough.
            EXPECT_EQ(d.meanLevels, 0) << "instant " << i;
        }
    }
}

}  // namespace
