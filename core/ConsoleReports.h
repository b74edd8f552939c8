// The two console reports of the game: a framed block of seven log lines.
//
// WARNING reports and returns; CRASH reports and ends the process with status 1.
// The location is by convention the reporting function ("ModelBuilder::...").
#pragma once

#include <string>

void WARNING(std::string const& location, std::string const& message);
[[noreturn]] void CRASH(std::string const& location, std::string const& message);
