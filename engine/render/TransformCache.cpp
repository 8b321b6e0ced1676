#include "engine/render/TransformCache.h"

#include <algorithm>
#include <vector>

namespace kt {

namespace {
std::size_t mix(std::size_t h, uint64_t v) {
    return h ^ (static_cast<std::size_t>(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}
std::size_t imageBytes(const Image& image) {
    return static_cast<std::size_t>(image.width()) * image.height() * 4;
}
}  // namespace

std::size_t TransformCache::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<uint64_t>()(k.contentId);
    for (int v : {k.region.x, k.region.y, k.region.width, k.region.height, int(k.a), int(k.b),
                  int(k.c), int(k.d), int(k.tint)})
        h = mix(h, static_cast<uint32_t>(v));
    return h;
}

TransformCache& TransformCache::shared() {
    static TransformCache cache;
    return cache;
}

TransformCache::Entry& TransformCache::find(const Key& key, bool& created) {
    auto [it, inserted] = _entries.try_emplace(key);
    created = inserted;
    it->second.lastUse = _frame;
    return it->second;
}

void TransformCache::noteBytesAdded(std::size_t bytes) {
    _bytes += bytes;
    if (_bytes > kMaxBytes) evictTo(kMaxBytes * 3 / 4);
}

void TransformCache::endFrame() {
    // A picture not drawn in this frame or the one before is not coming back soon.
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->second.lastUse + 1 < _frame) {
            _bytes -= imageBytes(it->second.picture);
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
    ++_frame;
}

void TransformCache::evictTo(std::size_t budget) {
    std::vector<std::pair<uint64_t, Key>> byAge;
    byAge.reserve(_entries.size());
    for (const auto& [key, entry] : _entries)
        // What this frame uses stays, even over budget, so references handed out stay valid.
        if (!entry.picture.empty() && entry.lastUse < _frame)
            byAge.emplace_back(entry.lastUse, key);
    std::sort(byAge.begin(), byAge.end(),
              [](const auto& l, const auto& r) { return l.first < r.first; });
    for (const auto& [age, key] : byAge) {
        if (_bytes <= budget) break;
        auto it = _entries.find(key);
        _bytes -= imageBytes(it->second.picture);
        _entries.erase(it);
    }
}

void TransformCache::clear() {
    _entries.clear();
    _bytes = 0;
}

}  // namespace kt
