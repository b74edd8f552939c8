// The save as the game reads it: opened read-only through the settings store,
// its values read by the player profile, the coin keeper and the ledger.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "state/CoinLedger.h"

namespace crash {

struct SaveState {
    enum class Condition {
        Missing,    // no save file
        Intact,     // opened, passes its integrity check
        Damaged,    // fails its integrity check (or is no database)
        Unreadable, // cannot be opened for another reason (in `problem`)
    };
    Condition condition = Condition::Missing;
    std::string problem;

    int64_t balance = 0;     // the stored balance (its two halves joined)
    int64_t owedCoins = 0;   // coins owed to the balance
    int64_t doubleUp = 0;    // a double-up's amount in play (given back on start-up)
    bool roundOpen = false;  // a round's presentation had not finished
    int freeSpins = 0;       // the free-spins series kept for the next game
    int bonusWheels = 0;     // wheels won and not yet turned
    int64_t ledgerCount = 0; // the ledger's entries ever written
    std::vector<CoinLedgerEntry> ledger; // the entries it keeps, newest first

    bool readable() const { return condition == Condition::Intact; }
    // What start-up makes of it: the balance with everything owed paid and the double-up given back.
    int64_t settled() const { return balance + owedCoins + doubleUp; }
    // Something of a round is left for start-up to finish.
    bool pending() const { return owedCoins != 0 || doubleUp != 0 || roundOpen; }
};

// Reads the save in `folder` (its settings.sqlite) without writing to it. No
// other store may be in use by this process: the one installed is replaced
// while reading and an in-memory one is installed afterwards.
SaveState readSave(std::filesystem::path const& folder);

} // namespace crash
