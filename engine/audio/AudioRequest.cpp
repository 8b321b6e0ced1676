/*
 * Gives each audio request kind a fixed printable name; the views point at string literals, so
 * they stay valid for the whole run.
 */
#include "engine/audio/AudioRequest.h"

namespace kt {

std::string_view toString(AudioRequestKind kind) {
    // There is no default case, so a compiler that checks enum switches can warn about a kind
    // added without a name.
    switch (kind) {
    case AudioRequestKind::PlayMusic: return "play-music";
    case AudioRequestKind::StopMusic: return "stop-music";
    case AudioRequestKind::PauseMusic: return "pause-music";
    case AudioRequestKind::ResumeMusic: return "resume-music";
    case AudioRequestKind::MusicVolume: return "music-volume";
    case AudioRequestKind::PlayEffect: return "play-effect";
    case AudioRequestKind::PauseEffect: return "pause-effect";
    case AudioRequestKind::ResumeEffect: return "resume-effect";
    case AudioRequestKind::StopEffect: return "stop-effect";
    case AudioRequestKind::PauseAllEffects: return "pause-all-effects";
    case AudioRequestKind::ResumeAllEffects: return "resume-all-effects";
    case AudioRequestKind::StopAllEffects: return "stop-all-effects";
    case AudioRequestKind::EffectsVolume: return "effects-volume";
    }
    return "unknown";
}

}  // namespace kt
