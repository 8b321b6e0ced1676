/*
 * Turns sprite sheets into named frames and hands them out by name. load() serves the three
 * overloads in stages: resolve the path, parse the frames into a temporary list, find the picture,
 * check the bounds, and only then fill the two maps, so a refused sheet leaves both as they were.
 * _frames maps names to frames; _framesOfFile remembers which names a sheet brought, which serves
 * removal by sheet and stops a second load.
 */
#include "engine/render/SpriteFrameCache.h"

#include <cmath>
#include <iterator>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/PropertyList.h"
#include "engine/render/TextureCache.h"

namespace kt {

namespace {

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder: "a.b/menu" becomes "a.b/menu.png", while
    // "ui/menu.plist" becomes "ui/menu.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ".png";
    return path.substr(0, dot) + ".png";
}

// Holds plain values until the texture is known, since a SpriteFrame cannot be set up without one.
struct ParsedFrame {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
};

// Fills `out` from one sheet entry, of which only "frame" is required. On false, `error` names the
// frame and `out` may be half filled.
bool parseFrame(const std::string& name, const PropertyList& entry, ParsedFrame& out,
                std::string& error) {
    const PropertyList* frame = entry.find("frame");
    double x, y, w, h;
    if (!frame || !parseNumberQuad(frame->text, x, y, w, h) || w < 0 || h < 0) {
        error = "frame '" + name + "' has no valid rectangle";
        return false;
    }
    out.name = name;
    out.rect = Rect(float(x), float(y), float(w), float(h));
    if (const PropertyList* rotated = entry.find("rotated"))
        out.rotated = rotated->asBoolean(false);
    double ox = 0, oy = 0;
    if (const PropertyList* offset = entry.find("offset")) {
        if (!parseNumberPair(offset->text, ox, oy)) {
            error = "frame '" + name + "' has a bad offset";
            return false;
        }
    }
    out.offset = Vec2(float(ox), float(oy));
    // Without a sourceSize the frame counts as untrimmed, with the rectangle's own size.
    double sw = w, sh = h;
    if (const PropertyList* size = entry.find("sourceSize")) {
        if (!parseNumberPair(size->text, sw, sh) || sw < 0 || sh < 0) {
            error = "frame '" + name + "' has a bad sourceSize";
            return false;
        }
    }
    out.originalSize = Size(float(sw), float(sh));
    return true;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return &cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return load(plist, "", nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFile) {
    return load(plist, textureFile, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture* texture) {
    return load(plist, "", texture);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    // load() records full paths and refuses an empty one, so a plist that is not found gives false
    // here.
    return _framesOfFile.count(FileUtils::getInstance()->fullPathForFilename(plist)) != 0;
}

bool SpriteFrameCache::load(const std::string& plist, const std::string& textureFile,
                            Texture* texture) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(plist);
    if (path.empty()) {
        log("sprite sheet: missing " + plist);
        return false;
    }
    // A listed sheet is not read again, even when a different picture or texture is passed.
    if (_framesOfFile.count(path)) return true;

    std::string error;
    const std::optional<PropertyList> root =
        PropertyList::parse(files->getStringFromFile(path), error);
    const PropertyList* frames = root ? root->find("frames") : nullptr;
    // An empty `error` is what lets the steps below use `root` and `frames`, so a missing or wrong
    // dictionary has to set it.
    if (root && (!frames || !frames->isDictionary())) error = "no frames dictionary";
    std::vector<ParsedFrame> parsed;
    if (error.empty()) {
        for (const auto& [name, entry] : frames->entries) {
            ParsedFrame frame;
            if (!parseFrame(name, entry, frame, error)) break;
            parsed.push_back(frame);
        }
    }
    if (!error.empty()) {
        log("sprite sheet: " + plist + ": " + error);
        return false;
    }

    if (!texture) {
        std::string picture = textureFile;
        if (picture.empty()) {
            const PropertyList* metadata = root->find("metadata");
            const PropertyList* name = metadata ? metadata->find("textureFileName") : nullptr;
            // For "ui/menu.plist", a textureFileName of "big.png" gives "ui/big.png", and none
            // gives "ui/menu.png". A textureFile passed in is used as it is, not relative to the
            // sheet.
            picture =
                name && !name->text.empty() ? folderOf(path) + name->text : withPngExtension(path);
        }
        texture = TextureCache::getInstance()->getOrLoad(picture);
        if (!texture) {
            log("sprite sheet: " + plist + ": its picture " + picture + " cannot be loaded");
            return false;
        }
    }
    const Rect bounds(Vec2{}, texture->getContentSize());
    for (const ParsedFrame& frame : parsed) {
        // The check needs the sides as stored: a turned 30 x 20 frame at x = 100 ends at 120 and
        // fits a picture 128 wide, though its unturned width would end at 130.
        const float w = frame.rotated ? frame.rect.size.height : frame.rect.size.width;
        const float h = frame.rotated ? frame.rect.size.width : frame.rect.size.height;
        if (frame.rect.origin.x < 0 || frame.rect.origin.y < 0 ||
            frame.rect.origin.x + w > bounds.size.width ||
            frame.rect.origin.y + h > bounds.size.height) {
            log("sprite sheet: " + plist + ": frame '" + frame.name + "' lies outside its picture");
            return false;
        }
    }

    // The record is made only after the checks have passed. Even a sheet with no frames gets one
    // and counts as loaded.
    std::set<std::string>& names = _framesOfFile[path];
    for (const ParsedFrame& frame : parsed) {
        SpriteFrame* sprite = SpriteFrame::createWithTexture(texture, frame.rect, frame.rotated,
                                                             frame.offset, frame.originalSize);
        if (!sprite) continue;
        // A frame already cached under this name is replaced; sprites holding the old one keep it.
        _frames[frame.name] = sprite;
        names.insert(frame.name);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) _frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { _frames.erase(name); }

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = _framesOfFile.find(FileUtils::getInstance()->fullPathForFilename(plist));
    if (it == _framesOfFile.end()) return;
    for (const std::string& name : it->second) _frames.erase(name);
    _framesOfFile.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = _frames.begin(); it != _frames.end();) {
        // A count of one means that only this map holds the frame.
        if (it->second->getReferenceCount() == 1)
            it = _frames.erase(it);
        else
            ++it;
    }
    // A sheet that lost frames loads again when asked for.
    for (auto it = _framesOfFile.begin(); it != _framesOfFile.end();) {
        // load() returns early for a listed sheet, so the record has to go once one of its names
        // is missing. If a sheet brought "a" and "b" and "b" was dropped, the next load makes both
        // anew.
        bool complete = true;
        for (const std::string& name : it->second) complete = complete && _frames.count(name);
        it = complete ? std::next(it) : _framesOfFile.erase(it);
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    // Both maps are emptied together; with a record left behind, load() would report success and
    // add no frames.
    _framesOfFile.clear();
}

}  // namespace kt
