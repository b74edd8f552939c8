// Number and time formatting for labels.
#include "core/HelperConvertor.h"

#include <cstdio>

// Turns a count of seconds or a 64-bit integer into label text without keeping state. For example,
// 3725 seconds is 1 hour with a rest of 125 and reads "1:02:05", while 65 reads "1:05".
std::string HelperConvertor::secondsToTime(int seconds) {
    int hours = seconds / 3600;
    int rest = seconds % 3600;
    char buffer[48];
    if (hours > 0) {
        std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d", hours, rest / 60, rest % 60);
    } else {
        std::snprintf(buffer, sizeof buffer, "%d:%02d", rest / 60, rest % 60);
    }
    return buffer;
}

std::string HelperConvertor::friendlyNumber(long long value, std::string const& separator) {
    // The digits are grouped without the sign, so -1234 reads "-1,234" and not "-,1234".
    unsigned long long const magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string text = std::to_string(magnitude);
    long n = static_cast<long>(text.size());
    for (;;) {
        // Working from the right keeps the positions still to come valid. For 1234567, n goes 4,
        // 1, -2; for 123 it reaches 0 and stops, so no separator ever leads the text.
        n -= 3;
        if (n <= 0) {
            break;
        }
        text.insert(static_cast<size_t>(n), separator);
    }
    return value < 0 ? "-" + text : text;
}
