// Sound effects and one background music track over SDL2_mixer.
//
// Effects are loaded by file (through the search paths) on first play or by
// preloading, and each play answers an id that can stop it. Without an audio
// device (a server, CI) everything still works and nothing sounds: plays answer
// 0 and nothing fails. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class AudioEngine {
public:
    static AudioEngine& instance();

    // Opens the device; false (logged once) means silent mode. Called by the
    // frame loop at start-up; every call below works before and without it.
    bool init();
    void shutdown();
    bool isSilent() const { return !open_; }

    void preloadEffect(std::string const& file);
    void unloadEffect(std::string const& file);
    // Pitch 1 is the file's own speed; pan -1 (left) .. 1 (right); gain 0 .. 1.
    // Answers the effect's id, 0 when nothing plays.
    unsigned playEffect(std::string const& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void stopAllEffects();
    bool isEffectPlaying(unsigned id) const;
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    void playBackgroundMusic(std::string const& file, bool loop = true);
    void stopBackgroundMusic(); // keeps the music loaded for the next play
    bool isBackgroundMusicPlaying() const;
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

private:
    AudioEngine() = default;
    struct Effect;
    struct Music;
    Effect* effect(std::string const& file, float pitch);

    bool open_ = false;
    bool triedOpen_ = false;
    int frequency_ = 0;
    uint16_t format_ = 0;
    int channels_ = 0;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    unsigned nextId_ = 1;
    std::unordered_map<std::string, std::unique_ptr<Effect>> effects_; // by file and pitch
    std::vector<unsigned> channelIds_;                                   // id playing on each channel
    std::vector<float> channelGains_;
    std::unique_ptr<Music> music_;
};

} // namespace eng
