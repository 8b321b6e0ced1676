#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/PixelRect.h"

union pixman_image;

namespace kt {

// An 8-bit coverage picture (0 = nothing passes, 255 = everything passes) used for clipping.
// `area` places it in the pixels of the surface it clips.
class AlphaMask {
public:
    AlphaMask() = default;
    AlphaMask(const PixelRect& area, uint8_t value);
    AlphaMask(AlphaMask&& other) noexcept;
    AlphaMask& operator=(AlphaMask&& other) noexcept;
    AlphaMask(const AlphaMask&) = delete;
    AlphaMask& operator=(const AlphaMask&) = delete;
    ~AlphaMask();

    bool empty() const { return _area.empty(); }
    // Moves the mask to an area of the same size and sets every byte to `value`.
    void reset(const PixelRect& area, uint8_t value);
    const PixelRect& area() const { return _area; }
    int stride() const { return _stride; }
    uint8_t* row(int y) { return _bytes.get() + static_cast<std::size_t>(y) * _stride; }
    const uint8_t* row(int y) const { return _bytes.get() + static_cast<std::size_t>(y) * _stride; }
    // Coverage at a surface pixel; 0 outside the area.
    uint8_t at(int surfaceX, int surfaceY) const;
    pixman_image* pixmanImage() const { return _pixman; }

private:
    void release();

    PixelRect _area;
    int _stride = 0;
    std::unique_ptr<uint8_t[]> _bytes;
    pixman_image* _pixman = nullptr;
};

}  // namespace kt
