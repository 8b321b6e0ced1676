/*
 * Turns an XML property list into a ParticleConfig, or into one log line and no result.
 * readParticleFile finds and loads the file, then parseParticleConfig passes the parsed dictionary
 * to a Reader, key by key. A key that is absent leaves the struct's default in place, so a file
 * needs to hold just its texture, its particle total and whatever differs from the defaults.
 * Problems are collected in the Reader and looked at once at the end, so a half-read config is not
 * returned.
 */
#include "engine/render/ParticleConfig.h"

#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/PropertyList.h"

namespace kt {

namespace {

// Reads typed values out of the top dictionary, remembering the first problem.
class Reader {
public:
    // The dictionary is held by reference and must outlive the Reader.
    explicit Reader(const PropertyList& root) : _root(root) {}
    // Empty means no problem so far. Once it is set, the number, text and array readers return
    // without writing.
    std::string error;

    // Both bounds are inclusive, and out is written only after every test has passed.
    void number(const char* key, float& out, double min = -1e9, double max = 1e9) {
        const PropertyList* v = _root.find(key);
        if (!v || !error.empty()) return;
        const double n = v->asNumber(NAN);
        // This test has to come before the range test: NaN compares false with both bounds and
        // would otherwise get through as a valid value.
        if (!std::isfinite(n)) return fail(std::string(key) + " is not a number");
        if (n < min || n > max) return fail(std::string(key) + " is out of range");
        out = float(n);
    }
    void integer(const char* key, int& out, int min, int max) {
        // Starting from the current value means an absent or refused key writes the same number
        // back. The range is tested before the fraction is dropped, so with a minimum of 1 a value
        // of 0.5 is refused, while 12.9 becomes 12.
        float value = float(out);
        number(key, value, min, max);
        out = int(value);
    }
    void boolean(const char* key, bool& out) {
        // The current value doubles as the fallback, and unlike the other readers this one records
        // no error.
        if (const PropertyList* v = _root.find(key)) out = v->asBoolean(out);
    }
    void text(const char* key, std::string& out) {
        const PropertyList* v = _root.find(key);
        if (!v || !error.empty()) return;
        if (v->type != PropertyList::Type::String)
            return fail(std::string(key) + " is not a string");
        out = v->text;
    }
    // False covers both an absent key and a bad one. The array may be partly filled when a later
    // item fails, which is why vector and colour read into a local array and copy it only on
    // success.
    bool numbers(const char* key, float* out, std::size_t count) {
        const PropertyList* v = _root.find(key);
        if (!v || !error.empty()) return false;
        if (v->type != PropertyList::Type::Array || v->items.size() != count) {
            fail(std::string(key) + " needs " + std::to_string(count) + " numbers");
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const double n = v->items[i].asNumber(NAN);
            if (!std::isfinite(n)) {
                fail(std::string(key) + " holds something that is not a number");
                return false;
            }
            out[i] = float(n);
        }
        return true;
    }
    void vector(const char* key, Vec2& out) {
        float v[2];
        if (numbers(key, v, 2)) out = {v[0], v[1]};
    }
    void colour(const char* key, Color4F& out) {
        float v[4];
        if (!numbers(key, v, 4)) return;
        // All four channels are checked before out is touched; variances go through the same 0 to
        // 1 test.
        for (float c : v)
            if (c < 0 || c > 1) return fail(std::string(key) + " needs values from 0 to 1");
        out = {v[0], v[1], v[2], v[3]};
    }
    void fail(const std::string& message) {
        // The first message wins, so a texture of the wrong type is reported as not being a
        // string, although the check for an empty texture also fails right after it.
        if (error.empty()) error = message;
    }

private:
    const PropertyList& _root;
};

// The match is exact and case-sensitive; an unknown name leaves out unchanged.
bool blendFactor(const std::string& name, BlendFactor& out) {
    static const std::pair<const char*, BlendFactor> kNames[] = {
        {"ZERO", BlendFactor::ZERO},
        {"ONE", BlendFactor::ONE},
        {"SRC_COLOR", BlendFactor::SRC_COLOR},
        {"ONE_MINUS_SRC_COLOR", BlendFactor::ONE_MINUS_SRC_COLOR},
        {"SRC_ALPHA", BlendFactor::SRC_ALPHA},
        {"ONE_MINUS_SRC_ALPHA", BlendFactor::ONE_MINUS_SRC_ALPHA},
        {"DST_ALPHA", BlendFactor::DST_ALPHA},
        {"ONE_MINUS_DST_ALPHA", BlendFactor::ONE_MINUS_DST_ALPHA},
        {"DST_COLOR", BlendFactor::DST_COLOR},
        {"ONE_MINUS_DST_COLOR", BlendFactor::ONE_MINUS_DST_COLOR},
    };
    for (const auto& [text, factor] : kNames)
        if (name == text) {
            out = factor;
            return true;
        }
    return false;
}

}  // namespace

std::optional<ParticleConfig> parseParticleConfig(const std::string& xml, const std::string& name) {
    std::string error;
    std::optional<PropertyList> root = PropertyList::parse(xml, error);
    if (root && !root->isDictionary()) error = "the top value is not a dictionary";
    if (!error.empty()) {
        log("particles: " + name + ": " + error);
        return std::nullopt;
    }

    ParticleConfig c;
    Reader r(*root);
    r.text("texture", c.texture);
    if (c.texture.empty()) r.fail("texture is missing");
    if (!root->find("totalParticles")) r.fail("totalParticles is missing");
    r.integer("totalParticles", c.totalParticles, 1, 10000);

    // These initial words stand when the keys are absent, so they must stay among the accepted
    // names below.
    std::string mode = "gravity", position = "free", source, destination;
    r.text("emitterMode", mode);
    r.text("positionType", position);
    if (mode == "gravity")
        c.mode = ParticleConfig::Mode::Gravity;
    else if (mode == "radius")
        c.mode = ParticleConfig::Mode::Radius;
    else
        r.fail("emitterMode must be gravity or radius");
    if (position == "free")
        c.positionType = ParticleConfig::PositionType::Free;
    else if (position == "relative")
        c.positionType = ParticleConfig::PositionType::Relative;
    else if (position == "grouped")
        c.positionType = ParticleConfig::PositionType::Grouped;
    else
        r.fail("positionType must be free, relative or grouped");
    r.text("blendSource", source);
    r.text("blendDestination", destination);
    // An empty name keeps the default factor. Source and destination are handled separately, so a
    // file can replace one and keep the other.
    if (!source.empty() && !blendFactor(source, c.blend.src))
        r.fail("unknown blendSource " + source);
    if (!destination.empty() && !blendFactor(destination, c.blend.dst))
        r.fail("unknown blendDestination " + destination);

    // The struct's default of -1 is below this minimum, so a file that wants the rate derived from
    // total and life must leave the key out.
    r.number("emissionRate", c.emissionRate, 0.001, 1e6);
    r.number("duration", c.duration, -1, 1e6);
    // The range above lets through everything from -1 up; this refuses the values between -1 and
    // 0, such as -0.5, while 0 itself passes.
    if (c.duration < 0 && c.duration != ParticleConfig::kInfinite)
        r.fail("duration must be -1 or positive");
    r.number("life", c.life, 0, 1e4);
    r.number("lifeVariance", c.lifeVariance, 0, 1e4);
    r.number("angle", c.angle);
    r.number("angleVariance", c.angleVariance);
    r.vector("positionVariance", c.positionVariance);
    r.number("startSize", c.startSize, 0, 1e5);
    r.number("startSizeVariance", c.startSizeVariance, 0, 1e5);
    // The lower bound is -1 rather than 0 to admit kSameAsStart; endRadius below does the same.
    r.number("endSize", c.endSize, -1, 1e5);
    r.number("endSizeVariance", c.endSizeVariance, 0, 1e5);
    r.number("startSpin", c.startSpin);
    r.number("startSpinVariance", c.startSpinVariance);
    r.number("endSpin", c.endSpin);
    r.number("endSpinVariance", c.endSpinVariance);
    r.colour("startColor", c.startColor);
    r.colour("startColorVariance", c.startColorVariance);
    r.colour("endColor", c.endColor);
    r.colour("endColorVariance", c.endColorVariance);
    r.vector("gravity", c.gravity);
    r.number("speed", c.speed);
    r.number("speedVariance", c.speedVariance);
    r.number("radialAcceleration", c.radialAcceleration);
    r.number("radialAccelerationVariance", c.radialAccelerationVariance);
    r.number("tangentialAcceleration", c.tangentialAcceleration);
    r.number("tangentialAccelerationVariance", c.tangentialAccelerationVariance);
    r.boolean("rotationIsDirection", c.rotationIsDirection);
    r.number("startRadius", c.startRadius, 0, 1e6);
    r.number("startRadiusVariance", c.startRadiusVariance, 0, 1e6);
    r.number("endRadius", c.endRadius, -1, 1e6);
    r.number("endRadiusVariance", c.endRadiusVariance, 0, 1e6);
    r.number("rotatePerSecond", c.rotatePerSecond);
    r.number("rotatePerSecondVariance", c.rotatePerSecondVariance);
    if (!r.error.empty()) {
        log("particles: " + name + ": " + r.error);
        return std::nullopt;
    }
    return c;
}

std::optional<ParticleConfig> readParticleFile(const std::string& file) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        log("particles: missing particle file " + file);
        return std::nullopt;
    }
    // The name as the caller gave it is passed on for the log, not the resolved path.
    return parseParticleConfig(FileUtils::getInstance()->getStringFromFile(path), file);
}

}  // namespace kt
