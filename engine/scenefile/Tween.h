#pragma once

#include <string_view>
#include <vector>

namespace kt {

// How a key frame moves towards the next one.
enum class Tween {
    Linear,
    Constant,  // holds the value until the next key frame
    SineIn,
    SineOut,
    SineInOut,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    ExpoIn,
    ExpoOut,
    ExpoInOut,
    BackIn,
    BackOut,
    BackInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
};

// The eased fraction for t in 0..1 (Constant gives 0 until t reaches 1).
float tweenValue(Tween tween, float t);

// Parses the scene-file name ("backOut"); false for an unknown name.
bool tweenFromName(std::string_view name, Tween& tween);
// Every ease name a scene file may use.
std::vector<std::string_view> tweenNames();

}  // namespace kt
