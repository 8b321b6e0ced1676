/*
 * Keeps returned images and masks in two lists and hands one out again when its width and height
 * match exactly, allocating otherwise. A taken item leaves its list and belongs to the caller
 * until giveBack. _keptBytes is the byte total of both lists, so each insertion and removal has to
 * adjust it. Entries go by count, by total bytes, or by age in endFrame.
 */
#include "engine/render/ScratchPool.h"

#include <algorithm>

namespace kt {

namespace {
std::size_t bytesOf(const Image& image) {
    return std::size_t(image.stride()) * std::size_t(image.height());
}
std::size_t bytesOf(const AlphaMask& mask) {
    return std::size_t(mask.stride()) * std::size_t(mask.area().height);
}
}  // namespace

ScratchPool& ScratchPool::shared() {
    static ScratchPool pool;
    return pool;
}

Image ScratchPool::takeImage(int width, int height) {
    for (auto it = _images.begin(); it != _images.end(); ++it)
        if (it->item.width() == width && it->item.height() == height) {
            Image image = std::move(it->item);
            _keptBytes -= bytesOf(image);
            _images.erase(it);
            return image;
        }
    return Image::uninitialized(width, height);
}

void ScratchPool::giveBack(Image&& image) {
    if (image.empty()) return;
    if (_images.size() >= kMaxKept) {
        _keptBytes -= bytesOf(_images.front().item);
        _images.erase(_images.begin());
    }
    // Counted before the move on the next line, which gives the pixels away.
    _keptBytes += bytesOf(image);
    _images.push_back({std::move(image), 0});
    keepWithinBudget();
}

AlphaMask ScratchPool::takeMask(const PixelRect& area, uint8_t value) {
    // Only the size has to match, not the position: a 64 by 32 mask used at one corner can serve
    // an area elsewhere, since reset moves it and refills every byte.
    for (auto it = _masks.begin(); it != _masks.end(); ++it)
        if (it->item.area().width == area.width && it->item.area().height == area.height) {
            AlphaMask mask = std::move(it->item);
            _keptBytes -= bytesOf(mask);
            _masks.erase(it);
            mask.reset(area, value);
            return mask;
        }
    return AlphaMask(area, value);
}

void ScratchPool::giveBack(AlphaMask&& mask) {
    if (mask.empty()) return;
    if (_masks.size() >= kMaxKept) {
        _keptBytes -= bytesOf(_masks.front().item);
        _masks.erase(_masks.begin());
    }
    _keptBytes += bytesOf(mask);
    _masks.push_back({std::move(mask), 0});
    keepWithinBudget();
}

// An item that alone exceeds the budget is dropped by the very call that returned it, after the
// older ones of its kind. Images go before masks of equal age.
void ScratchPool::keepWithinBudget() {
    // The oldest of either kind goes first (each list is oldest first).
    while (_keptBytes > kMaxKeptBytes && !(_images.empty() && _masks.empty())) {
        const bool image = !_images.empty() && (_masks.empty() || _images.front().idleFrames >=
                                                                      _masks.front().idleFrames);
        if (image) {
            _keptBytes -= bytesOf(_images.front().item);
            _images.erase(_images.begin());
        } else {
            _keptBytes -= bytesOf(_masks.front().item);
            _masks.erase(_masks.begin());
        }
    }
}

// An item returned during a frame reaches 1 at the first endFrame and stays; at the second it
// reaches 2 and goes. Bytes are subtracted before remove_if, which moves items about. It keeps the
// survivors' order, so the lists stay oldest first.
void ScratchPool::endFrame() {
    auto age = [this](auto& slots) {
        for (auto& slot : slots)
            if (++slot.idleFrames > kMaxIdleFrames) _keptBytes -= bytesOf(slot.item);
        slots.erase(
            std::remove_if(slots.begin(), slots.end(),
                           [](const auto& slot) { return slot.idleFrames > kMaxIdleFrames; }),
            slots.end());
    };
    age(_images);
    age(_masks);
}

void ScratchPool::clear() {
    _images.clear();
    _masks.clear();
    _keptBytes = 0;
}

}  // namespace kt
