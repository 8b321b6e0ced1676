#pragma once

#include <string>
#include <string_view>

namespace kt {

// Effect ids are handed out from 1 upwards and never reused, so a stale id can never stop
// someone else's sound.
using AudioId = unsigned;

enum class AudioRequestKind {
    PlayMusic,
    StopMusic,
    PauseMusic,
    ResumeMusic,
    MusicVolume,
    PlayEffect,
    PauseEffect,
    ResumeEffect,
    StopEffect,
    PauseAllEffects,
    ResumeAllEffects,
    StopAllEffects,
    EffectsVolume,
};

std::string_view toString(AudioRequestKind kind);

// One thing the game asked of the audio service, as plain data: what the silent backend
// records and what the request observer (the harness trace) sees.
struct AudioRequest {
    AudioRequestKind kind = AudioRequestKind::PlayEffect;
    std::string path;      // as the game gave it
    std::string fullPath;  // resolved through FileUtils; empty when the file is missing
    AudioId id = 0;        // effects only
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
    float volume = 0.0f;  // MusicVolume and EffectsVolume only
};

}  // namespace kt
