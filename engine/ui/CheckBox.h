/*
 * Keeps a two-state box as one flag, five separately held pictures and one listener. Each picture
 * has its own loading method, and the combined loader takes all five names at once. Code outside
 * can read the plain background and the cross but can change pictures only through the loaders.
 */
#pragma once

#include <functional>
#include <string>

#include "engine/ui/Widget.h"
#include "engine/ui/WidgetPicture.h"

namespace kt::ui {

// A box that a tap switches between selected and not. The state flips on release, before
// the touch listener and then the selection listener are told. Its size is the background's.
class CheckBox : public Widget {
public:
    // The listener gets one of these with a Ref pointer to the sender, which it must cast to call
    // CheckBox methods.
    enum class EventType { SELECTED, UNSELECTED };
    using SelectionCallback = std::function<void(Ref* sender, EventType type)>;

    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& cross,
                            TextureResType type = TextureResType::LOCAL);
    bool init() override;

    // One type applies to all five names, so pictures from different kinds of source need the
    // single loaders below.
    void loadTextures(const std::string& background, const std::string& backgroundSelected,
                      const std::string& cross, const std::string& backgroundDisabled,
                      const std::string& crossDisabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGround(const std::string& name,
                               TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundSelected(const std::string& name,
                                       TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& name,
                               TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundDisabled(const std::string& name,
                                       TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCrossDisabled(const std::string& name,
                                       TextureResType type = TextureResType::LOCAL);
    // Refers to the box's own member, so the reference must not outlive the box.
    const WidgetPicture& getBackgroundPicture() const { return _background; }
    const WidgetPicture& getCrossPicture() const { return _cross; }

    // Setting the state by code tells no listener.
    void setSelected(bool selected) { _selected = selected; }
    bool isSelected() const { return _selected; }
    // Only one listener is held: a second call replaces the first, and an empty function removes
    // it.
    void addEventListener(SelectionCallback callback) { _selectionCallback = std::move(callback); }

    void releaseUpEvent() override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    void load(WidgetPicture& picture, const std::string& name, TextureResType type);

    WidgetPicture _background, _backgroundSelected, _cross, _backgroundDisabled, _crossDisabled;
    bool _selected = false;
    SelectionCallback _selectionCallback;
};

}  // namespace kt::ui
