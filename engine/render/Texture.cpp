/*
 * Pairs an image with what a draw needs to know about it: whether it is opaque, found by scanning
 * alpha in init(), and a content id, renewed by touch() so that results cached under the old id no
 * longer match.
 */
#include "engine/render/Texture.h"

namespace kt {

namespace {
uint64_t nextContentId() {
    static uint64_t counter = 0;
    return ++counter;
}
}  // namespace

Texture* Texture::create(Image image, const std::string& path) {
    return make<Texture>(std::move(image), path);
}

bool Texture::init(Image image, const std::string& path) {
    if (image.empty()) return false;
    _image = std::move(image);
    _path = path;
    _contentId = nextContentId();
    // Assumed until a pixel with alpha below 255 turns up, which ends both loops.
    _opaque = true;
    for (int y = 0; y < _image.height() && _opaque; ++y)
        for (const uint32_t *p = _image.row(y), *end = p + _image.width(); p < end; ++p)
            if ((*p >> 24) != 255) {
                _opaque = false;
                break;
            }
    return true;
}

void Texture::touch() {
    _contentId = nextContentId();
    _opaque = false;
}

Picture Texture::picture(const PixelRect& region) const {
    return {&_image, region.intersected({0, 0, _image.width(), _image.height()}), _contentId,
            _opaque};
}

}  // namespace kt
