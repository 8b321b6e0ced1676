#include "engine/render/Image.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

#include <pixman.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace kt {

Image::Image(int width, int height) { allocate(width, height); }

Image Image::uninitialized(int width, int height) {
    Image image;
    image.allocate(width, height, false);
    return image;
}

Image::Image(const Image& other) {
    allocate(other._width, other._height, false);
    // The copy gets its own pixman image, so a transform or filter set on the other's is not
    // carried over.
    if (!empty()) std::memcpy(data(), other.data(), static_cast<std::size_t>(stride()) * _height);
}

Image::Image(Image&& other) noexcept
    : _width(std::exchange(other._width, 0)),
      _height(std::exchange(other._height, 0)),
      _pixels(std::move(other._pixels)),
      _pixman(std::exchange(other._pixman, nullptr)) {}

Image& Image::operator=(const Image& other) {
    // The copy is complete before the move releases the old pixels.
    if (this != &other) *this = Image(other);
    return *this;
}

Image& Image::operator=(Image&& other) noexcept {
    if (this != &other) {
        release();
        _width = std::exchange(other._width, 0);
        _height = std::exchange(other._height, 0);
        _pixels = std::move(other._pixels);
        _pixman = std::exchange(other._pixman, nullptr);
    }
    return *this;
}

Image::~Image() { release(); }

namespace {

#ifdef __linux__
// A frame-sized picture is 8 MB: in 4 KB pages its first touch costs thousands of page faults
// (measured here: 5.5 ms to fill a fresh 1080x1920 picture, 1.8 ms in 2 MB pages), and every
// pass over it misses the TLB more (a copy: 0.70 against 0.44 ms). Pictures this large are
// mapped on 2 MB boundaries and offered to the kernel for huge pages; fresh pages are zero, so
// a cleared picture costs nothing more, and the pages go back to the system when it is freed.
// (Elsewhere, or where the kernel keeps huge pages off, they are ordinary pages.)
constexpr std::size_t kHugePage = std::size_t(2) << 20;

std::size_t mappedSize(std::size_t bytes) {
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

uint32_t* mapPixels(std::size_t bytes) {
    const std::size_t size = mappedSize(bytes);
    // Map one huge page more, then cut the ends so that the picture starts on a boundary.
    void* whole = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (whole == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(whole);
    const uintptr_t aligned = (start + kHugePage - 1) & ~(uintptr_t(kHugePage) - 1);
    if (aligned > start) munmap(whole, aligned - start);
    const uintptr_t end = start + size + kHugePage;
    if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
    // Only whole huge pages: a 2 MB page for the last few rows would count as resident whole.
    madvise(reinterpret_cast<void*>(aligned), bytes / kHugePage * kHugePage, MADV_HUGEPAGE);
    return reinterpret_cast<uint32_t*>(aligned);
}
#endif

}  // namespace

void ImagePixels::operator()(uint32_t* pixels) const {
#ifdef __linux__
    if (mappedBytes) {
        munmap(pixels, mappedBytes);
        return;
    }
#endif
    delete[] pixels;
}

void Image::allocate(int width, int height, bool zeroed) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return;
    if (static_cast<long long>(width) * height > kMaxPixels) return;
    const std::size_t count = static_cast<std::size_t>(width) * height;
#ifdef __linux__
    if (count * 4 >= kHugePage) {
        if (uint32_t* mapped = mapPixels(count * 4))
            _pixels = std::unique_ptr<uint32_t[], ImagePixels>(mapped, ImagePixels{mappedSize(count * 4)});
    }
#endif
    if (!_pixels)
        _pixels = std::unique_ptr<uint32_t[], ImagePixels>(
            zeroed ? new (std::nothrow) uint32_t[count]() : new (std::nothrow) uint32_t[count],
            ImagePixels{});
    if (!_pixels) return;
    _pixman = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, _pixels.get(), width * 4);
    if (!_pixman) {
        _pixels = nullptr;
        return;
    }
    _width = width;
    _height = height;
}

void Image::release() {
    if (_pixman) pixman_image_unref(_pixman);
    _pixman = nullptr;
    _pixels.reset();
    _width = _height = 0;
}

uint32_t Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    return row(y)[x];
}

Color4B Image::getPixel(int x, int y) const { return unpremultiply(pixel(x, y)); }

void Image::setPixel(int x, int y, Color4B straight) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    row(y)[x] = premultiply(straight);
}

void Image::fill(Color4B straight) {
    if (empty()) return;
    std::fill_n(data(), static_cast<std::size_t>(_width) * _height, premultiply(straight));
}

uint32_t Image::premultiply(Color4B c) {
    // Adding 127 rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    auto mul = [a = c.a](uint8_t v) -> uint32_t { return (v * a + 127) / 255; };
    return static_cast<uint32_t>(c.a) << 24 | mul(c.r) << 16 | mul(c.g) << 8 | mul(c.b);
}

Color4B Image::unpremultiply(uint32_t word) {
    const uint32_t a = word >> 24;
    if (a == 0) return {0, 0, 0, 0};
    auto div = [a](uint32_t v) -> uint8_t {
        // Rounding loses a little on the way back: 100 at alpha 128 gives (25500 + 64) / 128 =
        // 199, not 200. The cap covers words whose colour exceeds their alpha.
        return static_cast<uint8_t>(std::min<uint32_t>(255, (v * 255 + a / 2) / a));
    };
    return {div(word >> 16 & 0xff), div(word >> 8 & 0xff), div(word & 0xff),
            static_cast<uint8_t>(a)};
}

}  // namespace kt
