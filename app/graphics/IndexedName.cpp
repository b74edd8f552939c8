// Checked one-integer printf patterns.
#include "app/graphics/IndexedName.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace IndexedName {
namespace {

// The widest field a name pattern may ask for ("%064d").
constexpr int kMaxWidth = 64;

// Whether `c` is one of the characters of `set` (never the terminating zero).
bool oneOf(const char* set, char c) { return c != '\0' && std::strchr(set, c) != nullptr; }

// Counts the integer conversions; -1 when the pattern holds anything else for printf.
int countIntegerConversions(std::string const& pattern) {
    // printf would stop at a zero byte, in the middle of what was checked.
    if (pattern.find('\0') != std::string::npos) {
        return -1;
    }
    int conversions = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            continue;
        }
        ++i;
        if (i < pattern.size() && pattern[i] == '%') {
            continue;
        }
        while (i < pattern.size() && oneOf("-+ #0", pattern[i])) {
            ++i;
        }
        // Width and precision: a name needs a few digits, not a gigabyte of them.
        auto smallNumber = [&] {
            int value = 0;
            while (i < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i]))) {
                value = std::min(value * 10 + (pattern[i] - '0'), kMaxWidth + 1);
                ++i;
            }
            return value <= kMaxWidth;
        };
        if (!smallNumber()) {
            return -1;
        }
        if (i < pattern.size() && pattern[i] == '.') {
            ++i;
            if (!smallNumber()) {
                return -1;
            }
        }
        if (i >= pattern.size() || !oneOf("diuoxX", pattern[i])) {
            return -1;
        }
        ++conversions;
    }
    return conversions;
}

} // namespace

bool isIndexPattern(std::string const& pattern) { return countIntegerConversions(pattern) == 1; }

std::string format(std::string const& pattern, int index) {
    int conversions = countIntegerConversions(pattern);
    if (conversions < 0 || conversions > 1) {
        return pattern;
    }
    int length = std::snprintf(nullptr, 0, pattern.c_str(), index);
    if (length < 0) {
        return pattern;
    }
    std::vector<char> text(static_cast<size_t>(length) + 1);
    std::snprintf(text.data(), text.size(), pattern.c_str(), index);
    return std::string(text.data(), static_cast<size_t>(length));
}

} // namespace IndexedName
