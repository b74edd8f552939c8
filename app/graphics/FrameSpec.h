// The compact text that describes a frame animation's frames.
//
// Items are separated by ";"; each is a range with an optional ":count" repeat
// (default 1). A range is one number ("5"), two numbers joined by "-"
// ("1-3" counts up, "3-1" counts down) or "*", one blank frame "null.png".
// Each number goes into the pattern as a printf integer ("p%d.png" -> "p2.png").
// An item with three or more "-"-separated parts, or one that is not a number,
// is skipped, and so is an item that would take the list past kMaxFrames
// names (a typo like "1-100000000" must not build a hundred million names).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace FrameSpec {

inline constexpr char kBlankFrame[] = "null.png";
inline constexpr size_t kMaxFrames = 10000;

std::vector<std::string> frameNames(std::string const& pattern, std::string const& spec);

} // namespace FrameSpec
