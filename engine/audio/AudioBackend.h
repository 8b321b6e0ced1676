#pragma once

#include "engine/audio/AudioRequest.h"

namespace kt {

// What AudioEngine drives. The engine has already resolved the path, handed out the id and
// clamped the numbers; a backend only makes (or records) the sound.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Called once, lazily, before the first request. False means no sound device: the
    // backend has logged why and AudioEngine switches to the silent backend.
    virtual bool open() { return true; }

    virtual void perform(const AudioRequest& request) = 0;

    virtual bool isMusicPlaying() const = 0;
    // Sounding now: started, and not paused, stopped or finished.
    virtual bool isEffectPlaying(AudioId id) const = 0;
};

}  // namespace kt
