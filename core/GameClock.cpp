/*
 * Answers the time from a replaceable function, or from the system clock while none is set.
 */
#include "core/GameClock.h"

#include <ctime>

namespace GameClock {
namespace {

std::function<int64_t()>& source() {
    static std::function<int64_t()> instance;
    return instance;
}

int64_t& fixedTime() {
    static int64_t value = 0;
    return value;
}

} // namespace

int64_t nowSeconds() {
    if (source()) {
        return source()();
    }
    return static_cast<int64_t>(std::time(nullptr));
}

void setSource(std::function<int64_t()> newSource) { source() = std::move(newSource); }

void setFixed(int64_t seconds) {
    fixedTime() = seconds;
    // The value is read on each call, so advance(5) after setFixed(100) makes the clock answer
    // 105.
    source() = [] { return fixedTime(); };
}

void advance(int64_t seconds) { fixedTime() += seconds; }

} // namespace GameClock
