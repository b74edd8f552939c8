// SDL2_mixer behind AudioEngine: chunks by file (and pitch), ids per channel.
#include "engine/sdl/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/sdl/FileUtils.h"

namespace eng {

namespace {
// Also the length of channelIds_ and channelGains_, which are indexed by mixer channel.
constexpr int kChannels = 32;

int mixerVolume(float v) { return std::clamp(int(std::lround(v * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME); }

// The key of a loaded effect: the file, and the pitch in hundredths when it is not 1.
std::string effectKey(std::string const& file, int pitchHundredths) {
    // A pitch of 150 hundredths gives the file name followed by @150, so each pitch has its own
    // entry beside the original.
    return pitchHundredths == 100 ? file : file + "@" + std::to_string(pitchHundredths);
}
} // namespace

struct AudioEngine::Effect {
    Mix_Chunk* chunk = nullptr;
    std::vector<uint8_t> resampled; // owns the samples of a pitched copy
    std::string file;
    // The destructor body runs before the members go, so the chunk is freed while a pitched copy's
    // samples still exist. Mix_FreeChunk leaves those samples alone, as the mixer did not allocate
    // them; the vector releases them.
    ~Effect() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

struct AudioEngine::Music {
    Mix_Music* music = nullptr;
    std::string file;
    ~Music() {
        if (music) Mix_FreeMusic(music);
    }
};

AudioEngine& AudioEngine::instance() {
    static AudioEngine engine;
    return engine;
}

bool AudioEngine::init() {
    // One attempt until shutdown(): after a failure later calls answer false without trying the
    // device again.
    if (triedOpen_) return open_;
    triedOpen_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("AUDIO: no audio device (%s); sounds are silent", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("AUDIO: cannot open the audio device (%s); sounds are silent", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The device may open with other values than those asked for; effect() needs the real format
    // and channel count to cut samples into frames.
    Mix_QuerySpec(&frequency_, &format_, &channels_);
    Mix_AllocateChannels(kChannels);
    channelIds_.assign(kChannels, 0);
    channelGains_.assign(kChannels, 1.0f);
    // A music volume set before the device was open takes effect here.
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    open_ = true;
    return true;
}

// Playback stops first, then chunks and music are freed while the mixer is still open, and only
// then does it close. Clearing triedOpen_ lets a later init() open the device again.
void AudioEngine::shutdown() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    effects_.clear();
    music_.reset();
    if (open_) {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    open_ = false;
    triedOpen_ = false;
}

// Finds or loads the effect at this pitch. The result belongs to effects_ and is valid until
// unloadEffect() or shutdown(). A failure is not remembered, so the next call tries the file
// again.
AudioEngine::Effect* AudioEngine::effect(std::string const& file, float pitch) {
    if (!open_ || file.empty()) return nullptr;
    // Rounding limits how many copies one file can have: 1.004 becomes 100 and shares the
    // original, 1.5 becomes 150, and 0.1 is raised to 25.
    int const hundredths = std::clamp(int(std::lround(pitch * 100)), 25, 400);
    std::string const key = effectKey(file, hundredths);
    auto const found = effects_.find(key);
    if (found != effects_.end()) return found->second.get();

    Effect* original = nullptr;
    if (hundredths != 100) {
        // Goes one level deep, since pitch 1 takes the loading branch. The original stays cached
        // as well, ready for other pitches.
        original = effect(file, 1.0f);
        if (!original) return nullptr;
    } else {
        std::string const path = FileUtils::instance().fullPathForFilename(file);
        Mix_Chunk* chunk = path.empty() ? nullptr : Mix_LoadWAV(path.c_str());
        if (!chunk) {
            log("AUDIO: cannot load effect %s (%s)", file.c_str(), path.empty() ? "not found" : Mix_GetError());
            return nullptr;
        }
        auto e = std::make_unique<Effect>();
        e->chunk = chunk;
        e->file = file;
        return (effects_[key] = std::move(e)).get();
    }

    // A pitched copy: the samples resampled (nearest frame) to play faster or slower.
    int const bytesPerSample = SDL_AUDIO_BITSIZE(format_) / 8;
    size_t const frameBytes = size_t(bytesPerSample * channels_);
    size_t const frames = original->chunk->alen / frameBytes;
    // At 200 hundredths 1000 frames shrink to 500, and output frame 499 copies source frame 998;
    // at 50 they grow to 2000, and frame 1999 copies 999.
    size_t const outFrames = std::max<size_t>(1, size_t(double(frames) * 100.0 / hundredths));
    auto e = std::make_unique<Effect>();
    e->file = file;
    e->resampled.resize(outFrames * frameBytes);
    for (size_t i = 0; i < outFrames; ++i) {
        size_t const from = std::min(frames - 1, size_t(double(i) * hundredths / 100.0));
        std::memcpy(&e->resampled[i * frameBytes], original->chunk->abuf + from * frameBytes, frameBytes);
    }
    // The chunk points into resampled without copying, so that vector must not be resized from
    // here on. Moving the unique_ptr into the map leaves the samples where they are.
    e->chunk = Mix_QuickLoad_RAW(e->resampled.data(), Uint32(e->resampled.size()));
    if (!e->chunk) return nullptr;
    return (effects_[key] = std::move(e)).get();
}

void AudioEngine::preloadEffect(std::string const& file) { effect(file, 1.0f); }

// Compares the stored file rather than the key, so the pitched copies go along with the original.
void AudioEngine::unloadEffect(std::string const& file) {
    for (auto it = effects_.begin(); it != effects_.end();) {
        if (it->second->file != file) {
            ++it;
            continue;
        }
        // Mix_GetChunk still names a channel's last chunk after it has finished, hence the
        // Mix_Playing test as well.
        for (int ch = 0; open_ && ch < kChannels; ++ch)
            if (Mix_Playing(ch) && Mix_GetChunk(ch) == it->second->chunk) Mix_HaltChannel(ch);
        it = effects_.erase(it);
    }
}

// Answers an id for stopEffect() and isEffectPlaying(), or 0 when nothing was started.
unsigned AudioEngine::playEffect(std::string const& file, bool loop, float pitch, float pan, float gain) {
    Effect* e = effect(file, pitch);
    if (!e) return 0;
    // The count here is of repeats after the first play: 0 plays once, -1 without end.
    int const ch = Mix_PlayChannel(-1, e->chunk, loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) return 0; // every channel busy: this one is dropped
    unsigned const id = nextId_++;
    // 0 means no sound, so the counter skips it when it wraps round.
    if (nextId_ == 0) nextId_ = 1;
    // Overwrites the id of the sound that used this channel before, so an old id no longer matches
    // and cannot stop the new sound.
    channelIds_[size_t(ch)] = id;
    // Kept apart from the master volume so that setEffectsVolume() can rescale sounds already
    // playing: gain 0.5 at volume 0.5 gives mixer volume 32 of 128.
    channelGains_[size_t(ch)] = std::clamp(gain, 0.0f, 1.0f);
    Mix_Volume(ch, mixerVolume(channelGains_[size_t(ch)] * effectsVolume_));
    float const p = std::clamp(pan, -1.0f, 1.0f);
    // Left and right levels: pan -1 gives 255 and 0, pan 0 gives 128 and 128, pan 1 gives 0 and
    // 255.
    Mix_SetPanning(ch, Uint8(std::lround(127.5f * (1 - p))), Uint8(std::lround(127.5f * (1 + p))));
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    if (!open_ || id == 0) return;
    for (int ch = 0; ch < kChannels; ++ch)
        if (channelIds_[size_t(ch)] == id) {
            Mix_HaltChannel(ch);
            channelIds_[size_t(ch)] = 0;
        }
}

void AudioEngine::stopAllEffects() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    std::fill(channelIds_.begin(), channelIds_.end(), 0);
}

bool AudioEngine::isEffectPlaying(unsigned id) const {
    if (!open_ || id == 0) return false;
    // A sound that ended by itself leaves its id on the channel, so the mixer is asked whether it
    // still plays.
    for (int ch = 0; ch < kChannels; ++ch)
        if (channelIds_[size_t(ch)] == id) return Mix_Playing(ch) != 0;
    return false;
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    for (int ch = 0; open_ && ch < kChannels; ++ch)
        Mix_Volume(ch, mixerVolume(channelGains_[size_t(ch)] * effectsVolume_));
}

void AudioEngine::playBackgroundMusic(std::string const& file, bool loop) {
    if (!open_ || file.empty()) return;
    // Asking for the file already loaded skips loading and starts it again from the beginning.
    if (!music_ || music_->file != file) {
        std::string const path = FileUtils::instance().fullPathForFilename(file);
        Mix_Music* m = path.empty() ? nullptr : Mix_LoadMUS(path.c_str());
        if (!m) {
            log("AUDIO: cannot load music %s (%s)", file.c_str(), path.empty() ? "not found" : Mix_GetError());
            return;
        }
        // Reached only once the new file has loaded, so a missing or unreadable file leaves the
        // earlier music playing.
        Mix_HaltMusic();
        music_ = std::make_unique<Music>();
        music_->music = m;
        music_->file = file;
    }
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    if (Mix_PlayMusic(music_->music, loop ? -1 : 1) != 0)
        log("AUDIO: cannot play music %s (%s)", file.c_str(), Mix_GetError());
}

// The music stays loaded, so playing the same file again needs no reload.
void AudioEngine::stopBackgroundMusic() {
    if (open_) Mix_HaltMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const { return open_ && Mix_PlayingMusic() != 0; }

// Without an open device the volume is only stored; init() applies it.
void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (open_) Mix_VolumeMusic(mixerVolume(musicVolume_));
}

} // namespace eng
