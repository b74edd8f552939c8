// Checked one-integer printf patterns.
#include "app/graphics/IndexedName.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace IndexedName {
namespace {

// Counts the integer conversions; -1 when the pattern holds anything else for printf.
int countIntegerConversions(std::string const& pattern) {
    int conversions = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            continue;
        }
        ++i;
        if (i < pattern.size() && pattern[i] == '%') {
            continue;
        }
        while (i < pattern.size() && std::strchr("-+ #0", pattern[i]) != nullptr) {
            ++i;
        }
        while (i < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i]))) {
            ++i;
        }
        if (i < pattern.size() && pattern[i] == '.') {
            ++i;
            while (i < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i]))) {
                ++i;
            }
        }
        if (i >= pattern.size() || std::strchr("diuoxX", pattern[i]) == nullptr) {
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
