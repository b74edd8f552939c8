/*
 * Checks the spelling first and converts second. plainDigits rules on the digits before any dot,
 * then from_chars or strtod turns the accepted text into a value, which must lie within the
 * caller's bounds. parseSizeText splits its text at the 'x' and hands both halves to
 * parseWholeNumber. A refusal is an empty optional that gives no reason.
 */
#include "engine/base/NumberText.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace eng {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The digits part: at least one digit, and no leading zero unless it is "0".
bool plainDigits(std::string_view digits) {
    if (digits.empty()) return false;
    for (char c : digits)
        if (!isDigit(c)) return false;
    return digits.size() == 1 || digits[0] != '0';
}

} // namespace

std::optional<int64_t> parseWholeNumber(std::string_view text, int64_t min, int64_t max) {
    bool const negative = !text.empty() && text[0] == '-';
    std::string_view const digits = negative ? text.substr(1) : text;
    // A lone "-" leaves no digits and is refused here too.
    if (!plainDigits(digits) || (negative && digits == "0")) return std::nullopt;
    int64_t value = 0;
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reports a value beyond int64_t as an error, so twenty nines in a row are refused,
    // not wrapped.
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) return std::nullopt;
    return value;
}

std::optional<double> parseDecimalNumber(std::string_view text, double min, double max) {
    bool const negative = !text.empty() && text[0] == '-';
    std::string_view const body = negative ? text.substr(1) : text;
    size_t const dot = body.find('.');
    // Without a dot, npos makes this the entire body; for ".5" it is empty and refused.
    std::string_view const whole = body.substr(0, dot);
    if (!plainDigits(whole)) return std::nullopt;
    if (dot != std::string_view::npos) {
        std::string_view const fraction = body.substr(dot + 1);
        if (fraction.empty()) return std::nullopt;
        for (char c : fraction)
            if (!isDigit(c)) return std::nullopt;
    }
    if (negative && body.find_first_not_of("0.") == std::string_view::npos) return std::nullopt; // "-0", "-0.0"
    // The text is now plain digits with at most one dot: strtod reads it exactly as written.
    std::string const copy(text);
    // strtod needs the terminating null of the copy, which a string_view does not promise.
    double const value = std::strtod(copy.c_str(), nullptr);
    if (!(value >= min && value <= max)) return std::nullopt;
    return value;
}

std::optional<SizeText> parseSizeText(std::string_view text, int min, int max) {
    size_t const x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    // "1136x640" splits into "1136" and "640"; "1x2x3" leaves "2x3" as the height, which fails.
    auto const width = parseWholeNumber(text.substr(0, x), min, max);
    auto const height = parseWholeNumber(text.substr(x + 1), min, max);
    if (!width || !height) return std::nullopt;
    return SizeText{int(*width), int(*height)};
}

} // namespace eng
