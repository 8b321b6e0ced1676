/*
 * Keeps a log of audio requests and just enough state to answer whether something is playing. Each
 * request is recorded first and then updates the music flags or the two id sets, where paused ids
 * are a subset of the looping ones.
 */
#include "engine/audio/SilentAudioBackend.h"

namespace kt {

void SilentAudioBackend::perform(const AudioRequest& request) {
    _requests.push_back(request);
    switch (request.kind) {
    case AudioRequestKind::PlayMusic:
        // A missing file also replaces the old music, leaving none playing.
        _musicLoaded = !request.fullPath.empty();
        _musicPaused = false;
        break;
    case AudioRequestKind::StopMusic: _musicLoaded = false; break;
    // Pausing with no music loaded leaves the flag off.
    case AudioRequestKind::PauseMusic: _musicPaused = _musicLoaded; break;
    case AudioRequestKind::ResumeMusic: _musicPaused = false; break;
    case AudioRequestKind::PlayEffect:
        if (request.loop && !request.fullPath.empty()) _loopingEffects.insert(request.id);
        break;
    case AudioRequestKind::PauseEffect:
        // One-shot effects and unknown ids are not in the looping set, so pausing them changes
        // nothing.
        if (_loopingEffects.count(request.id)) _pausedEffects.insert(request.id);
        break;
    case AudioRequestKind::ResumeEffect: _pausedEffects.erase(request.id); break;
    case AudioRequestKind::StopEffect:
        _loopingEffects.erase(request.id);
        _pausedEffects.erase(request.id);
        break;
    // Copies the set as it is now; a loop started later is not paused.
    case AudioRequestKind::PauseAllEffects: _pausedEffects = _loopingEffects; break;
    case AudioRequestKind::ResumeAllEffects: _pausedEffects.clear(); break;
    case AudioRequestKind::StopAllEffects:
        _loopingEffects.clear();
        _pausedEffects.clear();
        break;
    case AudioRequestKind::MusicVolume:
    case AudioRequestKind::EffectsVolume: break;
    }
}

bool SilentAudioBackend::isMusicPlaying() const { return _musicLoaded && !_musicPaused; }

bool SilentAudioBackend::isEffectPlaying(AudioId id) const {
    return _loopingEffects.count(id) && !_pausedEffects.count(id);
}

}  // namespace kt
