// The tour of the whole game, for `slotgame --headless --tour DIR`.
//
// It plays the real game from launch with taps on the real buttons and saves
// a PNG of every screen into DIR: the loader, the daily bonus collected, the
// main menu, the three rules-book pages, the game screen at rest, spinning and
// with a winning line, free spins (the seed's own series and a forced one),
// the bonus wheel spun to its reward, a double-up won and collected and one
// lost, the leave question and the way back to the menu, running out of
// coins (the notice, then the arrow at COLLECT), the history page, the two-hour
// bonus, a rewarded video
// through the ads simulator, the exit dialog, its wheel offer taken, and the
// goodbye screen. Where the seed alone would take too long the next grid is
// forced (free spins, the bonus, the wins to double); what pops up on the way
// (level-ups, house ads) is shot once and closed. The run stops at the first step that does not
// happen in time and names it.
#pragma once

#include <cstdint>
#include <string>

namespace eng {
class HeadlessDriver;
}

namespace platform {
class OverlayScreens;
}

namespace tour {

// The fixed moment the tour's game clock starts from (29 December 2026, 10:00 UTC),
// so the timers and the calendar come out the same on every run.
inline constexpr int64_t kTourClockStart = 1798538400;

// Before launch: the game clock becomes the tour's stepped clock.
void prepareClock();

// Plays the tour on `driver` (the first scene already running) and saves the
// shots into `folder`; `overlay` (may be null) has the ad screens and dialogs.
// Answers how many shots were saved, or -1 when a step failed.
int runGameTour(eng::HeadlessDriver& driver, std::string const& folder, platform::OverlayScreens* overlay);

} // namespace tour
