// Spin-generator tuning files: one override of the "LCfg" settings per line.
//
//     # level  name  value
//     1        f1    0.40
//     50       f9    2000000
//
// A line holds a player level (1 or more), a stored name of the generator's
// tuning (f1 to f10, f13, f14; f8 and f9 are whole coin limits, the others
// reals) and its value. '#' starts a comment; blank lines are skipped. A file
// with any bad line is refused as a whole, with every bad line reported by its
// number, so nothing of it is ever applied.
#pragma once

#include <string>
#include <vector>

namespace sim {

struct TuningOverride {
    int lineNumber = 0;
    int level = 0;
    std::string name;   // stored name, e.g. "f1"
    bool isInt = false; // f8 and f9
    float floatValue = 0;
    int intValue = 0;
};

struct TuningParse {
    std::vector<TuningOverride> overrides;
    std::vector<std::string> errors; // "line N: reason"
    bool ok() const { return errors.empty(); }
};

TuningParse parseTuning(std::string const& text);

// Reads and parses a file; an unreadable file is one error.
TuningParse loadTuningFile(std::string const& path);

// The file's bytes after a "1", or "0" and why it cannot be read (a folder is not a tuning file).
std::string readTuningText(std::string const& path);

} // namespace sim
