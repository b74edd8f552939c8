// The game's random source on srand48/lrand48, and text splitting.
#include "core/Helper.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "core/GameClock.h"

namespace trevok {

void Helper::initRandSeeds() { srand48(static_cast<long>(GameClock::nowSeconds())); }

std::string Helper::getRandString() {
    float fraction = getRandFloat();
    long long micro = static_cast<long long>(static_cast<double>(fraction) * 1000000.0);
    // A fraction rounded up to 1.0 gives 1000000, which would print seven digits.
    if (micro > 999999) {
        micro = 999999;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%lld.%06lld", static_cast<long long>(GameClock::nowSeconds()), micro);
    return buffer;
}

void RandomStream::hold() {
    // A second hold would read back the zero probe instead of the real state.
    if (held_) {
        return;
    }
    unsigned short probe[3] = {0, 0, 0};
    unsigned short* previous = seed48(probe);
    // seed48 returns a pointer to its own static buffer, lowest 16 bits first, so the words are
    // copied before another call overwrites them.
    state_ = static_cast<uint64_t>(previous[0]) | static_cast<uint64_t>(previous[1]) << 16 |
             static_cast<uint64_t>(previous[2]) << 32;
    held_ = true;
}

void RandomStream::release() {
    // Without this check a second release would rewind the generator to an old state and repeat
    // numbers.
    if (!held_) {
        return;
    }
    unsigned short current[3] = {static_cast<unsigned short>(state_), static_cast<unsigned short>(state_ >> 16),
                                 static_cast<unsigned short>(state_ >> 32)};
    seed48(current);
    held_ = false;
}

std::string Helper::getTargetPlatformName() { return "linux"; }

std::vector<std::string> Helper::splitString(std::string const& text, char delimiter) {
    std::vector<std::string> parts;
    splitStringInner(text, delimiter, parts);
    return parts;
}

void Helper::splitStringInner(std::string const& text, char delimiter, std::vector<std::string>& parts) {
    std::istringstream stream(text);
    std::string part;
    // "a,,b," gives "a", "" and "b", and an empty text gives nothing. Parts are appended, so
    // earlier contents of the vector stay.
    while (std::getline(stream, part, delimiter)) {
        parts.push_back(part);
    }
}

} // namespace trevok
