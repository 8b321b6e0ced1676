// The type-specific half of building a scene node: one builder per node type.

#include <functional>
#include <string_view>

#include "engine/scene/Node.h"
#include "engine/scenefile/AudioComponent.h"
#include "engine/scenefile/SceneBuildContext.h"
#include "engine/scenefile/SceneProperties.h"

namespace kt {

namespace {

BuiltNode buildPlainNode(const SceneProperties&) { return {Node::create()}; }

BuiltNode buildAudio(const SceneProperties& properties) {
    Node* node = Node::create();
    if (!node) return {};
    node->setName(AudioComponent::componentName);
    AudioComponent* audio = AudioComponent::create();
    if (!audio) return {node};
    if (auto file = properties.string("file")) audio->setFile(*file);
    else properties.warn("an Audio node without \"file\"");
    if (auto loop = properties.boolean("loop")) audio->setLoop(*loop);
    if (auto volume = properties.number("volume")) audio->setVolume(*volume);
    node->addComponent(audio);
    return {node};
}

struct NodeType {
    std::string_view name;
    BuiltNode (*build)(const SceneProperties&);
};

constexpr NodeType kNodeTypes[] = {
    {"Node", buildPlainNode},
    {"Audio", buildAudio},
};

}  // namespace

BuiltNode buildNodeOfType(const SceneProperties& properties) {
    auto type = properties.string("type");
    if (type) {
        for (const NodeType& nodeType : kNodeTypes)
            if (nodeType.name == *type) return nodeType.build(properties);
        properties.warn("unknown node type \"" + *type + "\"; a plain node is used");
    } else {
        properties.warn("a node without \"type\"; a plain node is used");
    }
    return buildPlainNode(properties);
}

void loadSceneSpriteSheets(const SceneProperties& scene) {
    if (scene.has("spriteSheets")) scene.warn("sprite sheets are not loaded yet");
}

}  // namespace kt
