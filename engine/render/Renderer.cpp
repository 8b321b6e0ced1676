#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/ImageFile.h"
#include "engine/render/ScratchPool.h"
#include "engine/render/TransitionPainter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transition.h"

namespace kt {

Renderer::Renderer() {
    Node::setCoverHook(&Renderer::coverBegins);
}
Renderer::~Renderer() = default;

bool Renderer::init(int widthPx, int heightPx) {
    Image frame(widthPx, heightPx);
    if (frame.empty()) {
        log("renderer: unusable frame size " + std::to_string(widthPx) + "x" +
            std::to_string(heightPx));
        // The frame is left empty, and renderScene() then returns it without drawing.
        _frame = Image();
        return false;
    }
    _frame = std::move(frame);
    _tiles.forget();  // a new, blank frame
    return true;
}

// Maps design points, y up, to frame pixels, y down. For a 100x50 design in a 200x200 frame
// unknown to the Director, the scale is max(2, 4) = 4, tx is 100 - 50 * 4 = -100 and ty is 100 +
// 25 * 4 = 200. The design centre (50, 25) then lands on pixel (100, 100), and the sides overhang
// the frame.
AffineTransform Renderer::frameTransform() const {
    const Director* director = Director::getInstance();
    const Size design = director->getWinSize();
    const float w = float(_frame.width()), h = float(_frame.height());
    float sx = director->getScaleX(), sy = director->getScaleY();
    if (director->getFrameSize() != Size(w, h)) {
        // The Director has not been told this frame's size: fit with no border.
        sx = sy = std::max(w / design.width, h / design.height);
    }
    // The design area's centre sits at the frame's centre; pixel rows run down.
    return {sx, 0, 0, -sy, w / 2 - design.width / 2 * sx, h / 2 + design.height / 2 * sy};
}

namespace {
// Order counts: the same values mixed in another order give another hash, so a change in drawing
// order shows up as a change.
uint64_t mixInto(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
}
uint64_t bitsOf(float v) {
    uint32_t bits;
    // Compares floats by their bits, so 0 and -0 differ; at worst that costs a redraw.
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}
uint64_t bitsOf(const AffineTransform& m) {
    uint64_t h = 0;
    for (float v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) h = mixInto(h, bitsOf(v));
    return h;
}
uint64_t bitsOf(const DrawStyle& s) {
    // Packs the fields side by side, opacity in the top byte, then the tint, with the blend in the
    // low bits, so that differing styles give differing words.
    return uint64_t(s.opacity) << 56 | uint64_t(s.tint.r) << 48 | uint64_t(s.tint.g) << 40 |
           uint64_t(s.tint.b) << 32 | uint64_t(s.blend.src) << 8 | uint64_t(s.blend.dst);
}
}  // namespace

void Renderer::setDamageTracking(bool on) {
    _damageTracking = on;
    _tiles.forget();
}

const Image& Renderer::renderScene(Node* scene) {
    if (_frame.empty()) return _frame;
    _targets.clear();
    _damage.clear();
    auto* transition = dynamic_cast<TransitionScene*>(scene);
    const bool fadedBefore = std::exchange(_fadedLastFrame, false);
    const bool turnedBefore = std::exchange(_turnedLastFrame, false);
    Scene* const frameShowed = std::exchange(_frameShows, nullptr);
    if (auto* fade = dynamic_cast<TransitionFade*>(scene); fade && _damageTracking) {
        drawFade(*fade, fadedBefore ? nullptr : frameShowed);
    } else if (auto* turn = dynamic_cast<TransitionPageTurn*>(scene); turn && _damageTracking) {
        drawPageTurn(*turn);
    } else if (transition || !scene || !_damageTracking) {
        drawWhole(scene);
    } else if (fadedBefore && scene == _fadeShows && _fadeLayer.width() == _frame.width() &&
               _fadeLayer.height() == _frame.height()) {
        // A fade has just ended on this scene: its layer holds the scene as it was drawn, so
        // only what changed since is drawn. The window last showed the colour over it, so the
        // whole frame goes out.
        _frame = std::move(_fadeLayer);
        _tiles = _fadeTiles;
        drawChanged(scene, _frame, _tiles);
        _damage = {{0, 0, _frame.width(), _frame.height()}};
    } else {
        const bool handedOver = turnedBefore && takeArrivedScene(scene);
        drawChanged(scene, _frame, _tiles);
        // The window last saw the turn's frame, not the picture that is now the frame.
        if (handedOver) _damage = {{0, 0, _frame.width(), _frame.height()}};
    }
    if (!_fadedLastFrame) {
        _fadeLayer = Image();
        _fadeShows = nullptr;
    }
    if (!_turnedLastFrame) dropPageTurn();
    _drawArea = {0, 0, _frame.width(), _frame.height()};
    compositor::endFrame();
    for (KeptMask& kept : _keptMasks) ++kept.idleFrames;
    std::erase_if(_keptMasks, [](const KeptMask& kept) { return kept.idleFrames > 2; });
    return _frame;
}

void Renderer::drawWhole(Node* scene) {
    _tiles.forget();
    _drawArea = {0, 0, _frame.width(), _frame.height()};
    _damage.push_back(_drawArea);
    beginTarget(_frame, frameTransform());
    // The clear waits for the first draw: a picture covering the whole frame makes it moot.
    _frameClearPending = true;
    if (auto* transition = dynamic_cast<TransitionScene*>(scene)) {
        if (dynamic_cast<TransitionPageTurn*>(transition)) {
            // Drawn whole, a page turn keeps no layers: the painter draws both scenes itself.
            _turnedLastFrame = true;
            releaseTurnLayers();
        }
        TransitionPainter::paint(*this, *transition, pageTurnPictures());
    } else {
        TransitionPainter::forget();
        if (scene) scene->visit(*this, AffineTransform::identity());
    }
    clearPendingFrame();
    endTarget();
}

// The scene below a forward page turn, as its layer draws it: what the page still covers is
// left for the frame that uncovers it, so that the turn's first frame does not draw (and bake)
// the whole new screen for the corner it shows. The tiles left are recorded with one mark
// before the scene's draws (so that a backdrop begun under a cover carries it too): alike from
// frame to frame while they wait, changed once they show. Of each changed area only what shows
// is drawn: through a clip, so that a stencil makes its mask for that much alone (a stencil's
// whole mask may cost more than the frame), and an area that all waits is not walked at all.
// Where a cover splits the layer into backdrop and cover, which it does only outside a clip,
// the area itself is narrowed instead and walked even if empty, as the cover must be met. What
// waits may hold anything, as no frame shows it.
class Renderer::TurnBelowScene final : public Node {
public:
    Scene* scene = nullptr;
    PixelRect shows;  // whole tiles of the layer, to its right and bottom edges

    void visit(Renderer& renderer, const AffineTransform&) override {
        if (!scene) return;
        if (renderer._recording) {
            const Image& layer = *renderer.target().image;
            const int top = shows.empty() ? layer.height() : shows.y;
            const int left = shows.empty() ? layer.width() : shows.x;
            constexpr uint64_t kWaiting = 0x8a5cd789635d2dffull;
            renderer.record({0, 0, layer.width(), top}, kWaiting);
            renderer.record({0, top, left, layer.height() - top}, kWaiting);
            scene->visit(renderer, AffineTransform::identity());
            return;
        }
        const PixelRect area = renderer._drawArea;
        const PixelRect drawn = area.intersected(shows);
        if (renderer._split == Split::None) {
            if (drawn.empty()) {
                renderer._frameClearPending = false;  // all of it waits: nothing to clear either
                return;
            }
            if (renderer.pushClipPixels(drawn)) scene->visit(renderer, AffineTransform::identity());
            renderer.popClip();
            return;
        }
        renderer._drawArea = drawn;
        scene->visit(renderer, AffineTransform::identity());
        renderer._drawArea = area;
    }
};

void Renderer::drawPageTurn(TransitionPageTurn& turn) {
    _turnedLastFrame = true;
    const int w = _frame.width(), h = _frame.height();
    const TransitionPainter::PageTurnScenes scenes = TransitionPainter::pageTurnScenes(turn);
    PageTurnPictures& kept = pageTurnPictures();
    if (!TransitionPainter::holdsPageTurn(kept, *this, turn, _turnPage)) {
        // The turn's first frame. The kept frame shows the scene leaving as of the last frame,
        // and its tiles say what it was drawn of: it becomes that scene's picture (the page
        // going forward, the scene below going backwards) and is brought up to date; the
        // arriving scene's picture starts blank.
        _turnBackwards = turn.isBackwards();
        Image& leaving = _turnBackwards ? _turnBelow : _turnPage;
        Image& arriving = _turnBackwards ? _turnPage : _turnBelow;
        if (leaving.width() != w || leaving.height() != h) leaving = Image::uninitialized(w, h);
        if (arriving.width() != w || arriving.height() != h) arriving = Image::uninitialized(w, h);
        if (leaving.empty() || arriving.empty()) {
            drawWhole(&turn);
            return;
        }
        std::swap(leaving, _frame);
        std::swap(_turnBackwards ? _turnBelowTiles : _turnPageTiles, _tiles);
        (_turnBackwards ? _turnPageTiles : _turnBelowTiles).forget();
        if (scenes.page) drawChanged(scenes.page, _turnPage, _turnPageTiles);
    }
    std::vector<PixelRect> belowChanged;
    if (scenes.below && !_turnBackwards) {
        // Arriving, the scene below is drawn as the page uncovers it.
        if (!_turnBelowScene) _turnBelowScene = make<TurnBelowScene>();
        const PixelRect shows = TransitionPainter::pageTurnShows(turn, w, h);
        const int left = shows.x / DamageTiles::kTile * DamageTiles::kTile;
        const int top = shows.y / DamageTiles::kTile * DamageTiles::kTile;
        _turnBelowScene->scene = scenes.below;
        _turnBelowScene->shows =
            shows.empty() ? PixelRect{} : PixelRect{left, top, w - left, h - top};
        drawChanged(_turnBelowScene.get(), _turnBelow, _turnBelowTiles);
        _turnBelowScene->scene = nullptr;
        belowChanged = std::move(_damage);
    } else if (scenes.below) {
        drawChanged(scenes.below, _turnBelow, _turnBelowTiles);
        belowChanged = std::move(_damage);
    } else {
        Surface layer = Surface::of(_turnBelow);
        compositor::clear(layer, layer.clip, _clearColor);
        _turnBelowTiles.forget();
        belowChanged = {layer.clip};
    }
    _tiles.forget();  // the frame is made from the two pictures
    _turnArriving = turn.getInScene();
    _drawArea = {0, 0, w, h};
    beginTarget(_frame, frameTransform());
    const PixelRect written = TransitionPainter::paintPageTurnOver(*this, turn, kept, _turnBelow,
                                                                   _turnPage, belowChanged);
    endTarget();
    _damage.clear();
    if (!written.empty()) _damage.push_back(written);
}

// The turn ended last frame and the scene it brought in runs: that scene's picture, kept up
// to date through the turn with its tiles, becomes the frame.
bool Renderer::takeArrivedScene(Node* scene) {
    Image& arrived = _turnBackwards ? _turnPage : _turnBelow;
    if (scene != _turnArriving || arrived.width() != _frame.width() ||
        arrived.height() != _frame.height())
        return false;
    std::swap(_frame, arrived);
    std::swap(_tiles, _turnBackwards ? _turnPageTiles : _turnBelowTiles);
    return true;
}

void Renderer::dropPageTurn() {
    if (_pageTurn) TransitionPainter::forget(*_pageTurn);
    releaseTurnLayers();
}

void Renderer::releaseTurnLayers() {
    _turnBelow = Image();
    _turnPage = Image();
    _turnBelowTiles.forget();
    _turnPageTiles.forget();
    _turnArriving = nullptr;
}

PageTurnPictures& Renderer::pageTurnPictures() {
    if (!_pageTurn) _pageTurn = std::make_unique<PageTurnPictures>();
    return *_pageTurn;
}

void Renderer::drawFade(TransitionFade& fade, Scene* frameShowed) {
    _fadedLastFrame = true;
    Scene* shows = TransitionPainter::fadeShows(fade);
    const int w = _frame.width(), h = _frame.height();
    if (frameShowed && shows == frameShowed) {
        // The fade begins on the scene the frame shows: the layer starts as the frame.
        _fadeLayer = Image::uninitialized(w, h);
        Surface layer = Surface::of(_fadeLayer);
        compositor::copy(layer, _frame, 0, 0);
        _fadeTiles = _tiles;
    } else if (_fadeLayer.width() != w || _fadeLayer.height() != h) {
        _fadeLayer = Image(w, h);
        _fadeTiles.forget();
    } else if (shows != _fadeShows) {
        _fadeTiles.forget();
    }
    _fadeShows = shows;
    if (shows) {
        drawChanged(shows, _fadeLayer, _fadeTiles);
    } else {
        Surface layer = Surface::of(_fadeLayer);
        compositor::clear(layer, layer.clip, _clearColor);
        _fadeTiles.forget();
    }
    _tiles.forget();
    _damage = {{0, 0, w, h}};
    _drawArea = _damage.front();
    Surface frame = Surface::of(_frame);
    compositor::copyUnderColour(frame, _fadeLayer, TransitionPainter::fadeColour(fade));
}

void Renderer::drawChanged(Node* scene, Image& image, DamageTiles& tiles) {
    if (&image == &_frame) TransitionPainter::forget();
    _tracked = &image;
    beginTarget(image, frameTransform());
    // What every draw would be, without drawing.
    tiles.begin(image.width(), image.height());
    _recordingInto = &tiles;
    _cover = nullptr;
    _measuring = _recording = true;
    _measured = {};
    _signature = 0;
    scene->visit(*this, AffineTransform::identity());
    _measuring = _recording = false;
    endTarget();
    if (&image == &_frame) _frameShows = dynamic_cast<Scene*>(scene);
    if (_clearColor != _recordedClearColor) {
        tiles.forget();
        _backdropTiles.forget();
    }
    _recordedClearColor = _clearColor;
    if (_cover) drawBackdrop(scene, image, tiles);
    // Each changed area is cleared (or copied from the backdrop) and drawn with everything
    // that reaches into it. The first frame after a cover has gone shows the backdrop where
    // the cover was alone in changing the tiles.
    std::vector<PixelRect> reused;
    if (!_cover && !_backdrop.empty())
        _damage = tiles.finish(_backdropTiles, reused);
    else
        _damage = tiles.finish();
    copyTiles(image, _backdrop, reused);
    _tracked = &image;
    beginTarget(image, frameTransform());
    for (const PixelRect& area : _damage)
        drawArea(scene, area, _cover ? Split::Cover : Split::None);
    endTarget();
    _damage.insert(_damage.end(), reused.begin(), reused.end());
    _tracked = &_frame;
    _split = Split::None;
    if (!_cover) dropBackdrop();
}

void Renderer::drawBackdrop(Node* scene, Image& frame, const DamageTiles& frameTiles) {
    if (_backdrop.width() != frame.width() || _backdrop.height() != frame.height()) {
        _backdrop = Image(frame.width(), frame.height());
        _backdropTiles.forget();
    }
    if (_backdrop.empty()) {
        _cover = nullptr;  // no memory for it: the frame is drawn as one layer
        return;
    }
    // A cover that has just come over the frame has the kept frame under it: what changed in
    // the backdrop is mostly there to copy.
    std::vector<PixelRect> reused;
    const std::vector<PixelRect> areas = _backdropTiles.finish(frameTiles, reused);
    copyTiles(_backdrop, frame, reused);
    _tracked = &_backdrop;
    beginTarget(_backdrop, frameTransform());
    for (const PixelRect& area : areas) drawArea(scene, area, Split::Backdrop);
    endTarget();
}

void Renderer::copyTiles(Image& to, const Image& from, const std::vector<PixelRect>& areas) {
    for (const PixelRect& area : areas) {
        Surface surface{&to, area, nullptr};
        compositor::copy(surface, from, 0, 0);
    }
}

void Renderer::dropBackdrop() {
    _backdrop = Image();
    _backdropTiles.forget();
}

void Renderer::drawArea(Node* scene, const PixelRect& area, Split split) {
    _drawArea = area;
    _split = split;
    _coverReached = false;
    _frameClearPending = true;
    scene->visit(*this, AffineTransform::identity());
    clearPendingFrame();
    if (split == Split::Cover && !_coverReached) {
        // The tree did not draw as it was recorded: this area is drawn whole after all.
        _backdropTiles.forget();
        drawArea(scene, area, Split::None);
    }
    _split = Split::None;
}

void Renderer::coverBegins(Renderer& renderer, const Node& node) {
    renderer.noteCover(node);
}

void Renderer::noteCover(const Node& node) {
    // Inside a clip, a stencil or another picture, what is under the node is not all that was
    // drawn before it: no split there.
    if (_targets.size() != 1 || target().clips.size() != 1 || _measureDepth > 0) return;
    if (_recording) {
        _cover = &node;  // a later cover drawn over this one takes its place
        _backdropTiles.beginAs(*_recordingInto);
    } else if (_split != Split::None && &node == _cover) {
        _coverReached = true;
    }
}

bool Renderer::leavesOut() const {
    // Only draws into the picture being tracked; stencils and other pictures draw as ever.
    if (_split == Split::None || _measuring || _targets.size() != 1) return false;
    return (_split == Split::Backdrop) == _coverReached;
}

bool Renderer::pushLeftOut() {
    // Nothing shows through, so the subtree is not walked (the cover is never inside a clip).
    ClipLevel level;
    level.signature = target().clips.back().signature;
    target().clips.push_back(std::move(level));
    return false;
}

void Renderer::clearPendingFrame() {
    if (!_frameClearPending || _targets.empty()) return;
    _frameClearPending = false;
    Surface surface{_tracked, _drawArea, nullptr};
    if (_split == Split::Cover)
        compositor::copy(surface, _backdrop, 0, 0);  // what lies under the cover
    else
        compositor::clear(surface, surface.clip, _clearColor);
}

void Renderer::record(const PixelRect& bounds, uint64_t signature) {
    if (!_recording || _targets.size() != 1) return;
    if (_measureDepth > 0 && _measureDepth != _stencilRecordDepth) return;
    // A stencil's own draws are told from the draws it shapes.
    if (_measureDepth > 0) signature = mixInto(signature, 0x9e3779b97f4a7c15ull);
    const ClipLevel& clip = target().clips.back();
    _recordingInto->add(bounds.intersected(clip.rect), mixInto(signature, clip.signature));
}

void Renderer::noteClip(ClipLevel& level, std::initializer_list<uint64_t> values) {
    for (uint64_t v : values) level.signature = mixInto(level.signature, v);
}

// Adds to the running signature that measure() hands back, whereas noteClip() marks the content
// drawn under one clip level.
void Renderer::noteDraw(std::initializer_list<uint64_t> values) {
    for (uint64_t v : values) _signature = mixInto(_signature, v);
}

bool Renderer::saveFrame(const std::string& path) const {
    return savePng(_frame, path);
}

void Renderer::beginTarget(Image& image, const AffineTransform& worldToPixels) {
    Target t;
    t.image = &image;
    t.worldToPixels = worldToPixels;
    // The first level spans the whole image and popClip() doesn't remove it, so clips.back() is
    // valid while the target is open. The image is held by pointer and must outlive the target.
    t.clips.push_back({{0, 0, image.width(), image.height()}, 0, nullptr, nullptr});
    _targets.push_back(std::move(t));
}

void Renderer::endTarget() {
    if (!_targets.empty()) _targets.pop_back();
}

void Renderer::renderNode(Node* node, Image& image, const AffineTransform& worldToPixels) {
    if (!node || image.empty()) return;
    // Measuring is suspended so that the image gets its real pixels even when this is called
    // during the recording visit; the old state is put back afterwards.
    const bool measuring = std::exchange(_measuring, false);
    beginTarget(image, worldToPixels);
    node->visit(*this, AffineTransform::identity());
    endTarget();
    _measuring = measuring;
}

void Renderer::renderNode(Node* node, Image& image, const AffineTransform& worldToPixels,
                          const PixelRect& area) {
    if (!node || image.empty()) return;
    const bool measuring = std::exchange(_measuring, false);
    beginTarget(image, worldToPixels);
    if (pushClipPixels(area)) node->visit(*this, AffineTransform::identity());
    popClip();
    endTarget();
    _measuring = measuring;
}

PixelRect Renderer::measureNode(Node* node, Image& image, const AffineTransform& worldToPixels,
                                uint64_t& signature) {
    signature = 0;
    if (!node || image.empty()) return {};
    beginTarget(image, worldToPixels);
    const PixelRect covered =
        measure([&] { node->visit(*this, AffineTransform::identity()); }, signature);
    endTarget();
    return covered;
}

AffineTransform Renderer::toTarget(const AffineTransform& nodeToWorld) const {
    const Target& t = _targets.back();
    AffineTransform m = AffineTransform::concat(nodeToWorld, t.worldToPixels);
    m.tx -= float(t.originX);
    m.ty -= float(t.originY);
    return m;
}

const AffineTransform& Renderer::worldToPixels() const {
    // Static because the function returns a reference, which has to outlive the call.
    static const AffineTransform identity;
    return _targets.empty() ? identity : _targets.back().worldToPixels;
}

Surface Renderer::currentSurface() {
    if (_targets.empty()) return {};
    // Real draws get their surface here, so the delayed clear runs just before the first of them.
    // A measuring visit must leave the pixels alone.
    if (_frameClearPending && !_measuring) clearPendingFrame();
    Target& t = target();
    PixelRect clip = t.clips.back().rect;
    if (t.image == _tracked) clip = clip.intersected(_drawArea);
    return {t.image, clip, t.clips.back().mask};
}

void Renderer::drawPicture(const Picture& picture, const AffineTransform& pictureToWorld,
                           const DrawStyle& style, TransformReuse reuse) {
    if (_targets.empty() || picture.empty()) return;
    const AffineTransform m = toTarget(pictureToWorld);
    if (_measuring) {
        const PixelRect bounds = compositor::transformedBounds(picture.region, m);
        const PixelRect reached = compositor::reachedBounds(picture.region, m);
        _measured = _measured.united(bounds);
        _reached = _reached.united(reached);
        uint64_t draw = mixInto(picture.contentId,
                                uint64_t(picture.region.x) << 32 | uint32_t(picture.region.y));
        // A frame's draws are told by what they draw: a picture drifting by a fraction of a
        // pixel redraws nothing until it lands on another whole pixel. (A stencil's shapes
        // follow the exact transform.)
        const AffineTransform drawn =
            _measureDepth > 0 ? m : compositor::drawnTransform(picture, m, reuse);
        // What the kept frame shows keeps its filtered picture, for when it is drawn again
        // (a pop-up's backdrop, a page turned back): not drawn, it would be let go in two
        // frames and made again at once, all of a screen in one frame.
        if (_measureDepth == 0) compositor::noteShown(picture, drawn, style.tint, reuse);
        for (uint64_t v : {uint64_t(picture.region.width) << 32 | uint32_t(picture.region.height),
                           bitsOf(drawn), bitsOf(style), uint64_t(reuse)})
            draw = mixInto(draw, v);
        noteDraw({draw});
        record(reached, draw);
        return;
    }
    if (leavesOut()) return;
    if (_frameClearPending && target().image == _tracked && target().clips.size() == 1 &&
        compositor::replacesSurface(Surface::of(*_tracked), picture, m, style)) {
        _frameClearPending = false;  // this picture covers every pixel
    }
    if (target().shapesOnly) {
        const float w = float(picture.region.width), h = float(picture.region.height);
        const Vec2 corners[4] = {m.apply({0, 0}), m.apply({w, 0}), m.apply({w, h}),
                                 m.apply({0, h})};
        fillPixels(corners, {255, 255, 255, 255}, BlendFunc::normal());
        return;
    }
    Surface surface = currentSurface();
    compositor::drawPicture(surface, picture, m, style, reuse);
}

void Renderer::fillRect(const Rect& rect, const AffineTransform& nodeToWorld, Color4B straight,
                        BlendFunc blend) {
    if (_targets.empty() || leavesOut()) return;
    const AffineTransform m = toTarget(nodeToWorld);
    if (!_measuring && !target().shapesOnly && blend == BlendFunc::normal() &&
        std::fabs(m.b) < 1e-5f && std::fabs(m.c) < 1e-5f) {
        // Upright rectangles fill whole pixels directly.
        const Vec2 p = m.apply(rect.origin), q = m.apply({rect.getMaxX(), rect.getMaxY()});
        const float l = std::min(p.x, q.x), r = std::max(p.x, q.x);
        const float t = std::min(p.y, q.y), b = std::max(p.y, q.y);
        if (r - l < 1e7f && b - t < 1e7f) {
            const int x0 = int(nearestPixel(l)), y0 = int(nearestPixel(t));
            const PixelRect area{x0, y0, int(nearestPixel(r)) - x0, int(nearestPixel(b)) - y0};
            if (_frameClearPending && _split == Split::Cover && target().image == _tracked &&
                target().clips.size() == 1 && area.intersected(_drawArea) == _drawArea) {
                // A pop-up's dim over the whole area: laid on the backdrop as it is copied.
                _frameClearPending = false;
                Surface surface{_tracked, _drawArea, nullptr};
                compositor::copyUnderColour(surface, _backdrop, straight);
                return;
            }
            Surface surface = currentSurface();
            compositor::fillArea(surface, area, straight);
        }
        return;
    }
    const Vec2 corners[4] = {{rect.getMinX(), rect.getMinY()},
                             {rect.getMaxX(), rect.getMinY()},
                             {rect.getMaxX(), rect.getMaxY()},
                             {rect.getMinX(), rect.getMaxY()}};
    fillPolygon(corners, nodeToWorld, straight, blend);
}

void Renderer::fillPolygon(std::span<const Vec2> nodePoints, const AffineTransform& nodeToWorld,
                           Color4B straight, BlendFunc blend) {
    if (_targets.empty() || nodePoints.size() < 3) return;
    const AffineTransform m = toTarget(nodeToWorld);
    std::vector<Vec2> pixels;
    pixels.reserve(nodePoints.size());
    for (const Vec2& p : nodePoints) pixels.push_back(m.apply(p));
    fillPixels(pixels, straight, blend);
}

void Renderer::fillPixels(std::span<const Vec2> points, Color4B straight, BlendFunc blend) {
    if (_measuring) {
        const PixelRect bounds = compositor::coveredPixels(points);
        const PixelRect reached = compositor::coveredPixels(points, 1);
        _measured = _measured.united(bounds);
        _reached = _reached.united(reached);
        uint64_t draw = 0x2545f4914f6cdd1dull;
        for (const Vec2& p : points) draw = mixInto(draw, bitsOf(p.x) << 32 | bitsOf(p.y));
        draw = mixInto(draw, uint64_t(straight.r) << 24 | uint64_t(straight.g) << 16 |
                                 uint64_t(straight.b) << 8 | straight.a);
        draw = mixInto(draw, uint64_t(blend.src) << 8 | uint64_t(blend.dst));
        noteDraw({draw});
        record(reached, draw);
        return;
    }
    if (leavesOut()) return;
    if (target().shapesOnly) straight = {255, 255, 255, 255};
    Surface surface = currentSurface();
    compositor::fillPolygon(surface, points, straight, blend);
}

PixelRect Renderer::measure(const std::function<void()>& draw, uint64_t& signature,
                            PixelRect* reached) {
    const bool measuring = std::exchange(_measuring, true);
    const PixelRect outer = std::exchange(_measured, {});
    const PixelRect outerReach = std::exchange(_reached, {});
    const uint64_t outerSignature = std::exchange(_signature, 0x51ed27a9u);
    ++_measureDepth;
    draw();
    --_measureDepth;
    const PixelRect measured = _measured;
    if (reached) *reached = _reached;
    signature = _signature;
    _measuring = measuring;
    _measured = outer;
    _reached = outerReach;
    _signature = measuring ? mixInto(outerSignature, signature) : outerSignature;
    return measured;
}

bool Renderer::pushClipRect(const Rect& rect, const AffineTransform& nodeToWorld) {
    if (_targets.empty()) return false;
    if (leavesOut()) return pushLeftOut();
    Target& t = target();
    const ClipLevel& outer = t.clips.back();
    ClipLevel level;
    level.mask = outer.mask;
    level.signature = outer.signature;
    const AffineTransform m = toTarget(nodeToWorld);
    const Vec2 corners[4] = {
        m.apply({rect.getMinX(), rect.getMinY()}), m.apply({rect.getMaxX(), rect.getMinY()}),
        m.apply({rect.getMaxX(), rect.getMaxY()}), m.apply({rect.getMinX(), rect.getMaxY()})};
    const bool axisAligned = std::fabs(m.b) < 1e-5f && std::fabs(m.c) < 1e-5f;
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    PixelRect bounds;
    if (maxX - minX < 1e7f && maxY - minY < 1e7f) {
        const int l = int(axisAligned ? nearestPixel(minX) : std::floor(minX));
        const int tp = int(axisAligned ? nearestPixel(minY) : std::floor(minY));
        const int r = int(axisAligned ? nearestPixel(maxX) : std::ceil(maxX));
        const int b = int(axisAligned ? nearestPixel(maxY) : std::ceil(maxY));
        bounds = {l, tp, r - l, b - tp};
    }
    level.rect = outer.rect.intersected(bounds);
    if (_measuring) {
        // (What a turned panel cuts off inside its bounds is in the signature.)
        noteDraw({bitsOf(m), bitsOf(rect.origin.x) << 32 | bitsOf(rect.origin.y),
                  bitsOf(rect.size.width) << 32 | bitsOf(rect.size.height)});
        noteClip(level, {bitsOf(m), bitsOf(rect.origin.x) << 32 | bitsOf(rect.origin.y),
                         bitsOf(rect.size.width) << 32 | bitsOf(rect.size.height)});
        t.clips.push_back(std::move(level));
        return true;
    }
    if (!axisAligned && !level.rect.empty()) {
        // A turned panel clips to its own shape.
        level.ownMask = std::make_unique<AlphaMask>(ScratchPool::shared().takeMask(level.rect, 0));
        compositor::rasterizePolygon(*level.ownMask, corners);
        if (outer.mask) compositor::intersectMask(*level.ownMask, *outer.mask);
        level.mask = level.ownMask.get();
    }
    const bool visible = !level.rect.empty();
    t.clips.push_back(std::move(level));
    return visible;
}

void Renderer::renderStencilInto(Node* stencil, const AffineTransform& nodeToWorld,
                                 const PixelRect& area, bool shapesOnly, Image& out) {
    if (out.empty()) return;
    Surface blank = Surface::of(out);
    compositor::clear(blank, blank.clip, {0, 0, 0, 0});
    // The area's corner is taken off the pixels each draw lands on, not off the world's
    // transform: a stencil drawn for part of the frame draws that part exactly as it is drawn
    // for the whole.
    const Target& outer = target();
    const AffineTransform worldToPixels = outer.worldToPixels;
    const int originX = outer.originX + area.x, originY = outer.originY + area.y;
    beginTarget(out, worldToPixels);
    target().originX = originX;
    target().originY = originY;
    target().shapesOnly = shapesOnly;
    stencil->visit(*this, nodeToWorld);
    endTarget();
}

bool Renderer::pushStencil(Node* stencil, const AffineTransform& nodeToWorld, float alphaThreshold,
                           bool inverted) {
    if (_targets.empty()) return false;
    if (leavesOut()) return pushLeftOut();
    ClipLevel level;
    {
        const ClipLevel& outer = target().clips.back();
        level.rect = outer.rect;
        level.mask = outer.mask;
        level.signature = outer.signature;
        if (outer.mask) level.rect = level.rect.intersected(outer.mask->area());
        // Drawing part of the tracked picture, the mask is made for that part alone.
        if (!_measuring && target().image == _tracked)
            level.rect = level.rect.intersected(_drawArea);
    }
    if (_measuring) {
        // Content bounds stand for the clipped content; the stencil still shapes the result.
        // Recording the frame, the stencil's draws go into the tiles they reach, each as a draw
        // of its own: a pixel's mask depends on those alone, so a bite taken out of a big
        // picture changes the tiles of the bite, not every tile of the picture. Elsewhere the
        // stencil's whole signature stands for it in what it shapes.
        const bool ownTiles = _recording && _measureDepth == 0 && _targets.size() == 1;
        uint64_t inner = 0;
        PixelRect area;
        if (stencil) {
            const int outerDepth = std::exchange(_stencilRecordDepth, ownTiles ? 1 : -1);
            area = measure([&] { stencil->visit(*this, nodeToWorld); }, inner);
            _stencilRecordDepth = outerDepth;
        }
        if (!inverted) level.rect = level.rect.intersected(area);
        noteDraw({inner, bitsOf(alphaThreshold), uint64_t(inverted)});
        noteClip(level, {ownTiles ? 0x7f4a7c159e3779b9ull : inner, bitsOf(alphaThreshold),
                         uint64_t(inverted)});
        target().clips.push_back(std::move(level));
        return true;
    }
    // What the stencil's shapes cover shapes the clip; its picture is drawn as far as the
    // filtering of its edges reaches, so that a pixel of the mask never depends on how far
    // the stencil's other shapes stretch the picture.
    PixelRect shapes, stencilArea;
    uint64_t signature = 0;
    if (stencil)
        shapes = measure([&] { stencil->visit(*this, nodeToWorld); }, signature, &stencilArea);
    shapes = shapes.intersected(level.rect);
    stencilArea = stencilArea.intersected(level.rect);

    if (!inverted) level.rect = shapes;
    if (level.rect.empty()) {
        target().clips.push_back(std::move(level));
        return false;
    }
    if (!stencilArea.empty() && !level.mask) {
        // The same stencil drawn the same way as in a recent frame: its mask is still good.
        for (KeptMask& kept : _keptMasks) {
            if (kept.signature == signature && kept.area == level.rect &&
                kept.threshold == alphaThreshold && kept.inverted == inverted) {
                kept.idleFrames = 0;
                level.mask = kept.mask.get();
                target().clips.push_back(std::move(level));
                return true;
            }
        }
    }
    if (!stencilArea.empty()) {
        const bool shapesOnly = alphaThreshold >= 1;
        ScratchImage drawn(stencilArea.width, stencilArea.height);
        renderStencilInto(stencil, nodeToWorld, stencilArea, shapesOnly, drawn.get());
        auto mask = std::make_unique<AlphaMask>(
            ScratchPool::shared().takeMask(level.rect, inverted ? 255 : 0));
        if (mask->empty() || drawn.get().empty()) {
            target().clips.push_back(std::move(level));
            return false;
        }
        if (shapesOnly)
            compositor::coverageFromAlpha(drawn.get(), stencilArea, *mask, inverted);
        else
            compositor::thresholdAlpha(drawn.get(), stencilArea, *mask, alphaThreshold, inverted);
        if (level.mask) {
            compositor::intersectMask(*mask, *level.mask);
            level.ownMask = std::move(mask);
            level.mask = level.ownMask.get();
        } else {
            // Keep it for the next frames; masks in use this frame are never dropped here.
            auto idle = std::find_if(_keptMasks.begin(), _keptMasks.end(),
                                     [](const KeptMask& kept) { return kept.idleFrames > 0; });
            if (_keptMasks.size() >= 8 && idle != _keptMasks.end()) _keptMasks.erase(idle);
            if (_keptMasks.size() < 8) {
                _keptMasks.push_back(
                    {signature, level.rect, alphaThreshold, inverted, std::move(mask), 0});
                level.mask = _keptMasks.back().mask.get();
            } else {
                level.ownMask = std::move(mask);
                level.mask = level.ownMask.get();
            }
        }
    }
    // (Inverted with nothing drawn in the stencil: everything passes, the outer clip stays.)
    target().clips.push_back(std::move(level));
    return true;
}

bool Renderer::pushClipPixels(const PixelRect& rect) {
    if (_targets.empty()) return false;
    if (leavesOut()) return pushLeftOut();
    Target& t = target();
    ClipLevel level;
    level.mask = t.clips.back().mask;
    level.rect = t.clips.back().rect.intersected(rect);
    level.signature = t.clips.back().signature;
    if (_measuring)
        noteClip(level, {uint64_t(uint32_t(rect.x)) << 32 | uint32_t(rect.y),
                         uint64_t(uint32_t(rect.width)) << 32 | uint32_t(rect.height)});
    t.clips.push_back(std::move(level));
    return !t.clips.back().rect.empty();
}

void Renderer::popClip() {
    if (_targets.empty()) return;
    Target& t = target();
    // The base level stays, so an extra pop can't leave the target without a clip.
    if (t.clips.size() <= 1) return;
    // Only a mask the level owns goes back to the pool; borrowed ones still belong to an outer
    // level or to the kept list.
    if (t.clips.back().ownMask) ScratchPool::shared().giveBack(std::move(*t.clips.back().ownMask));
    t.clips.pop_back();
}

}  // namespace kt
