// File names with a number in them ("p%02d.png", "slot-spin-stop-reel-bonus%d").
//
// The pattern is a printf-style format taking one integer. Only "%%" and one
// integer conversion (flags, width and precision up to 64 allowed; d, i, u, o, x, X) are
// accepted: any other pattern is answered unchanged rather than handed to
// printf, so a stray "%s" in a name can never read a missing argument.
#pragma once

#include <string>

namespace IndexedName {

// Whether the pattern holds exactly one integer conversion and nothing else printf reads.
bool isIndexPattern(std::string const& pattern);

// The pattern with the index in place of its conversion ("%%" becomes "%");
// the pattern unchanged when printf would read anything but one integer.
std::string format(std::string const& pattern, int index);

} // namespace IndexedName
