// What the harness reads from the game's output: the autoplay's resting points
// and the ledger `slotgame --history --json` prints.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "state/CoinLedger.h"

namespace crash {

// The number after `"name":` or `name=` in a line; nothing when it is not there.
std::optional<int64_t> field(std::string const& line, std::string const& name);

// A moment the autoplay's game was at rest: its balance, its free spins, how many
// ledger entries the save had written by then and the bonus wheels it owed.
struct RestPoint {
    int64_t balance = 0;
    int freeSpins = 0;
    int64_t ledger = 0;
    int wheels = 0;
};

// The autoplay's "AUTOPLAY rest" lines, in order (a line the kill cut short is left out).
std::vector<RestPoint> restPoints(std::string const& output);

// One entry of the ledger: a line of `--history --json` (the settled save's,
// read for what the checks compare: text, kind, number, stake, win, balance),
// or an entry read from a save (the reference's), with the awards as well.
struct LedgerLine {
    std::string text;
    std::string kind;
    int64_t number = 0;
    int64_t stake = 0;
    int64_t win = 0;
    int64_t balance = 0;
    // From a save's entry only:
    bool freeSpin = false; // a round's free spin: one spin of the series played
    int freeSpinsWon = 0;  // free spins the round's specials award
    int wheelsWon = 0;     // bonus wheels they award
};

// The entries of `--history --json`, newest first as printed.
std::vector<LedgerLine> ledgerLines(std::string const& output);

// An entry read from a save, as `--history --json` prints it.
LedgerLine ledgerLine(CoinLedgerEntry const& entry);

// The entries the autoplay printed after its rests ("AUTOPLAY entry " and the save's own form), in order.
std::vector<LedgerLine> printedEntries(std::string const& output);

// A run's whole ledger, newest first: the entries its save keeps, and older ones it printed that the
// save has let go of (the save keeps the newest hundred).
std::vector<LedgerLine> wholeLedger(std::vector<LedgerLine> kept, std::vector<LedgerLine> const& printed);

} // namespace crash
