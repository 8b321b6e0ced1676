#include "engine/render/ScratchPool.h"

#include <algorithm>

namespace kt {

ScratchPool& ScratchPool::shared() {
    static ScratchPool pool;
    return pool;
}

Image ScratchPool::takeImage(int width, int height) {
    for (auto it = _images.begin(); it != _images.end(); ++it)
        if (it->item.width() == width && it->item.height() == height) {
            Image image = std::move(it->item);
            _images.erase(it);
            return image;
        }
    return Image::uninitialized(width, height);
}

void ScratchPool::giveBack(Image&& image) {
    if (image.empty()) return;
    if (_images.size() >= kMaxKept) _images.erase(_images.begin());
    _images.push_back({std::move(image), 0});
}

AlphaMask ScratchPool::takeMask(const PixelRect& area, uint8_t value) {
    for (auto it = _masks.begin(); it != _masks.end(); ++it)
        if (it->item.area().width == area.width && it->item.area().height == area.height) {
            AlphaMask mask = std::move(it->item);
            _masks.erase(it);
            mask.reset(area, value);
            return mask;
        }
    return AlphaMask(area, value);
}

void ScratchPool::giveBack(AlphaMask&& mask) {
    if (mask.empty()) return;
    if (_masks.size() >= kMaxKept) _masks.erase(_masks.begin());
    _masks.push_back({std::move(mask), 0});
}

void ScratchPool::endFrame() {
    auto age = [](auto& slots) {
        for (auto& slot : slots) ++slot.idleFrames;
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
}

}  // namespace kt
