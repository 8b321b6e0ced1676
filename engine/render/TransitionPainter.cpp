#include "engine/render/TransitionPainter.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/ScratchPool.h"
#include "engine/scene/Transition.h"

namespace kt {

namespace {

// The part of a convex polygon on the side of the line where dot(p - origin, normal) >= limit.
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

void drawScene(Renderer& renderer, Scene* scene) {
    if (scene) scene->visit(renderer, AffineTransform::identity());
}

// Draws `picture` mapped by `m` only inside the polygon (surface pixels).
void drawThroughPolygon(Surface surface, const Image& picture, const AffineTransform& m,
                        const std::vector<Vec2>& polygon) {
    if (polygon.size() < 3) return;
    ScratchMask scratch(surface.clip, 0);
    AlphaMask& mask = scratch.get();
    if (mask.empty()) return;
    compositor::rasterizePolygon(mask, polygon);
    surface.mask = &mask;
    compositor::drawPicture(surface, {&picture, {0, 0, picture.width(), picture.height()}, 0}, m,
                            {}, TransformReuse::None);
}

// A linear ramp of black from `alphaFrom` at `from` to `alphaTo` at `to`, inside the polygon.
void shadeThroughPolygon(Surface surface, Vec2 from, Vec2 to, double alphaFrom, double alphaTo,
                         const std::vector<Vec2>& polygon) {
    if (polygon.size() < 3 || from.distance(to) < 0.5f) return;
    ScratchMask scratch(surface.clip, 0);
    AlphaMask& mask = scratch.get();
    if (mask.empty()) return;
    compositor::rasterizePolygon(mask, polygon);
    const pixman_point_fixed_t p1{pixman_double_to_fixed(from.x), pixman_double_to_fixed(from.y)};
    const pixman_point_fixed_t p2{pixman_double_to_fixed(to.x), pixman_double_to_fixed(to.y)};
    const pixman_gradient_stop_t stops[2] = {
        {pixman_double_to_fixed(0), {0, 0, 0, uint16_t(alphaFrom * 65535)}},
        {pixman_double_to_fixed(1), {0, 0, 0, uint16_t(alphaTo * 65535)}},
    };
    pixman_image_t* ramp = pixman_image_create_linear_gradient(&p1, &p2, stops, 2);
    if (!ramp) return;
    pixman_image_set_repeat(ramp, PIXMAN_REPEAT_PAD);
    const PixelRect& box = mask.area();
    pixman_image_composite32(PIXMAN_OP_OVER, ramp, mask.pixmanImage(), surface.image->pixmanImage(),
                             box.x, box.y, 0, 0, box.x, box.y, box.width, box.height);
    pixman_image_unref(ramp);
}

void paintPageTurn(Renderer& renderer, TransitionPageTurn& transition) {
    Surface surface = renderer.currentSurface();
    if (!surface.image) return;
    // Forward: the old page curls away over the new one. Backwards: the new page uncurls
    // over the old one.
    const bool backwards = transition.isBackwards();
    Scene* below = backwards ? transition.getOutScene() : transition.getInScene();
    Scene* page = backwards ? transition.getInScene() : transition.getOutScene();
    const float progress = backwards ? 1 - transition.getProgress() : transition.getProgress();

    drawScene(renderer, below);
    if (!page || progress >= 1) return;
    const float w = float(surface.image->width()), h = float(surface.image->height());
    ScratchImage pageScratch(surface.image->width(), surface.image->height());
    Image& pageImage = pageScratch.get();
    if (pageImage.empty()) return;
    Surface pageSurface = Surface::of(pageImage);
    compositor::clear(pageSurface, pageSurface.clip, renderer.getClearColor());
    renderer.renderNode(page, pageImage, renderer.worldToPixels());

    // The fold line runs across the page, perpendicular to `inward`, at `fold` pixels from the
    // lower right corner; everything closer to the corner has been lifted and folded over.
    const Vec2 corner{w, h};
    const Vec2 inward = Vec2{-1.0f, -0.35f}.normalized();
    const float reach = (Vec2{0, 0} - corner).dot(inward);
    const float fold = reach * progress * 1.02f;
    const std::vector<Vec2> screen = {{0, 0}, {w, 0}, {w, h}, {0, h}};

    const std::vector<Vec2> flat = clipHalfPlane(screen, corner, inward, fold);
    drawThroughPolygon(surface, pageImage, AffineTransform::identity(), flat);

    // Shadow the lifted page throws on what it reveals, darkest at the fold.
    const std::vector<Vec2> revealed = clipHalfPlane(screen, corner, inward * -1.0f, -fold);
    const float shadowWidth = std::min(fold, 0.08f * reach);
    shadeThroughPolygon(surface, corner + inward * (fold - shadowWidth), corner + inward * fold,
                        0.0, 0.45, revealed);

    // The page's back: the lifted part mirrored across the fold, pale, shaded at the bend.
    const AffineTransform mirror{1 - 2 * inward.x * inward.x,
                                 -2 * inward.x * inward.y,
                                 -2 * inward.x * inward.y,
                                 1 - 2 * inward.y * inward.y,
                                 2 * inward.x * (fold + inward.dot(corner)),
                                 2 * inward.y * (fold + inward.dot(corner))};
    std::vector<Vec2> back;
    for (const Vec2& p : revealed) back.push_back(mirror.apply(p));
    drawThroughPolygon(surface, pageImage, mirror, back);
    if (back.size() >= 3) {
        ScratchMask scratch(surface.clip, 0);
        AlphaMask& mask = scratch.get();
        if (!mask.empty()) {
            compositor::rasterizePolygon(mask, back);
            Surface pale = surface;
            pale.mask = &mask;
            compositor::fillArea(pale, surface.clip, {250, 248, 240, 190});
        }
        const float bend = std::min(fold, 0.12f * reach);
        shadeThroughPolygon(surface, corner + inward * fold, corner + inward * (fold + bend), 0.35,
                            0.0, back);
    }
}

void paintFade(Renderer& renderer, TransitionFade& transition) {
    // First half: the old scene goes into the colour; second half: the new one comes out.
    const float progress = transition.getProgress();
    const bool first = progress < 0.5f;
    drawScene(renderer, first ? transition.getOutScene() : transition.getInScene());
    const float amount = first ? progress * 2 : (1 - progress) * 2;
    const Color3B c = transition.getColor();
    Surface surface = renderer.currentSurface();
    compositor::fillArea(
        surface, surface.clip,
        {c.r, c.g, c.b, uint8_t(std::lround(std::clamp(amount, 0.0f, 1.0f) * 255))});
}

}  // namespace

void TransitionPainter::paint(Renderer& renderer, TransitionScene& transition) {
    if (auto* page = dynamic_cast<TransitionPageTurn*>(&transition))
        paintPageTurn(renderer, *page);
    else if (auto* fade = dynamic_cast<TransitionFade*>(&transition))
        paintFade(renderer, *fade);
    else
        drawScene(renderer, transition.getInScene());
}

}  // namespace kt
