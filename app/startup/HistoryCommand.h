// `slotgame --history [--json] [--data-dir DIR]`: the save's coin ledger on the console.
//
// With the save free it is opened as the game opens it, whatever the last game
// left owed is settled first (the round completed, a double-up's amount given
// back), and the entries are printed newest first: a table, or with --json one
// JSON object per line. When a running game holds the save it is only read (a
// read-only copy of its values): nothing is settled, and a line on stderr says
// so. A folder without a save prints no entries and creates nothing.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "app/startup/StartupOptions.h"

struct CoinLedgerEntry;

namespace HistoryCommand {

// Runs the command; answers the exit status (0, or 1 when the save cannot be read).
int run(StartupOptions const& options);

// The readable table of `entries` (newest first), header included.
std::string table(std::vector<CoinLedgerEntry> const& entries);

} // namespace HistoryCommand
