// The coin ledger: the last 100 movements of the player's coins, kept in the save.
//
// Every round (its stake, lines, grid, paying lines, specials and win) and
// every other credit or debit (daily bonus, two-hour bonus, video reward,
// level reward, bonus wheel, double-up in and out) is one entry, written in
// the same store transaction that moves its coins. An entry's balance is the
// balance once it is settled: a round's entry already counts the win it owes
// (the presentation credits it later, or start-up does), so the newest entry's
// balance is always what the player has once nothing is owed any more.
//
// Entries live in the settings store through UserVarsManager: "Ledger:count"
// (integer, entries ever written) and "Ledger:" + ((number - 1) % 100) (a
// string each), so the ledger works on every store.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

struct CoinLedgerEntry {
    enum class Kind {
        Round,        // a spin, paid or free
        DailyBonus,   // the daily bonus collected
        TwoHourBonus, // the bonus every two hours collected
        VideoReward,  // coins for a watched video
        LevelReward,  // the coins of a level reached (owed by the round that reached it)
        BonusWheel,   // one wheel of fortune turned and paid
        DoubleUpIn,   // a win staked on the double-up
        DoubleUpOut,  // what the double-up gave back (0 when the guess was wrong)
        Other,        // any other credit (a debug tool, an entry of a later version)
    };

    // A paying line of a round.
    struct Line {
        int lineNumber = 0;
        int64_t win = 0;
        std::vector<int> rows; // the line's row in each column (0: bottom row)
        // The columns whose symbols paid (bit c for column c), as the rule that paid the line
        // has them; 0 when not known (an entry written before the ledger kept them).
        int payingColumns = 0;
    };
    // A special win of a round (free spins, bonus game, big win).
    struct Special {
        std::string symbol; // the symbol id that fired it ("" for the big win)
        int count = 0;      // how many of it
        int action = 0;     // 1 free spins, 2 bonus game, 3 big win
        int value = 0;      // free spins or wheels awarded
        int multiplier = 0;
    };

    Kind kind = Kind::Other;
    int64_t number = 0;  // 1 for the save's first entry, counting up
    int64_t time = 0;    // seconds since the Unix epoch (game clock)
    int64_t stake = 0;   // coins this entry took from the balance
    int64_t win = 0;     // coins this entry gave to the balance
    int64_t balance = 0; // the balance after this entry, once settled

    // Rounds only.
    bool freeSpin = false;
    int64_t betPerLine = 0;
    int lines = 0;
    int level = 0;        // the player's level when the round was played
    int columns = 0;
    int rows = 0;
    std::string grid;     // symbol ids, row by row from the bottom row, each left to right
    std::vector<Line> payingLines;
    std::vector<Special> specials;
    bool bigWin = false;

    // The symbol at (column, row), row 0 at the bottom; "" outside the grid.
    std::string symbolAt(int column, int row) const;
};

class CoinLedger {
public:
    static constexpr int kCapacity = 100;

    // Appends an entry (its number is given here) in the store's open transaction, or in one of its own.
    static void append(CoinLedgerEntry entry);
    // Up to `limit` entries, newest first.
    static std::vector<CoinLedgerEntry> newestFirst(int limit = kCapacity);
    static std::optional<CoinLedgerEntry> newest();
    // Entries ever written (the newest entry's number).
    static int64_t count();

    // "round", "daily-bonus", "two-hour-bonus", "video-reward", "level-reward",
    // "bonus-wheel", "double-up-in", "double-up-out", "other".
    static const char* kindName(CoinLedgerEntry::Kind kind);
    static std::optional<CoinLedgerEntry::Kind> kindFromName(std::string_view name);

    // One JSON object on one line (no newline): "kind", "number", "time", "stake", "win",
    // "balance", and for rounds "freeSpin", "bet", "lines", "level", "grid", "payingLines", "specials", "bigWin".
    static std::string toJson(CoinLedgerEntry const& entry);

    // The stored text of an entry and back; nullopt for a text that is not one.
    static std::string encode(CoinLedgerEntry const& entry);
    static std::optional<CoinLedgerEntry> decode(std::string_view text);
};
