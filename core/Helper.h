// The game's one random source, text splitting and a few identification strings.
//
// Every random decision goes through here, on the C library's 48-bit generator,
// so the same seed replays the same outcomes. Draw one number per statement:
// the order of draws inside one expression is unspecified in C++.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace trevok {

class Helper {
public:
    // Seeds the generator with the current time in whole seconds.
    static void initRandSeeds();

    // The next raw value: 0 <= value < 2^31.
    static int getRandInt();
    // from + raw % (to - from + 1): from..to inclusive. An empty range answers from.
    static int getRandInt(int from, int to);
    // raw * 2^-31 in single precision: 0..1 (the largest raw values can round to 1.0).
    static float getRandFloat();
    static float getRandFloat(float from, float to);
    // The current time in seconds, ".", and six digits of a fresh random fraction.
    static std::string getRandString();

    static std::string getTargetPlatformName();

    // The parts between delimiters; a trailing delimiter gives no empty last part.
    static std::vector<std::string> splitString(std::string const& text, char delimiter);
    static void splitStringInner(std::string const& text, char delimiter, std::vector<std::string>& parts);
};

// Draws the C library's lrand48 sequence without a library call per number,
// for bursts of many draws (the spin generator). While held it keeps the
// 48-bit state itself: it takes the state with seed48() and hands it back on
// release, so numbers drawn before, during and after are one sequence. Nothing
// else may draw while a stream holds the state. Assumes the standard
// multiplier and addend (srand48 and seed48 set them; lcong48 is never used).
class RandomStream {
public:
    RandomStream() { hold(); }
    ~RandomStream() { release(); }
    RandomStream(RandomStream const&) = delete;
    RandomStream& operator=(RandomStream const&) = delete;

    void hold();
    void release();

    // What lrand48() would answer.
    int nextRaw() { return advance(state_); }
    // The same on a copy of the state, which tight loops keep in a local.
    static int advance(uint64_t& state) {
        state = (state * 0x5DEECE66DULL + 0xBULL) & 0xFFFFFFFFFFFFULL;
        return static_cast<int>(state >> 17);
    }
    static float toFloat(int raw) { return static_cast<float>(raw) * 4.6566128730773926e-10f; }
    uint64_t state() const { return state_; }
    void setState(uint64_t state) { state_ = state; }
    // The same arithmetic as Helper's draws.
    int randInt(int from, int to) {
        int raw = nextRaw();
        int64_t span = static_cast<int64_t>(to) - from + 1;
        if (span <= 0) {
            return from;
        }
        if (span > static_cast<int64_t>(UINT32_MAX)) {
            return static_cast<int>(from + static_cast<int64_t>(raw));
        }
        uint32_t offset = static_cast<uint32_t>(raw) % static_cast<uint32_t>(span);
        return static_cast<int>(from + static_cast<int64_t>(offset));
    }
    float randFloat() { return toFloat(nextRaw()); }
    float randFloat(float from, float to) { return from + randFloat() * (to - from); }

private:
    uint64_t state_ = 0;
    bool held_ = false;
};

// The draws are inline: the spin generator makes dozens of them per grid.
inline int Helper::getRandInt() { return static_cast<int>(lrand48()); }

inline int Helper::getRandInt(int from, int to) {
    long raw = lrand48();
    int64_t span = static_cast<int64_t>(to) - from + 1;
    if (span <= 0) {
        return from;
    }
    if (span > static_cast<int64_t>(UINT32_MAX)) {
        return static_cast<int>(from + static_cast<int64_t>(raw)); // raw < 2^31 < span
    }
    // Both operands are non-negative and fit 32 bits unsigned: the cheaper division gives the same remainder.
    uint32_t offset = static_cast<uint32_t>(raw) % static_cast<uint32_t>(span);
    return static_cast<int>(from + static_cast<int64_t>(offset));
}

inline float Helper::getRandFloat() {
    long raw = lrand48();
    return static_cast<float>(raw) * 4.6566128730773926e-10f; // 2^-31
}

inline float Helper::getRandFloat(float from, float to) { return from + getRandFloat() * (to - from); }

} // namespace trevok
