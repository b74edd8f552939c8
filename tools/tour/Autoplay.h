// An autoplay of the real game for the crash harness (slotgame --autoplay ROUNDS).
//
// Headless on the stepped clock of the tour (the game clock starts at a moment
// fixed by the seed and moves one second per 60 frames), it plays from launch
// whatever the save is at: it collects a daily bonus when the calendar comes,
// closes every notification and house ad, and plays ROUNDS rounds of these
// kinds in turn, starting at the seed's place in the cycle: a plain spin, a
// double-up (a forced small win doubled once), free spins (three scatters
// forced), a plain spin, the bonus wheel (three bonus symbols forced), the
// daily bonus (the clock moves on a day and the menu offers it) and the
// two-hour bonus (the clock moves on two hours, the menu's coins button).
// Level-ups come as the experience grows. The same save and seed play the same
// frames, so a run killed part-way agrees with the uninterrupted one up to the
// kill. A round the save begins inside (a kept free-spins series, an owed wheel)
// first plays that to its end. After each round it prints one line on stdout,
// FRAMES being the round's frames on the stepped clock:
//   AUTOPLAY round round=N kind=KIND balance=COINS freespins=LEFT level=LEVEL frames=FRAMES
// and "AUTOPLAY rest balance=COINS freespins=LEFT ledger=ENTRIES wheels=OWED" at every
// balance it rests at: LEFT the machine's free spins (in the menu the series the save
// keeps for the game screen), ENTRIES the coin ledger's entries written so far, OWED
// the bonus wheels the save owes.
// The game counts as stuck when nothing moves for five minutes of game time: no
// spin starts and the balance, free spins and level stay as they are. A round
// that keeps moving may take longer (up to an hour of game time).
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

// Before launch: the game clock is fixed at the seed's moment (later for a larger
// seed, up to seed 1999; seed 2000 starts where seed 0 does).
void prepareAutoplayClock(int64_t seed);

// Plays `rounds` rounds; answers 0 when they were played, -1 when the game got
// stuck (the screen is saved as failed-step.png in `folder`).
int runAutoplay(eng::HeadlessDriver& driver, std::string const& folder, platform::OverlayScreens* overlay,
                int64_t seed, int rounds);

} // namespace tour
