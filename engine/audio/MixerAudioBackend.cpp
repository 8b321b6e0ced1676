/*
 * Carries out audio requests through SDL2_mixer. Until open() succeeds, perform() drops what it is
 * given. Music has one stream, replaced by the next play request, while an effect gets a free
 * mixer channel and is found again by its id through the channel table. Decoded effects stay
 * cached by full path until the destructor runs.
 */
#include "engine/audio/MixerAudioBackend.h"

#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace kt {

namespace {

constexpr int kEffectChannels = 32;

// The mixer counts volume in whole steps from 0 to MIX_MAX_VOLUME (128), so 0.5 becomes 64.
int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

// Playback stops before the sound data is freed, and the data goes before the device closes. A
// backend that never opened owns nothing, so it leaves SDL alone.
MixerAudioBackend::~MixerAudioBackend() {
    if (!_opened) return;
    Mix_HaltChannel(-1);
    stopMusic();
    for (auto& [path, chunk] : _chunks) {
        if (chunk) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudioBackend::open() {
    if (_opened) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log(std::string("audio: no sound device (") + SDL_GetError() + "), playing silently");
        return false;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log(std::string("audio: cannot open the sound device (") + Mix_GetError() +
            "), playing silently");
        // SDL counts subsystem starts, so the one made above has to be given back when the device
        // fails to open.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Without the mp3 decoder every load fails and says so; no need to stop here.
    Mix_Init(MIX_INIT_MP3);
    Mix_AllocateChannels(kEffectChannels);
    _channels.assign(kEffectChannels, Channel{});
    _opened = true;
    return true;
}

void MixerAudioBackend::perform(const AudioRequest& request) {
    if (!_opened) return;
    switch (request.kind) {
    case AudioRequestKind::PlayMusic: playMusic(request); break;
    case AudioRequestKind::StopMusic: stopMusic(); break;
    case AudioRequestKind::PauseMusic: Mix_PauseMusic(); break;
    case AudioRequestKind::ResumeMusic: Mix_ResumeMusic(); break;
    case AudioRequestKind::MusicVolume: Mix_VolumeMusic(mixerVolume(request.volume)); break;
    case AudioRequestKind::PlayEffect: playEffect(request); break;
    case AudioRequestKind::PauseEffect:
        if (int channel = channelOf(request.id); channel >= 0) Mix_Pause(channel);
        break;
    case AudioRequestKind::ResumeEffect:
        if (int channel = channelOf(request.id); channel >= 0) Mix_Resume(channel);
        break;
    case AudioRequestKind::StopEffect:
        if (int channel = channelOf(request.id); channel >= 0) Mix_HaltChannel(channel);
        break;
    case AudioRequestKind::PauseAllEffects: Mix_Pause(-1); break;
    case AudioRequestKind::ResumeAllEffects: Mix_Resume(-1); break;
    case AudioRequestKind::StopAllEffects: Mix_HaltChannel(-1); break;
    case AudioRequestKind::EffectsVolume:
        // Kept as well as applied, because effects started later take their level from it.
        _effectsVolume = request.volume;
        for (int channel = 0; channel < static_cast<int>(_channels.size()); ++channel) {
            applyChannelVolume(channel);
        }
        break;
    }
}

bool MixerAudioBackend::isMusicPlaying() const {
    // The mixer still reports paused music as playing, so the pause has to be asked for
    // separately.
    return _music && Mix_PlayingMusic() && !Mix_PausedMusic();
}

bool MixerAudioBackend::isEffectPlaying(AudioId id) const {
    int channel = channelOf(id);
    return channel >= 0 && !Mix_Paused(channel);
}

void MixerAudioBackend::playMusic(const AudioRequest& request) {
    // The old music ends first, even when the new file turns out to be missing or undecodable.
    stopMusic();
    if (request.fullPath.empty()) return;
    _music = Mix_LoadMUS(request.fullPath.c_str());
    if (!_music) {
        log("audio: cannot decode music '" + request.path + "' (" + Mix_GetError() + ")");
        return;
    }
    // Loops is the number of plays for the mixer: 0 plays once, -1 forever.
    if (Mix_PlayMusic(_music, request.loop ? -1 : 0) != 0) {
        log("audio: cannot play music '" + request.path + "' (" + Mix_GetError() + ")");
        stopMusic();
    }
}

void MixerAudioBackend::stopMusic() {
    if (!_music) return;
    Mix_HaltMusic();
    Mix_FreeMusic(_music);
    _music = nullptr;
}

void MixerAudioBackend::playEffect(const AudioRequest& request) {
    Mix_Chunk* chunk = chunkFor(request);
    if (!chunk) return;
    // The mixer picks the first free channel. With all 32 busy, paused ones included, it returns
    // -1 and the new effect is dropped rather than cutting off an older one.
    int channel = Mix_PlayChannel(-1, chunk, request.loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(_channels.size())) {
        log("audio: no free channel for '" + request.path + "'");
        if (channel >= 0) Mix_HaltChannel(channel);
        return;
    }
    _channels[channel] = Channel{request.id, request.gain};
    // A mixer channel keeps the volume of its last effect, so it is set anew for each one.
    applyChannelVolume(channel);
    // Pan -1 is all left, +1 all right; the near side stays at full level.
    auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - request.pan)));
    // Pan -0.5 gives left 255 and right 128; pan 0 leaves both at 255.
    auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + request.pan)));
    Mix_SetPanning(channel, left, right);
    // The mixer cannot shift pitch; the game only ever asks for 1.
}

int MixerAudioBackend::channelOf(AudioId id) const {
    // Id 0 marks a channel that has not been given an effect yet.
    if (id == 0) return -1;
    for (int channel = 0; channel < static_cast<int>(_channels.size()); ++channel) {
        // A paused channel still counts as playing here, which is what lets ResumeEffect find it.
        if (_channels[channel].id == id) return Mix_Playing(channel) ? channel : -1;
    }
    return -1;
}

Mix_Chunk* MixerAudioBackend::chunkFor(const AudioRequest& request) {
    if (request.fullPath.empty()) return nullptr;
    auto found = _chunks.find(request.fullPath);
    if (found == _chunks.end()) {
        // A failed load is stored as null too, so a broken file is read and decoded once, not at
        // every request.
        found = _chunks.emplace(request.fullPath, Mix_LoadWAV(request.fullPath.c_str())).first;
    }
    if (!found->second) log("audio: cannot decode sound '" + request.path + "'");
    return found->second;
}

void MixerAudioBackend::applyChannelVolume(int channel) {
    // Effects volume 0.5 with gain 0.5 gives 0.25, which is 32 of the mixer's 128 steps.
    Mix_Volume(channel, mixerVolume(_effectsVolume * _channels[channel].gain));
}

}  // namespace kt
