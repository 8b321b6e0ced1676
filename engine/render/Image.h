#pragma once

#include <cstdint>
#include <memory>

#include "engine/math/Color.h"

union pixman_image;

namespace kt {

// How an image's pixels are given back: large pictures get pages of their own (see Image.cpp),
// the rest come from the heap.
struct ImagePixels {
    std::size_t mappedBytes = 0;  // 0: from the heap
    void operator()(uint32_t* pixels) const;
};

// A picture in memory: premultiplied RGBA, one 32-bit word per pixel laid out as 0xAARRGGBB
// (pixman's a8r8g8b8, SDL's ARGB8888), rows from top to bottom. A value type: copies are
// deep, moves are cheap. An empty image has no pixels.
class Image {
public:
    Image() = default;
    // Transparent pixels. A size that is not positive or too large gives an empty image.
    Image(int width, int height);
    // Pixels left as they come, for pictures that are overwritten at once.
    static Image uninitialized(int width, int height);
    Image(const Image& other);
    Image(Image&& other) noexcept;
    Image& operator=(const Image& other);
    Image& operator=(Image&& other) noexcept;
    ~Image();

    // Largest side and pixel count we accept; beyond them a picture would not fit a sensible
    // memory budget (64 M pixels = 256 MB).
    static constexpr int kMaxSide = 16384;
    static constexpr long long kMaxPixels = 64ll << 20;

    bool empty() const { return _width == 0 || _height == 0; }
    int width() const { return _width; }
    int height() const { return _height; }
    // Bytes from one row to the next.
    int stride() const { return _width * 4; }

    uint32_t* data() { return _pixels.get(); }
    const uint32_t* data() const { return _pixels.get(); }
    uint32_t* row(int y) { return _pixels.get() + static_cast<std::size_t>(y) * _width; }
    const uint32_t* row(int y) const {
        return _pixels.get() + static_cast<std::size_t>(y) * _width;
    }

    // Premultiplied word at (x, y) from the top-left; 0 outside the picture.
    uint32_t pixel(int x, int y) const;
    // Straight (not premultiplied) colour at (x, y) from the top-left; transparent outside.
    Color4B getPixel(int x, int y) const;
    void setPixel(int x, int y, Color4B straight);
    void fill(Color4B straight);

    // The same pixels seen by pixman; owned by this image, valid until it is destroyed or
    // assigned. Callers may set a transform or filter but must not keep them across draws.
    pixman_image* pixmanImage() const { return _pixman; }

    static uint32_t premultiply(Color4B straight);
    static Color4B unpremultiply(uint32_t word);

private:
    void allocate(int width, int height, bool zeroed = true);
    void release();

    int _width = 0;
    int _height = 0;
    std::unique_ptr<uint32_t[], ImagePixels> _pixels;
    pixman_image* _pixman = nullptr;
};

}  // namespace kt
