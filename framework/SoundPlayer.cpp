/*
 * Plays effects, looping effects and background music through the audio engine at this player's
 * own volumes. One-shot effects are remembered by name for the current frame, so a repeat within
 * it returns the first sound's id. Asking again for the current music path does nothing, so the
 * track is not restarted.
 */
#include "framework/SoundPlayer.h"

#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"

namespace {

std::string fileName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

unsigned SoundPlayer::playEffect(const std::string& path) {
    // Two pieces flying in together make one whoosh, not a doubled, louder one.
    const unsigned long long frame = kt::Director::getInstance()->getFrameSerial();
    if (frame != _effectsFrame) {
        _effectsFrame = frame;
        _effectsThisFrame.clear();
    }
    // Keyed by bare file name: a/pop.mp3 and b/pop.mp3 count as the same sound within a frame.
    const std::string name = fileName(path);
    if (auto started = _effectsThisFrame.find(name); started != _effectsThisFrame.end())
        return started->second;
    auto& audio = kt::AudioEngine::getInstance();
    audio.setEffectsVolume(_effectVolume);
    const unsigned id = audio.playEffect(path, false, 1.0f, 0.0f, 1.0f);
    _effectsThisFrame[name] = id;
    return id;
}

unsigned SoundPlayer::playEffectLoop(const std::string& path) {
    // Loops skip the per-frame check, so each call asks the engine for a new sound.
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
