#pragma once

#include <cstdint>
#include <list>
#include <unordered_map>

#include "engine/render/Image.h"
#include "engine/render/PixelRect.h"

namespace kt {

// Transformed pictures kept between draws. Filtering a rotated or scaled picture is the costly
// part of a frame, and most pictures keep their size and angle for many frames while they
// move, so the filtered result is kept and later drawn with a plain whole-pixel copy.
//
// Two kinds of entry: exact ones (one node's own transform, gone two frames after its last
// use) and shared ones (a transform snapped to small steps of angle and size, which many
// nodes showing the same picture reach while they spin; kept about a second after last use).
// Both are bounded by one byte budget, least recently used first out. A use is a draw, or a
// frame in which the picture shows from the kept frame without being drawn (touch()).
class TransformCache {
public:
    struct Key {
        uint64_t contentId = 0;
        PixelRect region;
        int32_t a = 0, b = 0, c = 0, d = 0;  // linear part in 1/65536 steps
        uint32_t tint = 0xffffff;            // colour scale baked in (0xRRGGBB)
        constexpr bool operator==(const Key&) const = default;
    };

    enum class Kind : uint8_t { Exact, Shared };

    struct Entry {
        Image picture;    // empty until the key was asked for a second time
        int originX = 0;  // where `picture`'s top-left sits from the whole pixel
        int originY = 0;  //   the translation is rounded to
        uint64_t lastUse = 0;
        Kind kind = Kind::Exact;
        uint64_t firstUse = 0;           // the frame it was first asked for in
        std::size_t bakedPixels = 0;     // baked for single draws while not kept
        std::list<Key>::iterator order;  // place in its kind's use order
    };

    // The entry for the key, made if needed; `created` tells a first sighting.
    Entry& find(const Key& key, Kind kind, bool& created);
    // An entry still wanted this frame (its picture shows, kept in the frame): it stays as if
    // asked for. Nothing is made for a key not asked for before.
    void touch(const Key& key);
    void endFrame();
    void clear();
    // Stores a baked picture in the entry; may drop the least recently used others.
    void keep(Entry& entry, Image picture, int originX, int originY);
    // The entry was first asked for in this frame.
    bool isNewThisFrame(const Entry& entry) const { return entry.firstUse == _frame; }
    std::size_t bytes() const { return _bytes; }
    std::size_t size() const { return _entries.size(); }

    static TransformCache& shared();

    // Pictures over this many pixels are not kept (one full-screen layer is the most we keep).
    static constexpr std::size_t kMaxEntryPixels = 2560 * 2560;
    // The budget for every kept picture together; what the current frame uses may exceed it
    // by that frame's own pictures.
    // 40 MB holds what a screen keeps turned or scaled at 1080 x 1920; more only raised the
    // game's peak memory (the cache reached about 80 MB) without faster frames.
    static constexpr std::size_t kMaxBytes = 40u << 20;
    // Frames a shared entry outlives its last use (a second at 60 frames per second).
    static constexpr uint64_t kSharedFrames = 60;

private:
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    std::list<Key>& orderOf(Kind kind) { return kind == Kind::Exact ? _exactOrder : _sharedOrder; }
    void erase(std::list<Key>& order, std::list<Key>::iterator position);
    void release(Entry& entry);
    void dropIdle(std::list<Key>& order, uint64_t keepFrames);
    void evictTo(std::size_t budget);

    std::unordered_map<Key, Entry, KeyHash> _entries;
    std::list<Key> _exactOrder, _sharedOrder;  // most recently used first
    uint64_t _frame = 1;
    std::size_t _bytes = 0;
};

}  // namespace kt
