/*
 * Finds textures by key or file and decodes a file when no texture is cached for it. Loaded
 * textures are stored under their full path and in-memory pictures under the caller's key, in the
 * same map, so lookups try the name as given before resolving it. A second map remembers files
 * that failed to decode, with a stamp that tells when trying again makes sense.
 */
#include "engine/render/TextureCache.h"

#include <filesystem>
#include <system_error>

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
    // Finds keys from addImage() and full paths without asking FileUtils; a relative name goes on
    // to the lookup by full path below.
    if (auto it = _textures.find(file); it != _textures.end()) return it->second.get();
    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        log("texture: missing picture " + file);
        return nullptr;
    }
    if (auto it = _textures.find(path); it != _textures.end()) return it->second.get();
    // A broken picture is asked for again and again (every sprite of it): say so once.
    const FileStamp stamp = stampOf(path);
    // The stamp is taken before the file is read, so a file rewritten during the read differs from
    // the stored stamp next time and is tried again.
    if (auto it = _broken.find(path); it != _broken.end() && it->second == stamp) return nullptr;
    const std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(path);
    Image image = decodeImage(bytes, file);
    if (image.empty()) {  // decodeImage logged the reason
        _broken[path] = stamp;
        return nullptr;
    }
    _broken.erase(path);
    Texture* texture = Texture::create(std::move(image), path);
    if (!texture) return nullptr;
    _textures[path] = texture;
    return texture;
}

Texture* TextureCache::addImage(Image image, const std::string& key) {
    Texture* texture = Texture::create(std::move(image), key);
    if (!texture) return nullptr;
    // The key is stored unresolved. Holders of a texture replaced here keep the old one.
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
    // A key that resolves to no file gives an empty path, which must not be used as a key.
    if (!path.empty()) _textures.erase(path);
}

// Sprite frames hold their textures, so unused frames have to leave SpriteFrameCache first for
// their textures to be dropped here.
void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // The cache's own reference is the only one left.
        if (it->second->getReferenceCount() == 1)
            it = _textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures() {
    _textures.clear();
    // Forgetting the failures lets broken files be decoded, and logged, again.
    _broken.clear();
}

TextureCache::FileStamp TextureCache::stampOf(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    FileStamp stamp;
    stamp.size = fs::file_size(path, error);
    // file_size() returns the largest value on failure; zero is stored instead. With the
    // error_code overloads a file that vanishes does not throw.
    if (error) stamp.size = 0;
    const auto changed = fs::last_write_time(path, error);
    if (!error) stamp.changed = changed.time_since_epoch().count();
    return stamp;
}

}  // namespace kt
