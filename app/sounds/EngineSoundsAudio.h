// The sound manager's output over the engine's SDL2_mixer audio. Without an
// audio device the engine plays nothing and answers id 0; nothing fails.
#pragma once

#include "app/sounds/SoundsAudio.h"

class EngineSoundsAudio : public SoundsAudio {
public:
    unsigned playEffect(std::string const& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void preloadEffect(std::string const& path) override;
    void unloadEffect(std::string const& path) override;
    void playBackgroundMusic(std::string const& path, bool loop) override;
    void stopBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;
};
