// The game's random source on srand48/lrand48, and text splitting.
#include "core/Helper.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "core/GameClock.h"

namespace trevok {

void Helper::initRandSeeds() { srand48(static_cast<long>(GameClock::nowSeconds())); }

int Helper::getRandInt() { return static_cast<int>(lrand48()); }

int Helper::getRandInt(int from, int to) {
    long long raw = lrand48();
    long long span = static_cast<long long>(to) - from + 1;
    if (span <= 0) {
        return from;
    }
    return static_cast<int>(from + raw % span);
}

float Helper::getRandFloat() {
    long raw = lrand48();
    return static_cast<float>(raw) * 4.6566128730773926e-10f; // 2^-31
}

float Helper::getRandFloat(float from, float to) { return from + getRandFloat() * (to - from); }

std::string Helper::getRandString() {
    float fraction = getRandFloat();
    long long micro = static_cast<long long>(static_cast<double>(fraction) * 1000000.0);
    if (micro > 999999) {
        micro = 999999;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%lld.%06lld", static_cast<long long>(GameClock::nowSeconds()), micro);
    return buffer;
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
    while (std::getline(stream, part, delimiter)) {
        parts.push_back(part);
    }
}

} // namespace trevok
