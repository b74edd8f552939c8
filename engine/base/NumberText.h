// Strict numbers in text: the one parser of every program's command line.
//
// The whole text must be the number written the one plain way: an optional
// '-' and decimal digits, no '+', no spaces before or after, no leading zeros
// ("0" itself is fine, "-0" is not). A decimal may add '.' and one or more
// digits; there are no exponents. So "+3", " 3", "3 ", "03" and "0.5garbage"
// are all refused, the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace eng {

// A whole number from `min` to `max`; nothing for anything else.
std::optional<int64_t> parseWholeNumber(std::string_view text, int64_t min, int64_t max);

// A decimal number from `min` to `max` ("2", "0.5", "12.25"); nothing for anything else.
std::optional<double> parseDecimalNumber(std::string_view text, double min, double max);

struct SizeText {
    int width = 0;
    int height = 0;
};
// "WIDTHxHEIGHT", both whole numbers from `min` to `max` ("1136x640").
std::optional<SizeText> parseSizeText(std::string_view text, int min, int max);

} // namespace eng
