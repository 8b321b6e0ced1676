#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/PixelRect.h"

namespace kt {

// Which parts of the kept frame a new frame changes, told from what its draws are. The frame
// is cut into square tiles, and each tile's signature folds in, in drawing order, every draw
// that may touch it. A tile whose signature is the kept frame's shows the same pixels, because
// a draw's pixels depend on nothing but what is recorded of it.
class DamageTiles {
public:
    static constexpr int kTile = 32;
    // Each area is one more pass over the scene, so nearby changes are drawn together.
    static constexpr std::size_t kMaxAreas = 8;

    // Starts recording a frame of that size (a new size forgets the kept frame).
    void begin(int width, int height);
    // A draw that may change the frame pixels in `bounds`.
    void add(const PixelRect& bounds, uint64_t signature);
    // Starts recording with what `other` has recorded of its frame so far (a layer that holds
    // the frame's first draws); a new size forgets the kept frame.
    void beginAs(const DamageTiles& other);
    // Ends the recording: the frame areas whose tiles changed (the whole frame when nothing was
    // kept, none when nothing changed), at most kMaxAreas of them. The recorded frame is kept.
    std::vector<PixelRect> finish();
    // The same, for a frame that may take pixels from another picture of the same size whose
    // kept tiles are `other`'s: changed tiles whose new signature is the one `other` keeps are
    // left out of the areas and come back in `reusable` (exactly those tiles, unmerged).
    std::vector<PixelRect> finish(const DamageTiles& other, std::vector<PixelRect>& reusable);
    // The kept frame's pixels are no longer what was recorded (it was drawn some other way).
    void forget() { _haveKept = false; }

private:
    struct Span {
        int col0, col1, row0, row1;
    };
    std::vector<PixelRect> changedAreas(const std::vector<bool>& changed) const;
    std::vector<Span> spansOf(const std::vector<bool>& marked) const;
    PixelRect pixelsOf(int col0, int row0, int col1, int row1) const;

    int _width = 0, _height = 0, _cols = 0, _rows = 0;
    std::vector<uint64_t> _kept, _current;
    bool _haveKept = false;
};

}  // namespace kt
