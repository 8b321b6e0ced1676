/*
 * Plays one sound file through the AudioEngine and remembers the latest effect id so that the
 * sound can be stopped later.
 */
#include "engine/scenefile/AudioComponent.h"

#include <algorithm>

#include "engine/audio/AudioEngine.h"

namespace kt {

AudioComponent* AudioComponent::create() { return make<AudioComponent>(); }

bool AudioComponent::init() {
    setName(componentName);
    return true;
}

void AudioComponent::setVolume(float volume) { _volume = std::clamp(volume, 0.0f, 1.0f); }

AudioId AudioComponent::playEffect() {
    if (_file.empty()) return 0;
    _lastEffect = AudioEngine::getInstance().playEffect(_file, _loop, 1.0f, 0.0f, _volume);
    return _lastEffect;
}

void AudioComponent::stopEffect() {
    // Zero means nothing to stop; resetting the id makes a second call, as from onExit() and then
    // onRemove(), do nothing.
    if (_lastEffect != 0) AudioEngine::getInstance().stopEffect(_lastEffect);
    _lastEffect = 0;
}

// A looping sound would go on with nobody left to stop it.
void AudioComponent::onExit() {
    if (_loop) stopEffect();
}

void AudioComponent::onRemove() {
    if (_loop) stopEffect();
}

}  // namespace kt
