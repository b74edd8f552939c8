// Expands frame specifications into frame names.
#include "app/graphics/FrameSpec.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "app/graphics/IndexedName.h"

namespace FrameSpec {
namespace {

// Keeps empty parts: "a;;b" gives "a", "" and "b", and an empty text gives one empty part, so the
// result always has a front and a back. The parts are views into `text`, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char delimiter) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // The "<=" lets a trailing delimiter yield its last empty part: "1-" gives "1" and "", which
    // makes the range invalid instead of a plain 1.
    while (start <= text.size()) {
        size_t end = text.find(delimiter, start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::optional<int> number(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "12a" fails, as does a value too large for int. A minus
    // sign is accepted, which matters for repeat counts.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The frames of one range, once; no value for a range that is skipped (also
// one of more than `room` frames).
std::optional<std::vector<std::string>> rangeFrames(std::string const& pattern, std::string_view range, size_t room) {
    if (range == "*") {
        return std::vector<std::string>{kBlankFrame};
    }
    std::vector<std::string_view> ends = split(range, '-');
    if (ends.size() > 2) {
        return std::nullopt;
    }
    // A single number is both front and back, so "5" runs from 5 to 5. "-3" splits into "" and "3"
    // and is skipped, so ends are never negative.
    std::optional<int> from = number(ends.front());
    std::optional<int> to = number(ends.back());
    if (!from || !to) {
        return std::nullopt;
    }
    // Counted in 64 bits because "0-2147483647" has 2147483648 frames, one more than an int holds.
    int64_t const length = (*to >= *from ? int64_t(*to) - *from : int64_t(*from) - *to) + 1;
    if (length > int64_t(room)) {
        return std::nullopt;
    }
    std::vector<std::string> frames;
    int step = *to >= *from ? 1 : -1;
    // The end is tested after the push, so both ends are included ("3-1" gives 3, 2, 1) and `i`
    // never steps past `to`, which could overflow at the largest int.
    for (int i = *from;; i += step) {
        frames.push_back(IndexedName::format(pattern, i));
        if (i == *to) {
            break;
        }
    }
    return frames;
}

} // namespace

std::vector<std::string> frameNames(std::string const& pattern, std::string const& spec) {
    std::vector<std::string> names;
    if (spec.empty()) {
        return names;
    }
    for (std::string_view item : split(spec, ';')) {
        if (item.empty()) {
            continue;
        }
        std::string_view range = item;
        int repeat = 1;
        if (size_t colon = item.find(':'); colon != std::string_view::npos) {
            range = item.substr(0, colon);
            // Everything after the first colon must be one number, so "5:2:3" is skipped.
            std::optional<int> count = number(item.substr(colon + 1));
            if (!count) {
                continue;
            }
            repeat = *count;
        }
        // Cannot wrap below zero, since no item is added that exceeds the room. With 9998 names,
        // "1-3" is skipped but a later "1-2" still fits.
        size_t const room = kMaxFrames - names.size();
        std::optional<std::vector<std::string>> frames = rangeFrames(pattern, range, room);
        // The repeat is checked for being positive before the cast, which would turn a negative
        // one into a huge count. Zero or less passes and adds nothing.
        if (!frames || (repeat > 0 && frames->size() * size_t(repeat) > room)) {
            continue;
        }
        for (int r = 0; r < repeat; ++r) {
            names.insert(names.end(), frames->begin(), frames->end());
        }
    }
    return names;
}

} // namespace FrameSpec
