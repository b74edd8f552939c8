/*
 * Judges what a killed and restarted run left behind against a reference run of the same play.
 * checkKill takes one kill through the checks of a fresh KillCheck, which compares the save after
 * the kill, the save after the restart and the ledgers. Findings go two ways: as sentences
 * returned for that kill, and as counts added to a Figures that the caller can share between
 * kills. checkPlayedAlike has to come before the settlement and coin checks, because it finds the
 * resting points they measure from. At the end clean() turns the totals into the verdict that
 * report() prints.
 */
#include "tools/crash/Checks.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace crash {
namespace {

std::string coins(int64_t amount) { return std::to_string(amount); }

std::string point(RestPoint const& p) {
    return coins(p.balance) + " coins, " + std::to_string(p.freeSpins) + " free spins, " + std::to_string(p.wheels) +
           " wheels (ledger " + std::to_string(p.ledger) + ")";
}

// Answers null when no entry has the number. The pointer leads into the given vector and is valid
// only as long as that is unchanged.
LedgerLine const* entryNumbered(std::vector<LedgerLine> const& ledger, int64_t number) {
    auto found = std::find_if(ledger.begin(), ledger.end(), [number](LedgerLine const& e) { return e.number == number; });
    return found != ledger.end() ? &*found : nullptr;
}

// Serves one kill and one call of run(), since the problems pile up in it. It keeps references, so
// the record and the figures must outlive it.
class KillCheck {
public:
    KillCheck(KillRecord const& kill, Figures& figures) : kill_(kill), figures_(figures) {}

    // A failed check does not stop the later ones; each decides for itself whether it has enough
    // to go on.
    std::vector<std::string> run() {
        checkStores();
        checkPlayedAlike();
        checkSettlement();
        checkCoins();
        checkLedger();
        return problems_;
    }

private:
    void problem(std::string what) { problems_.push_back(std::move(what)); }

    void checkStores() {
        checkStore(kill_.killed, "after the kill");
        // A failed restart is noted, but the save it left is still examined.
        if (kill_.restartStatus != 0) {
            ++figures_.restartFailures;
            problem("the restart ended with status " + std::to_string(kill_.restartStatus));
        }
        checkStore(kill_.settled, "after the restart");
    }

    void checkStore(SaveState const& save, char const* when) {
        // Damage is tested first so that a store counts either as corrupt or as unreadable, not as
        // both.
        if (save.condition == SaveState::Condition::Damaged) {
            ++figures_.corrupt;
            problem(std::string("the store fails its integrity check ") + when + ": " + save.problem);
        } else if (!save.readable()) {
            ++figures_.unreadable;
            problem(std::string("the save cannot be read ") + when + ": " +
                    (save.problem.empty() ? std::string("there is none") : save.problem));
        }
    }

    // The killed run printed the reference's resting points, in order, as far as it came.
    void checkPlayedAlike() {
        std::vector<RestPoint> const& reached = kill_.reached;
        std::vector<RestPoint> const& expected = kill_.expected;
        auto same = [](RestPoint const& a, RestPoint const& b) {
            return a.balance == b.balance && a.freeSpins == b.freeSpins && a.ledger == b.ledger && a.wheels == b.wheels;
        };
        // The reached points must be a prefix of the expected ones: fewer is normal for a killed
        // run, more is a mismatch. Refusing an empty reference also makes the front() below valid.
        // On a mismatch comparable_ stays false, and checkCoins does nothing.
        if (expected.empty() || reached.size() > expected.size() ||
            !std::equal(reached.begin(), reached.end(), expected.begin(), same)) {
            ++figures_.ledgerMismatches;
            problem("the killed run did not play as its reference did (not the same resting points)");
            return;
        }
        // A run killed before its first resting point is measured from the reference's first one.
        last_ = reached.empty() ? expected.front() : reached.back();
        size_t const at = reached.empty() ? 0 : reached.size() - 1;
        // With three of five points reached, last_ is the third and next_ the reference's fourth.
        // With all five reached there is no later point, and next_ equals last_.
        next_ = at + 1 < expected.size() ? expected[at + 1] : last_;
        comparable_ = true;
    }

    void checkSettlement() {
        SaveState const& killed = kill_.killed;
        SaveState const& settled = kill_.settled;
        if (!killed.readable() || !settled.readable()) {
            return;
        }
        // A statistic and not a fault: the kill struck away from a resting point, or while
        // something was still pending.
        if (comparable_ && (killed.balance != last_.balance || killed.pending())) {
            ++figures_.interrupted;
        }
        // The restart should pay out exactly what was open: 1000 stored, 50 owed and 20 in a
        // double-up must settle as 1070.
        if (settled.balance != killed.settled()) {
            ++figures_.settlementMismatches;
            problem("settled " + coins(settled.balance) + " is not stored " + coins(killed.balance) + " + owed " +
                    coins(killed.owedCoins) + " + double-up in play " + coins(killed.doubleUp));
        } else if (settled.pending()) {
            // The balance can be right while something is still marked as owed. Being the second
            // branch, it adds at most one settlement mismatch per kill.
            ++figures_.settlementMismatches;
            problem("the restart left something owed: " + coins(settled.owedCoins) + " coins, " +
                    coins(settled.doubleUp) + " in a double-up");
        }
    }

    // The free spins and wheels the reference had after entry `number`: those of the last rest,
    // then each entry of its ledger since: a round plays a free spin of the series and awards
    // free spins and wheels, a wheel paid is one wheel less owed.
    std::optional<RestPoint> after(int64_t number) const {
        // Only free spins and wheels are brought forward; the balance is still that of the last
        // rest, and checkCoins replaces it. When number is the last rest's own entry, the loop
        // does not run.
        RestPoint owed = last_;
        owed.ledger = number;
        for (int64_t n = last_.ledger + 1; n <= number; ++n) {
            LedgerLine const* entry = entryNumbered(kill_.referenceLedger, n);
            // With a gap in the ledger the counts cannot be worked out, so the answer is nothing
            // rather than a guess.
            if (entry == nullptr) {
                return std::nullopt;
            }
            if (entry->kind == "round") {
                // The floor at zero covers only the spin used, so the award is always added whole:
                // 3 left, one played and 5 won gives 7.
                owed.freeSpins = std::max(0, owed.freeSpins - (entry->freeSpin ? 1 : 0)) + entry->freeSpinsWon;
                owed.wheels += entry->wheelsWon;
            } else if (entry->kind == "bonus-wheel") {
                owed.wheels = std::max(0, owed.wheels - 1);
            }
        }
        return owed;
    }

    void checkCoins() {
        SaveState const& killed = kill_.killed;
        SaveState const& settled = kill_.settled;
        if (!comparable_ || !killed.readable() || !settled.readable()) {
            return;
        }
        // The number of entries tells where in the reference's play the save stands. With rests at
        // entries 10 and 13, a save of 9 is rolled back, 14 is ahead, and 11 or 12 lies between
        // them.
        int64_t const entries = killed.ledgerCount;
        if (entries < last_.ledger || entries > next_.ledger) {
            ++figures_.savesOutOfPlace;
            problem("the save holds " + std::to_string(entries) + " ledger entries: the killed run had " +
                    std::to_string(last_.ledger) + " at its last rest, the reference " + std::to_string(next_.ledger) +
                    " at its next (" + (entries < last_.ledger ? "rolled back" : "ahead of the reference") + ")");
            // Rolled back: against what the killed run had for sure; ahead: against where the reference went.
            bool const back = entries < last_.ledger;
            // The ledger position is already wrong here; the comparison adds how many coins, spins
            // and wheels that made.
            compare(back ? last_ : next_, back ? "the last rest" : "the next rest");
            return;
        }
        if (entries > last_.ledger && entries < next_.ledger) {
            ++figures_.betweenRests;
        }
        LedgerLine const* entry = entryNumbered(kill_.referenceLedger, entries);
        std::optional<RestPoint> owed = after(entries);
        // Not being able to check counts against the result in clean(), so a kill without evidence
        // does not pass unnoticed.
        if (entry == nullptr || !owed) {
            ++figures_.uncheckable;
            problem("the reference's ledger does not hold entries " + std::to_string(last_.ledger + 1) + " to " +
                    std::to_string(entries) + " (it holds " + std::to_string(kill_.referenceLedger.size()) +
                    ": its save's newest and those printed at its rests)");
            return;
        }
        // A double-up cut short gives its stake back on start-up. Only when the reference's guess
        // was right (its next entry takes a win out of the double-up) may the save instead give
        // what the reference then took: a guess lost leaves nothing in play to stand on.
        bool const doubleUp = entry->kind == "double-up-in";
        // Say entry 41 stakes 100 and leaves 900, and entry 42 takes out 200 for a balance of
        // 1100. A save at entry 41 may then settle at 1000, the stake returned, or at 1100, the
        // win paid.
        LedgerLine const* taken = doubleUp ? entryNumbered(kill_.referenceLedger, entries + 1) : nullptr;
        if (taken != nullptr && taken->kind == "double-up-out" && taken->win > 0 && settled.balance == taken->balance &&
            settled.freeSpins == owed->freeSpins && settled.bonusWheels == owed->wheels) {
            return;
        }
        // The balance after a double-up-in entry no longer holds the stake, so it is added back to
        // get what the restart should show.
        owed->balance = entry->balance + (doubleUp ? entry->stake : 0);
        compare(*owed, "the reference after ledger entry " + std::to_string(entries));
    }

    // Runs at most once per kill, so the counts of kills losing or doubling coins rise by one at
    // most, while the coin totals grow by the whole difference.
    void compare(RestPoint const& expected, std::string const& where) {
        SaveState const& settled = kill_.settled;
        std::string const context = ", " + where + " had " + coins(expected.balance) + " coins, " +
                                    std::to_string(expected.freeSpins) + " free spins and " +
                                    std::to_string(expected.wheels) + " wheels owed (rested at " + point(last_) +
                                    ", then " + point(next_) + ")";
        if (settled.balance < expected.balance) {
            figures_.coinsLost += expected.balance - settled.balance;
            ++figures_.killsLosingCoins;
            problem("coins lost: settled " + coins(settled.balance) + context);
        } else if (settled.balance > expected.balance) {
            figures_.coinsDoubled += settled.balance - expected.balance;
            ++figures_.killsDoublingCoins;
            problem("coins doubled: settled " + coins(settled.balance) + context);
        }
        // Free spins and wheels owed: a count off either way is reported with what is left.
        auto countOff = [&](int have, int want, int& lost, int& gained, char const* what, char const* left) {
            if (have == want) {
                return;
            }
            // Losses and gains are added up apart, so a spin lost in one kill cannot cancel one
            // gained in another. Having 2 where 5 are due adds 3 to the losses.
            bool const fewer = have < want;
            if (fewer) {
                lost += want - have;
            } else {
                gained += have - want;
            }
            problem(std::string(what) + (fewer ? " lost: " : " gained: ") + std::to_string(have) + left + context);
        };
        countOff(settled.freeSpins, expected.freeSpins, figures_.freeSpinsLost, figures_.freeSpinsGained, "free spins",
                 " left");
        countOff(settled.bonusWheels, expected.wheels, figures_.wheelsLost, figures_.wheelsGained, "bonus wheels",
                 " owed");
    }

    // `--history`'s newest balance is the stored one, and its entries are the reference's.
    void checkLedger() {
        // This check uses neither last_ nor next_, so it also runs when the resting points
        // differed.
        if (kill_.referenceLedger.empty()) {
            ++figures_.uncheckable;
            problem("the reference's save keeps no ledger");
            return;
        }
        // A copy, because the restart's own entry may be taken off its front below.
        std::vector<LedgerLine> entries = kill_.settledLedger;
        // The newest entry comes first. The test for an empty list stands before front(), which
        // needs an element.
        if (kill_.historyStatus != 0 || entries.empty() || entries.front().balance != kill_.settled.balance) {
            ++figures_.historyMismatches;
            problem("--history's newest balance is not the stored " + coins(kill_.settled.balance));
            return;
        }
        // A double-up cut short is given back on start-up: that entry is the restart's own.
        SaveState const& killed = kill_.killed;
        // All four conditions must hold for the entry to be set aside. For a save with 41 entries
        // and 100 in play, it is number 42, a double-up-out that wins 100.
        if (killed.doubleUp > 0 && entries.front().kind == "double-up-out" && entries.front().win == killed.doubleUp &&
            entries.front().number == killed.ledgerCount + 1) {
            entries.erase(entries.begin());
        }
        // After that the newest entry must be the last one the killed save had written; a higher
        // number means the restart added something else. The list can be empty here if the
        // returned stake was its only entry.
        if (!entries.empty() && entries.front().number != killed.ledgerCount) {
            ++figures_.ledgerMismatches;
            problem("the settled ledger's newest entry is number " + std::to_string(entries.front().number) +
                    ", the killed save had written " + std::to_string(killed.ledgerCount));
            return;
        }
        for (LedgerLine const& entry : entries) {
            LedgerLine const* theirs = entryNumbered(kill_.referenceLedger, entry.number);
            // Entries the reference no longer holds are passed over; where both have the number,
            // the whole text must agree.
            if (theirs != nullptr && theirs->text != entry.text) {
                ++figures_.ledgerMismatches;
                problem("the settled ledger differs from the reference at entry " + std::to_string(entry.number) + ": " +
                        entry.text);
                // Stops at the first difference, so one diverging ledger is counted once here and
                // not once per entry.
                return;
            }
        }
    }

    KillRecord const& kill_;
    Figures& figures_;
    std::vector<std::string> problems_;
    // True only after checkPlayedAlike has matched the resting points; until then last_ and next_
    // hold nothing to compare with.
    bool comparable_ = false;
    // The last resting point the killed run is known to have reached, the lower bound for its
    // save.
    RestPoint last_;
    // The reference's following resting point, the upper bound for how far the save may have come.
    RestPoint next_;
};

} // namespace

bool Figures::clean() const {
    // Interrupted rounds, saves between rests and runs that ended before their kill are left out,
    // being normal outcomes. A reference run that passed only when repeated does count as a
    // failure. The numbers of kills need no test, as they rise only together with the coin totals.
    return corrupt == 0 && unreadable == 0 && restartFailures == 0 && referenceRetries == 0 && coinsLost == 0 &&
           coinsDoubled == 0 && freeSpinsLost == 0 && freeSpinsGained == 0 && wheelsLost == 0 && wheelsGained == 0 &&
           savesOutOfPlace == 0 &&
           settlementMismatches == 0 && historyMismatches == 0 && ledgerMismatches == 0 && uncheckable == 0;
}

// The checker is built anew for each kill, so nothing but the figures carries over.
std::vector<std::string> checkKill(KillRecord const& kill, Figures& figures) { return KillCheck(kill, figures).run(); }

std::string report(Figures const& f) {
    std::string out;
    char line[200];
    auto add = [&](char const* format, auto... values) {
        // snprintf cuts a line at 199 characters instead of overrunning the buffer, so a longer
        // format needs a larger one.
        std::snprintf(line, sizeof line, format, values...);
        out += line;
    };
    add("kills: %d (runs that ended before their kill: %d)\n", f.kills, f.finishedFirst);
    add("rounds interrupted: %d (the save's ledger between two resting points: %d)\n", f.interrupted,
        f.betweenRests);
    add("corrupt stores: %d (saves not to be read: %d)\n", f.corrupt, f.unreadable);
    // The casts make the arguments fit %lld on platforms where int64_t is a plain long.
    add("coins lost: %lld (in %d kills)\n", static_cast<long long>(f.coinsLost), f.killsLosingCoins);
    add("coins doubled: %lld (in %d kills)\n", static_cast<long long>(f.coinsDoubled), f.killsDoublingCoins);
    add("free spins lost: %d, gained: %d\n", f.freeSpinsLost, f.freeSpinsGained);
    add("bonus wheels lost: %d, gained: %d\n", f.wheelsLost, f.wheelsGained);
    add("saves rolled back or ahead of the reference: %d\n", f.savesOutOfPlace);
    add("settled balance not stored + owed: %d\n", f.settlementMismatches);
    add("ledger: history mismatches %d, ledger mismatches %d, not checkable %d\n", f.historyMismatches,
        f.ledgerMismatches, f.uncheckable);
    add("restart failures: %d\n", f.restartFailures);
    add("uninterrupted runs that failed, then passed from the same save (not replayable): %d\n", f.referenceRetries);
    out += f.clean() ? "PASS\n" : "FAIL\n";
    return out;
}

} // namespace crash
