// What the sound manager needs from the engine's audio.
//
// The engine's SDL2_mixer audio implements it at start-up; until then (and in
// headless tools and tests) a silent output answers every call with nothing.
#pragma once

#include <string>

class SoundsAudio {
public:
    virtual ~SoundsAudio() = default;

    // Plays an effect file; answers the effect's id, 0 when nothing plays.
    virtual unsigned playEffect(std::string const& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void preloadEffect(std::string const& path) = 0;
    virtual void unloadEffect(std::string const& path) = 0;

    virtual void playBackgroundMusic(std::string const& path, bool loop) = 0;
    // Stops the music; its data stays loaded.
    virtual void stopBackgroundMusic() = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
};

// An output that plays nothing.
class SilentSoundsAudio : public SoundsAudio {
public:
    unsigned playEffect(std::string const&, bool, float, float, float) override { return 0; }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void preloadEffect(std::string const&) override {}
    void unloadEffect(std::string const&) override {}
    void playBackgroundMusic(std::string const&, bool) override {}
    void stopBackgroundMusic() override {}
    void setBackgroundMusicVolume(float) override {}
};
