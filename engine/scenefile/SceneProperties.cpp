/*
 * Turns the members of one JSON object into typed optional values. The typed reads look a key up
 * through find(): an absent key gives nothing in silence, while an unfit value goes through
 * badValue() and the context to the log. Callers can therefore test the result and keep their
 * default in both cases.
 */
#include "engine/scenefile/SceneProperties.h"

#include <cmath>

#include "engine/scenefile/SceneBuildContext.h"

namespace kt {

using nlohmann::json;

// The object and the context are held by reference and must outlive the reader; only `where` is
// owned.
SceneProperties::SceneProperties(const json& object, const SceneBuildContext& context,
                                 std::string where)
    : _object(object), _context(context), _where(std::move(where)) {}

const json* SceneProperties::find(const char* key) const {
    // Callers may wrap a value before they know its kind, as readTrack does with key frames; each
    // key of a non-object then counts as missing.
    if (!_object.is_object()) return nullptr;
    auto it = _object.find(key);
    return it == _object.end() ? nullptr : &*it;
}

bool SceneProperties::has(const char* key) const { return find(key) != nullptr; }

void SceneProperties::warn(const std::string& problem) const { _context.warn(_where, problem); }

void SceneProperties::badValue(const char* key) const {
    warn(std::string("bad value for \"") + key + "\", ignored");
}

bool SceneProperties::isFiniteNumber(const json& value) {
    return value.is_number() && std::isfinite(value.get<double>());
}

std::optional<float> SceneProperties::number(const char* key) const {
    const json* value = find(key);
    if (!value) return std::nullopt;
    if (!isFiniteNumber(*value) || std::fabs(value->get<double>()) > 1e9) {
        badValue(key);
        return std::nullopt;
    }
    return value->get<float>();
}

std::optional<int> SceneProperties::integer(const char* key) const {
    const json* value = find(key);
    if (!value) return std::nullopt;
    // Only whole-number JSON values pass, so 3.0 is refused. The range is tested as a double
    // before the conversion, and what passes fits an int.
    if (!value->is_number_integer() || value->get<double>() > 1e9 || value->get<double>() < -1e9) {
        badValue(key);
        return std::nullopt;
    }
    return int(value->get<long long>());
}

std::optional<bool> SceneProperties::boolean(const char* key) const {
    const json* value = find(key);
    if (!value) return std::nullopt;
    if (!value->is_boolean()) {
        badValue(key);
        return std::nullopt;
    }
    return value->get<bool>();
}

std::optional<std::string> SceneProperties::string(const char* key) const {
    const json* value = find(key);
    if (!value) return std::nullopt;
    if (!value->is_string()) {
        badValue(key);
        return std::nullopt;
    }
    return value->get<std::string>();
}

std::optional<Vec2> SceneProperties::pair(const char* key) const {
    const json* value = find(key);
    if (!value) return std::nullopt;
    // The kind and length are tested first, so the elements are indexed only in an array of two.
    if (!value->is_array() || value->size() != 2 || !isFiniteNumber((*value)[0]) ||
        !isFiniteNumber((*value)[1]) || std::fabs((*value)[0].get<double>()) > 1e9 ||
        std::fabs((*value)[1].get<double>()) > 1e9) {
        badValue(key);
        return std::nullopt;
    }
    return Vec2{(*value)[0].get<float>(), (*value)[1].get<float>()};
}

std::optional<Vec2> SceneProperties::scale(const char* key) const {
    const json* value = find(key);
    // Takes only a usable number; whatever else is there falls to pair(), which logs a bad value
    // once. So 0.5 gives (0.5, 0.5).
    if (value && isFiniteNumber(*value) && std::fabs(value->get<double>()) <= 1e9)
        return Vec2{value->get<float>(), value->get<float>()};
    return pair(key);
}

bool SceneProperties::parseColor(const std::string& text, Color3B& color) {
    if (text.size() != 7 || text[0] != '#') return false;
    unsigned channels[3] = {0, 0, 0};
    for (size_t i = 1; i < 7; ++i) {
        const char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = unsigned(c - 'A' + 10);
        else
            return false;
        // Digits 1-2, 3-4 and 5-6 go to channels 0, 1 and 2. In "#ff8000" red is 15 * 16 + 15 =
        // 255 and green 8 * 16 + 0 = 128.
        channels[(i - 1) / 2] = channels[(i - 1) / 2] * 16 + digit;
    }
    // Written only once all six digits are good, so a failed parse leaves the caller's colour
    // untouched.
    color = {uint8_t(channels[0]), uint8_t(channels[1]), uint8_t(channels[2])};
    return true;
}

std::optional<Color3B> SceneProperties::color(const char* key) const {
    const json* value = find(key);
    if (!value) return std::nullopt;
    Color3B parsed;
    if (!value->is_string() || !parseColor(value->get<std::string>(), parsed)) {
        badValue(key);
        return std::nullopt;
    }
    return parsed;
}

std::optional<uint8_t> SceneProperties::byte(const char* key) const {
    const json* value = find(key);
    if (!value) return std::nullopt;
    // Tested before narrowing, since 256 would otherwise wrap to 0.
    if (!value->is_number_integer() || value->get<double>() < 0 || value->get<double>() > 255) {
        badValue(key);
        return std::nullopt;
    }
    return uint8_t(value->get<int>());
}

// The pointer leads into the parsed document and is good only while that document lives unchanged.
const json* SceneProperties::object(const char* key) const {
    const json* value = find(key);
    if (!value) return nullptr;
    if (!value->is_object()) {
        badValue(key);
        return nullptr;
    }
    return value;
}

const json* SceneProperties::array(const char* key) const {
    const json* value = find(key);
    if (!value) return nullptr;
    if (!value->is_array()) {
        badValue(key);
        return nullptr;
    }
    return value;
}

}  // namespace kt
