#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Size.h"
#include "engine/render/Sprite.h"

namespace kt {
class Renderer;
}

namespace kt::ui {

// The borders of a nine-slice picture that keep their size while the middle stretches, in
// picture points. All zero: the whole picture stretches.
struct CapInsets {
    float left = 0, right = 0, top = 0, bottom = 0;
    bool empty() const { return left <= 0 && right <= 0 && top <= 0 && bottom <= 0; }
};

// Where a widget's picture name points: a picture file, or a frame of a loaded sprite sheet.
enum class TextureResType { LOCAL, PLIST };

// One picture a widget draws itself (not a child node, so the widget's children stay the
// scene file's). Empty until loaded; a name that cannot be loaded leaves it empty.
class WidgetPicture {
public:
    // LOCAL names that are no file are also tried as frame names (and the other way round).
    bool load(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void setSpriteFrame(SpriteFrame* frame);
    void setTexture(Texture* texture);
    void clear();

    bool empty() const { return !_sprite || !_sprite->getSpriteFrame(); }
    const std::string& getName() const { return _name; }
    Sprite* getSprite() const { return _sprite.get(); }
    // The picture's own size ((0, 0) when empty).
    Size getSize() const;

    // Draws the picture stretched over `size` of the widget with its displayed opacity/colour.
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, const Size& size,
              uint8_t opacity, const Color3B& color) const;
    // The same in nine slices: corners keep their size, edges stretch along, the middle both
    // ways (a trimmed sheet frame, or no insets, stretches as a whole).
    void drawNineSlice(Renderer& renderer, const AffineTransform& nodeToWorld, const Size& size,
                       const CapInsets& insets, uint8_t opacity, const Color3B& color) const;

    // Whether a picture name can be loaded (a file through the search paths, or a frame).
    static bool exists(const std::string& name);

private:
    bool ensureSprite();

    RefPtr<Sprite> _sprite;
    std::string _name;
};

}  // namespace kt::ui
