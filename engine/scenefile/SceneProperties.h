#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

namespace kt {

struct SceneBuildContext;

// Typed reads of one object of a scene file (internal to kt_scenefile). A missing key gives
// nothing; a value of the wrong kind gives nothing and logs one line naming the file, the
// node and the key, so a damaged file still builds as far as it can.
class SceneProperties {
public:
    SceneProperties(const nlohmann::json& object, const SceneBuildContext& context,
                    std::string where);

    bool has(const char* key) const;
    std::optional<float> number(const char* key) const;
    std::optional<int> integer(const char* key) const;
    std::optional<bool> boolean(const char* key) const;
    std::optional<std::string> string(const char* key) const;
    std::optional<Vec2> pair(const char* key) const;
    // A number s as (s, s), or a pair.
    std::optional<Vec2> scale(const char* key) const;
    std::optional<Color3B> color(const char* key) const;
    std::optional<uint8_t> byte(const char* key) const;
    // A member object or array, or null (logged when present but of another kind).
    const nlohmann::json* object(const char* key) const;
    const nlohmann::json* array(const char* key) const;

    // The same reader over an object inside this one (its warnings name the same node).
    SceneProperties nested(const nlohmann::json& object) const {
        return SceneProperties(object, _context, _where);
    }

    const nlohmann::json& raw() const { return _object; }
    const SceneBuildContext& context() const { return _context; }
    const std::string& where() const { return _where; }
    void warn(const std::string& problem) const;

    static bool isFiniteNumber(const nlohmann::json& value);
    static bool parseColor(const std::string& text, Color3B& color);

private:
    const nlohmann::json* find(const char* key) const;
    void badValue(const char* key) const;

    const nlohmann::json& _object;
    const SceneBuildContext& _context;
    std::string _where;
};

}  // namespace kt
