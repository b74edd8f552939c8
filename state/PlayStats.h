// The player's statistics: this session (since the game started) and all
// time. Every coin-ledger entry is counted as it is written, inside the same
// store transaction, so the lifetime figures never miss or double a round.
//
// Counted: spins (every round, free spins included), coins staked and won by
// rounds and bonus wheels (their return in %), the biggest single round win
// (kept whole, with its grid), free-spins series started, bonus wheels played
// and time played on the game screen. Session net coins also count the
// double-up. Lifetime keys (64-bit integers unless said):
//   Stats:spins Stats:staked Stats:won Stats:series Stats:bonusGames Stats:seconds
//   Stats:biggestWin (string: the round's ledger entry, CoinLedger::encode)
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "state/CoinLedger.h"

namespace PlayStats {

struct Figures {
    int64_t spins = 0;
    int64_t staked = 0;
    int64_t won = 0;
    int64_t series = 0;     // free-spins series started
    int64_t bonusGames = 0; // bonus wheels played
    int64_t seconds = 0;    // on the game screen
    std::optional<CoinLedgerEntry> biggestWin;
    // won / staked in per cent; 0 before anything was staked.
    double returnPercent() const { return staked > 0 ? 100.0 * static_cast<double>(won) / static_cast<double>(staked) : 0.0; }
};

// What the ledger just wrote (CoinLedger::append calls it).
void count(CoinLedgerEntry const& entry);
// Time on the game screen; the lifetime figure is written with the next round
// (or by saveTime()).
void addPlayTime(double seconds);
void saveTime();

Figures session();
Figures lifetime();
// Session net coins: won - staked, double-up included.
int64_t sessionNet();
// Balance after each round of the session, oldest first (the newest kMaxPoints).
std::vector<int64_t> const& sessionBalances();
inline constexpr size_t kMaxPoints = 400;

// A new session (start-up, a new save); the lifetime figures stay in the store.
void startSession();

} // namespace PlayStats
