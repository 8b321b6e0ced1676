#pragma once

#include <optional>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/render/BlendFunc.h"

namespace kt {

// The settings of a particle emitter, as our particle files hold them (see PARTICLES.md).
// Angles in degrees (emission angle counter-clockwise from +x, spin clockwise), sizes and
// distances in points, times in seconds, colours as 0..1 floats.
struct ParticleConfig {
    enum class Mode { Gravity, Radius };
    enum class PositionType { Free, Relative, Grouped };
    static constexpr float kInfinite = -1;     // duration that never ends
    static constexpr float kSameAsStart = -1;  // end size / end radius equal to the start

    std::string texture;  // as written in the file
    Mode mode = Mode::Gravity;
    PositionType positionType = PositionType::Free;
    BlendFunc blend = BlendFunc::normal();

    int totalParticles = 100;
    float emissionRate = -1;  // per second; -1: total / life
    float duration = kInfinite;

    float life = 1, lifeVariance = 0;
    float angle = 90, angleVariance = 0;
    Vec2 positionVariance;

    float startSize = 16, startSizeVariance = 0;
    float endSize = kSameAsStart, endSizeVariance = 0;
    float startSpin = 0, startSpinVariance = 0;
    float endSpin = 0, endSpinVariance = 0;
    Color4F startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 0}, endColorVariance{0, 0, 0, 0};

    // Gravity mode.
    Vec2 gravity;
    float speed = 0, speedVariance = 0;
    float radialAcceleration = 0, radialAccelerationVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;
    bool rotationIsDirection = false;

    // Radius mode.
    float startRadius = 0, startRadiusVariance = 0;
    float endRadius = kSameAsStart, endRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;
};

// Reads a particle file (an XML property list). A missing or malformed file, or a value out
// of range, logs one line naming the file and gives nothing.
std::optional<ParticleConfig> readParticleFile(const std::string& file);
std::optional<ParticleConfig> parseParticleConfig(const std::string& xml, const std::string& name);

}  // namespace kt
