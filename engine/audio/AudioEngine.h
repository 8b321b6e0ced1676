#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioRequest.h"

namespace kt {

class SilentAudioBackend;

// The game's one music channel and its sound effects. Paths go through FileUtils; a missing
// file logs one line, plays nothing and still gets an id, whose stop is harmless.
// Volumes, gain and pan are clamped: volumes and gain to 0..1, pan to -1 (left)..1 (right).
class AudioEngine {
public:
    // Process-wide. Starts with the SDL2_mixer backend, which opens the device on the first
    // request and falls back to the silent backend when there is none.
    static AudioEngine& getInstance();

    // Tests and the headless runner install their backend here. The old one is dropped with
    // everything it was playing; volumes and the background state start again from default.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    SilentAudioBackend& useSilentBackend();
    AudioBackend& getBackend() { return *_backend; }

    // Stops every sound and closes the device; the platform calls it before shutting SDL
    // down. Later requests are only recorded.
    void end() { useSilentBackend(); }

    // Sees every request before the backend does (the harness trace).
    void setRequestObserver(std::function<void(const AudioRequest&)> observer);

    void playBackgroundMusic(const std::string& path, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return _musicVolume; }

    AudioId playEffect(const std::string& path, bool loop = false, float pitch = 1.0f,
                       float pan = 0.0f, float gain = 1.0f);
    void pauseEffect(AudioId id);
    void resumeEffect(AudioId id);
    void stopEffect(AudioId id);
    bool isEffectPlaying(AudioId id) const;
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return _effectsVolume; }

    // The grown-ups' mute: while on, no request reaches the device (the observer still sees
    // them). The music asked for meanwhile is remembered and starts when the sound comes back;
    // effects asked for meanwhile are not played later. A new backend starts unmuted.
    void setMuted(bool muted);
    bool isMuted() const { return _muted; }

    // The app going to the background pauses the music; coming back resumes it, but only
    // if it was going when the app left (music the game had paused stays paused).
    void enterBackground();
    void enterForeground();

private:
    AudioEngine();
    void ensureOpen();
    void send(AudioRequest request);
    void noteMusic(const AudioRequest& request);

    std::unique_ptr<AudioBackend> _backend;
    bool _opened = false;
    std::function<void(const AudioRequest&)> _observer;
    AudioId _lastId = 0;
    // Files already reported missing: each is told once, however often it is asked for.
    std::set<std::string> _reportedMissing;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    bool _musicPausedByBackground = false;
    bool _muted = false;
    // What the music channel should be doing, kept for coming back from mute.
    enum class MusicState { None, Playing, Paused };
    MusicState _musicState = MusicState::None;
    AudioRequest _music;
};

}  // namespace kt
