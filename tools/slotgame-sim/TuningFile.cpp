// Parsing of tuning files.
#include "tools/slotgame-sim/TuningFile.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

namespace sim {

namespace {

// The stored names the generator reads, and whether each is a whole number.
struct KnownName {
    const char* name;
    // Decides in parseTuning which parser reads the value and whether intValue or floatValue is
    // filled.
    bool isInt;
};
constexpr KnownName kKnownNames[] = {{"f1", false}, {"f2", false}, {"f3", false}, {"f4", false},  {"f5", false},
                                     {"f6", false}, {"f7", false}, {"f8", true},  {"f9", true},   {"f10", false},
                                     {"f13", false}, {"f14", false}};

// The highest level a tuning line may name; far above any level play reaches.
constexpr long kMaxLevel = 100000;

// The match is exact and case-sensitive. The pointer leads into the constant table, so it stays
// valid after the call.
const KnownName* findName(std::string const& name) {
    for (KnownName const& known : kKnownNames) {
        if (name == known.name) {
            return &known;
        }
    }
    return nullptr;
}

bool parseLong(std::string const& text, long& out) {
    // strtol would read empty text as 0 with end on the terminator, which the test below would
    // accept.
    if (text.empty()) {
        return false;
    }
    // strtol sets errno on overflow but does not clear it on success, so an old error would reject
    // a good number.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') {
        return false;
    }
    out = v;
    return true;
}

bool parseFloat(std::string const& text, float& out) {
    if (text.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    // strtof reads "inf" and "nan" without an error, hence the finite test. Trailing characters,
    // as in "1.5x", leave end short of the terminator.
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) {
        return false;
    }
    out = v;
    return true;
}

std::string stripComment(std::string const& line) {
    size_t hash = line.find('#');
    return hash == std::string::npos ? line : line.substr(0, hash);
}

} // namespace

// A bad line adds an error and parsing goes on, so one pass reports every faulty line. The result
// can hold both errors and overrides; check errors before using the overrides.
TuningParse parseTuning(std::string const& text) {
    TuningParse result;
    std::set<std::pair<int, std::string>> seen;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto fail = [&](std::string const& reason) {
        result.errors.push_back("line " + std::to_string(number) + ": " + reason);
    };
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream fields(stripComment(line));
        std::vector<std::string> parts;
        for (std::string part; fields >> part;) {
            parts.push_back(part);
        }
        if (parts.empty()) {
            continue;
        }
        if (parts.size() != 3) {
            fail("expected three fields: level, name and value");
            continue;
        }
        long level = 0;
        if (!parseLong(parts[0], level) || level < 1 || level > kMaxLevel) {
            fail("level '" + parts[0] + "' is not a whole number from 1 to " + std::to_string(kMaxLevel));
            continue;
        }
        const KnownName* known = findName(parts[1]);
        if (known == nullptr) {
            fail("'" + parts[1] + "' is not a tuning name (f1 to f10, f13, f14)");
            continue;
        }
        TuningOverride o;
        o.lineNumber = number;
        o.level = int(level);
        o.name = known->name;
        o.isInt = known->isInt;
        if (known->isInt) {
            long v = 0;
            // The range test must come before the narrowing to int: where long has 64 bits,
            // 3000000000 parses but does not fit.
            if (!parseLong(parts[2], v) || v < INT_MIN || v > INT_MAX) {
                fail("value '" + parts[2] + "' of " + o.name + " is not a whole number of coins");
                continue;
            }
            o.intValue = int(v);
        } else if (!parseFloat(parts[2], o.floatValue)) {
            fail("value '" + parts[2] + "' of " + o.name + " is not a finite number");
            continue;
        }
        if (!seen.insert({o.level, o.name}).second) {
            fail(o.name + " of level " + std::to_string(o.level) + " is set twice");
            continue;
        }
        result.overrides.push_back(o);
    }
    return result;
}

// The first character tells the outcome: '1' is followed by the file's text, '0' by the reason for
// failure. An empty file gives just "1", so the result is never empty.
std::string readTuningText(std::string const& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        return "0" + path + " is a folder, not a tuning file";
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return "0cannot read " + path;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        return "0cannot read " + path;
    }
    return "1" + text.str();
}

// A read failure becomes an ordinary entry in errors, without a line number, so callers check one
// place.
TuningParse loadTuningFile(std::string const& path) {
    std::string const text = readTuningText(path);
    if (text[0] != '1') {
        TuningParse result;
        result.errors.push_back(text.substr(1));
        return result;
    }
    return parseTuning(text.substr(1));
}

} // namespace sim
