// Synthesiser building blocks.
#include "tools/assetgen/Synth.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

// Phase counts cycles, not radians; taking off the floor leaves the fraction, so a caller can let
// it grow without wrapping it.
double osc(Wave w, double phase) {
    double const p = phase - std::floor(phase);
    switch (w) {
    case Wave::Sine: return std::sin(2 * M_PI * p);
    // Starts at its peak: 1 at p = 0, -1 at p = 0.5 and back to 1.
    case Wave::Triangle: return 4 * std::abs(p - 0.5) - 1;
    case Wave::Saw: return 2 * p - 1;
    case Wave::Square: return p < 0.5 ? 0.8 : -0.8;
    }
    return 0;
}

// Attack-decay envelope at time t of a note of the given length.
double envelope(double t, double length, double attack, double decay) {
    if (t < 0 || t > length) return 0;
    // With an attack of 0 the test is false for t = 0, so nothing is divided by zero.
    double e = t < attack ? t / attack : 1.0;
    // The exponent reaches -3 once `decay` seconds have passed since the attack, a factor of 0.001
    // or -60 dB. A decay of 0 holds the level until the release.
    if (decay > 0) e *= std::pow(10.0, -3.0 * (t - std::min(t, attack)) / decay);
    // The last 20 ms ramp to zero so that the note does not end in a click; notes under 100 ms use
    // a fifth of their length, 10 ms for one of 50 ms.
    double const release = std::min(0.02, length * 0.2);
    if (t > length - release) e *= (length - t) / release;
    return e;
}

} // namespace

// A zero seed becomes 1, because the xor-shift steps in random() would turn zero into zero
// forever.
Sound::Sound(double seconds, uint32_t seed) : samples_(size_t(seconds * kSampleRate), 0.0f), rng_(seed ? seed : 1) {}

double Sound::random() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The state is never 0, so the result lies strictly between -1 and 1.
    return rng_ / 2147483648.0 - 1.0;
}

void Sound::tone(double start, double freq, double length, double gain, Wave wave, double attack, double decay, double vibrato) {
    size_t const s0 = size_t(std::max(0.0, start) * kSampleRate);
    // The end is clamped to the buffer, so a note that runs over is cut, and one starting past the
    // end adds nothing.
    size_t const n = std::min(samples_.size(), s0 + size_t(length * kSampleRate));
    double phase = 0;
    for (size_t i = s0; i < n; ++i) {
        double const t = double(i - s0) / kSampleRate;
        // The vibrato swings 5.5 times a second and reaches full depth after a quarter of a
        // second; 0.01 means 1% either way.
        double const f = freq * (1 + vibrato * std::sin(2 * M_PI * 5.5 * t) * std::min(1.0, t * 4));
        // Summing the phase sample by sample keeps the wave continuous while f changes; freq * t
        // would jump.
        phase += f / kSampleRate;
        samples_[i] += float(gain * envelope(t, length, attack, decay) * osc(wave, phase));
    }
}

void Sound::glide(double start, double f0, double f1, double length, double gain, Wave wave, double attack) {
    size_t const s0 = size_t(std::max(0.0, start) * kSampleRate);
    size_t const n = std::min(samples_.size(), s0 + size_t(length * kSampleRate));
    double phase = 0;
    for (size_t i = s0; i < n; ++i) {
        double const t = double(i - s0) / kSampleRate;
        // Equal times cover equal musical intervals: from 200 to 800 Hz the midpoint is 400, not
        // 500. Both ends must be above zero.
        double const f = f0 * std::pow(f1 / f0, t / length);
        phase += f / kSampleRate;
        samples_[i] += float(gain * envelope(t, length, attack, 0) * osc(wave, phase));
    }
}

void Sound::bell(double start, double freq, double gain, double ring) {
    // Partials of a small bright bell; the upper ones die away faster.
    struct Partial {
        double ratio, amp, decay;
    };
    Partial const partials[] = {{1.0, 1.0, 1.0}, {2.0, 0.55, 0.6}, {2.76, 0.35, 0.45}, {4.07, 0.22, 0.3}, {5.4, 0.12, 0.22}};
    // With ring 0.8 each partial sounds for 0.96 s, but the lowest takes 0.8 s to fall by 60 dB
    // and the highest only 0.176 s.
    for (Partial const& p : partials)
        tone(start, freq * p.ratio, ring * 1.2, gain * p.amp, Wave::Sine, 0.0015, ring * p.decay);
}

void Sound::noise(double start, double length, double gain, double c0, double c1, double q, double attack) {
    size_t const s0 = size_t(std::max(0.0, start) * kSampleRate);
    size_t const n = std::min(samples_.size(), s0 + size_t(length * kSampleRate));
    // A state-variable band-pass whose centre glides from c0 to c1.
    double low = 0, band = 0;
    for (size_t i = s0; i < n; ++i) {
        double const t = double(i - s0) / kSampleRate;
        double const centre = c0 * std::pow(c1 / c0, t / length);
        // The centre is capped at 7350 Hz, where f is 2 * sin(pi / 6) = 1; a larger coefficient
        // would bring the filter towards instability.
        double const f = 2 * std::sin(M_PI * std::min(centre, kSampleRate / 6.0) / kSampleRate);
        // Each sample advances the generator shared by the whole Sound, so the order of noise()
        // calls changes the result even with the same seed.
        double const in = random();
        low += f * band;
        double const high = in - low - band / q;
        band += f * high;
        double const env = envelope(t, length, attack, 0) * (1 - t / length);
        samples_[i] += float(gain * band * env);
    }
}

void Sound::thump(double start, double freq, double gain, double length) {
    size_t const s0 = size_t(std::max(0.0, start) * kSampleRate);
    size_t const n = std::min(samples_.size(), s0 + size_t(length * kSampleRate));
    double phase = 0;
    for (size_t i = s0; i < n; ++i) {
        double const t = double(i - s0) / kSampleRate;
        // The pitch starts at 2.5 times freq and settles within a few 25 ms time constants: 60 Hz
        // begins at 150 and is near 93 after 25 ms.
        double const f = freq * (1 + 1.5 * std::exp(-t * 40));
        phase += f / kSampleRate;
        // The decay is down to exp(-6), about 0.25%, at the end, so the thump needs no release;
        // the 1.5 ms ramp softens its start.
        double const env = std::exp(-t * 6 / length) * std::min(1.0, t / 0.0015);
        samples_[i] += float(gain * env * std::sin(2 * M_PI * phase));
    }
}

void Sound::room(double mix, double size) {
    // Four damped feedback delays, a small wooden room.
    double const delays[] = {0.0297, 0.0371, 0.0411, 0.0437};
    std::vector<float> wet(samples_.size(), 0.0f);
    for (double d : delays) {
        // At size 1 the first delay is 1309 samples. The buffer does not grow, so echoes past its
        // end are lost.
        size_t const lag = size_t(d * size * kSampleRate);
        std::vector<float> line(samples_.size(), 0.0f);
        float lp = 0;
        for (size_t i = 0; i < samples_.size(); ++i) {
            float const fb = i >= lag ? line[i - lag] : 0.0f;
            // The low-pass dulls each repeat. Its weights add up to 1, so the 0.72 below keeps the
            // loop gain under 1 and the echoes die out.
            lp = lp * 0.35f + fb * 0.65f;
            line[i] = samples_[i] + lp * 0.72f;
            wet[i] += line[i] * 0.25f;
        }
    }
    for (size_t i = 0; i < samples_.size(); ++i) samples_[i] = float(samples_[i] * (1 - mix) + wet[i] * mix);
}

double Sound::loudness() const {
    size_t const window = std::min(samples_.size(), size_t(kSampleRate / 10));
    double run = 0, best = 0;
    for (size_t i = 0; i < samples_.size(); ++i) {
        // A running sum of squares: the new sample enters and the one leaving the window is taken
        // off, which spares summing 4410 samples at every position.
        run += double(samples_[i]) * samples_[i];
        if (i >= window) run -= double(samples_[i - window]) * samples_[i - window];
        best = std::max(best, run);
    }
    return window ? std::sqrt(best / double(window)) : 0.0;
}

void Sound::finish(double loudness, double ceiling) {
    float top = 0;
    for (float s : samples_) top = std::max(top, std::abs(s));
    double const now = this->loudness();
    // Silence and an empty buffer stay as they are; the divisions below need both values above
    // zero.
    if (top <= 0 || now <= 0) return;
    // The smaller factor wins: with loudness 0.2 wanted and 0.1 found, a peak of 0.5 and a ceiling
    // of 0.85, it is 1.7 rather than 2. The fades only lower samples, so the ceiling still holds.
    float const scale = float(std::min(loudness / now, ceiling / top));
    size_t const fade = std::min(samples_.size() / 4, size_t(0.015 * kSampleRate));
    for (size_t i = 0; i < samples_.size(); ++i) {
        float g = scale;
        if (i < 32) g *= float(i) / 32.0f; // no click at the start
        // Under four samples fade is 0 and this test never holds, which also avoids dividing by
        // zero.
        if (i + fade >= samples_.size()) g *= float(samples_.size() - i) / float(fade);
        samples_[i] *= g;
    }
}

} // namespace assetgen
