#pragma once

#include "engine/audio/AudioBackend.h"

#include <set>
#include <vector>

namespace kt {

// Makes no sound and records every request, for tests, headless runs and machines without a
// sound device. It has no clock: a looping effect plays until stopped, a one-shot effect is
// over as soon as it starts, and music plays until stopped (looping or not).
class SilentAudioBackend : public AudioBackend {
public:
    void perform(const AudioRequest& request) override;
    bool isMusicPlaying() const override;
    bool isEffectPlaying(AudioId id) const override;

    const std::vector<AudioRequest>& getRequests() const { return _requests; }
    void clearRequests() { _requests.clear(); }

private:
    std::vector<AudioRequest> _requests;
    bool _musicLoaded = false;
    bool _musicPaused = false;
    std::set<AudioId> _loopingEffects;
    std::set<AudioId> _pausedEffects;
};

}  // namespace kt
