// Console log of the game and the engine.
//
// One printf-style call writes one line. Lines go to standard error unless a
// sink is installed (tests install one to read what was logged).
#pragma once

#include <functional>
#include <string>

namespace eng {

// Writes one formatted line to the log.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces where log lines go; an empty sink restores standard error.
using LogSink = std::function<void(std::string const& line)>;
void setLogSink(LogSink sink);

} // namespace eng
