/*
 * Keeps an on/off state that flips on each release event, and draws a background with a cross over
 * it while on. The look comes from five pictures, with the plain background and cross standing in
 * for missing variants. The size follows the background, or the cross when there is no background.
 * Listeners hear of a change only after the state has flipped.
 */
#include "engine/ui/CheckBox.h"

namespace kt::ui {

CheckBox* CheckBox::create() { return make<CheckBox>(); }

CheckBox* CheckBox::create(const std::string& background, const std::string& cross,
                           TextureResType type) {
    CheckBox* box = create();
    if (box) box->loadTextures(background, "", cross, "", "", type);
    return box;
}

bool CheckBox::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void CheckBox::load(WidgetPicture& picture, const std::string& name, TextureResType type) {
    if (name.empty())
        picture.clear();
    else
        picture.load(name, type);
}

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type) {
    // The background goes before the cross, because loadTextureFrontCross sets the size only if no
    // background is loaded at that moment.
    loadTextureBackGround(background, type);
    loadTextureBackGroundSelected(backgroundSelected, type);
    loadTextureFrontCross(cross, type);
    loadTextureBackGroundDisabled(backgroundDisabled, type);
    loadTextureFrontCrossDisabled(crossDisabled, type);
}

void CheckBox::loadTextureBackGround(const std::string& name, TextureResType type) {
    load(_background, name, type);
    // An empty background leaves the size alone, even if a cross is already loaded.
    if (!_background.empty()) setContentSize(_background.getSize());
}

void CheckBox::loadTextureBackGroundSelected(const std::string& name, TextureResType type) {
    load(_backgroundSelected, name, type);
}

void CheckBox::loadTextureFrontCross(const std::string& name, TextureResType type) {
    load(_cross, name, type);
    if (_background.empty() && !_cross.empty()) setContentSize(_cross.getSize());
}

void CheckBox::loadTextureBackGroundDisabled(const std::string& name, TextureResType type) {
    load(_backgroundDisabled, name, type);
}

void CheckBox::loadTextureFrontCrossDisabled(const std::string& name, TextureResType type) {
    load(_crossDisabled, name, type);
}

void CheckBox::releaseUpEvent() {
    // Holds a reference for the whole call, since a handler may release the last other one while
    // members are still needed below.
    RefPtr<CheckBox> keepAlive(this);
    // Flipped before the base call, so whatever that runs already sees the new state.
    _selected = !_selected;
    Widget::releaseUpEvent();
    if (_selectionCallback)
        _selectionCallback(this, _selected ? EventType::SELECTED : EventType::UNSELECTED);
}

void CheckBox::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Size size = getContentSize();
    const uint8_t opacity = getDisplayedOpacity();
    const Color3B color = getDisplayedColor();
    // The "selected" background shows while the box is highlighted, not while it is on;
    // `_selected` decides only about the cross. A disabled look comes first if it has a picture.
    const WidgetPicture* background = &_background;
    if (!isEnabled() && !_backgroundDisabled.empty())
        background = &_backgroundDisabled;
    else if (isHighlighted() && !_backgroundSelected.empty())
        background = &_backgroundSelected;
    background->draw(renderer, nodeToWorld, size, opacity, color);
    if (!_selected) return;
    const WidgetPicture& cross = !isEnabled() && !_crossDisabled.empty() ? _crossDisabled : _cross;
    // Drawn last to lie on top, and given the box's size rather than its own picture's.
    cross.draw(renderer, nodeToWorld, size, opacity, color);
}

}  // namespace kt::ui
