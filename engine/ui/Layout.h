#pragma once

#include <optional>
#include <string>

#include "engine/ui/Widget.h"
#include "engine/ui/WidgetPicture.h"

namespace kt::ui {

// A panel: a rectangle that holds other nodes, optionally clips them to itself and shows a
// background colour and/or picture. Anchored at its lower-left corner; takes no touches
// unless switched on (a touch-enabled panel swallows touches on it, e.g. a dialog's dimming).
class Layout : public Widget {
public:
    static Layout* create();
    bool init() override;

    void setClippingEnabled(bool enabled) { _clipping = enabled; }
    bool isClippingEnabled() const { return _clipping; }
    bool clipsChildren() const override { return _clipping; }

    void setBackGroundColor(const Color3B& color) { _backgroundColor = color; }
    void removeBackGroundColor() { _backgroundColor.reset(); }
    std::optional<Color3B> getBackGroundColor() const { return _backgroundColor; }
    void setBackGroundColorOpacity(uint8_t opacity) { _backgroundOpacity = opacity; }
    uint8_t getBackGroundColorOpacity() const { return _backgroundOpacity; }

    // Stretched over the panel (in nine slices when enabled).
    void setBackGroundImage(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const WidgetPicture& getBackGroundImage() const { return _backgroundImage; }
    void setBackGroundImageScale9Enabled(bool enabled) { _backgroundScale9 = enabled; }
    void setBackGroundImageCapInsets(const CapInsets& insets) { _backgroundInsets = insets; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

private:
    bool _clipping = false;
    std::optional<Color3B> _backgroundColor;
    uint8_t _backgroundOpacity = 255;
    WidgetPicture _backgroundImage;
    bool _backgroundScale9 = false;
    CapInsets _backgroundInsets;
};

}  // namespace kt::ui
