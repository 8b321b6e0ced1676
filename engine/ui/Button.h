#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/render/Label.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetPicture.h"

namespace kt::ui {

// A tappable picture with a normal, a pressed and a disabled look (the normal picture stands
// in for a missing one) and an optional title. Touch is on from the start; its size is the
// normal picture's unless nine-slice stretching gives it its own.
class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "",
                          TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTextures(const std::string& normal, const std::string& pressed,
                      const std::string& disabled, TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const WidgetPicture& getNormalPicture() const { return _normal; }
    const WidgetPicture& getPressedPicture() const { return _pressed; }
    const WidgetPicture& getDisabledPicture() const { return _disabled; }
    // The picture shown now.
    const WidgetPicture& getShownPicture() const;

    // Nine-slice: the picture stretches to the button's size keeping its borders.
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9; }
    void setCapInsets(const CapInsets& insets) { _capInsets = insets; }
    const CapInsets& getCapInsets() const { return _capInsets; }

    // The title is centred on the button and wraps at its width; an empty text shows none.
    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return _titleText; }
    void setTitleFontName(const std::string& font);
    const std::string& getTitleFontName() const { return _titleFont; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return _titleFontSize; }
    void setTitleColor(const Color3B& color);
    const Color3B& getTitleColor() const { return _titleColor; }
    // The label that draws the title; null without a title or while its font cannot be read.
    Label* getTitleLabel() const { return _titleLabel.get(); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    void fitToNormalPicture();
    void updateTitle();
    void drawTitle(Renderer& renderer, const AffineTransform& nodeToWorld);

    WidgetPicture _normal, _pressed, _disabled;
    bool _scale9 = false;
    CapInsets _capInsets;
    std::string _titleText;
    std::string _titleFont = "fonts/ComicNeue-Bold.otf";
    float _titleFontSize = 24;
    Color3B _titleColor = Color3B::white();
    RefPtr<Label> _titleLabel;
    std::string _titleLabelFont;  // the font _titleLabel was made with
};

}  // namespace kt::ui
