// The game's one random source, text splitting and a few identification strings.
//
// Every random decision goes through here, on the C library's 48-bit generator,
// so the same seed replays the same outcomes. Draw one number per statement:
// the order of draws inside one expression is unspecified in C++.
#pragma once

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

} // namespace trevok
