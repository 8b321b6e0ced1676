/*
 * Tells which pixel areas of a new frame differ from the kept one by comparing one 64-bit hash per
 * tile instead of pixels. A frame is recorded with begin() or beginAs(), then add() in drawing
 * order, and closed by one finish(), which turns differing tiles into rectangles. Closing swaps
 * the new hashes into _kept and leaves the older ones in _current, so the next frame has to begin
 * again before it adds.
 */
#include "engine/render/DamageTiles.h"

#include <algorithm>

namespace kt {

namespace {
constexpr uint64_t kEmptyTile = 0x6a09e667f3bcc909ull;

// Order matters: the same draws in another order may show other pixels.
uint64_t fold(uint64_t tile, uint64_t draw) {
    // The multiplier is odd, so this step and the shift below can both be undone: two different
    // signatures folded into the same tile value never give the same result. The shift brings high
    // bits down, which multiplication alone never does.
    tile = (tile ^ draw) * 0x9e3779b97f4a7c15ull;
    return tile ^ (tile >> 29);
}
}  // namespace

void DamageTiles::begin(int width, int height) {
    if (width != _width || height != _height) {
        _width = std::max(0, width);
        _height = std::max(0, height);
        // Rounded up so that a partial tile covers the edge: 1080 pixels give 34 columns, the last
        // one 24 pixels wide.
        _cols = (_width + kTile - 1) / kTile;
        _rows = (_height + kTile - 1) / kTile;
        _haveKept = false;
    }
    _current.assign(std::size_t(_cols) * _rows, kEmptyTile);
}

void DamageTiles::beginAs(const DamageTiles& other) {
    begin(other._width, other._height);
    // Must be taken before `other` finishes, since finish() swaps its recording out of _current.
    _current = other._current;
}

void DamageTiles::add(const PixelRect& bounds, uint64_t signature) {
    const PixelRect r = bounds.intersected({0, 0, _width, _height});
    if (r.empty()) return;
    // The last column is inclusive: x 30 with width 2 stays in tile 0, with width 4 it reaches
    // pixel 33 and so tile 1.
    const int col0 = r.x / kTile, col1 = (r.x + r.width - 1) / kTile;
    const int row0 = r.y / kTile, row1 = (r.y + r.height - 1) / kTile;
    for (int row = row0; row <= row1; ++row) {
        uint64_t* tile = _current.data() + std::size_t(row) * _cols;
        for (int col = col0; col <= col1; ++col) tile[col] = fold(tile[col], signature);
    }
}

std::vector<PixelRect> DamageTiles::finish() {
    std::vector<PixelRect> areas;
    if (!_haveKept) {
        if (_width > 0 && _height > 0) areas.push_back({0, 0, _width, _height});
    } else {
        std::vector<bool> changed(_current.size());
        for (std::size_t i = 0; i < _current.size(); ++i) changed[i] = _current[i] != _kept[i];
        areas = changedAreas(changed);
    }
    _kept.swap(_current);
    _haveKept = true;
    return areas;
}

std::vector<PixelRect> DamageTiles::finish(const DamageTiles& other,
                                           std::vector<PixelRect>& reusable) {
    reusable.clear();
    if (!other._haveKept || other._width != _width || other._height != _height) return finish();
    std::vector<bool> changed(_current.size()), same(_current.size());
    bool any = false;
    for (std::size_t i = 0; i < _current.size(); ++i) {
        // Without a kept frame every tile counts as changed. An unchanged tile is neither `same`
        // nor `changed`, as its pixels already stand.
        same[i] = (!_haveKept || _current[i] != _kept[i]) && _current[i] == other._kept[i];
        changed[i] = (!_haveKept || _current[i] != _kept[i]) && !same[i];
        any = any || same[i];
    }
    if (!any) return finish();
    // Merged boxes may take in tiles that are not to be copied, so these stay exact.
    for (const Span& s : spansOf(same))
        reusable.push_back(pixelsOf(s.col0, s.row0, s.col1, s.row1));
    std::vector<PixelRect> areas = changedAreas(changed);
    _kept.swap(_current);
    _haveKept = true;
    return areas;
}

// Tile indices are inclusive, and tiles at the right and bottom edges are cut to the frame.
PixelRect DamageTiles::pixelsOf(int col0, int row0, int col1, int row1) const {
    const int x = col0 * kTile, y = row0 * kTile;
    return PixelRect{x, y, (col1 + 1) * kTile - x, (row1 + 1) * kTile - y}.intersected(
        {0, 0, _width, _height});
}

std::vector<DamageTiles::Span> DamageTiles::spansOf(const std::vector<bool>& changed) const {
    // Runs of marked tiles along each row, stacked where the next row has the same run.
    std::vector<Span> spans;
    // Indices rather than pointers, because push_back may move the spans.
    std::vector<std::size_t> open, stillOpen;  // spans that reach the row above
    for (int row = 0; row < _rows; ++row) {
        stillOpen.clear();
        const auto rowStart = std::size_t(row) * _cols;
        for (int col = 0; col < _cols;) {
            if (!changed[rowStart + col]) {
                ++col;
                continue;
            }
            const int first = col;
            while (col < _cols && changed[rowStart + col]) ++col;
            auto above = std::find_if(open.begin(), open.end(), [&](std::size_t i) {
                return spans[i].col0 == first && spans[i].col1 == col - 1;
            });
            if (above != open.end()) {
                spans[*above].row1 = row;
                stillOpen.push_back(*above);
            } else {
                spans.push_back({first, col - 1, row, row});
                stillOpen.push_back(spans.size() - 1);
            }
        }
        // A span this row did not continue drops out here, so nothing is stacked across a gap.
        open.swap(stillOpen);
    }
    return spans;
}

std::vector<PixelRect> DamageTiles::changedAreas(const std::vector<bool>& changed) const {
    const std::vector<Span> spans = spansOf(changed);
    std::vector<PixelRect> areas;
    if (spans.size() <= kMaxAreas) {
        for (const Span& s : spans) areas.push_back(pixelsOf(s.col0, s.row0, s.col1, s.row1));
        return areas;
    }
    // Scattered changes: one box per band of rows, bands that end up alike joined.
    const int bandRows = int((_rows + kMaxAreas - 1) / kMaxAreas);
    Span last{0, -1, 0, -1};
    // Rounding bandRows up keeps the bands within kMaxAreas: 60 rows give bands of 8 rows, the
    // eighth holding rows 56 to 59.
    for (int band = 0; band * bandRows < _rows; ++band) {
        Span box{_cols, -1, band * bandRows, std::min(_rows, (band + 1) * bandRows) - 1};
        int firstRow = -1, lastRow = -1;
        for (const Span& s : spans) {
            // A tall span counts in each band it crosses, with its rows cut to that band.
            if (s.row1 < box.row0 || s.row0 > box.row1) continue;
            box.col0 = std::min(box.col0, s.col0);
            box.col1 = std::max(box.col1, s.col1);
            const int top = std::max(s.row0, box.row0), bottom = std::min(s.row1, box.row1);
            firstRow = firstRow < 0 ? top : std::min(firstRow, top);
            lastRow = std::max(lastRow, bottom);
        }
        if (box.col1 < 0) continue;
        box.row0 = firstRow;
        box.row1 = lastRow;
        // Boxes join only when their columns match and their rows touch: rows 3 to 7 and then 8 to
        // 10 become 3 to 10.
        if (last.col1 >= 0 && last.col0 == box.col0 && last.col1 == box.col1 &&
            last.row1 + 1 == box.row0) {
            last.row1 = box.row1;
            areas.back() = pixelsOf(last.col0, last.row0, last.col1, last.row1);
            continue;
        }
        last = box;
        areas.push_back(pixelsOf(box.col0, box.row0, box.col1, box.row1));
    }
    return areas;
}

}  // namespace kt
