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

// from + raw % (to - from + 1) for a raw value 0 <= raw < 2^31: what every
// ranged draw answers. An empty range answers from.
inline int drawInRange(int raw, int from, int to) {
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

// One step of the C library's lrand48: state = state * multiplier + addend,
// modulo 2^48 (the standard constants; srand48 and seed48 set them).
inline constexpr uint64_t kLrand48Multiplier = 0x5DEECE66DULL;
inline constexpr uint64_t kLrand48Addend = 0xBULL;
inline constexpr uint64_t kLrand48Mask = (uint64_t{1} << 48) - 1;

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
        state = (state * kLrand48Multiplier + kLrand48Addend) & kLrand48Mask;
        return static_cast<int>(state >> 17);
    }
    static float toFloat(int raw) { return static_cast<float>(raw) * 4.6566128730773926e-10f; } // raw * 2^-31
    uint64_t state() const { return state_; }
    void setState(uint64_t state) { state_ = state; }
    // The same arithmetic as Helper's draws.
    int randInt(int from, int to) { return drawInRange(nextRaw(), from, to); }
    float randFloat() { return toFloat(nextRaw()); }
    float randFloat(float from, float to) { return from + randFloat() * (to - from); }

private:
    uint64_t state_ = 0;
    bool held_ = false;
};

// x % divisor for 32-bit x without a division: the divisor's inverse is taken
// once (divisor >= 1), then a remainder is two multiplications.
struct FastRemainder {
    __extension__ typedef unsigned __int128 Wide;
    uint32_t divisor = 1;
    uint64_t inverse = 0; // divisor 1 wraps to 0, which gives remainder 0

    FastRemainder() = default;
    explicit FastRemainder(uint32_t d) : divisor(d), inverse(UINT64_MAX / d + 1) {}
    // With the inverse already taken.
    FastRemainder(uint32_t d, uint64_t dInverse) : divisor(d), inverse(dInverse) {}
    uint32_t of(uint32_t x) const {
        uint64_t low = inverse * x;
        return static_cast<uint32_t>((static_cast<Wide>(low) * divisor) >> 64);
    }
};

// A held stream's state copied into a local for one burst of draws, so the
// state stays in a register instead of memory; write it back with state().
// It keeps the 48-bit state shifted up by 16 bits: one step is then a
// multiplication and an addition modulo 2^64, with no mask.
class RandomCursor {
public:
    explicit RandomCursor(uint64_t state) : shifted_(state << 16) {}
    uint64_t state() const { return shifted_ >> 16; }

    // What lrand48() would answer.
    int next() {
        shifted_ = shifted_ * kLrand48Multiplier + (kLrand48Addend << 16);
        return static_cast<int>(shifted_ >> 33);
    }
    // from + raw % span, as Helper::getRandInt(from, from + span - 1) for span >= 1.
    int randInt(int from, FastRemainder const& span) {
        return from + static_cast<int>(span.of(static_cast<uint32_t>(next())));
    }
    // The same arithmetic as Helper's draws.
    int randInt(int from, int to) { return drawInRange(next(), from, to); }
    float randFloat() { return RandomStream::toFloat(next()); }
    float randFloat(float from, float to) { return from + randFloat() * (to - from); }

private:
    uint64_t shifted_;
};

// A RandomCursor for long bursts whose draws are taken one after another with
// decisions in between (the grid draw): it keeps the states of the next two
// draws ready, the one after them made from the state two back by the
// two-step multiplier and addend. Each state then waits for a multiplication
// every second draw rather than every draw; the numbers are the same.
class RandomCursorAhead {
public:
    explicit RandomCursorAhead(uint64_t state)
        : taken_(state << 16), next_(taken_ * kA + kC), after_(next_ * kA + kC) {}
    uint64_t state() const { return taken_ >> 16; }

    // What lrand48() would answer.
    int next() {
        uint64_t drawn = next_;
        taken_ = drawn;
        next_ = after_;
        after_ = drawn * kA2 + kC2;
        return static_cast<int>(drawn >> 33);
    }
    float randFloat() { return RandomStream::toFloat(next()); }

private:
    // One step of the shifted state (see RandomCursor), and two steps at once.
    static constexpr uint64_t kA = kLrand48Multiplier;
    static constexpr uint64_t kC = kLrand48Addend << 16;
    static constexpr uint64_t kA2 = kA * kA;
    static constexpr uint64_t kC2 = kA * kC + kC;

    uint64_t taken_; // the state after the draws taken
    uint64_t next_;  // after the next draw
    uint64_t after_; // after the one following
};

// The draws are inline: the spin generator makes dozens of them per grid.
inline int Helper::getRandInt() { return static_cast<int>(lrand48()); }

inline int Helper::getRandInt(int from, int to) { return drawInRange(static_cast<int>(lrand48()), from, to); }

inline float Helper::getRandFloat() { return RandomStream::toFloat(static_cast<int>(lrand48())); }

inline float Helper::getRandFloat(float from, float to) { return from + getRandFloat() * (to - from); }

} // namespace trevok
