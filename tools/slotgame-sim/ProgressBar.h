// A one-line progress bar on standard error: share done, rate, time remaining.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace sim {

class ProgressBar {
public:
    // unit names what is counted ("spins", "players").
    ProgressBar(uint64_t total, std::string unit, bool enabled);

    // Redraws the bar (at most a few times a second, and not in the first half second).
    void update(uint64_t done);
    // Clears the line.
    void finish();

    // The text of the bar, for a given elapsed time (seconds).
    static std::string render(uint64_t done, uint64_t total, double elapsed, std::string const& unit);

private:
    uint64_t total_;
    std::string unit_;
    bool enabled_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
};

// A count with an SI suffix: 12.3M.
std::string shortCount(double value);
// Seconds as h:mm:ss or m:ss.
std::string clockText(double seconds);

} // namespace sim
