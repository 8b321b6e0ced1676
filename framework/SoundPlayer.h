#pragma once

#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "framework/SingleInstance.h"

// The one way the game plays music and sound effects. It remembers the running track so a
// screen asking for it again does not restart it.
class SoundPlayer : public kt::Ref {
public:
    SoundPlayer() = default;
    static SoundPlayer* getInstance() { return SingleInstance<SoundPlayer>::getInstance(); }

    // One moment, one sound: an effect whose file name (wherever its folder) was already
    // started in this frame is not started again; the first one's id is returned.
    unsigned playEffect(const std::string& path);
    unsigned playEffectLoop(const std::string& path);
    void stopEffectLoop(int id);
    void playBackGroundMusic(const std::string& path);

    const std::string& getCurrentMusic() const { return _currentMusic; }
    // A fresh launch (the app's start-up, or a test launching it again): no track is going.
    void forgetMusic() {
        _currentMusic.clear();
        _effectsThisFrame.clear();
    }

private:
    std::string _currentMusic;
    float _effectVolume = 1.0f;
    float _musicVolume = 0.8f;
    // The effects started in the frame _effectsFrame, by file name.
    unsigned long long _effectsFrame = 0;
    std::map<std::string, unsigned> _effectsThisFrame;
};
