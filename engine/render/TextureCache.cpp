#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/ImageFile.h"

namespace kt {

TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

Texture* TextureCache::getOrLoad(const std::string& file) {
    if (file.empty()) return nullptr;
    if (auto it = _textures.find(file); it != _textures.end()) return it->second.get();
    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        log("texture: missing picture " + file);
        return nullptr;
    }
    if (auto it = _textures.find(path); it != _textures.end()) return it->second.get();
    const std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(path);
    Image image = decodeImage(bytes, file);
    if (image.empty()) return nullptr;  // decodeImage logged the reason
    Texture* texture = Texture::create(std::move(image), path);
    if (!texture) return nullptr;
    _textures[path] = texture;
    return texture;
}

Texture* TextureCache::addImage(Image image, const std::string& key) {
    Texture* texture = Texture::create(std::move(image), key);
    if (!texture) return nullptr;
    _textures[key] = texture;
    return texture;
}

Texture* TextureCache::getTextureForKey(const std::string& key) const {
    if (auto it = _textures.find(key); it != _textures.end()) return it->second.get();
    const std::string path = FileUtils::getInstance()->fullPathForFilename(key);
    if (auto it = _textures.find(path); it != _textures.end()) return it->second.get();
    return nullptr;
}

void TextureCache::removeTexture(Texture* texture) {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.get() == texture)
            it = _textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (_textures.erase(key)) return;
    const std::string path = FileUtils::getInstance()->fullPathForFilename(key);
    if (!path.empty()) _textures.erase(path);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // The cache's own reference is the only one left.
        if (it->second->getReferenceCount() == 1)
            it = _textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures() { _textures.clear(); }

}  // namespace kt
