#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Size.h"
#include "engine/render/Compositor.h"
#include "engine/render/Image.h"

namespace kt {

// A picture the scene draws: one image, shared by every sprite that shows it. One pixel of a
// texture is one design point.
class Texture : public Ref {
public:
    static Texture* create(Image image, const std::string& path = "");
    bool init(Image image, const std::string& path);

    const Image& getImage() const { return _image; }
    int getPixelsWide() const { return _image.width(); }
    int getPixelsHigh() const { return _image.height(); }
    Size getContentSize() const { return {float(_image.width()), float(_image.height())}; }
    // The file it was loaded from (full path), or the key it was added under; may be empty.
    const std::string& getPath() const { return _path; }

    // For pictures drawn into (render textures): the pixels may change; call touch() after
    // (it also forgets that the picture was opaque).
    Image& mutableImage() { return _image; }
    void touch();

    // The whole picture, or a part of it, ready to draw.
    Picture picture() const {
        return {&_image, {0, 0, _image.width(), _image.height()}, _contentId, _opaque};
    }
    Picture picture(const PixelRect& region) const;
    uint64_t getContentId() const { return _contentId; }

private:
    Image _image;
    std::string _path;
    uint64_t _contentId = 0;
    bool _opaque = false;
};

}  // namespace kt
