// The one clock of the game: whole seconds since the Unix epoch.
//
// Everything that asks "what time is it" (mega-win spacing, reward timers,
// the daily calendar) reads it here, so tests and tools can set the time.
#pragma once

#include <cstdint>
#include <functional>

namespace GameClock {

// The current time in whole seconds since the epoch.
int64_t nowSeconds();

// Replaces the time source; an empty function restores the system clock.
void setSource(std::function<int64_t()> source);

// Convenience for tests and tools: a fixed time, moved with advance().
void setFixed(int64_t seconds);
void advance(int64_t seconds);

} // namespace GameClock
