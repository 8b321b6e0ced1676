// The scene reader on scene files of every shape. An input that starts with '{' is read as a
// scene file as it is (the corpus is seeded with the built scenes); any other input drives a
// generator that writes a well-formed scene of the reader's own node types, properties,
// tracks and eases, nested as deep as the bytes ask. Coverage alone would hardly ever build
// the deep or well-typed trees that reach the reader's inner paths.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/SceneReader.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Reads the input a byte at a time; zeros once it runs out, so every input ends.
class Bytes {
public:
    Bytes(const uint8_t* data, std::size_t size) : _data(data), _size(size) {}
    unsigned next() { return _at < _size ? _data[_at++] : 0; }
    unsigned below(unsigned count) { return count ? next() % count : 0; }
    bool empty() const { return _at >= _size; }

private:
    const uint8_t* _data;
    std::size_t _size;
    std::size_t _at = 0;
};

// The property names the reader looks at, on one node type or another.
const char* const kProperties[] = {
    "anchor",   "autoStart",     "backgroundColor", "backgroundOpacity", "blend",     "bounce",
    "capInsets", "cascadeColor", "cascadeOpacity",  "clipping",          "color",     "direction",
    "enabled",  "file",          "flipX",           "flipY",             "font",      "fontSize",
    "hAlign",   "ignoreAnchor",  "innerSize",       "itemMargin",        "loop",      "name",
    "opacity",  "position",      "positionType",    "rotation",          "scale",     "scrollBar",
    "scrollBarOpacity", "selected", "size",         "skew",              "swallowTouches", "tag",
    "text",     "title",         "touchEnabled",    "vAlign",            "visible",   "volume",
    "z",
};
const char* const kLayoutKeys[] = {"left",     "right",        "bottom",       "top",
                                   "percentX", "percentY",     "percentWidth", "percentHeight"};
// Files of the built tree and names that are not there.
const char* const kFiles[] = {
    "\"hand.png\"",          "\"particles/home_sparkle.plist\"", "\"biting.plist\"",
    "\"fonts/ComicNeue-Bold.otf\"", "\"sound/pop.mp3\"",        "\"missing.png\"",
    "\"../outside.png\"",     "\"/etc/hostname\"",               "\"\"",
};

class SceneWriter {
public:
    explicit SceneWriter(Bytes& bytes) : _bytes(bytes), _format(kt::SceneReader::format()) {}

    std::string scene() {
        std::string text = R"({"format": "kt-scene", "version": 1, "fps": )" + number() +
                           R"(, "animations": [)";
        for (unsigned i = _bytes.below(3); i > 0; --i)
            text += std::string(i < 3 && text.back() != '[' ? "," : "") + R"({"name": "a", "start": )" +
                    integer() + R"(, "end": )" + integer() + "}";
        if (_bytes.below(4) == 0) text += R"(], "spriteSheets": [)" + std::string(kFiles[2]);
        return text + R"(], "root": )" + node(0) + "}";
    }

private:
    std::string node(int depth) {
        std::string text = R"({"type": ")" + pick(_format.nodeTypes) + "\"";
        for (unsigned i = _bytes.below(6); i > 0; --i)
            text += ", \"" + std::string(kProperties[_bytes.below(std::size(kProperties))]) +
                    "\": " + value(depth);
        if (_bytes.below(3) == 0) text += R"(, "layout": )" + layout();
        if (_bytes.below(3) == 0) text += R"(, "timeline": )" + timeline();
        // A long chain now and then, past any limit the reader keeps.
        const unsigned shape = _bytes.below(16);
        if (shape == 0 && depth < 600) {
            const unsigned chain = 50 + _bytes.below(250);
            std::string tail;
            text += R"(, "children": [)";
            for (unsigned i = 0; i < chain; ++i) {
                text += R"({"type": "Node", "children": [)";
                tail += "]}";
            }
            text += node(depth + int(chain)) + tail + "]";
        } else if (depth < 600 && !_bytes.empty()) {
            text += R"(, "children": [)";
            const unsigned children = shape % 4;
            for (unsigned i = 0; i < children; ++i) text += (i ? "," : "") + node(depth + 1);
            text += "]";
        }
        return text + "}";
    }

    std::string layout() {
        std::string text = "{";
        for (unsigned i = _bytes.below(4); i > 0; --i)
            text += std::string(text.size() > 1 ? "," : "") + "\"" +
                    kLayoutKeys[_bytes.below(std::size(kLayoutKeys))] + "\": " + number();
        return text + "}";
    }

    std::string timeline() {
        std::string text = "{";
        for (unsigned i = _bytes.below(3); i > 0; --i) {
            text += std::string(text.size() > 1 ? "," : "") + "\"" + pick(_format.tracks) + "\": [";
            for (unsigned f = _bytes.below(4); f > 0; --f) {
                text += R"({"frame": )" + integer() + R"(, "value": )" + value(0);
                if (_bytes.below(2)) text += R"(, "ease": ")" + pick(_format.eases) + "\"";
                text += std::string("}") + (f > 1 ? "," : "");
            }
            text += "]";
        }
        return text + "}";
    }

    std::string value(int depth) {
        switch (_bytes.below(9)) {
            case 0: return number();
            case 1: return "[" + number() + ", " + number() + "]";
            case 2: return "[" + number() + ", " + number() + ", " + number() + ", " + number() + "]";
            case 3: return _bytes.below(2) ? "true" : "false";
            case 4: return kFiles[_bytes.below(std::size(kFiles))];
            case 5: return "\"#" + std::string(_bytes.below(2) ? "ff8000" : "zz") + "\"";
            case 6: return "null";
            case 7: return "{}";
            default: return integer();
        }
    }

    std::string number() {
        static const char* const kNumbers[] = {"0",    "1",     "-1",   "0.5", "255",
                                               "256",  "1e308", "-1e308", "60", "-0"};
        return kNumbers[_bytes.below(std::size(kNumbers))];
    }
    std::string integer() { return std::to_string(int(_bytes.next()) - 16); }
    std::string pick(const std::vector<std::string>& names) {
        return names.empty() ? "Node" : names[_bytes.below(names.size())];
    }

    Bytes& _bytes;
    kt::SceneFormat _format;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::setUpEngine();
    std::string path;
    if (size > 0 && data[0] == '{') {
        path = fuzz::writeScratchFile("scene.csb", data, size);
    } else {
        Bytes bytes(data, size);
        path = fuzz::writeScratchFile("scene.csb", SceneWriter(bytes).scene());
    }
    const kt::SceneFile file = kt::SceneReader::read(path);
    if (file.root && file.timeline) {
        // Run the timeline over its tree a little, as a screen would.
        file.root->runAction(file.timeline);
        if (file.timeline->isAnimationInfoExists("a")) file.timeline->play("a", true);
        for (int frame = 0; frame < 5; ++frame) file.timeline->step(1.0f / 60);
    }
    fuzz::endInput();
    return 0;
}
