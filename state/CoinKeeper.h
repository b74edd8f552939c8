// What the save owes the player, and every move of coins in one store transaction.
//
// The game decides a payment before it shows it: a spin's win, a level's
// reward, a daily or two-hour bonus, a video reward, a wheel's win or what the
// double-up gives back are first OWED, written in one transaction together
// with the record that caused them (the round and its ledger entry, the
// bonus's "collected" time, the wheel no longer owed...). The presentation
// then collects the owed coins into the balance as it shows them (again one
// transaction). Whatever a closed game leaves owed is settled on the next
// start: settle() moves it into the balance at once.
//
// Kept in the save (new keys; the balance keeps its own two keys):
//   "Owed:coins"       coins owed to the balance (decimal text)
//   "Owed:doubleUp"    the double-up's amount in play (decimal text)
//   "Owed:wheels"      bonus wheels won and not yet turned (integer)
//   "Owed:lastRound"   1 while a round's presentation has not finished (integer)
//   "Series:left", "Series:multiplier", "Series:total"
//                      the free-spins series as it stands once the last round is settled
//
// While disabled (the trace tool, the simulator, tests of other layers) the
// keeper writes nothing: owe() only runs its record and collect() credits the
// amount as the game always did, so those programs play exactly as before.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "core/UserMoney.h"
#include "state/CoinLedger.h"

class ModelLevel;

class CoinKeeper {
public:
    static void setEnabled(bool enabled) { enabled_ = enabled; }
    static bool isEnabled() { return enabled_; }

    // --- What is owed ---
    static UserMoney owedCoins();
    static UserMoney doubleUpInPlay();
    static int bonusWheelsOwed();
    // A round has started and its presentation has not yet run to its credit.
    static bool isRoundOpen();
    // The balance once everything owed is paid (the double-up's amount in play not counted).
    static UserMoney settledBalance();

    // --- Moves, each one transaction ---
    // `amount` becomes owed, with a ledger entry of `kind` and whatever `record` writes.
    static void owe(CoinLedgerEntry::Kind kind, UserMoney const& amount, std::function<void()> const& record = {});
    // Up to `amount` of the owed coins into the balance (all of `amount` while disabled); answers what moved.
    static UserMoney collect(UserMoney const& amount);

    // A round just generated (inside its transaction, after the debit and the experience):
    // its win and its level's reward become owed, wheels and the free-spins series are
    // written as they stand once the round is settled, and the ledger gets its entries.
    struct RoundFacts {
        UserMoney stake = UserMoney::ZERO; // 0 for a free spin
        bool freeSpin = false;
        // Series as it was before the round (the player profile's memory).
        int seriesLeft = 0;
        int seriesMultiplier = 1;
        UserMoney seriesTotal = UserMoney::ZERO;
        UserMoney levelReward = UserMoney::ZERO; // the reward of the level the round reached
        int levelReached = 0;                     // 0 when the level did not rise
    };
    static void recordRound(ModelLevel* model, RoundFacts const& facts);
    // The round's presentation is over: up to `win` of the owed coins go into the balance
    // (all of it while disabled, as collect()) and nothing of the round is left to finish,
    // in one transaction.
    static void closeRound(UserMoney const& win);
    // A continued step of the same spin (cascade, push-right) won `more` on top.
    static void oweMoreForRound(UserMoney const& more);

    // The free-spins series kept in the save.
    struct Series {
        int left = 0;
        int multiplier = 1;
        UserMoney total = UserMoney::ZERO;
    };
    static Series savedSeries();

    // A wheel came to rest on `win`: the win owed (bonus-wheel entry) and, for a wheel a
    // round won (not a gift such as the exit offer's), one wheel less owed.
    static void payBonusWheel(UserMoney const& win, bool wonByARound = true);
    // `stake` goes from the balance into the double-up (double-up-in entry).
    static void stakeDoubleUp(UserMoney const& stake);
    // A guess was made: `amount` is in play now (0 when it was wrong: a double-up-out entry of 0).
    static void setDoubleUpInPlay(UserMoney const& amount);
    // The player took what is in play: it becomes owed (double-up-out entry); answers the
    // amount (`shown`, the double-up's own count, while disabled).
    static UserMoney takeDoubleUp(UserMoney const& shown);

    // Everything owed into the balance now (an interrupted double-up gives its amount back);
    // the free-spins series and the wheels stay owed for the next game.
    struct Settlement {
        UserMoney coins = UserMoney::ZERO;            // owed coins paid now
        UserMoney doubleUpReturned = UserMoney::ZERO; // the double-up's amount given back
        bool roundCompleted = false;                  // a round's presentation had not finished
        int freeSpinsLeft = 0;
        int bonusWheels = 0;
        bool anything() const {
            return coins > UserMoney::ZERO || doubleUpReturned > UserMoney::ZERO || roundCompleted;
        }
    };
    static Settlement settle();

    // Start-up: settles and keeps what was completed, for the first screen to tell the player once.
    static Settlement settleAtStart();
    // What settleAtStart() completed, handed out once (nothing when it found nothing to do).
    static std::optional<Settlement> takeStartNotice();

private:
    static inline bool enabled_ = false;
    static inline std::optional<Settlement> startNotice_;
};
