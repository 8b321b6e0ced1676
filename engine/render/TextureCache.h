#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/render/Texture.h"

namespace kt {

// Every texture loaded from a file, by full path, so one picture is decoded once.
class TextureCache {
public:
    static TextureCache* getInstance();

    // The texture of a picture file (found through FileUtils), loading it on first use.
    // Null when it is missing or unreadable. A missing file is logged on every try (it may be
    // written later); a broken one once, until the file changes.
    Texture* getOrLoad(const std::string& file);
    Texture* addImage(const std::string& file) { return getOrLoad(file); }
    // Adds a picture in memory under a key (replacing what was there).
    Texture* addImage(Image image, const std::string& key);
    // The cached texture for a file name or key, without loading.
    Texture* getTextureForKey(const std::string& key) const;

    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& key);
    // Drops every texture nothing else holds (no sprite, frame or node uses it).
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t getTextureCount() const { return _textures.size(); }

private:
    TextureCache() = default;

    // What a file that would not decode looked like (size and change time), by full path.
    struct FileStamp {
        std::uintmax_t size = 0;
        std::int64_t changed = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp stampOf(const std::string& path);

    std::unordered_map<std::string, RefPtr<Texture>> _textures;
    std::unordered_map<std::string, FileStamp> _broken;
};

}  // namespace kt
