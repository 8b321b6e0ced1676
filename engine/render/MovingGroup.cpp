#include "engine/render/MovingGroup.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

#include "engine/render/ClippingNode.h"
#include "engine/render/Compositor.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace kt {

namespace {

// Pixels left clear around the children's boxes, for filtering at their edges.
constexpr int kMargin = 2;

AffineTransform linearPart(AffineTransform m) {
    m.tx = m.ty = 0;
    return m;
}

double areaScale(const AffineTransform& m) {
    return std::fabs(double(m.a) * m.d - double(m.b) * m.c);
}

bool extentOf(const Node* node, const AffineTransform& toGroup, Rect& extent, bool& found);

void include(Rect& extent, bool& found, const Rect& box) {
    extent = found ? extent.unionWithRect(box) : box;
    found = true;
}

Rect overlap(const Rect& a, const Rect& b) {
    const float left = std::max(a.getMinX(), b.getMinX());
    const float bottom = std::max(a.getMinY(), b.getMinY());
    const float right = std::min(a.getMaxX(), b.getMaxX());
    const float top = std::min(a.getMaxY(), b.getMaxY());
    return {left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
}

// One node and what is below it. A plain node only holds others; particles may fly anywhere,
// unless a clipping node holds them: what it shows lies within its stencil's boxes.
bool extentOfNode(const Node* node, const AffineTransform& toGroup, Rect& extent, bool& found) {
    if (!node->isVisible()) return true;
    if (dynamic_cast<const ParticleSystem*>(node)) return false;
    const Size size = node->getContentSize();
    if (typeid(*node) != typeid(Node) && size.width > 0 && size.height > 0)
        include(extent, found, toGroup.applyRect({0, 0, size.width, size.height}));
    auto* clip = dynamic_cast<const ClippingNode*>(node);
    if (!clip || clip->isInverted() || !clip->getStencil())
        return extentOf(node, toGroup, extent, found);
    const Node* stencil = clip->getStencil();
    Rect shape, shown;
    bool shaped = false, showing = false;
    if (!extentOfNode(stencil,
                      AffineTransform::concat(stencil->getNodeToParentTransform(), toGroup), shape,
                      shaped))
        return false;
    if (!shaped) return true;  // nothing passes
    if (!extentOf(node, toGroup, shown, showing))
        include(extent, found, shape);
    else if (showing)
        include(extent, found, overlap(shape, shown));
    return true;
}

// What the drawing nodes below `node` cover, in the group's points (`toGroup` maps node's
// points there); false for a subtree it cannot bound.
bool extentOf(const Node* node, const AffineTransform& toGroup, Rect& extent, bool& found) {
    for (const Node* child : node->getChildren())
        if (!extentOfNode(child,
                          AffineTransform::concat(child->getNodeToParentTransform(), toGroup),
                          extent, found))
            return false;
    return true;
}

}  // namespace

MovingGroup* MovingGroup::create() {
    return make<MovingGroup>();
}

MovingGroup* MovingGroup::gatherChildrenOf(Node* parent) {
    MovingGroup* group = parent ? create() : nullptr;
    if (!group) return nullptr;
    group->setContentSize(parent->getContentSize());
    const std::vector<RefPtr<Node>> children(parent->getChildren().begin(),
                                             parent->getChildren().end());
    for (const RefPtr<Node>& child : children) {
        child->removeFromParentAndCleanup(false);
        group->addChild(child.get(), child->getLocalZOrder());
    }
    parent->addChild(group);
    return group;
}

std::size_t MovingGroup::pictureBytes() const {
    if (!_picture) return 0;
    const Image& image = _picture->getImage();
    return std::size_t(image.width()) * image.height() * 4;
}

void MovingGroup::onExit() {
    forgetPicture();
    _seen = false;
    Node::onExit();
}

void MovingGroup::forgetPicture() {
    _picture.reset();
    _showing = false;
}

void MovingGroup::visitChildren(Renderer& renderer, const AffineTransform& toWorld) {
    std::size_t i = 0;
    for (; i < _children.size() && _children[i]->getLocalZOrder() < 0; ++i)
        _children[i]->visit(renderer, toWorld);
    draw(renderer, toWorld);
    for (; i < _children.size(); ++i) _children[i]->visit(renderer, toWorld);
}

void MovingGroup::noteFrame() {
    const unsigned long long frame = Director::getInstance()->getFrameSerial();
    if (_seen && frame == _frame) return;
    // The scene graph's own transform, whoever draws: every renderer of a frame decides alike.
    const AffineTransform world = getNodeToWorldTransform();
    // Moving means drawn in the frame just before at another place. After frames not drawn (a
    // screenshot now and then, a group shown again) nothing is known of the motion, and the
    // group is drawn as it stands.
    const bool lastFrameSeen = _seen && frame == _frame + 1;
    _moving = lastFrameSeen &&
              (_slidesDrawnStraight ? linearPart(world) != linearPart(_world) : world != _world);
    _world = world;
    _frame = frame;
    _seen = true;
}

void MovingGroup::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!_visible) return;
    if (_drawingPicture) {
        // Into the picture: the children in the group's own points.
        visitChildren(renderer, AffineTransform::identity());
        return;
    }
    const AffineTransform toWorld =
        AffineTransform::concat(getNodeToParentTransform(), parentToWorld);
    const AffineTransform toPixels = AffineTransform::concat(toWorld, renderer.worldToPixels());
    noteFrame();
    if (!_moving || !preparePicture(renderer, toPixels)) {
        if (!_moving) {
            forgetPicture();
            _stillToPixels = toPixels;
        }
        _showing = false;
        visitChildren(renderer, toWorld);
        return;
    }
    _showing = true;
    const AffineTransform pictureToWorld =
        AffineTransform::concat(_localToPicture.inverted(), toWorld);
    if (!paintPicture(renderer, pictureToWorld))
        renderer.drawPicture(_picture->picture(), pictureToWorld, DrawStyle{});
}

// The renderer keeps a filtered copy of a picture (or bakes one for the draw) before blending
// it; for a picture new every frame, at a new size every frame, that copy is pure cost. Upright
// pictures are filtered straight onto the surface instead, the way the renderer fills a
// scaled picture's pixels (pixel centres sampled, edges clamped); the renderer still measures
// the draw, so damage is tracked as for any picture.
bool MovingGroup::paintPicture(Renderer& renderer, const AffineTransform& pictureToWorld) {
    if (renderer.isMeasuring()) return false;
    const AffineTransform m = AffineTransform::concat(pictureToWorld, renderer.worldToPixels());
    constexpr float kUpright = 1e-5f;
    if (std::fabs(m.b) > kUpright || std::fabs(m.c) > kUpright || std::fabs(m.a) < kUpright ||
        std::fabs(m.d) < kUpright)
        return false;
    // At its own size (the group only slid) it is copied at whole pixels, as the renderer does.
    if (std::fabs(m.a - 1) < kUpright && std::fabs(m.d - 1) < kUpright) return false;
    Surface surface = renderer.currentSurface();
    if (!surface.image || surface.image->empty()) return true;
    const Image& image = _picture->getImage();
    PixelRect box = compositor::transformedBounds({0, 0, image.width(), image.height()}, m)
                        .intersected(surface.clip);
    if (surface.mask) box = box.intersected(surface.mask->area());
    if (box.empty()) return true;

    // pixman maps surface pixels to picture pixels.
    const double ia = 1.0 / m.a, id = 1.0 / m.d;
    pixman_transform_t toPicture;
    pixman_transform_init_identity(&toPicture);
    toPicture.matrix[0][0] = pixman_double_to_fixed(ia);
    toPicture.matrix[0][2] = pixman_double_to_fixed(-ia * m.tx);
    toPicture.matrix[1][1] = pixman_double_to_fixed(id);
    toPicture.matrix[1][2] = pixman_double_to_fixed(-id * m.ty);
    pixman_image_t* source = image.pixmanImage();
    pixman_image_set_transform(source, &toPicture);
    pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
    pixman_image_t* mask = surface.mask ? surface.mask->pixmanImage() : nullptr;
    const int maskX = surface.mask ? box.x - surface.mask->area().x : 0;
    const int maskY = surface.mask ? box.y - surface.mask->area().y : 0;
    pixman_image_composite32(PIXMAN_OP_OVER, source, mask, surface.image->pixmanImage(), box.x,
                             box.y, maskX, maskY, box.x, box.y, box.width, box.height);
    pixman_image_set_transform(source, nullptr);
    pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(source, PIXMAN_REPEAT_NONE);
    return true;
}

bool MovingGroup::preparePicture(Renderer& renderer, const AffineTransform& toPixels) {
    if (_picture && _pictureFrame == _frame) return true;
    // The picture starts at the size the children had while still, so the pictures they keep
    // at that size serve; it changes size only when the group has grown or shrunk a lot.
    const AffineTransform shown = linearPart(toPixels);
    AffineTransform space = _picture ? linearPart(_localToPicture) : linearPart(_stillToPixels);
    const double kept = areaScale(space);
    const double ratio = kept > 0 ? std::sqrt(areaScale(shown) / kept) : 0;
    if (!(ratio >= kMostReduction && ratio <= kMostEnlargement)) space = shown;
    if (!fitPicture(space)) {
        forgetPicture();
        return false;
    }
    Image& image = _picture->mutableImage();
    Surface surface = Surface::of(image);
    compositor::clear(surface, surface.clip, {0, 0, 0, 0});
    _drawingPicture = true;
    renderer.renderNode(this, image, _localToPicture);
    _drawingPicture = false;
    _picture->touch();
    _pictureFrame = _frame;
    return true;
}

// Places the children's boxes, drawn with `linear`, in the picture: the one held if they fit
// it at that size, else a new one around them.
bool MovingGroup::fitPicture(const AffineTransform& linear) {
    Rect extent;
    bool found = false;
    if (areaScale(linear) < 1e-12 || !extentOf(this, AffineTransform::identity(), extent, found) ||
        !found)
        return false;
    const Rect box = linear.applyRect(extent);
    if (!(box.size.width < 1e6f && box.size.height < 1e6f)) return false;
    const int left = int(std::floor(box.getMinX())) - kMargin;
    const int top = int(std::floor(box.getMinY())) - kMargin;
    const int right = int(std::ceil(box.getMaxX())) + kMargin;
    const int bottom = int(std::ceil(box.getMaxY())) + kMargin;
    if (_picture && linearPart(_localToPicture) == linear) {
        const int heldLeft = int(-_localToPicture.tx), heldTop = int(-_localToPicture.ty);
        if (left >= heldLeft && top >= heldTop && right <= heldLeft + _picture->getPixelsWide() &&
            bottom <= heldTop + _picture->getPixelsHigh())
            return true;
    }
    const int width = right - left, height = bottom - top;
    if (width <= 0 || height <= 0 || (long long)width * height > kMaxPicturePixels) return false;
    _localToPicture = linear;
    _localToPicture.tx = float(-left);
    _localToPicture.ty = float(-top);
    if (!_picture || _picture->getPixelsWide() != width || _picture->getPixelsHigh() != height)
        _picture = Texture::create(Image(width, height));
    return _picture != nullptr;
}

}  // namespace kt
