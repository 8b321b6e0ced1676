/*
 * Turns calls for music and effects into AudioRequest values and passes them through send() to a
 * replaceable backend. The backend is opened on first need, and if that fails a silent one takes
 * its place. Volumes and the state of the music are recorded here as well, so they stay current
 * while muted and can be restored on unmuting. One flag remembers that the music was paused for
 * the background, so that only such a pause is undone on return.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>

#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace kt {

namespace {

// The id stays 0 for requests that do not concern a single effect.
AudioRequest requestOf(AudioRequestKind kind, AudioId id = 0) {
    AudioRequest request;
    request.kind = kind;
    request.id = id;
    return request;
}

AudioRequest volumeRequest(AudioRequestKind kind, float volume) {
    AudioRequest request = requestOf(kind);
    request.volume = volume;
    return request;
}

}  // namespace

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine instance;
    return instance;
}

// Only creates the backend; the device is opened by ensureOpen.
AudioEngine::AudioEngine() : _backend(std::make_unique<MixerAudioBackend>()) {}

// Null selects the silent backend. Volumes, mute, music state and the list of reported files start
// afresh, while the observer stays and effect ids go on counting, so ids from the old backend are
// not handed out again.
void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    _backend = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    _opened = false;
    _musicVolume = 1.0f;
    _effectsVolume = 1.0f;
    _musicPausedByBackground = false;
    _muted = false;
    _musicState = MusicState::None;
    _reportedMissing.clear();
}

// The reference is taken before ownership moves to the engine and is valid only as long as this
// backend stays installed.
SilentAudioBackend& AudioEngine::useSilentBackend() {
    auto backend = std::make_unique<SilentAudioBackend>();
    SilentAudioBackend& silent = *backend;
    setBackend(std::move(backend));
    return silent;
}

// An empty function switches observing off, since send() tests it before the call.
void AudioEngine::setRequestObserver(std::function<void(const AudioRequest&)> observer) {
    _observer = std::move(observer);
}

void AudioEngine::ensureOpen() {
    if (_opened) return;
    if (!_backend->open()) {
        // The backend has said why in one line; the game goes on without sound.
        _backend = std::make_unique<SilentAudioBackend>();
    }
    // Set after a failed open too, so the device is tried once per backend and not on each
    // request.
    _opened = true;
}

// The order matters: the observer sees requests even while muted, and the music state is noted
// before the mute check so that unmuting knows what should be playing. A muted engine does not
// open the device here.
void AudioEngine::send(AudioRequest request) {
    if (_observer) _observer(request);
    noteMusic(request);
    if (_muted) return;
    ensureOpen();
    _backend->perform(request);
}

// Pause counts only while playing and resume only while paused, so a resume after a stop does not
// bring the music back.
void AudioEngine::noteMusic(const AudioRequest& request) {
    switch (request.kind) {
        case AudioRequestKind::PlayMusic:
            _music = request;
            _musicState = MusicState::Playing;
            break;
        case AudioRequestKind::StopMusic:
            _musicState = MusicState::None;
            break;
        case AudioRequestKind::PauseMusic:
            if (_musicState == MusicState::Playing) _musicState = MusicState::Paused;
            break;
        case AudioRequestKind::ResumeMusic:
            if (_musicState == MusicState::Paused) _musicState = MusicState::Playing;
            break;
        default:
            break;
    }
}

// Talks to the backend directly instead of through send(): the observer is not told, and
// _musicState still says what the game wants, although the device has been told to stop.
void AudioEngine::setMuted(bool muted) {
    if (muted == _muted) return;
    if (muted) {
        // Silence what is playing now; after this nothing reaches the device.
        if (_opened) {
            _backend->perform(requestOf(AudioRequestKind::StopAllEffects));
            _backend->perform(requestOf(AudioRequestKind::StopMusic));
        }
        _muted = true;
        return;
    }
    _muted = false;
    // The engine may have been muted before anything was played, with the device still closed.
    ensureOpen();
    // Volume changes made while muted were only stored, so both are sent now, ahead of the music.
    _backend->perform(volumeRequest(AudioRequestKind::MusicVolume, _musicVolume));
    _backend->perform(volumeRequest(AudioRequestKind::EffectsVolume, _effectsVolume));
    if (_musicState == MusicState::None) return;
    // The stored request starts the music anew, and music that was paused gets a pause right after
    // it. Effects are not brought back.
    _backend->perform(_music);
    if (_musicState == MusicState::Paused)
        _backend->perform(requestOf(AudioRequestKind::PauseMusic));
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    AudioRequest request = requestOf(AudioRequestKind::PlayMusic);
    request.path = path;
    request.loop = loop;
    request.fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    // insert() succeeds only the first time, so a missing file is logged once and not on each
    // play. The prefix keeps music and sound reports for the same path apart. The request is sent
    // in either case.
    if (request.fullPath.empty() && _reportedMissing.insert("music " + path).second)
        log("audio: music file '" + path + "' not found");
    // New music replaces whatever was paused for the background, so enterForeground must not send
    // a resume for it.
    _musicPausedByBackground = false;
    send(std::move(request));
}

void AudioEngine::stopBackgroundMusic() {
    _musicPausedByBackground = false;
    send(requestOf(AudioRequestKind::StopMusic));
}

void AudioEngine::pauseBackgroundMusic() {
    send(requestOf(AudioRequestKind::PauseMusic));
}

void AudioEngine::resumeBackgroundMusic() {
    _musicPausedByBackground = false;
    send(requestOf(AudioRequestKind::ResumeMusic));
}

// While muted the backend has nothing playing, so the recorded state answers. Otherwise the
// backend is asked, and before it is opened the answer is false without opening it.
bool AudioEngine::isBackgroundMusicPlaying() const {
    if (_muted) return _musicState == MusicState::Playing;
    return _opened && _backend->isMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // Stored after clamping, so 1.5 is kept as 1 and unmuting sends the same value.
    _musicVolume = std::clamp(volume, 0.0f, 1.0f);
    send(volumeRequest(AudioRequestKind::MusicVolume, _musicVolume));
}

AudioId AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                float gain) {
    // Each call takes a new id, even when muted or when the file is missing, so callers always get
    // an id they can pass to the other effect methods.
    AudioRequest request = requestOf(AudioRequestKind::PlayEffect, ++_lastId);
    request.path = path;
    request.loop = loop;
    request.pitch = pitch;
    // Pan runs from -1 to 1 and gain from 0 to 1; a pan of -1.5 becomes -1.
    request.pan = std::clamp(pan, -1.0f, 1.0f);
    request.gain = std::clamp(gain, 0.0f, 1.0f);
    request.fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (request.fullPath.empty() && _reportedMissing.insert("sound " + path).second)
        log("audio: sound file '" + path + "' not found");
    send(std::move(request));
    return _lastId;
}

void AudioEngine::pauseEffect(AudioId id) {
    send(requestOf(AudioRequestKind::PauseEffect, id));
}

void AudioEngine::resumeEffect(AudioId id) {
    send(requestOf(AudioRequestKind::ResumeEffect, id));
}

void AudioEngine::stopEffect(AudioId id) {
    send(requestOf(AudioRequestKind::StopEffect, id));
}

bool AudioEngine::isEffectPlaying(AudioId id) const {
    // An engine not yet opened has played nothing, so it answers false without opening the device.
    return _opened && _backend->isEffectPlaying(id);
}

void AudioEngine::pauseAllEffects() {
    send(requestOf(AudioRequestKind::PauseAllEffects));
}

void AudioEngine::resumeAllEffects() {
    send(requestOf(AudioRequestKind::ResumeAllEffects));
}

void AudioEngine::stopAllEffects() {
    send(requestOf(AudioRequestKind::StopAllEffects));
}

void AudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    send(volumeRequest(AudioRequestKind::EffectsVolume, _effectsVolume));
}

// Music that is stopped or already paused is left alone and the flag stays unset, so a pause made
// by the game survives the trip to the background. Effects are not touched.
void AudioEngine::enterBackground() {
    if (!isBackgroundMusicPlaying()) return;
    pauseBackgroundMusic();
    _musicPausedByBackground = true;
}

// resumeBackgroundMusic clears the flag, so a second call does nothing.
void AudioEngine::enterForeground() {
    if (!_musicPausedByBackground) return;
    resumeBackgroundMusic();
}

}  // namespace kt
