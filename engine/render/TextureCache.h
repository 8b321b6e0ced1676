#pragma once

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
    // Null (and one log line naming the file) when it is missing or unreadable.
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

    std::unordered_map<std::string, RefPtr<Texture>> _textures;
};

}  // namespace kt
