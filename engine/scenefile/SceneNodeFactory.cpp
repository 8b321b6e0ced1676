// The type-specific half of building a scene node: one builder per node type.

#include <string_view>

#include "engine/files/FileUtils.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Node.h"
#include "engine/scenefile/AudioComponent.h"
#include "engine/scenefile/SceneBuildContext.h"
#include "engine/scenefile/SceneProperties.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetPicture.h"

namespace kt {

using nlohmann::json;
using ui::WidgetPicture;

namespace {

// A picture name from the file, or nothing (logged) when it names no file and no frame.
std::optional<std::string> picture(const SceneProperties& properties, const char* key) {
    auto name = properties.string(key);
    // A node without a picture is normal, so a missing or empty name is not logged here.
    if (!name || name->empty()) return std::nullopt;
    if (!WidgetPicture::exists(*name)) {
        properties.warn("picture \"" + *name + "\" not found");
        return std::nullopt;
    }
    return name;
}

// Only keys present in the file are set; an absent one leaves the widget as its builder made it.
// Each widget type calls this after its own keys.
void readWidget(const SceneProperties& properties, ui::Widget* widget) {
    if (auto touch = properties.boolean("touchEnabled")) widget->setTouchEnabled(*touch);
    if (auto enabled = properties.boolean("enabled")) widget->setEnabled(*enabled);
    if (auto swallow = properties.boolean("swallowTouches")) widget->setSwallowTouches(*swallow);
}

// Without the object the caller leaves the insets alone, but inside it a missing side counts as 0:
// {"left": 8} gives 8 on the left and 0 on the other three.
std::optional<ui::CapInsets> capInsets(const SceneProperties& properties) {
    const json* object = properties.object("capInsets");
    if (!object) return std::nullopt;
    const SceneProperties insets = properties.nested(*object);
    ui::CapInsets result;
    result.left = insets.number("left").value_or(0);
    result.right = insets.number("right").value_or(0);
    result.top = insets.number("top").value_or(0);
    result.bottom = insets.number("bottom").value_or(0);
    return result;
}

// Serves the "Node" type and is also the fallback for unknown types and unusable particle files,
// so the children of such an entry still have a parent.
BuiltNode buildPlainNode(const SceneProperties&) {
    return {Node::create()};
}

BuiltNode buildSprite(const SceneProperties& properties) {
    Sprite* sprite = nullptr;
    if (auto name = picture(properties, "image")) {
        // The same key may name a sprite frame or an image file. The frame cache is asked first,
        // so a frame wins over a file of the same name.
        sprite = SpriteFrameCache::getInstance()->hasSpriteFrame(*name)
                     ? Sprite::createWithSpriteFrameName(*name)
                     : Sprite::create(*name);
    }
    if (!sprite) sprite = Sprite::create();  // keeps its place in the tree, shows nothing
    // An empty BuiltNode has a null node, and buildNode in the reader then leaves out this entry
    // together with its children.
    if (!sprite) return {};
    if (auto flip = properties.boolean("flipX")) sprite->setFlippedX(*flip);
    if (auto flip = properties.boolean("flipY")) sprite->setFlippedY(*flip);
    if (auto blend = properties.string("blend")) {
        if (*blend == "additive")
            sprite->setBlendFunc(BlendFunc::additive());
        else if (*blend != "normal")
            properties.warn("unknown blend \"" + *blend + "\", normal used");
    }
    // The last argument turns off the common "size" key, so a size in the file does not change a
    // sprite's content size.
    return {sprite, nullptr, false};
}

// An image takes the file's "size" only with "scale9" on; otherwise the key is read but not
// applied. Buttons follow the same rule.
BuiltNode buildImageView(const SceneProperties& properties) {
    ui::ImageView* view = ui::ImageView::create();
    if (!view) return {};
    if (auto name = picture(properties, "image")) view->loadTexture(*name);
    const bool scale9 = properties.boolean("scale9").value_or(false);
    view->setScale9Enabled(scale9);
    if (auto insets = capInsets(properties)) view->setCapInsets(*insets);
    readWidget(properties, view);
    return {view, nullptr, scale9};
}

// Each picture is optional and checked alone, so one missing file costs only that state of the
// button and one log line.
BuiltNode buildButton(const SceneProperties& properties) {
    ui::Button* button = ui::Button::create();
    if (!button) return {};
    const bool scale9 = properties.boolean("scale9").value_or(false);
    button->setScale9Enabled(scale9);
    if (auto insets = capInsets(properties)) button->setCapInsets(*insets);
    if (auto name = picture(properties, "normal")) button->loadTextureNormal(*name);
    if (auto name = picture(properties, "pressed")) button->loadTexturePressed(*name);
    if (auto name = picture(properties, "disabled")) button->loadTextureDisabled(*name);
    if (const json* title = properties.object("title")) {
        // The title's keys sit in an object of their own, and the nested reader logs their
        // problems under the button's name.
        const SceneProperties titleProperties = properties.nested(*title);
        if (auto text = titleProperties.string("text")) button->setTitleText(*text);
        if (auto font = titleProperties.string("font")) button->setTitleFontName(*font);
        if (auto size = titleProperties.number("fontSize")) button->setTitleFontSize(*size);
        if (auto color = titleProperties.color("color")) button->setTitleColor(*color);
    }
    readWidget(properties, button);
    return {button, nullptr, scale9};
}

// The five pictures are independent of each other, as for a button. The common "size" key is not
// applied to a check box.
BuiltNode buildCheckBox(const SceneProperties& properties) {
    ui::CheckBox* box = ui::CheckBox::create();
    if (!box) return {};
    if (auto name = picture(properties, "background")) box->loadTextureBackGround(*name);
    if (auto name = picture(properties, "backgroundSelected"))
        box->loadTextureBackGroundSelected(*name);
    if (auto name = picture(properties, "cross")) box->loadTextureFrontCross(*name);
    if (auto name = picture(properties, "backgroundDisabled"))
        box->loadTextureBackGroundDisabled(*name);
    if (auto name = picture(properties, "crossDisabled")) box->loadTextureFrontCrossDisabled(*name);
    if (auto selected = properties.boolean("selected")) box->setSelected(*selected);
    readWidget(properties, box);
    return {box, nullptr, false};
}

// An alignment that is not known is logged and leaves the text's current one in place. The "size"
// key is read here as the text area, which is why the common pass is told to leave it alone.
BuiltNode buildText(const SceneProperties& properties) {
    ui::Text* text = ui::Text::create();
    if (!text) return {};
    if (auto font = properties.string("font")) text->setFontName(*font);
    if (auto size = properties.number("fontSize")) text->setFontSize(*size);
    if (auto value = properties.string("text")) text->setString(*value);
    if (auto align = properties.string("hAlign")) {
        if (*align == "left")
            text->setTextHorizontalAlignment(ui::TextHAlignment::LEFT);
        else if (*align == "center")
            text->setTextHorizontalAlignment(ui::TextHAlignment::CENTER);
        else if (*align == "right")
            text->setTextHorizontalAlignment(ui::TextHAlignment::RIGHT);
        else
            properties.warn("unknown hAlign \"" + *align + "\"");
    }
    if (auto align = properties.string("vAlign")) {
        if (*align == "top")
            text->setTextVerticalAlignment(ui::TextVAlignment::TOP);
        else if (*align == "center")
            text->setTextVerticalAlignment(ui::TextVAlignment::CENTER);
        else if (*align == "bottom")
            text->setTextVerticalAlignment(ui::TextVAlignment::BOTTOM);
        else
            properties.warn("unknown vAlign \"" + *align + "\"");
    }
    // Both sides must be positive, so [200, 0] leaves the text area unset, without a log line.
    if (auto size = properties.pair("size"); size && size->x > 0 && size->y > 0)
        text->setTextAreaSize({size->x, size->y});
    readWidget(properties, text);
    return {text, nullptr, false};
}

// Shared by panels, scroll views and lists, which is why it takes the Layout base. A scroll view
// thus accepts each key a panel does, and "scale9" here concerns the background image, not the
// size.
void readPanel(const SceneProperties& properties, ui::Layout* panel) {
    if (auto clipping = properties.boolean("clipping")) panel->setClippingEnabled(*clipping);
    if (auto color = properties.color("backgroundColor")) panel->setBackGroundColor(*color);
    if (auto opacity = properties.byte("backgroundOpacity"))
        panel->setBackGroundColorOpacity(*opacity);
    if (auto name = picture(properties, "backgroundImage")) panel->setBackGroundImage(*name);
    if (auto scale9 = properties.boolean("scale9")) panel->setBackGroundImageScale9Enabled(*scale9);
    if (auto insets = capInsets(properties)) panel->setBackGroundImageCapInsets(*insets);
    readWidget(properties, panel);
}

BuiltNode buildPanel(const SceneProperties& properties) {
    ui::Layout* panel = ui::Layout::create();
    if (!panel) return {};
    readPanel(properties, panel);
    return {panel};
}

// The part that scroll views and lists have in common: the panel keys first, then those for
// scrolling. A direction that is not known is logged and leaves the view's own.
void readScrollView(const SceneProperties& properties, ui::ScrollView* view) {
    readPanel(properties, view);
    if (auto direction = properties.string("direction")) {
        if (*direction == "vertical")
            view->setDirection(ui::ScrollView::Direction::VERTICAL);
        else if (*direction == "horizontal")
            view->setDirection(ui::ScrollView::Direction::HORIZONTAL);
        else if (*direction == "both")
            view->setDirection(ui::ScrollView::Direction::BOTH);
        else
            properties.warn("unknown direction \"" + *direction + "\"");
    }
    if (auto bounce = properties.boolean("bounce")) view->setBounceEnabled(*bounce);
    if (auto bar = properties.boolean("scrollBar")) view->setScrollBarEnabled(*bar);
    if (auto opacity = properties.byte("scrollBarOpacity")) view->setScrollBarOpacity(*opacity);
}

// The view's own size comes from the common keys; the container's follows once it is known.
BuiltNode buildScrollView(const SceneProperties& properties) {
    ui::ScrollView* view = ui::ScrollView::create();
    if (!view) return {};
    readScrollView(properties, view);
    // The common keys go to the view itself, while the file's children are added to its inner
    // container.
    BuiltNode built{view, view->getInnerContainer(), true};
    auto inner = properties.pair("innerSize");
    // The lambda runs after this function has returned, so it holds copies of the pointer and of
    // the optional size. Asked now, getViewSize() would not yet reflect the file's "size". The
    // reader calls it within the same buildNode call.
    built.finish = [view, inner] {
        const Size size = inner ? Size{inner->x, inner->y} : view->getViewSize();
        view->setInnerContainerSize(size);
    };
    return built;
}

// A list does not read "innerSize", unlike a plain scroll view; its own last step only sets the
// margin between items.
BuiltNode buildListView(const SceneProperties& properties) {
    ui::ListView* list = ui::ListView::create();
    if (!list) return {};
    readScrollView(properties, list);
    const float margin = properties.number("itemMargin").value_or(0);
    BuiltNode built{list, list->getInnerContainer(), true};
    // Put off until the children are in the container, so the margin is set on a filled list.
    // Without "itemMargin" it is 0.
    built.finish = [list, margin] { list->setItemsMargin(margin); };
    return built;
}

BuiltNode buildAudio(const SceneProperties& properties) {
    Node* node = Node::create();
    if (!node) return {};
    // A default name only: the common keys come later, and a "name" in the file replaces it.
    node->setName(AudioComponent::componentName);
    AudioComponent* audio = AudioComponent::create();
    // Without the component the node is still returned, so its place in the tree and its children
    // are kept.
    if (!audio) return {node};
    // A missing file name is logged, but the component is still attached, with its loop and volume
    // keys read.
    if (auto file = properties.string("file"))
        audio->setFile(*file);
    else
        properties.warn("an Audio node without \"file\"");
    if (auto loop = properties.boolean("loop")) audio->setLoop(*loop);
    if (auto volume = properties.number("volume")) audio->setVolume(*volume);
    node->addComponent(audio);
    return {node};
}

// Gives nothing both for a missing key and for an unknown name, so in either case the caller
// leaves the setting that came with the particle file.
std::optional<ParticleSystem::PositionType> positionType(const SceneProperties& properties) {
    auto name = properties.string("positionType");
    if (!name) return std::nullopt;
    if (*name == "free") return ParticleSystem::PositionType::Free;
    if (*name == "relative") return ParticleSystem::PositionType::Relative;
    if (*name == "grouped") return ParticleSystem::PositionType::Grouped;
    properties.warn("unknown positionType \"" + *name + "\", the particle file's used");
    return std::nullopt;
}

// A particle file that cannot be used gives a plain node of the same name, so lookups by
// name still find it; the reason is one log line (ours for a missing file, the particle
// reader's for a broken one).
BuiltNode buildParticle(const SceneProperties& properties) {
    auto file = properties.string("file");
    // Stays null on each failing path, including a create() that fails, so the single test below
    // covers them all.
    ParticleSystem* system = nullptr;
    if (!file || file->empty())
        properties.warn("a Particle node without \"file\"; a plain node is used");
    else if (!FileUtils::getInstance()->isFileExist(*file))
        properties.warn("particle file \"" + *file + "\" not found; a plain node is used");
    else
        system = ParticleSystem::create(*file);
    if (!system) return buildPlainNode(properties);
    // Set before the common keys are applied, so an "anchor" in the file still overrides this
    // centre.
    system->setAnchorPoint({0.5f, 0.5f});
    if (auto type = positionType(properties)) system->setPositionType(*type);
    // A system that waits is started by the code with resetSystem().
    if (!properties.boolean("autoStart").value_or(true)) system->stopSystem();
    return {system};
}

// Ties a type name to its builder. The name must outlive the program's use of it, as
// sceneNodeTypeNames() hands out views and not copies; the string literals below do.
struct NodeType {
    std::string_view name;
    BuiltNode (*build)(const SceneProperties&);
};

// The one list of types: both the lookup in buildNodeOfType and the names given out by
// sceneNodeTypeNames come from it, so a new type needs a builder and an entry here.
constexpr NodeType kNodeTypes[] = {
    {"Node", buildPlainNode},    {"Sprite", buildSprite},         {"ImageView", buildImageView},
    {"Button", buildButton},     {"CheckBox", buildCheckBox},     {"Text", buildText},
    {"Panel", buildPanel},       {"ScrollView", buildScrollView}, {"ListView", buildListView},
    {"Particle", buildParticle}, {"Audio", buildAudio},
};

}  // namespace

std::vector<std::string_view> sceneNodeTypeNames() {
    std::vector<std::string_view> names;
    for (const NodeType& nodeType : kNodeTypes) names.push_back(nodeType.name);
    return names;
}

// Compares the whole name, with case, so "sprite" does not find "Sprite". The fallback node still
// gets the common keys and children from the reader.
BuiltNode buildNodeOfType(const SceneProperties& properties) {
    auto type = properties.string("type");
    if (type) {
        for (const NodeType& nodeType : kNodeTypes)
            if (nodeType.name == *type) return nodeType.build(properties);
        properties.warn("unknown node type \"" + *type + "\"; a plain node is used");
    } else {
        // A "type" that is not a string ends up here too, after string() has logged the bad value.
        properties.warn("a node without \"type\"; a plain node is used");
    }
    return buildPlainNode(properties);
}

// Must run before the nodes are built, because picture() and buildSprite look names up among the
// frames loaded here; buildTree keeps that order.
void loadSceneSpriteSheets(const SceneProperties& scene) {
    const json* sheets = scene.array("spriteSheets");
    if (!sheets) return;
    for (const json& sheet : *sheets) {
        // The kind is tested before get(), which would throw on anything but a string. A bad entry
        // is passed over and the remaining sheets are still loaded.
        if (!sheet.is_string() || sheet.get<std::string>().empty()) {
            scene.warn("a sprite sheet name must be a string; skipped");
            continue;
        }
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet.get<std::string>());
    }
}

}  // namespace kt
