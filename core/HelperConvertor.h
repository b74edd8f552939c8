// Number and time formatting for labels.
#pragma once

#include <string>

class HelperConvertor {
public:
    // "m:ss", or "h:mm:ss" from one hour on; hours are not limited to a day.
    static std::string secondsToTime(int seconds);
    // The decimal text with the separator every three digits from the right: 1'234'567.
    static std::string friendlyNumber(long long value, std::string const& separator);
};
