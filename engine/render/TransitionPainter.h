#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Image.h"
#include "engine/render/PixelRect.h"

namespace kt {

class Renderer;
class Scene;
class TransitionFade;
class TransitionPageTurn;
class TransitionScene;

// What a renderer keeps of the page turn it draws, from the turn's first frame to its last:
// the turning page as it looked when the turn began, and its pale back (the page mirrored
// across the fold's direction, which never changes; only where the fold lies does).
struct PageTurnPictures {
    const TransitionScene* transition = nullptr;
    const Scene* pageScene = nullptr;
    float progress = 0;
    Color4B clearColor;
    // The page: the renderer's picture of it (kept as it is until these are forgotten) or, for
    // a turn drawn whole, the painter's own.
    const Image* givenPage = nullptr;
    Image ownPage;
    const Image& page() const { return givenPage ? *givenPage : ownPage; }
    // The back is a turned page: most of its box is clear, so only each row's span between
    // its first and last pixel that is not clear is kept, one after the other.
    int backX = 0, backY = 0;  // the back's box, before the mirror's translation
    int backWidth = 0;
    struct Span {
        std::size_t offset = 0;              // where the span's pixels start
        int first = 0, end = 0;              // columns that are not clear
        int opaqueFirst = 0, opaqueEnd = 0;  // the opaque run between them
    };
    std::vector<Span> backSpans;  // per row of the back's box
    // The spans' pixels, one after the other: a page's worth, kept in a picture's memory used
    // as one long row, so that it gets the large pages a picture gets (in small pages its
    // first touch cost the turn's first frames some 2000 page faults).
    class Pixels {
    public:
        void reserve(std::size_t count);
        bool append(const uint32_t* from, const uint32_t* to);  // false: out of memory
        const uint32_t* data() const { return _store.data(); }
        std::size_t size() const { return _used; }

    private:
        static constexpr int kWidth = 4096;
        Image _store;
        std::size_t _used = 0;
    };
    Pixels backPixels;
    // The back is made a few rows at a time, each part when a frame first shows some of it:
    // made all at once it cost the turn's first frame several frames' worth of filtering. The
    // rows are filtered in bands of kBand (the band's offset is part of how they sample), a
    // part of kPart rows of a band at a time.
    static constexpr int kBand = 64;
    static constexpr int kPart = 16;
    std::vector<uint8_t> partMade;
    Image band;
    // The screens before are let go one frame late, so that frame does not pay for it too.
    bool purgePending = false;
    // A frame made from the renderer's pictures writes only what differs from the last one:
    // what each row of that frame holds of the page ([clip.x, flatTo) and [inside, full)) and
    // of the scene below (plainFrom on), while its pixels stay as it left them.
    struct Row {
        int flatTo = 0, inside = 0, full = 0, plainFrom = 0;
    };
    std::vector<Row> rows;
    const uint32_t* paintedInto = nullptr;
    PixelRect paintedClip;
};

// How the core's transitions look: a page turn curls the old screen away from its lower
// right corner (a shadow on the new screen, the page's pale back folded over), a fade goes
// through a colour. Any other transition shows its new scene.
struct TransitionPainter {
    // Draws the transition whole into the renderer's current picture (a page turn's scene
    // below is drawn where it shows, its page rendered on the turn's first frame).
    static void paint(Renderer& renderer, TransitionScene& transition, PageTurnPictures& kept);

    // A page turn for a renderer that keeps the scene below the page in a layer of its own and
    // draws the page itself. Its scenes and how far the curl has gone:
    struct PageTurnScenes {
        Scene* below = nullptr;
        Scene* page = nullptr;
        float progress = 0;
    };
    static PageTurnScenes pageTurnScenes(const TransitionPageTurn& turn);
    // False on a turn's first frame (or whenever its pictures must be made again): the
    // renderer then draws `page` as the page is now before painting.
    static bool holdsPageTurn(const PageTurnPictures& kept, const Renderer& renderer,
                              const TransitionPageTurn& turn, const Image& page);
    // The pixels of the scene below that a frame of the turn shows.
    static PixelRect pageTurnShows(const TransitionPageTurn& turn, int width, int height);
    // The frame made row by row from `below` (the scene below, up to date where it shows;
    // `belowChanged`: its pixels drawn since the turn's last frame) and `page` (read when the
    // pictures are made; it must stay as it is until they are forgotten). What the last frame
    // of the turn left in the frame and still holds is not written again. The pixels written.
    static PixelRect paintPageTurnOver(Renderer& renderer, TransitionPageTurn& turn,
                                       PageTurnPictures& kept, const Image& below,
                                       const Image& page, std::span<const PixelRect> belowChanged);

    // A fade in two parts, for a renderer that keeps the scene's picture between frames: the
    // scene it shows now, and the colour over it.
    static Scene* fadeShows(TransitionFade& fade);
    static void paintFadeColour(Renderer& renderer, TransitionFade& fade);
    // The colour the fade lays over its scene now.
    static Color4B fadeColour(const TransitionFade& fade);

    // Lets a page turn's pictures go (a renderer does once none runs).
    static void forget(PageTurnPictures& kept);
    // Hands the heap pages that pictures let go back to the system. Done a frame after they
    // were let go, so that the frame handing over to the next screen does not pay for it too.
    static void forget();
};

}  // namespace kt
