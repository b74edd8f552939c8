// The progress bar.
#include "tools/slotgame-sim/ProgressBar.h"

#include <cmath>
#include <cstdio>

namespace sim {

// Draws a progress line on standard error and formats the numbers in it. update() limits how often
// the line is redrawn and gets its text from render(), which uses shortCount and clockText;
// finish() wipes what was drawn. shortCount divides by the largest fitting step, so 12300000 gives
// 12.3M and 950 stays 950.0.
std::string shortCount(double value) {
    const char* suffix = "";
    if (value >= 1e9) {
        value /= 1e9;
        suffix = "G";
    } else if (value >= 1e6) {
        value /= 1e6;
        suffix = "M";
    } else if (value >= 1e3) {
        value /= 1e3;
        suffix = "k";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%s", value, suffix);
    return text;
}

std::string clockText(double seconds) {
    // render() passes NAN while the rate is zero, which shows as a question mark.
    if (!std::isfinite(seconds) || seconds < 0) {
        return "?";
    }
    // Rounded to whole seconds first: 3725.4 becomes 3725 and prints as 1:02:05.
    long s = long(seconds + 0.5);
    char text[32];
    if (s >= 3600) {
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, (s / 60) % 60, s % 60);
    } else {
        std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    }
    return text;
}

ProgressBar::ProgressBar(uint64_t total, std::string unit, bool enabled)
    : total_(total), unit_(std::move(unit)), enabled_(enabled), start_(std::chrono::steady_clock::now()),
      lastDraw_(start_) {}

std::string ProgressBar::render(uint64_t done, uint64_t total, double elapsed, std::string const& unit) {
    constexpr int kWidth = 30;
    // A total of 0 counts as complete, and a count beyond the total stays at 100%.
    double share = total > 0 ? std::fmin(1.0, double(done) / double(total)) : 1.0;
    // Truncated: 50 of 200 gives 7.5, so 7 marks and 23 dots.
    int filled = int(share * kWidth);
    std::string bar(size_t(filled), '#');
    bar.append(size_t(kWidth - filled), '.');
    double rate = elapsed > 0 ? double(done) / elapsed : 0.0;
    // The inner min keeps the unsigned subtraction from wrapping when done exceeds total.
    double remaining = rate > 0 ? double(total - std::min(done, total)) / rate : NAN;
    char text[160];
    std::snprintf(text, sizeof text, "[%s] %5.1f%%  %s %s/s  %s left", bar.c_str(), share * 100.0,
                  shortCount(rate).c_str(), unit.c_str(), clockText(remaining).c_str());
    return text;
}

void ProgressBar::update(uint64_t done) {
    if (!enabled_) {
        return;
    }
    auto now = std::chrono::steady_clock::now();
    double elapsed = std::chrono::duration<double>(now - start_).count();
    if (elapsed < 0.5 || std::chrono::duration<double>(now - lastDraw_).count() < 0.2) {
        return;
    }
    lastDraw_ = now;
    // The escape sequence erases the tail that a longer previous line would leave.
    std::fprintf(stderr, "\r%s\x1b[K", render(done, total_, elapsed, unit_).c_str());
    std::fflush(stderr);
    drawn_ = true;
}

void ProgressBar::finish() {
    // Writes nothing if no bar was ever drawn or it is already cleared.
    if (drawn_) {
        std::fprintf(stderr, "\r\x1b[K");
        std::fflush(stderr);
        drawn_ = false;
    }
}

} // namespace sim
