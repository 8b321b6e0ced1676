#pragma once

// Internal to kt_physics: Box2D works in metres and radians counter-clockwise; the engine in
// points and degrees clockwise.

#include <box2d/box2d.h>

#include <numbers>

#include "engine/math/Vec2.h"

namespace kt::physics_units {

// Keeps a 640 x 960 screen at 20 x 30 m and popcorn at about half a metre, where Box2D is
// tuned best.
constexpr float kPointsPerMetre = 32.0f;

inline b2Vec2 toMetres(Vec2 p) { return {p.x / kPointsPerMetre, p.y / kPointsPerMetre}; }
inline float toMetres(float points) { return points / kPointsPerMetre; }
inline Vec2 toPoints(b2Vec2 m) { return {m.x * kPointsPerMetre, m.y * kPointsPerMetre}; }
inline float toPoints(float metres) { return metres * kPointsPerMetre; }

constexpr float kDegreesPerRadian = 180.0f / std::numbers::pi_v<float>;

}  // namespace kt::physics_units
