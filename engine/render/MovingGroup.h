#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Rect.h"
#include "engine/render/PixelRect.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace kt {

class Renderer;

// A holder whose subtree moves as one. While the group's place on screen changes from one
// drawn frame to the next (it, or anything above it, moves, scales or turns), its children are
// drawn into one picture in the group's own space, at one size, and that picture is what the
// frame shows, moved with the group: every child keeps the filtered pictures it already has, a
// clip inside keeps its mask, and the frame filters one picture instead of one per child. Held
// still, or drawn after frames that were not drawn (a screenshot now and then), the children
// are drawn straight into the frame, as any node's are.
//
// To a child the group is a plain node: put it at its parent's origin, unscaled, and children
// see the same world. The picture is upright in the group's own axes (the children in it are
// only scaled; the turn is the picture's), and it is drawn again in a frame only when what the
// children would draw into it changed, so what they do meanwhile shows too. What tells the
// picture from a straight draw, while it shows: children are blended onto a clear picture
// (only blends other than the normal one can tell), the group's cascaded opacity fades the
// picture as a whole (where children overlap, the one below no longer shows through the one
// above), what a child draws outside its own box (a label's overhanging glyph) is cut, and the
// group inside a stencil counts with its drawn alpha rather than as rectangles. A subtree with
// particles in it is drawn straight, as they may fly anywhere, unless a clip inside the group
// holds them.
class MovingGroup : public Node {
public:
    static MovingGroup* create();
    // A new group, the only child of `parent`, at its origin with its size, holding every
    // child `parent` had, in their order: each sees the same world as before.
    static MovingGroup* gatherChildrenOf(Node* parent);

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    void onExit() override;

    // Off by default: any motion shows the picture. On, a group that only slides is drawn
    // straight, and the picture waits for a change of size or angle: plain pictures keep
    // theirs while they slide and are cheaper drawn straight, while a subtree with clipping in
    // it makes its clip again at every new place, which the picture spares.
    void setSlidesDrawnStraight(bool straight) { _slidesDrawnStraight = straight; }
    bool isSlidesDrawnStraight() const { return _slidesDrawnStraight; }

    // Off by default: the picture's size follows the group's on screen. On, it is made at the
    // size the group has when its parent stands unscaled and unturned: a card that grows and
    // turns into place (its parent animated) is drawn into one picture for the whole way, the
    // size it will rest at, instead of again at each step of its growth.
    void setMadeAtParentsRest(bool on) { _madeAtParentsRest = on; }

    // Whether the last frame drawn showed the picture (for tests).
    bool isShowingPicture() const { return _showing; }
    // Pixels of the picture drawn in the last frame drawn (for tests).
    long long pictureDrawnPixels() const { return _drawnPixels; }
    // Bytes held by the picture (nothing while the group holds still).
    std::size_t pictureBytes() const;

    // The picture is made again at the size on screen once the group has grown past this
    // much of it or shrunk below the lower bound, so it is never enlarged much (made at the
    // parent's rest, it keeps that size, and a card far from its rest shows it reduced).
    static constexpr float kMostEnlargement = 1.1f;
    static constexpr float kMostReduction = 0.5f;
    // Beyond this many pixels the subtree is drawn straight (the most the renderer keeps of
    // one transformed picture, too).
    static constexpr long long kMaxPicturePixels = 2560ll * 2560;

private:
    void visitChildren(Renderer& renderer, const AffineTransform& toWorld);
    // Once a frame: whether the group moved since the frame before.
    void noteFrame();
    bool preparePicture(Renderer& renderer, const AffineTransform& toPixels);
    bool fitPicture(const AffineTransform& linear);
    uint8_t shownOpacity() const;
    bool parentsRest(const AffineTransform& toPixels, AffineTransform& space) const;
    void forgetPicture();

    unsigned long long _frame = 0;
    bool _seen = false;
    bool _moving = false;
    bool _showing = false;
    bool _drawingPicture = false;
    bool _slidesDrawnStraight = false;
    bool _madeAtParentsRest = false;
    AffineTransform _world;          // node to world in the frame noted last
    AffineTransform _stillToPixels;  // node to pixels as last drawn straight

    RefPtr<Texture> _picture;
    unsigned long long _pictureFrame = 0;
    // What each child drew into the picture, and where: a child that draws otherwise has its
    // old and new pixels drawn again, the rest of the picture stays.
    struct Mark {
        const Node* child = nullptr;
        uint64_t signature = 0;
        PixelRect pixels;
    };
    std::vector<Mark> _marks;
    long long _drawnPixels = 0;
    bool redrawChanged(Renderer& renderer, Image& image, bool whole);
    AffineTransform _localToPicture;  // node points to picture pixels (y down)
};

}  // namespace kt
