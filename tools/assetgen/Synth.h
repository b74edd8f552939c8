// A tiny synthesiser for the game's effects: a mono float buffer with
// oscillators, bells, filtered noise, a small room and level matching.
#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 44100;

enum class Wave { Sine, Triangle, Saw, Square };

class Sound {
public:
    explicit Sound(double seconds, uint32_t seed = 1);

    // A note: attack then exponential decay (decay = seconds to fall by 60 dB).
    void tone(double start, double freq, double length, double gain, Wave wave = Wave::Sine, double attack = 0.004,
              double decay = 0.0, double vibrato = 0.0);
    // A frequency glide from f0 to f1 over the length.
    void glide(double start, double f0, double f1, double length, double gain, Wave wave = Wave::Sine,
               double attack = 0.005);
    // A struck bell or chime: inharmonic partials that ring out.
    void bell(double start, double freq, double gain, double ring = 0.8);
    // Band-passed noise with a centre sweeping from c0 to c1 (Hz).
    void noise(double start, double length, double gain, double c0, double c1, double q = 1.2, double attack = 0.002);
    // A low thump with a falling pitch: the body of a mechanical stop.
    void thump(double start, double freq, double gain, double length = 0.12);
    // Adds a short room reflection tail.
    void room(double mix = 0.18, double size = 1.0);
    // Scales the sound so its loudest 100 ms reach the RMS `loudness`, never
    // letting the peak pass `ceiling`, and fades the ends. Matching loudness
    // rather than peaks keeps dense and sparse effects equally loud.
    void finish(double loudness, double ceiling = 0.85);
    // The RMS of the loudest 100 ms.
    double loudness() const;

    std::vector<float> const& samples() const { return samples_; }

private:
    double random();
    std::vector<float> samples_;
    uint32_t rng_;
};

} // namespace assetgen
