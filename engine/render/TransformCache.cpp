/*
 * Finds, ages and evicts kept pictures through a hash map of entries and one use-ordered key list
 * per kind. Each entry holds its own list position, so find() and touch() move it to the front
 * without a search, and a list's back is its longest unused entry. Map, lists and byte total must
 * change together: erase() drops an entry from all three, while release() only empties its
 * picture.
 */
#include "engine/render/TransformCache.h"

namespace kt {

namespace {
std::size_t mix(std::size_t h, uint64_t v) {
    return h ^ (static_cast<std::size_t>(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}
std::size_t imageBytes(const Image& image) {
    // Widened before multiplying, so the product is not computed in int.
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

TransformCache::Entry& TransformCache::find(const Key& key, Kind kind, bool& created) {
    auto [it, inserted] = _entries.try_emplace(key);
    Entry& entry = it->second;
    created = inserted;
    if (inserted) {
        entry.kind = kind;
        entry.firstUse = _frame;
        // Splicing keeps list iterators valid, so this position holds until the entry is erased,
        // even across lists.
        entry.order = orderOf(kind).insert(orderOf(kind).begin(), key);
    } else if (kind == Kind::Shared && entry.kind == Kind::Exact) {
        // Shared use outlives exact use.
        _sharedOrder.splice(_sharedOrder.begin(), _exactOrder, entry.order);
        entry.kind = Kind::Shared;
    } else {
        // The entry's own kind picks the list: an exact request for a shared entry leaves it
        // shared.
        std::list<Key>& order = orderOf(entry.kind);
        order.splice(order.begin(), order, entry.order);
    }
    entry.lastUse = _frame;
    return entry;
}

void TransformCache::release(Entry& entry) {
    _bytes -= imageBytes(entry.picture);
    entry.picture = Image();
}

void TransformCache::erase(std::list<Key>& order, std::list<Key>::iterator position) {
    auto it = _entries.find(*position);
    release(it->second);
    _entries.erase(it);
    // Last, because the map lookup reads its key from this node.
    order.erase(position);
}

void TransformCache::touch(const Key& key) {
    auto it = _entries.find(key);
    if (it == _entries.end() || it->second.lastUse == _frame) return;
    Entry& entry = it->second;
    std::list<Key>& order = orderOf(entry.kind);
    order.splice(order.begin(), order, entry.order);
    entry.lastUse = _frame;
}

void TransformCache::dropIdle(std::list<Key>& order, uint64_t keepFrames) {
    while (!order.empty()) {
        const Entry& oldest = _entries.find(order.back())->second;
        // Used in frame 5 with keepFrames 1, an entry survives the end of frame 6 (5 + 1 >= 6) and
        // goes at the end of frame 7.
        if (oldest.lastUse + keepFrames >= _frame) break;
        erase(order, std::prev(order.end()));
    }
}

void TransformCache::keep(Entry& entry, Image picture, int originX, int originY) {
    // Takes the old picture's bytes off the total before the new ones are added.
    release(entry);
    entry.picture = std::move(picture);
    entry.originX = originX;
    entry.originY = originY;
    _bytes += imageBytes(entry.picture);
    // Evicting down to 30 MB leaves room for further pictures before the next eviction. The entry
    // itself survives only if it was used this frame.
    if (_bytes > kMaxBytes) evictTo(kMaxBytes * 3 / 4);
}

void TransformCache::endFrame() {
    // An exact picture not drawn in this frame or the one before is not coming back soon.
    dropIdle(_exactOrder, 1);
    dropIdle(_sharedOrder, kSharedFrames);
    ++_frame;
}

void TransformCache::evictTo(std::size_t budget) {
    // Shared pictures go first (they are cheap to make again), the oldest of each kind first.
    // What this frame uses stays, even over budget, so the picture being drawn stays valid.
    for (std::list<Key>* order : {&_sharedOrder, &_exactOrder}) {
        auto position = order->end();
        while (_bytes > budget && position != order->begin()) {
            --position;
            const Entry& entry = _entries.find(*position)->second;
            // Everything nearer the front was used this frame too.
            if (entry.lastUse >= _frame) break;
            // Dropping an entry without a picture would free no counted bytes and lose its
            // first-use record.
            if (entry.picture.empty()) continue;
            // Steps off the node before it is erased, so the iterator stays valid.
            erase(*order, position++);
        }
    }
}

void TransformCache::clear() {
    for (auto& [key, entry] : _entries) release(entry);
    _entries.clear();
    _exactOrder.clear();
    _sharedOrder.clear();
    _bytes = 0;
}

}  // namespace kt
