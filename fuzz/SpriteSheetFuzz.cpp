// The sprite-sheet reader on any sheet file, over one small picture: the corpus is seeded
// with the built sheets.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::setUpEngine();
    static kt::RefPtr<kt::Texture> texture = kt::Texture::create(kt::Image(64, 32), "sheet.png");
    const std::string path = fuzz::writeScratchFile("sheet.plist", data, size);
    kt::SpriteFrameCache* cache = kt::SpriteFrameCache::getInstance();
    if (cache->addSpriteFramesWithFile(path, texture.get()))
        for (const char* name : {"1.png", "frame", ""}) (void)cache->getSpriteFrameByName(name);
    // The same path comes back with the next input: it must be read again.
    cache->removeSpriteFrames();
    fuzz::endInput();
    return 0;
}
