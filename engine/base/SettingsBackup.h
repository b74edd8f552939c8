// A copy of a settings file, taken with SQLite itself so that a file in use
// (its write-ahead log included) is copied whole and consistent.
#pragma once

#include <string>

namespace eng {

// Writes a copy of the database at `from` to `to` (which must not exist yet).
// Answers "" when done, otherwise the reason in plain words (also logged as "STORE: ...").
std::string backUpSettingsFile(std::string const& from, std::string const& to);

} // namespace eng
