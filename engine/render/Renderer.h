#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/render/AlphaMask.h"
#include "engine/render/Compositor.h"
#include "engine/render/DamageTiles.h"
#include "engine/render/Image.h"

namespace kt {

class Node;
class Scene;
class TransitionFade;
class TransitionPageTurn;
struct PageTurnPictures;

// Draws the scene graph into an RGBA frame. Nodes draw through it from Node::draw with their
// node-to-world transform (world = design points, y up); the renderer maps world points to
// the pixels of whatever it is drawing into: the frame (design area fitted by the Director's
// resolution policy) or an off-screen picture (render textures, stencils, transitions).
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // --- The frame -------------------------------------------------------------------------
    // The frame's size in device pixels; false (and no frame) for a size that is not
    // positive or beyond Image::kMaxSide.
    bool init(int widthPx, int heightPx);
    int getWidth() const { return _frame.width(); }
    int getHeight() const { return _frame.height(); }
    void setClearColor(Color4B color) { _clearColor = color; }
    Color4B getClearColor() const { return _clearColor; }
    // Clears the frame and draws the scene (a running transition draws both its scenes).
    const Image& renderScene(Node* scene);
    const Image& getFrame() const { return _frame; }
    // Damage tracking (on by default): a frame records what every draw would be, compares it
    // tile by tile with the kept frame's, and draws again only the tiles that changed. Off,
    // every frame is drawn whole; the pixels are the same either way.
    void setDamageTracking(bool on);
    bool isDamageTracking() const { return _damageTracking; }
    // The frame pixels the last renderScene drew: the whole frame when it was drawn whole,
    // nothing when nothing changed.
    const std::vector<PixelRect>& getDamage() const { return _damage; }
    // True while the last frame kept what lies under a covering node (Node::setCoversBelow) as
    // a picture of its own; that picture is freed with the first frame that has no such node.
    bool keepsBackdrop() const { return !_backdrop.empty(); }
    // The frame as PNG; false when the path cannot be written or nothing was rendered.
    bool saveFrame(const std::string& path) const;
    // World (design points) to frame pixels (y down) for the current frame size.
    AffineTransform frameTransform() const;

    // --- Drawing into other pictures ------------------------------------------------------
    // Draws go to `image` with world points mapped by `worldToPixels` until endTarget().
    void beginTarget(Image& image, const AffineTransform& worldToPixels);
    void endTarget();
    // Draws a subtree into `image`: the node's own transform is taken relative to the picture.
    void renderNode(Node* node, Image& image, const AffineTransform& worldToPixels);
    // The same, changing only the pixels of `area`.
    void renderNode(Node* node, Image& image, const AffineTransform& worldToPixels,
                    const PixelRect& area);
    // What renderNode would draw, told as one number and drawn nowhere: the same while the
    // subtree would draw the same pictures, shapes and clips in the same places. Returns the
    // pixels those draws cover (filtered pictures may reach a pixel beyond).
    PixelRect measureNode(Node* node, Image& image, const AffineTransform& worldToPixels,
                          uint64_t& signature);

    // --- For nodes while they draw ---------------------------------------------------------
    // `pictureToWorld` maps the picture's pixels (y down from its top-left) to world points.
    void drawPicture(const Picture& picture, const AffineTransform& pictureToWorld,
                     const DrawStyle& style, TransformReuse reuse = TransformReuse::Stable);
    void fillRect(const Rect& rect, const AffineTransform& nodeToWorld, Color4B straight,
                  BlendFunc blend = BlendFunc::normal());
    void fillPolygon(std::span<const Vec2> nodePoints, const AffineTransform& nodeToWorld,
                     Color4B straight, BlendFunc blend = BlendFunc::normal());

    // --- Clipping (balanced push/pop; what is drawn in between is clipped) ------------------
    // A rectangle of a node (a panel); false when nothing inside can show.
    bool pushClipRect(const Rect& rect, const AffineTransform& nodeToWorld);
    // The stencil subtree, drawn as a child of a node with `nodeToWorld`: content shows where
    // the stencil's alpha is above the threshold (inverted: where it is not). A threshold of 1
    // or more uses the stencil's shapes (every drawn rectangle) instead of its alpha.
    bool pushStencil(Node* stencil, const AffineTransform& nodeToWorld, float alphaThreshold,
                     bool inverted);
    // A rectangle of the current picture's pixels.
    bool pushClipPixels(const PixelRect& rect);
    void popClip();

    // True while the renderer only measures what a subtree would touch.
    bool isMeasuring() const { return _measuring; }
    // World to pixels of the picture being drawn into.
    const AffineTransform& worldToPixels() const;
    // The pixels drawing goes to and its current clip, for painters with their own needs.
    Surface currentSurface();

private:
    struct ClipLevel {
        PixelRect rect;
        uint64_t signature = 0;  // what shaped this clip and the ones around it
        std::unique_ptr<AlphaMask> ownMask;
        const AlphaMask* mask = nullptr;
    };
    struct Target {
        Image* image = nullptr;
        AffineTransform worldToPixels;
        int originX = 0, originY = 0;  // the picture's corner in the pixels of worldToPixels
        std::vector<ClipLevel> clips;
        bool shapesOnly = false;
    };

    // A stencil mask kept while its stencil draws the same things into the same area.
    struct KeptMask {
        uint64_t signature = 0;
        PixelRect area;
        float threshold = 0;
        bool inverted = false;
        std::unique_ptr<AlphaMask> mask;
        int idleFrames = 0;
    };

    Target& target() { return _targets.back(); }
    // A node's points to the pixels of the picture drawn into.
    AffineTransform toTarget(const AffineTransform& nodeToWorld) const;
    void drawWhole(Node* scene);
    void drawChanged(Node* scene, Image& image, DamageTiles& tiles);
    void drawFade(TransitionFade& fade, Scene* frameShowed);
    void record(const PixelRect& bounds, uint64_t signature);
    void noteClip(ClipLevel& level, std::initializer_list<uint64_t> values);
    // The pixels the draws cover, and in `reached` those their filtering may touch.
    PixelRect measure(const std::function<void()>& draw, uint64_t& signature,
                      PixelRect* reached = nullptr);
    void noteDraw(std::initializer_list<uint64_t> values);
    void clearPendingFrame();
    void renderStencilInto(Node* stencil, const AffineTransform& nodeToWorld, const PixelRect& area,
                           bool shapesOnly, Image& out);
    void fillPixels(std::span<const Vec2> pixelPoints, Color4B straight, BlendFunc blend);

    // A frame with a node that covers what is drawn before it (Node::setCoversBelow) is drawn
    // in two layers: the backdrop (every draw before the cover) keeps damage tiles of its own,
    // and the frame's changed areas start from a copy of it and draw only the cover and what
    // comes after. The frame's tiles still fold in every draw, so a change under the cover
    // changes them too.
    enum class Split { None, Backdrop, Cover };
    static void coverBegins(Renderer& renderer, const Node& node);
    void noteCover(const Node& node);
    void drawBackdrop(Node* scene, Image& frame, const DamageTiles& frameTiles);
    static void copyTiles(Image& to, const Image& from, const std::vector<PixelRect>& areas);
    void dropBackdrop();
    void drawArea(Node* scene, const PixelRect& area, Split split);
    bool leavesOut() const;
    bool pushLeftOut();

    Image _frame;
    Color4B _clearColor{0, 0, 0, 255};
    std::vector<Target> _targets;
    bool _measuring = false;
    PixelRect _measured;
    PixelRect _reached;
    uint64_t _signature = 0;       // what the measured draws were
    int _measureDepth = 0;         // measure() calls under way
    int _stencilRecordDepth = -1;  // the measure depth whose draws a frame's stencil records
    bool _frameClearPending = false;
    std::vector<KeptMask> _keptMasks;
    const Node* _cover = nullptr;  // the frame's last cover drawn outside any clip
    Split _split = Split::None;    // which draws the current pass keeps
    bool _coverReached = false;    // the current pass has come to the cover
    Image _backdrop;
    DamageTiles _backdropTiles;

    bool _damageTracking = true;
    bool _recording = false;  // the frame's recording pass is under way
    Color4B _recordedClearColor{0, 0, 0, 255};
    DamageTiles _tiles;
    Image* _tracked = &_frame;              // the picture drawChanged draws into
    DamageTiles* _recordingInto = &_tiles;  // and the tiles its recording fills
    // A fade keeps the scene it shows (drawn only where it changed) and puts the colour over.
    Image _fadeLayer;
    DamageTiles _fadeTiles;
    Scene* _fadeShows = nullptr;
    bool _fadedLastFrame = false;
    Scene* _frameShows = nullptr;  // the scene the kept frame and its tiles hold, if one
    // A page turn keeps the scene below its page in a layer drawn only where it changed, and
    // the page as it was when the turn began, each with its tiles; the frame is made from them
    // row by row. The scene leaving starts from the kept frame; the one arriving becomes the
    // frame once the turn is over.
    class TurnBelowScene;
    void drawPageTurn(TransitionPageTurn& turn);
    bool takeArrivedScene(Node* scene);
    void dropPageTurn();
    void releaseTurnLayers();
    PageTurnPictures& pageTurnPictures();
    std::unique_ptr<PageTurnPictures> _pageTurn;
    Image _turnBelow, _turnPage;
    DamageTiles _turnBelowTiles, _turnPageTiles;
    RefPtr<TurnBelowScene> _turnBelowScene;
    const Node* _turnArriving = nullptr;
    bool _turnBackwards = false;
    bool _turnedLastFrame = false;
    PixelRect _drawArea;  // frame pixels the current pass may change
    std::vector<PixelRect> _damage;
};

}  // namespace kt
