// The monkey: the whole game played headless by random input, for `slotgame --monkey DIR`.
//
// From launch, on a stepped clock, it throws taps (on the buttons a screen
// shows and anywhere else), swipes, holds and keys (Space, Escape, Enter) at
// the game, now and then moves the clock on by minutes or a day, and lets
// the game run a random number of frames in between. The goodbye screen's
// end of the process is caught and the game starts again from the loader, as
// the next launch would.
//
// It watches the coin ledger as it goes: every entry's balance must follow from
// the one before it and its stake and win, and the balance the save owes must be
// the newest entry's. At the end, with everything settled, the start balance plus
// every credit minus every debit must be the stored balance. Warnings the game
// reports are counted; only those the game expects of random play (listed in
// GameMonkey.cpp) are allowed. The report goes to the log and DIR/monkey.txt.
#pragma once

#include <cstdint>
#include <string>

namespace eng {
class HeadlessDriver;
}

namespace platform {
class OverlayScreens;
}

namespace monkey {

struct MonkeyOptions {
    uint64_t seed = 1; // the monkey's own random input; the game keeps its own generator
    int events = 10000;
};

// Plays `options.events` random events on `driver` (the first scene already
// running) and answers 0 when every check held, 1 otherwise.
int runGameMonkey(eng::HeadlessDriver& driver, std::string const& folder, platform::OverlayScreens* overlay,
                  MonkeyOptions const& options);

} // namespace monkey
