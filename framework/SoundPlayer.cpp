#include "framework/SoundPlayer.h"

#include "engine/audio/AudioEngine.h"

unsigned SoundPlayer::playEffect(const std::string& path) {
    auto& audio = kt::AudioEngine::getInstance();
    audio.setEffectsVolume(_effectVolume);
    return audio.playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

unsigned SoundPlayer::playEffectLoop(const std::string& path) {
    auto& audio = kt::AudioEngine::getInstance();
    audio.setEffectsVolume(_effectVolume);
    return audio.playEffect(path, true, 1.0f, 0.0f, 1.0f);
}

void SoundPlayer::stopEffectLoop(int id) {
    kt::AudioEngine::getInstance().stopEffect(static_cast<kt::AudioId>(id));
}

void SoundPlayer::playBackGroundMusic(const std::string& path) {
    if (path == _currentMusic) return;
    _currentMusic = path;
    auto& audio = kt::AudioEngine::getInstance();
    audio.stopBackgroundMusic();
    audio.setBackgroundMusicVolume(_musicVolume);
    audio.playBackgroundMusic(path, true);
}
