#pragma once

#include <set>
#include <string>
#include <unordered_map>

#include "engine/render/SpriteFrame.h"

namespace kt {

// Named sprite frames, filled from sprite sheets (see SPRITESHEETS.md).
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Loads the frames of a sheet; the picture is the plist's textureFileName beside it (or
    // the plist's name with ".png"). Loading the same file again changes nothing. A missing or
    // malformed sheet logs one line naming the file and adds no frame.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture* texture);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // Null when no frame has that name (quietly: callers use it to ask).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return _frames.count(name) != 0; }
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    // Drops every frame nothing else holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    std::size_t getSpriteFrameCount() const { return _frames.size(); }

private:
    SpriteFrameCache() = default;
    bool load(const std::string& plist, const std::string& textureFile, Texture* texture);

    std::unordered_map<std::string, RefPtr<SpriteFrame>> _frames;
    std::unordered_map<std::string, std::set<std::string>> _framesOfFile;  // by full path
};

}  // namespace kt
