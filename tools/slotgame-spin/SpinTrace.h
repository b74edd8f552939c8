// The trace of slotgame-spin: options and the run itself.
//
// A run starts from a fresh in-memory store with no advertisement available,
// seeds the random generator with the given seed, runs the loader's core
// start-up and the gameplay scene's creation, then plays spins with the clock
// at 1700000000 s moving 5 s before each attempt to start one. While auto-spin
// is off an attempt is a tap on the spin button; while it is on, the next spin
// the presentation starts. Every notification is closed at once. The run stops
// after the asked number of spins or when a tap cannot start a spin.
//
// Each spin prints, on one line:
//   {"spin":1,"grid":"...","bet":250,"lines":10,"totalBet":2500,"wins":[[7,500]],
//    "specials":[["S",4,1,15]],"totalWin":500,"balance":23000,"level":1,"freeSpins":15}
// grid: the 15 visible symbols, bottom row first, each row from the left; bet,
// lines and totalBet as the spin was generated; wins: line number and amount;
// specials: symbol, count, action, action value; then the win, balance, level
// and free spins left once the spin's cycle is over.
#pragma once

#include <iosfwd>
#include <optional>

struct SpinTraceOptions {
    long seed = 0;
    long long spins = 0;
};

// Parses "--seed S --spins N"; no value on bad arguments.
std::optional<SpinTraceOptions> parseSpinTraceOptions(int argc, char** argv);

// Prints the usage text.
void printSpinTraceUsage(std::ostream& out);

// Plays the run and prints its lines; once per process (the game's singletons keep their state).
void runSpinTrace(SpinTraceOptions const& options, std::ostream& out);
