#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/render/Image.h"
#include "engine/render/PixelRect.h"

namespace kt {

// Transformed pictures kept between draws. Filtering a rotated or scaled picture is the costly
// part of a frame, and most pictures keep their size and angle for many frames while they
// move, so the filtered result is kept and later drawn with a plain whole-pixel copy.
class TransformCache {
public:
    struct Key {
        uint64_t contentId = 0;
        PixelRect region;
        int32_t a = 0, b = 0, c = 0, d = 0;  // linear part in 1/65536 steps
        uint32_t tint = 0xffffff;            // colour scale baked in (0xRRGGBB)
        constexpr bool operator==(const Key&) const = default;
    };

    struct Entry {
        Image picture;        // empty until the key was asked for a second time
        int originX = 0;      // where `picture`'s top-left sits relative to the
        int originY = 0;      //   whole-pixel part of the translation it was made with
        float fractionX = 0;  // the translation's fraction it was made with
        float fractionY = 0;
        uint64_t lastUse = 0;
    };

    // The entry for the key, made if needed; `created` tells a first sighting.
    Entry& find(const Key& key, bool& created);
    void endFrame();
    void clear();
    void noteBytesAdded(std::size_t bytes);
    std::size_t bytes() const { return _bytes; }

    static TransformCache& shared();

    // Pictures over this many pixels are not kept (one full-screen layer is the most we keep).
    static constexpr std::size_t kMaxEntryPixels = 2560 * 2560;
    static constexpr std::size_t kMaxBytes = 160u << 20;

private:
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    void evictTo(std::size_t budget);

    std::unordered_map<Key, Entry, KeyHash> _entries;
    uint64_t _frame = 1;
    std::size_t _bytes = 0;
};

}  // namespace kt
