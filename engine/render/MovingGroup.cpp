#include "engine/render/MovingGroup.h"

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
// And around a picture made again because a child grew out of it.
constexpr int kSpare = 8;

AffineTransform linearPart(AffineTransform m) {
    m.tx = m.ty = 0;
    return m;
}

// The same sizes along the group's own axes, unturned: the picture is made upright, so the
// children in it are only scaled, which is what they keep pictures of, and the one turn is
// the picture's own as it is drawn.
AffineTransform uprightPart(const AffineTransform& m) {
    const float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    return AffineTransform::scaling(sx, double(m.a) * m.d - double(m.b) * m.c < 0 ? -sy : sy);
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
    // Passed on as the parent passed them, so that its children see the same world.
    group->setCascadeOpacityEnabled(parent->isCascadeOpacityEnabled());
    group->setCascadeColorEnabled(parent->isCascadeColorEnabled());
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
    // Through the renderer, as any picture: drawn straight onto the frame with pixman instead,
    // a part redrawn in an area could differ by a level from the same part drawn whole.
    DrawStyle style;
    style.opacity = shownOpacity();
    renderer.drawPicture(_picture->picture(), pictureToWorld, style);
}

uint8_t MovingGroup::shownOpacity() const {
    return _cascadeOpacity ? _displayedOpacity : 255;
}

bool MovingGroup::preparePicture(Renderer& renderer, const AffineTransform& toPixels) {
    if (_picture && _pictureFrame == _frame) return true;
    // The picture starts at the size the children had while still, so the pictures they keep
    // at that size serve; it changes size only when the group has grown or shrunk a lot.
    AffineTransform space;
    if (!(_madeAtParentsRest && parentsRest(toPixels, space))) {
        const AffineTransform shown = uprightPart(toPixels);
        space = _picture ? linearPart(_localToPicture) : uprightPart(_stillToPixels);
        const double kept = areaScale(space);
        const double ratio = kept > 0 ? std::sqrt(areaScale(shown) / kept) : 0;
        if (!(ratio >= kMostReduction && ratio <= kMostEnlargement)) space = shown;
    }
    const Texture* held = _picture.get();
    const AffineTransform heldSpace = _localToPicture;
    if (!fitPicture(space)) {
        forgetPicture();
        return false;
    }
    // The children go into the picture at their full opacity, and the group's fades the
    // picture as a whole: a card fading in as it grows keeps one picture.
    const uint8_t opacity = shownOpacity();
    if (opacity != 255)
        for (Node* child : _children) child->updateDisplayedOpacity(255);
    Image& image = _picture->mutableImage();
    _drawingPicture = true;
    const bool whole = _picture.get() != held || _localToPicture != heldSpace;
    if (redrawChanged(renderer, image, whole)) _picture->touch();
    _drawingPicture = false;
    if (opacity != 255)
        for (Node* child : _children) child->updateDisplayedOpacity(opacity);
    _pictureFrame = _frame;
    return true;
}

// The group's size on screen with its parent unscaled and unturned where it stands.
bool MovingGroup::parentsRest(const AffineTransform& toPixels, AffineTransform& space) const {
    if (!_parent) return false;
    const AffineTransform parent = _parent->getNodeToParentTransform();
    if (areaScale(parent) < 1e-12 || areaScale(getNodeToParentTransform()) < 1e-12) return false;
    // toPixels = own, then parent, then what is above: take the parent's turn and size out.
    const AffineTransform above = AffineTransform::concat(
        parent.inverted(),
        AffineTransform::concat(getNodeToParentTransform().inverted(), toPixels));
    const AffineTransform resting = AffineTransform::concat(
        getNodeToParentTransform(),
        AffineTransform::concat(AffineTransform::translation(parent.tx, parent.ty), above));
    space = uprightPart(resting);
    // Rounded, so that the frames of one animation agree on it to the bit.
    for (float* v : {&space.a, &space.d}) *v = std::round(*v * 1024.0f) / 1024.0f;
    return areaScale(space) > 1e-12;
}

// Draws again what the children draw otherwise than when the picture was last drawn (the
// whole picture when it is new): false when every pixel stays.
bool MovingGroup::redrawChanged(Renderer& renderer, Image& image, bool whole) {
    std::vector<Mark> marks;
    marks.reserve(_children.size());
    for (Node* child : _children) {
        Mark mark{child, 0, {}};
        mark.pixels = renderer.measureNode(child, image, _localToPicture, mark.signature);
        marks.push_back(mark);
    }
    PixelRect changed;
    if (!whole && marks.size() == _marks.size()) {
        for (std::size_t i = 0; i < marks.size(); ++i) {
            const Mark &was = _marks[i], &is = marks[i];
            if (was.child != is.child) {
                whole = true;
                break;
            }
            if (was.signature == is.signature) continue;
            changed = changed.united(was.pixels).united(is.pixels);
        }
    } else {
        whole = true;
    }
    _marks = std::move(marks);
    const PixelRect all{0, 0, image.width(), image.height()};
    // A filtered picture reaches a pixel past what it covers.
    PixelRect area = whole ? all
                           : PixelRect{changed.x - kMargin, changed.y - kMargin,
                                       changed.width + 2 * kMargin, changed.height + 2 * kMargin}
                                 .intersected(all);
    _drawnPixels = 0;
    if ((!whole && changed.empty()) || area.empty()) return false;
    _drawnPixels = (long long)area.width * area.height;
    Surface surface = Surface::of(image);
    compositor::clear(surface, area, {0, 0, 0, 0});
    renderer.renderNode(this, image, _localToPicture, area);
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
    int left = int(std::floor(box.getMinX())) - kMargin;
    int top = int(std::floor(box.getMinY())) - kMargin;
    int right = int(std::ceil(box.getMaxX())) + kMargin;
    int bottom = int(std::ceil(box.getMaxY())) + kMargin;
    if (_picture && linearPart(_localToPicture) == linear) {
        const int heldLeft = int(-_localToPicture.tx), heldTop = int(-_localToPicture.ty);
        const int heldRight = heldLeft + _picture->getPixelsWide(),
                  heldBottom = heldTop + _picture->getPixelsHigh();
        if (left >= heldLeft && top >= heldTop && right <= heldRight && bottom <= heldBottom)
            return true;
        // Outgrown at the same size (a child swelling as it is pressed): the new picture holds
        // the old one's box too, so that a child swinging back and forth makes it once.
        left = std::min(left, heldLeft) - kSpare;
        top = std::min(top, heldTop) - kSpare;
        right = std::max(right, heldRight) + kSpare;
        bottom = std::max(bottom, heldBottom) + kSpare;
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
