/*
 * Shows one picture, set by name, texture or sprite frame, and keeps the widget's size in step
 * with it. Each setter ends in fitToPicture, which the nine-slice switch turns off, and draw picks
 * the matching way to fill the current size.
 */
#include "engine/ui/ImageView.h"

namespace kt::ui {

ImageView* ImageView::create() { return make<ImageView>(); }

ImageView* ImageView::create(const std::string& name, TextureResType type) {
    ImageView* view = create();
    if (view) view->loadTexture(name, type);
    return view;
}

bool ImageView::init() { return Widget::init(); }

void ImageView::loadTexture(const std::string& name, TextureResType type) {
    // A failed load leaves the widget's size as it was.
    if (_picture.load(name, type)) fitToPicture();
}

void ImageView::setTexture(Texture* texture) {
    _picture.setTexture(texture);
    fitToPicture();
}

void ImageView::setSpriteFrame(SpriteFrame* frame) {
    _picture.setSpriteFrame(frame);
    fitToPicture();
}

void ImageView::setScale9Enabled(bool enabled) {
    _scale9 = enabled;
    // Switching nine-slice off snaps the widget back to the picture's size, and a size set by hand
    // is lost.
    fitToPicture();
}

void ImageView::fitToPicture() {
    if (!_scale9 && !_picture.empty()) setContentSize(_picture.getSize());
}

void ImageView::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (_scale9)
        _picture.drawNineSlice(renderer, nodeToWorld, getContentSize(), _capInsets,
                               getDisplayedOpacity(), getDisplayedColor());
    else
        _picture.draw(renderer, nodeToWorld, getContentSize(), getDisplayedOpacity(),
                      getDisplayedColor());
}

}  // namespace kt::ui
