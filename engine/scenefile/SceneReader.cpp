/*
 * Turns a scene file into a node tree and a timeline in two walks over one parsed JSON document.
 * readSceneFile refuses an unusable file as a whole; after that, faults in single nodes, tracks or
 * frames are logged and passed over. buildNode builds the tree and readTracks collects the key
 * frames. Both number the nodes depth first from 0, and that number is what ties a node to its
 * tracks, so the two walks must count alike.
 */
#include "engine/scenefile/SceneReader.h"

#include <optional>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/SceneBuildContext.h"
#include "engine/scenefile/SceneNodeData.h"
#include "engine/scenefile/SceneProperties.h"

namespace kt {

using nlohmann::json;

// The line reads like: scene file "a.json": node "title": bad value for "size", ignored.
void SceneBuildContext::warn(const std::string& where, const std::string& problem) const {
    log("scene file \"" + path + "\": " + where + ": " + problem);
}

namespace {

// For problems of the file as a whole, where there is no node to name.
void fileProblem(const std::string& path, const std::string& problem) {
    log("scene file \"" + path + "\": " + problem);
}

const json* childrenOf(const json& description);

// Node trees are built by recursion, so a file nested deeper than any scene we make would
// overflow the stack; such a file is refused as a whole. Measured without recursion.
constexpr int kDeepestNode = 200;

// The root counts as depth 1, so 200 levels pass and a node on level 201 refuses the file. The
// pending list lives on the heap, so the check itself cannot run out of stack on the files it is
// there to catch.
bool nestedTooDeep(const json& root) {
    std::vector<std::pair<const json*, int>> pending{{&root, 1}};
    while (!pending.empty()) {
        // A copy, not a reference, because the entry is removed on the next line and the list may
        // grow while the children are added.
        const auto [description, depth] = pending.back();
        pending.pop_back();
        if (depth > kDeepestNode) return true;
        if (const json* children = childrenOf(*description))
            for (const json& child : *children) pending.emplace_back(&child, depth + 1);
    }
    return false;
}

// The whole file, checked as far as every reader needs: a kt-scene object with a root node.
std::optional<json> readSceneFile(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    if (path.empty() || !files->isFileExist(path)) {
        fileProblem(path, "not found");
        return std::nullopt;
    }
    // The last argument turns off exceptions, so broken text comes back as a discarded value,
    // tested next.
    json document = json::parse(files->getStringFromFile(path), nullptr, false);
    if (document.is_discarded()) {
        fileProblem(path, "not valid JSON (damaged?)");
        return std::nullopt;
    }
    // The kind is tested first because value() throws on anything but an object. A missing
    // "format" reads as null and so fails the comparison, as does a missing "version" below.
    if (!document.is_object() || document.value("format", json()) != json("kt-scene")) {
        fileProblem(path, "not a kt-scene file");
        return std::nullopt;
    }
    if (document.value("version", json()) != json(1)) {
        fileProblem(path, "unsupported version (this reader knows version 1)");
        return std::nullopt;
    }
    auto root = document.find("root");
    if (root == document.end() || !root->is_object()) {
        fileProblem(path, "has no root node");
        return std::nullopt;
    }
    // Must come before either walk, as buildNode and readTracks both recurse once per level.
    if (nestedTooDeep(*root)) {
        fileProblem(path,
                    "nodes nested more than " + std::to_string(kDeepestNode) + " deep (damaged?)");
        return std::nullopt;
    }
    return document;
}

// The label for log lines: the node's name if it has one, otherwise its depth-first number, such
// as node #3.
std::string describeNode(const json& description, int key) {
    if (description.is_object()) {
        auto name = description.find("name");
        if (name != description.end() && name->is_string() && !name->get<std::string>().empty())
            return "node \"" + name->get<std::string>() + "\"";
    }
    return "node #" + std::to_string(key);
}

// Gives an empty string for a nameless node, without a log line; the result is passed on to the
// node's tracks.
std::string nodeName(const json& description) {
    if (!description.is_object()) return "";
    auto name = description.find("name");
    return name != description.end() && name->is_string() ? name->get<std::string>() : "";
}

// Gives null without logging when the children are absent or of the wrong kind. buildNode reads
// the same key through array(), which does log, so a bad list is not reported again by the depth
// check or the track walk.
const json* childrenOf(const json& description) {
    if (!description.is_object()) return nullptr;
    auto children = description.find("children");
    return children != description.end() && children->is_array() ? &*children : nullptr;
}

// --- Nodes ---------------------------------------------------------------------------------

void readLayout(const SceneProperties& properties, Node* node) {
    const json* object = properties.object("layout");
    if (!object) return;
    const SceneProperties layout = properties.nested(*object);
    SceneLayoutRule rule;
    rule.left = layout.number("left");
    rule.right = layout.number("right");
    rule.bottom = layout.number("bottom");
    rule.top = layout.number("top");
    rule.percentX = layout.number("percentX");
    rule.percentY = layout.number("percentY");
    rule.percentWidth = layout.number("percentWidth");
    rule.percentHeight = layout.number("percentHeight");
    // The margins are dropped here and not just outranked later: left and right kept together
    // would still stretch the node in laidOutSize. A percentage size may stand beside either.
    if (rule.percentX && (rule.left || rule.right)) {
        properties.warn("layout has a percentage x and an edge margin; the percentage wins");
        rule.left.reset();
        rule.right.reset();
    }
    if (rule.percentY && (rule.bottom || rule.top)) {
        properties.warn("layout has a percentage y and an edge margin; the percentage wins");
        rule.bottom.reset();
        rule.top.reset();
    }
    // A layout object without one usable value attaches no data, and the layout pass then skips
    // the node.
    if (rule.empty()) return;
    if (SceneNodeData* data = SceneNodeData::getOrAdd(node)) data->setLayout(rule);
}

// Runs after the type's own builder, so these keys override what the builder set, such as an audio
// node's name or a particle system's anchor. Absent keys change nothing.
void applyCommonProperties(const SceneProperties& properties, const BuiltNode& built) {
    Node* node = built.node;
    if (auto name = properties.string("name")) node->setName(*name);
    if (auto tag = properties.integer("tag")) node->setTag(*tag);
    if (auto anchor = properties.pair("anchor")) node->setAnchorPoint(*anchor);
    if (auto ignore = properties.boolean("ignoreAnchor"))
        node->setIgnoreAnchorPointForPosition(*ignore);
    // The pair is read even for types that take no size, so a malformed one is still logged. Zero
    // is allowed; a negative side drops the whole size.
    if (auto size = properties.pair("size"); size && built.takesSize) {
        if (size->x >= 0 && size->y >= 0)
            node->setContentSize({size->x, size->y});
        else
            properties.warn("negative size, ignored");
    }
    if (auto position = properties.pair("position")) node->setPosition(*position);
    if (auto scale = properties.scale("scale")) node->setScale(scale->x, scale->y);
    if (auto rotation = properties.number("rotation")) node->setRotation(*rotation);
    if (auto skew = properties.pair("skew")) {
        node->setSkewX(skew->x);
        node->setSkewY(skew->y);
    }
    if (auto visible = properties.boolean("visible")) node->setVisible(*visible);
    if (auto cascade = properties.boolean("cascadeOpacity"))
        node->setCascadeOpacityEnabled(*cascade);
    if (auto cascade = properties.boolean("cascadeColor")) node->setCascadeColorEnabled(*cascade);
    if (auto opacity = properties.byte("opacity")) node->setOpacity(*opacity);
    if (auto color = properties.color("color")) node->setColor(*color);
    // The node has no parent yet; buildNode reads this order back when it adds the node to one.
    if (auto z = properties.integer("z")) node->setLocalZOrder(*z);
}

// Builds one node and, by recursion, everything below it. The order matters: type, common keys,
// layout rule, children, then the type's last step. A null result means the entry is left out, and
// its siblings are still built.
Node* buildNode(const json& description, SceneBuildContext& context) {
    // Taken before the checks, so an entry that is not an object uses up a number here just as in
    // readTracks. For a root with children A and B, where A has one child, the keys are root 0, A
    // 1, A's child 2 and B 3.
    const int key = context.nextNodeKey++;
    const std::string where = describeNode(description, key);
    if (!description.is_object()) {
        context.warn(where, "a node must be an object; skipped");
        return nullptr;
    }
    const SceneProperties properties(description, context, where);
    BuiltNode built = buildNodeOfType(properties);
    if (!built.node) return nullptr;
    // Most types hold their children themselves; only scroll views and lists name another parent.
    if (!built.childParent) built.childParent = built.node;
    applyCommonProperties(properties, built);
    readLayout(properties, built.node);
    // Only a node with a "timeline" object gets its key stored; for others getTimelineKey() stays
    // at -1 or there is no data at all.
    if (properties.object("timeline")) {
        if (SceneNodeData* data = SceneNodeData::getOrAdd(built.node)) data->setTimelineKey(key);
    }
    // The common keys are already applied, so this is the position from the file. The layout pass
    // measures its shift from it.
    if (SceneNodeData* data = SceneNodeData::of(built.node))
        data->setDesignPosition(built.node->getPosition());

    if (const json* children = properties.array("children")) {
        for (const json& childDescription : *children) {
            // A child that could not be built is passed over and the next one is tried.
            if (Node* child = buildNode(childDescription, context))
                built.childParent->addChild(child, child->getLocalZOrder());
        }
    }
    // Last, because a scroll view needs its final size and a list its items.
    if (built.finish) built.finish();
    return built.node;
}

// --- Timeline ------------------------------------------------------------------------------

struct TrackKind {
    const char* key;
    FrameProperty property;
};
// The track names a file may use; readTracks looks them up here and format() lists them.
constexpr TrackKind kTracks[] = {
    {"position", FrameProperty::Position}, {"rotation", FrameProperty::Rotation},
    {"scale", FrameProperty::Scale},       {"skew", FrameProperty::Skew},
    {"visible", FrameProperty::Visible},   {"opacity", FrameProperty::Opacity},
};

// Reads one key frame's value; false (after a log line) when it does not fit the track.
bool readFrameValue(const SceneProperties& frame, FrameProperty property, Frame* out) {
    switch (property) {
        case FrameProperty::Position:
            // The comma runs the setter and then returns true, so the frame is filled before
            // success is reported. The other cases do the same.
            if (auto value = frame.pair("value")) return out->setPosition(*value), true;
            break;
        case FrameProperty::Rotation:
            if (auto value = frame.number("value")) return out->setRotation(*value), true;
            break;
        case FrameProperty::Scale:
            if (auto value = frame.scale("value")) return out->setScale(value->x, value->y), true;
            break;
        case FrameProperty::Skew:
            if (auto value = frame.pair("value")) return out->setSkew(value->x, value->y), true;
            break;
        case FrameProperty::Visible:
            if (auto value = frame.boolean("value")) return out->setVisible(*value), true;
            break;
        case FrameProperty::Opacity:
            if (auto value = frame.byte("value")) return out->setOpacity(*value), true;
            break;
    }
    // A value of the wrong kind was already logged by the typed read, so only a missing one is
    // reported here.
    if (!frame.has("value")) frame.warn("a key frame has no value; skipped");
    return false;
}

// Reads one property's key frames for one node. Faulty frames are dropped one by one; an empty
// list still gives a track, only without frames.
Timeline* readTrack(const SceneProperties& node, const TrackKind& kind, const json& frames, int key,
                    const std::string& name) {
    if (!frames.is_array()) {
        node.warn(std::string("track \"") + kind.key + "\" is not a list; skipped");
        return nullptr;
    }
    Timeline* track = Timeline::create(kind.property, key, name);
    if (!track) return nullptr;
    for (const json& description : frames) {
        const SceneProperties frame = node.nested(description);
        auto index = frame.integer("frame");
        // The number was read before the kind was tested, which works because a non-object gives
        // nothing for any key. Frame 0 is allowed.
        if (!description.is_object() || !index || *index < 0) {
            node.warn(std::string("track \"") + kind.key +
                      "\": a key frame without a frame number; skipped");
            continue;
        }
        Frame* keyFrame = Frame::create(kind.property, *index);
        if (!keyFrame || !readFrameValue(frame, kind.property, keyFrame)) continue;
        if (auto easeName = frame.string("ease")) {
            Tween tween = Tween::Linear;
            // An unknown name costs only the easing; the frame itself is still added.
            if (tweenFromName(*easeName, tween))
                keyFrame->setTween(tween);
            else
                node.warn("unknown ease \"" + *easeName + "\", linear used");
        }
        track->addFrame(keyFrame);
    }
    return track;
}

// The second walk, which needs no nodes, only the document. It must visit entries in the same
// order as buildNode, self first and then the children in file order, or tracks would end up on
// the wrong nodes.
void readTracks(const json& description, SceneBuildContext& context, ActionTimeline* timeline) {
    const int key = context.nextNodeKey++;
    // The number is already used up at this point, as it is in buildNode for such an entry.
    if (!description.is_object()) return;
    const SceneProperties node(description, context, describeNode(description, key));
    auto tracks = description.find("timeline");
    // A "timeline" of another kind is passed over quietly, since buildNode logs it while the tree
    // is built.
    if (tracks != description.end() && tracks->is_object()) {
        for (const auto& [trackName, frames] : tracks->items()) {
            const TrackKind* kind = nullptr;
            for (const TrackKind& candidate : kTracks)
                if (trackName == candidate.key) kind = &candidate;
            if (!kind) {
                node.warn("unknown timeline track \"" + trackName + "\"; skipped");
                continue;
            }
            if (Timeline* track = readTrack(node, *kind, frames, key, nodeName(description)))
                timeline->addTimeline(track);
        }
    }
    if (const json* children = childrenOf(description))
        for (const json& child : *children) readTracks(child, context, timeline);
}

// Reads the frame rate and the named frame ranges. Each range is checked alone, so a bad one does
// not cost the others.
void readAnimations(const json& document, SceneBuildContext& context, ActionTimeline* timeline) {
    const SceneProperties scene(document, context, "animations");
    // A rate of 0 or below is logged and not set, so the timeline keeps the one it was created
    // with.
    if (auto fps = scene.number("fps")) {
        if (*fps > 0)
            timeline->setFrameRate(*fps);
        else
            scene.warn("fps must be positive; 60 used");
    }
    const json* animations = scene.array("animations");
    if (!animations) return;
    for (const json& description : *animations) {
        const SceneProperties animation = scene.nested(description);
        auto name = animation.string("name");
        auto start = animation.integer("start");
        auto end = animation.integer("end");
        // The presence tests come first, so the optionals are read only when filled. A range may
        // be a single frame: 10 to 10 passes, 10 to 5 does not.
        if (!name || name->empty() || !start || !end || *start < 0 || *end < *start) {
            scene.warn("an animation needs a name and 0 <= start <= end; skipped");
            continue;
        }
        timeline->addAnimationInfo({*name, *start, *end});
    }
}

Node* buildTree(json& document, const std::string& path) {
    SceneBuildContext context{path};
    // Before the nodes, whose pictures may be frames from these sheets.
    loadSceneSpriteSheets(SceneProperties(document, context, "spriteSheets"));
    // readSceneFile has made sure of "root"; on a document that can be changed, [] would add a
    // null member for a missing key.
    Node* root = buildNode(document["root"], context);
    if (!root) fileProblem(path, "the root node could not be built");
    return root;
}

ActionTimeline* buildTimeline(json& document, const std::string& path) {
    ActionTimeline* timeline = ActionTimeline::create();
    if (!timeline) return nullptr;
    // A new context, so the numbering starts again at 0, as it did for the tree.
    SceneBuildContext context{path};
    readAnimations(document, context, timeline);
    readTracks(document["root"], context, timeline);
    return timeline;
}

}  // namespace

// Filled from the same tables and name lists that reading uses, so a type or track added there
// shows up here without further work.
SceneFormat SceneReader::format() {
    SceneFormat format;
    for (std::string_view name : sceneNodeTypeNames()) format.nodeTypes.emplace_back(name);
    for (const TrackKind& kind : kTracks) format.tracks.emplace_back(kind.key);
    for (std::string_view name : tweenNames()) format.eases.emplace_back(name);
    return format;
}

// Parses once and uses the document for both walks. Without a root the result is empty and no
// timeline is made, while a failed timeline still leaves the root in place. The layout pass is not
// run here; the caller does that once the root has its real size.
SceneFile SceneReader::read(const std::string& path) {
    std::optional<json> document = readSceneFile(path);
    if (!document) return {};
    Node* root = buildTree(*document, path);
    if (!root) return {};
    return {root, buildTimeline(*document, path)};
}

Node* SceneReader::createNodeWithFile(const std::string& path) {
    std::optional<json> document = readSceneFile(path);
    return document ? buildTree(*document, path) : nullptr;
}

// Reads and parses the file again by itself, so it can be called without a tree. The keys in its
// tracks follow the file's node order, just as those stored on nodes do.
ActionTimeline* SceneReader::createTimeline(const std::string& path) {
    std::optional<json> document = readSceneFile(path);
    return document ? buildTimeline(*document, path) : nullptr;
}

}  // namespace kt
