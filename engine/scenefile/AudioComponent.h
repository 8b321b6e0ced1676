#pragma once

#include <string>

#include "engine/audio/AudioRequest.h"
#include "engine/scene/Component.h"

namespace kt {

// A sound set on a node in a scene file: the component named "Audio" of an "Audio" node.
// Playing goes through the AudioEngine as a sound effect.
class AudioComponent : public Component {
public:
    static constexpr const char* componentName = "Audio";

    static AudioComponent* create();
    bool init() override;

    void setFile(const std::string& file) { _file = file; }
    const std::string& getFile() const { return _file; }
    void setLoop(bool loop) { _loop = loop; }
    bool isLoop() const { return _loop; }
    // 0..1, the effect's gain.
    void setVolume(float volume);
    float getVolume() const { return _volume; }

    // Starts the sound and returns its effect id (0 when there is no file to play).
    AudioId playEffect();
    // Stops the sound this component last started.
    void stopEffect();
    AudioId getLastEffectId() const { return _lastEffect; }

    // A looping sound stops when its node leaves the running scene or loses the component.
    void onExit() override;
    void onRemove() override;

private:
    std::string _file;
    bool _loop = false;
    float _volume = 1.0f;
    AudioId _lastEffect = 0;
};

}  // namespace kt
