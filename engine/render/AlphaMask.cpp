/*
 * Stores coverage bytes in a buffer the mask owns and wraps a pixman image around the same memory,
 * so row writes and pixman drawing change one picture. A non-empty area marks a usable mask: it is
 * set only once both allocations have succeeded. Callers check empty() after construction or
 * reset, since failure raises no exception here.
 */
#include "engine/render/AlphaMask.h"

#include <pixman.h>

#include <cstring>
#include <new>
#include <utility>

namespace kt {

AlphaMask::AlphaMask(const PixelRect& area, uint8_t value) {
    if (area.empty()) return;
    // A width of 5 gives (5 + 3) & ~3 = 8 bytes per row, so step between rows by the stride, not
    // the width.
    _stride = (area.width + 3) & ~3;  // pixman wants whole 32-bit words per row
    const std::size_t size = static_cast<std::size_t>(_stride) * area.height;
    _bytes.reset(new (std::nothrow) uint8_t[size]);
    if (!_bytes) return;
    std::memset(_bytes.get(), value, size);
    _pixman = pixman_image_create_bits(PIXMAN_a8, area.width, area.height,
                                       reinterpret_cast<uint32_t*>(_bytes.get()), _stride);
    if (!_pixman) {
        _bytes.reset();
        return;
    }
    _area = area;
}

AlphaMask::AlphaMask(AlphaMask&& other) noexcept
    : _area(std::exchange(other._area, {})),
      _stride(std::exchange(other._stride, 0)),
      _bytes(std::move(other._bytes)),
      _pixman(std::exchange(other._pixman, nullptr)) {}

AlphaMask& AlphaMask::operator=(AlphaMask&& other) noexcept {
    if (this != &other) {
        release();
        _area = std::exchange(other._area, {});
        _stride = std::exchange(other._stride, 0);
        _bytes = std::move(other._bytes);
        _pixman = std::exchange(other._pixman, nullptr);
    }
    return *this;
}

AlphaMask::~AlphaMask() { release(); }

void AlphaMask::release() {
    // The pixman image points into _bytes, so it is let go before the buffer is freed.
    if (_pixman) pixman_image_unref(_pixman);
    _pixman = nullptr;
    _bytes.reset();
    _area = {};
    _stride = 0;
}

void AlphaMask::reset(const PixelRect& area, uint8_t value) {
    // Equal dimensions reuse the buffer and pixman image; only the placement and contents change.
    if (empty() || area.width != _area.width || area.height != _area.height) {
        *this = AlphaMask(area, value);
        return;
    }
    _area = area;
    std::memset(_bytes.get(), value, static_cast<std::size_t>(_stride) * _area.height);
}

uint8_t AlphaMask::at(int surfaceX, int surfaceY) const {
    if (!_area.contains(surfaceX, surfaceY)) return 0;
    return row(surfaceY - _area.y)[surfaceX - _area.x];
}

}  // namespace kt
