// The checks after every kill, and the figures they add up to.
//
// A kill leaves the save somewhere between two resting points of the run: the
// last one the killed run reached and the next one its uninterrupted copy (the
// reference, the same seed on the same save) came to. The save's ledger says
// exactly where: it has written some number of entries, no fewer than at that
// last rest and no more than at the next. Once the restart has settled it, the
// balance must be the reference's balance after that very entry (a double-up
// still in play given back), the free spins the series as that entry left it,
// and the bonus wheels owed as many as it left. At a rest that is the resting
// point itself; between two (a round whose wheel was still to turn, a level's
// reward owed with its round, free spins played without a rest between them)
// it is what the reference's ledger adds up to there. A double-up whose guess the
// reference made and won may also give what the reference took out of it (a
// guess it lost leaves only the stake to give back). Anything else is a coin
// lost or doubled, a free spin or a wheel lost or gained; a save with fewer
// entries than the last rest (rolled back) is reported against that rest, one
// with more than the next rest (ahead of the reference) against that one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/crash/GameOutput.h"
#include "tools/crash/SaveReading.h"

namespace crash {

struct Figures {
    int kills = 0;
    int finishedFirst = 0;   // runs that ended before their kill came
    int interrupted = 0;     // kills inside a round (the save between two resting points)
    int betweenRests = 0;    // of which the ledger had moved on from the last rest, not yet to the next
    int corrupt = 0;         // saves failing their integrity check
    int unreadable = 0;      // saves missing or not to be opened
    int restartFailures = 0;
    int referenceRetries = 0; // uninterrupted runs that failed, then passed from the same save: not replayable
    int64_t coinsLost = 0;
    int killsLosingCoins = 0;
    int64_t coinsDoubled = 0;
    int killsDoublingCoins = 0;
    int freeSpinsLost = 0;
    int freeSpinsGained = 0;
    int wheelsLost = 0;           // bonus wheels won and no longer owed, unturned
    int wheelsGained = 0;
    int savesOutOfPlace = 0;      // the save's ledger before the last rest (rolled back) or past the next one
    int settlementMismatches = 0; // settled != stored + owed, or the restart left something owed
    int historyMismatches = 0;
    int ledgerMismatches = 0;
    int uncheckable = 0;          // the reference's ledger no longer holds the entries a check needs

    bool clean() const;
};

// Everything one kill left, as the checks see it.
struct KillRecord {
    std::vector<RestPoint> expected;         // the reference's resting points
    std::vector<RestPoint> reached;          // the killed run's
    std::vector<LedgerLine> referenceLedger; // the reference run's entries (its save's and printed), newest first
    SaveState killed;                        // the save as the kill left it
    SaveState settled;                       // after the restart and `--history`
    int restartStatus = 0;
    int historyStatus = 0;
    std::vector<LedgerLine> settledLedger;   // that `--history --json`, newest first
};

// Checks one kill: adds to `figures` (all but kills and finishedFirst) and answers
// what went wrong, one line each; none when every check held.
std::vector<std::string> checkKill(KillRecord const& kill, Figures& figures);

// The figures as the harness prints them, ending in PASS or FAIL.
std::string report(Figures const& figures);

} // namespace crash
