#pragma once

#include <vector>

#include "engine/render/AlphaMask.h"
#include "engine/render/Image.h"

namespace kt {

// Scratch pictures and masks handed back after each draw and reused by later ones, so a steady
// frame allocates (and page-faults) nothing. Things idle for a few frames are let go.
class ScratchPool {
public:
    static ScratchPool& shared();

    // An image of exactly that size; its pixels are whatever they were.
    Image takeImage(int width, int height);
    void giveBack(Image&& image);
    // A mask over the area, every byte set to `value`.
    AlphaMask takeMask(const PixelRect& area, uint8_t value);
    void giveBack(AlphaMask&& mask);

    void endFrame();
    void clear();
    // Bytes of the idle things kept for later draws.
    std::size_t keptBytes() const { return _keptBytes; }

private:
    template <class T>
    struct Slot {
        T item;
        int idleFrames = 0;
    };
    static constexpr std::size_t kMaxKept = 24;
    // A steady frame takes back what the frame before gave; what a frame did not take is
    // some other size (a clip growing every frame, as in a page turn) and only holds memory.
    static constexpr int kMaxIdleFrames = 1;
    // Bytes of idle things kept, the oldest let go first.
    static constexpr std::size_t kMaxKeptBytes = 16u << 20;

    void keepWithinBudget();

    std::vector<Slot<Image>> _images;
    std::vector<Slot<AlphaMask>> _masks;
    std::size_t _keptBytes = 0;
};

}  // namespace kt

namespace kt {

// A pooled image for the length of a scope.
class ScratchImage {
public:
    ScratchImage(int width, int height) : _image(ScratchPool::shared().takeImage(width, height)) {}
    ~ScratchImage() { ScratchPool::shared().giveBack(std::move(_image)); }
    ScratchImage(const ScratchImage&) = delete;
    ScratchImage& operator=(const ScratchImage&) = delete;
    Image& get() { return _image; }

private:
    Image _image;
};

// A pooled mask for the length of a scope.
class ScratchMask {
public:
    ScratchMask(const PixelRect& area, uint8_t value)
        : _mask(ScratchPool::shared().takeMask(area, value)) {}
    ~ScratchMask() { ScratchPool::shared().giveBack(std::move(_mask)); }
    ScratchMask(const ScratchMask&) = delete;
    ScratchMask& operator=(const ScratchMask&) = delete;
    AlphaMask& get() { return _mask; }

private:
    AlphaMask _mask;
};

}  // namespace kt
