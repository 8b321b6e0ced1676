#pragma once

#include <string>

#include "engine/ui/Widget.h"
#include "engine/ui/WidgetPicture.h"

namespace kt::ui {

// A picture as a widget. Its size is the picture's, unless nine-slice stretching is on: then
// the widget keeps its own size and the picture stretches over it.
class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void setTexture(Texture* texture);
    void setSpriteFrame(SpriteFrame* frame);
    const WidgetPicture& getPicture() const { return _picture; }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9; }
    void setCapInsets(const CapInsets& insets) { _capInsets = insets; }
    const CapInsets& getCapInsets() const { return _capInsets; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    void fitToPicture();

    WidgetPicture _picture;
    bool _scale9 = false;
    CapInsets _capInsets;
};

}  // namespace kt::ui
