#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Renderer.h"

namespace kt {

namespace {
// The biggest render texture we make; the game's largest is a screen and a margin.
constexpr int kMaxSide = 8192;

Color4B colourOf(float r, float g, float b, float a) {
    // Clamping comes first, so values outside 0 to 1 can't wrap in the byte; 0.5 becomes 127.5 and
    // rounds to 128.
    auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {byte(r), byte(g), byte(b), byte(a)};
}

// Only `text` is lowered, so the suffix must be given in lower case; "A.JPG" then matches ".jpg".
bool endsWith(const std::string& text, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    if (text.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i])
            return false;
    return true;
}
}  // namespace

RenderTexture* RenderTexture::create(int widthPoints, int heightPoints) {
    return make<RenderTexture>(widthPoints, heightPoints);
}

RenderTexture::~RenderTexture() = default;

bool RenderTexture::init(int widthPoints, int heightPoints) {
    if (!Node::init()) return false;
    // Made before the size checks because getRenderer() dereferences it even when the picture is
    // empty.
    _renderer = std::make_unique<Renderer>();
    setAnchorPoint({0.5f, 0.5f});
    if (widthPoints <= 0 || heightPoints <= 0 || widthPoints > kMaxSide ||
        heightPoints > kMaxSide) {
        log("render texture: unusable size " + std::to_string(widthPoints) + "x" +
            std::to_string(heightPoints) + ", the picture stays empty");
        // Still a success: the node is usable with an empty picture, and only a failing
        // Node::init() makes init() false.
        return true;
    }
    Image image(widthPoints, heightPoints);
    if (image.empty()) {
        log("render texture: no memory for " + std::to_string(widthPoints) + "x" +
            std::to_string(heightPoints));
        return true;
    }
    _texture = Texture::create(std::move(image));
    if (!_texture) return true;
    _sprite = Sprite::createWithTexture(_texture.get());
    if (_sprite) {
        _sprite->setFlippedY(true);
        _sprite->setPosition(float(widthPoints) / 2, float(heightPoints) / 2);
    }
    setContentSize(_texture->getContentSize());
    return true;
}

Renderer& RenderTexture::getRenderer() { return *_renderer; }

void RenderTexture::begin() {
    // A second begin() before end() is ignored, so one end() is enough to close the target.
    if (!_texture || _drawing) return;
    _drawing = true;
    // One pixel per point; pixel row = y, so the first row is the bottom of the picture.
    _renderer->beginTarget(_texture->mutableImage(), AffineTransform::identity());
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    clear(r, g, b, a);
}

void RenderTexture::drawNode(Node* node) {
    if (!_drawing || !node) return;
    node->visit(*_renderer, AffineTransform::identity());
}

void RenderTexture::end() {
    if (!_drawing) return;
    _renderer->endTarget();
    // Our renderer draws no frames, so the stencil masks it keeps for a next frame never age:
    // a picture drawn now and then (the bite check each second) kept up to eight of them, a few
    // megabytes, for as long as it lived. A fresh one costs nothing and keeps none.
    _renderer = std::make_unique<Renderer>();
    _drawing = false;
    _texture->touch();
}

void RenderTexture::render(Node* node) {
    beginWithClear(0, 0, 0, 0);
    drawNode(node);
    end();
}

// Writes to the image directly, not through the renderer, so it works outside begin() and end()
// too and ignores any clip pushed on the renderer.
void RenderTexture::clear(float r, float g, float b, float a) {
    if (!_texture) return;
    Surface surface = Surface::of(_texture->mutableImage());
    compositor::clear(surface, surface.clip, colourOf(r, g, b, a));
    _texture->touch();
}

Image RenderTexture::newImage() const {
    if (!_texture) return {};
    const Image& stored = _texture->getImage();
    Image upright(stored.width(), stored.height());
    if (upright.empty()) return upright;
    // With three rows, rows 0, 1 and 2 come from stored rows 2, 1 and 0. Copying a whole stride
    // relies on both images having the same width.
    for (int y = 0; y < stored.height(); ++y)
        std::memcpy(upright.row(y), stored.row(stored.height() - 1 - y),
                    std::size_t(stored.stride()));
    return upright;
}

bool RenderTexture::saveToFile(const std::string& path) const {
    // Any other ending, or none, is saved as PNG.
    const bool jpeg = endsWith(path, ".jpg") || endsWith(path, ".jpeg");
    return saveToFile(path, jpeg ? Format::JPEG : Format::PNG);
}

bool RenderTexture::saveToFile(const std::string& path, Format format) const {
    if (!_texture) {
        log("render texture: nothing to save to " + path);
        return false;
    }
    const Image image = newImage();
    return format == Format::JPEG ? saveJpeg(image, path) : savePng(image, path);
}

void RenderTexture::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // When this node is part of the subtree being drawn into its own texture, the sprite is left
    // out; otherwise it would read the image while it is being written.
    if (_sprite && &renderer != _renderer.get()) _sprite->visit(renderer, nodeToWorld);
}

}  // namespace kt
