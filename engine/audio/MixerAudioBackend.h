#pragma once

#include "engine/audio/AudioBackend.h"

#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

namespace kt {

// Sound through SDL2_mixer: one music stream and a pool of effect channels. The device is
// opened on the first request, not at start-up, so a game that never makes a sound never
// touches the sound system.
class MixerAudioBackend : public AudioBackend {
public:
    MixerAudioBackend() = default;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;
    ~MixerAudioBackend() override;

    bool open() override;
    void perform(const AudioRequest& request) override;
    bool isMusicPlaying() const override;
    bool isEffectPlaying(AudioId id) const override;

private:
    // Which effect a mixer channel was last given; a finished channel keeps its old id until
    // it is reused, so every lookup also asks the mixer whether the channel still plays.
    struct Channel {
        AudioId id = 0;
        float gain = 1.0f;
    };

    void playMusic(const AudioRequest& request);
    void stopMusic();
    void playEffect(const AudioRequest& request);
    int channelOf(AudioId id) const;
    Mix_Chunk* chunkFor(const AudioRequest& request);
    void applyChannelVolume(int channel);

    bool _opened = false;
    _Mix_Music* _music = nullptr;
    std::vector<Channel> _channels;
    std::unordered_map<std::string, Mix_Chunk*> _chunks;  // null: known to be undecodable
    float _effectsVolume = 1.0f;
};

}  // namespace kt
