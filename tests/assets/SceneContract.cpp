/*
 * Checks scene files against what the game needs from them and returns the problems as lines of
 * text, an empty list meaning none were found. The reference check walks the file's JSON, gathers
 * the pictures, sounds, particle files and fonts it names, and adds whatever the scene reader logs
 * while building it. The contract check builds the node tree and the timeline, then looks up the
 * expected nodes, animations and key frames. Both build through capturingLogs, which takes over
 * the one global log sink for that time, so captures must not be nested.
 */
#include "SceneContract.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Node.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/AudioComponent.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <functional>

namespace {

using nlohmann::json;

// Logs of the reader while `action` runs.
std::vector<std::string> capturingLogs(const std::function<void()>& action) {
    std::vector<std::string> lines;
    // The view may not outlast the call, so each line is copied into a string of its own.
    kt::setLogSink([&lines](std::string_view line) { lines.emplace_back(line); });
    action();
    // The sink refers to the local `lines` and must be removed before this function returns. It is
    // reset to null, not to an earlier sink, so one set by a caller is lost.
    kt::setLogSink(nullptr);
    return lines;
}

// A sound isn't a node class of its own: it is recognised by a child called "Audio" that carries a
// component of the same name and of the audio type.
bool isSound(kt::Node* node) {
    kt::Node* audio = node->getChildByName("Audio");
    return audio && dynamic_cast<kt::AudioComponent*>(audio->getComponent("Audio"));
}

bool hasKind(kt::Node* node, NodeKind kind) {
    using namespace kt::ui;
    switch (kind) {
        case NodeKind::Any:
            return true;
        case NodeKind::Node:
            // Plain means neither widget nor sprite, so a node that counts as Sound can pass here
            // too.
            return !dynamic_cast<Widget*>(node) && !dynamic_cast<kt::Sprite*>(node);
        case NodeKind::Sprite:
            return dynamic_cast<kt::Sprite*>(node) != nullptr;
        case NodeKind::Widget:
            return dynamic_cast<Widget*>(node) != nullptr;
        case NodeKind::Button:
            return dynamic_cast<Button*>(node) != nullptr;
        case NodeKind::CheckBox:
            return dynamic_cast<CheckBox*>(node) != nullptr;
        case NodeKind::ImageView:
            return dynamic_cast<ImageView*>(node) != nullptr;
        case NodeKind::Text:
            return dynamic_cast<Text*>(node) != nullptr;
        case NodeKind::Panel:
            // Scroll views are ruled out so that one can't pass as a panel where the contract asks
            // for a simple layout.
            return dynamic_cast<Layout*>(node) && !dynamic_cast<ScrollView*>(node);
        case NodeKind::ScrollView:
            return dynamic_cast<ScrollView*>(node) != nullptr;
        case NodeKind::ListView:
            return dynamic_cast<ListView*>(node) != nullptr;
        case NodeKind::Sound:
            return isSound(node);
        case NodeKind::Particle:
            return dynamic_cast<kt::ParticleSystem*>(node) != nullptr;
    }
    // Reached just for a value outside the enum. Without a default case, compilers can warn when a
    // new kind is not handled above.
    return false;
}

// Depth-first, the node itself first, as the game's lookups go.
kt::Node* findNode(kt::Node* root, const std::string& name) {
    if (root->getName() == name) return root;
    return root->findChildByName(name);
}

// Fills two lists because they are looked up differently: a picture may be a file or a frame in
// the sprite frame cache, while the others must exist as files. Repeats are kept, so a missing
// picture used twice is reported twice.
void collectReferences(const json& node, std::vector<std::string>& pictures,
                       std::vector<std::string>& files) {
    // A scene without a "root" arrives here as null and adds nothing.
    if (!node.is_object()) return;
    const std::string type = node.value("type", "");
    auto add = [&](std::vector<std::string>& list, const char* key) {
        auto it = node.find(key);
        if (it != node.end() && it->is_string()) list.push_back(it->get<std::string>());
    };
    for (const char* key :
         {"image", "normal", "pressed", "disabled", "background", "backgroundSelected", "cross",
          "backgroundDisabled", "crossDisabled", "backgroundImage"})
        add(pictures, key);
    if (type == "Particle" || type == "Audio") add(files, "file");
    // A text that names no font still needs the default one, so that is checked in its place.
    if (type == "Text") files.push_back(node.value("font", kt::ui::Text::kDefaultFont));
    if (auto title = node.find("title"); title != node.end() && title->is_object())
        files.push_back(title->value("font", kt::ui::Text::kDefaultFont));
    if (auto children = node.find("children"); children != node.end() && children->is_array())
        for (const json& child : *children) collectReferences(child, pictures, files);
}

}  // namespace

const char* toString(NodeKind kind) {
    // Indexed by the enum's value, so the order must follow NodeKind exactly: Sound is 11 and
    // finds "sound node". A new kind needs its name at the same position.
    static const char* names[] = {"any node", "plain node",  "sprite",     "widget",
                                  "button",   "check box",   "image view", "text",
                                  "panel",    "scroll view", "list view",  "sound node",
                                  "particle system"};
    return names[int(kind)];
}

std::vector<std::string> checkSceneReferences(const std::string& file) {
    std::vector<std::string> problems;
    kt::FileUtils* files = kt::FileUtils::getInstance();
    // The last argument turns exceptions off: bad JSON gives a discarded value, which the next
    // line turns into a single problem.
    const json document = json::parse(files->getStringFromFile(file), nullptr, false);
    if (document.is_discarded() || !document.is_object()) return {file + ": cannot be parsed"};

    if (auto sheets = document.find("spriteSheets"); sheets != document.end() && sheets->is_array())
        for (const json& sheet : *sheets)
            if (!sheet.is_string() || !files->isFileExist(sheet.get<std::string>()))
                problems.push_back(file + ": sprite sheet " + sheet.dump() + " not found");

    // The reader's own complaints: missing pictures, bad values, unknown types.
    kt::RefPtr<kt::Node> root;
    // Building comes before the picture lookup below, so frames that the build brings into the
    // cache are found there.
    for (const std::string& line :
         capturingLogs([&] { root = kt::SceneReader::createNodeWithFile(file); }))
        problems.push_back(line);
    // The timeline itself is dropped; it is created for the lines the reader logs.
    for (const std::string& line : capturingLogs([&] { kt::SceneReader::createTimeline(file); }))
        problems.push_back(line);

    std::vector<std::string> pictures, others;
    collectReferences(document.value("root", json()), pictures, others);
    for (const std::string& picture : pictures)
        if (!files->isFileExist(picture) &&
            !kt::SpriteFrameCache::getInstance()->hasSpriteFrame(picture))
            problems.push_back(file + ": picture \"" + picture + "\" not found");
    for (const std::string& other : others)
        if (!files->isFileExist(other))
            problems.push_back(file + ": file \"" + other + "\" not found");
    return problems;
}

std::vector<std::string> checkSceneContract(const SceneContract& contract) {
    std::vector<std::string> problems;
    kt::RefPtr<kt::Node> root;
    kt::RefPtr<kt::ActionTimeline> timeline;
    // The captured lines are dropped here, since checkSceneReferences is the one that reports
    // them.
    capturingLogs([&] {
        root = kt::SceneReader::createNodeWithFile(contract.file);
        timeline = kt::SceneReader::createTimeline(contract.file);
    });
    if (!root || !timeline) return {contract.file + ": cannot be read"};
    // bind gets a raw pointer, and `root` keeps the tree alive until the checks are done.
    timeline->bind(root.get());

    for (const NodeExpectation& expected : contract.nodes) {
        kt::Node* node = findNode(root.get(), expected.name);
        if (!node)
            problems.push_back(contract.file + ": no node \"" + expected.name + "\"");
        else if (!hasKind(node, expected.kind))
            problems.push_back(contract.file + ": \"" + expected.name + "\" is not a " +
                               toString(expected.kind));
    }
    for (const std::string& animation : contract.animations)
        if (!timeline->getAnimationInfo(animation))
            problems.push_back(contract.file + ": no animation \"" + animation + "\"");
    for (const KeyFrameExpectation& expected : contract.keyFrames) {
        const kt::AnimationInfo* info = timeline->getAnimationInfo(expected.animation);
        // Key frames may name an animation that the contract's own list leaves out, so it is
        // looked up again. One missing from both lists is reported twice, and the `continue` keeps
        // the null info from being read.
        if (!info) {
            problems.push_back(contract.file + ": no animation \"" + expected.animation + "\"");
            continue;
        }
        // Just the first frame counts: for an animation starting at 40, a node whose first key is
        // at 45 is reported.
        if (timeline->getFrames(expected.node, info->startIndex).empty())
            problems.push_back(contract.file + ": \"" + expected.node +
                               "\" has no key frame at the start of \"" + expected.animation +
                               "\"");
    }
    return problems;
}
