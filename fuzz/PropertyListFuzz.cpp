// The property-list reader and the particle reader on top of it, on any text: the corpus is
// seeded with the built particle files and sprite sheets.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/ParticleConfig.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PropertyList.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::setUpEngine();
    const std::string xml(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto list = kt::PropertyList::parse(xml, error)) {
        // What the readers ask of a parsed list.
        if (const kt::PropertyList* frames = list->find("frames")) (void)frames->asNumber(0);
        double a = 0, b = 0, c = 0, d = 0;
        if (const kt::PropertyList* text = list->find("textureRect")) {
            (void)kt::parseNumberPair(text->text, a, b);
            (void)kt::parseNumberQuad(text->text, a, b, c, d);
        }
    }
    if (auto config = kt::parseParticleConfig(xml, "fuzz.plist")) {
        // A config that reads must also make an emitter that runs.
        if (kt::ParticleSystem* system = kt::ParticleSystem::createWithConfig(*config, nullptr))
            for (int frame = 0; frame < 3; ++frame) system->update(1.0f / 30);
    }
    fuzz::endInput();
    return 0;
}
