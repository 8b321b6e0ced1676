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
    return true;
}

void Texture::touch() { _contentId = nextContentId(); }

Picture Texture::picture(const PixelRect& region) const {
    return {&_image, region.intersected({0, 0, _image.width(), _image.height()}), _contentId};
}

}  // namespace kt
