/*
 * Keeps coins that are decided but not yet shown under named keys of the save, so that a closed
 * game can pick them up again. A round, a bonus or a wheel adds to the owed total; collect(),
 * closeRound() or settle() later takes from that total and raises the balance by the same amount.
 * Amounts are read from the store at each use, and the memory here holds just the enabled flag and
 * the start notice. Transactions nest, as when closeRound() calls collect(). Ledger entries carry
 * the settled balance, so the order of writing the amounts and building the entry matters
 * throughout.
 */
#include "state/CoinKeeper.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "core/GameClock.h"
#include "core/ModelLevel.h"
#include "core/ModelRecords.h"
#include "engine/base/SettingsStore.h"
#include "state/PlayerManager.h"
#include "state/UserVarsManager.h"

namespace {

constexpr UserVarsKey kOwedCoins("Owed:coins");
constexpr UserVarsKey kDoubleUp("Owed:doubleUp");
constexpr UserVarsKey kWheels("Owed:wheels");
constexpr UserVarsKey kRoundOpen("Owed:lastRound");
constexpr UserVarsKey kSeriesLeft("Series:left");
constexpr UserVarsKey kSeriesMultiplier("Series:multiplier");
constexpr UserVarsKey kSeriesTotal("Series:total");

// Amounts of the new keys are 64-bit decimal texts: one value, one write.
UserMoney readAmount(UserVarsKey key) {
    // The whole text must be one number that is not negative. "12x", "-5" or a number too big for
    // 64 bits reads as 0; the reset is needed because from_chars has already stored 12 or -5 in
    // the first two cases.
    std::string text = UserVarsManager::manager()->getString(key, "0");
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        value = 0;
    }
    UserMoney amount(value);
    amount.shortFormatAllowed = true;
    return amount;
}

void writeAmount(UserVarsKey key, UserMoney const& amount) {
    // A negative amount is stored as 0, in line with readAmount(), which refuses negative texts.
    UserVarsManager::manager()->setString(key, std::to_string(std::max<int64_t>(0, amount.getAmount())));
}

UserMoney balance() { return PlayerManager::manager()->getCoinsAmount(); }

void setBalance(UserMoney const& coins) { PlayerManager::manager()->setCoinsAmount(coins); }

// An entry whose balance is `settled`: by default the settled balance as the store holds it now.
CoinLedgerEntry entryOf(CoinLedgerEntry::Kind kind, UserMoney const& stake, UserMoney const& win,
                        UserMoney const& settled = CoinKeeper::settledBalance()) {
    CoinLedgerEntry entry;
    entry.kind = kind;
    entry.time = GameClock::nowSeconds();
    entry.stake = stake.getAmount();
    entry.win = win.getAmount();
    // The default for `settled` is worked out anew at each call from the store, so a caller that
    // relies on it has to write the owed coins and the balance first. Built too early, the entry
    // would show the balance before the move.
    entry.balance = settled.getAmount();
    return entry;
}

// The columns the rule that paid `line` counts (its pattern's symbols other than "any"), as the
// machine marks them; 0 when the rule is not known.
int payingColumns(ModelLevel const& model, SlotWinLineStruct const& line) {
    // The index comes with the win line, so it is checked against the rule list before use; 0
    // tells the ledger to leave the columns out.
    if (line.ruleIndex < 0 || line.ruleIndex >= static_cast<int>(model.logic_winRules.size())) {
        return 0;
    }
    SlotWinRuleStruct const& rule = model.logic_winRules[static_cast<size_t>(line.ruleIndex)];
    std::vector<std::string> const& pattern = rule.patternSymbols;
    int columns = 0;
    // The column limit of 31 keeps the highest shift at bit 30, clear of the sign bit of a 32-bit
    // int.
    for (size_t column = 0; column < pattern.size() && column < line.rows.size() && column < 31; ++column) {
        if (pattern[column] != model.logic_symbolAny) {
            // Column 0 is the lowest bit: a pattern of three symbols followed by two "any" gives 1
            // + 2 + 4 = 7.
            columns |= 1 << column;
        }
    }
    return columns;
}

} // namespace

UserMoney CoinKeeper::owedCoins() { return readAmount(kOwedCoins); }

UserMoney CoinKeeper::doubleUpInPlay() { return readAmount(kDoubleUp); }

int CoinKeeper::bonusWheelsOwed() { return std::max(0, UserVarsManager::manager()->getInt(kWheels, 0)); }

bool CoinKeeper::isRoundOpen() { return UserVarsManager::manager()->getInt(kRoundOpen, 0) != 0; }

UserMoney CoinKeeper::settledBalance() {
    // collect() leaves this sum as it was, since owed falls by what the balance gains. That is why
    // collecting makes no ledger entry.
    UserMoney total = balance() + owedCoins();
    total.shortFormatAllowed = true;
    return total;
}

void CoinKeeper::owe(CoinLedgerEntry::Kind kind, UserMoney const& amount, std::function<void()> const& record) {
    // Opened before `record` runs, so what it writes is stored together with the debt. A
    // "collected" mark without its coins, or coins without the mark, cannot be left behind by a
    // stop in between.
    eng::SettingsTransaction transaction(eng::settingsStore());
    if (record) {
        record();
    }
    if (!enabled_) {
        return;
    }
    // Written before the entry is built, because entryOf() reads the owed coins back for its
    // balance.
    writeAmount(kOwedCoins, owedCoins() + amount);
    CoinLedger::append(entryOf(kind, UserMoney::ZERO, amount));
}

UserMoney CoinKeeper::collect(UserMoney const& amount) {
    if (amount <= UserMoney::ZERO) {
        return UserMoney::ZERO;
    }
    if (!enabled_) {
        setBalance(balance() + amount);
        return amount;
    }
    eng::SettingsTransaction transaction(eng::settingsStore());
    UserMoney owed = owedCoins();
    // Never more than is owed: asking for 500 with 300 owed moves 300 and answers 300. A win that
    // settle() has already paid is therefore not paid again when nothing else is owed.
    UserMoney moved = std::min(amount, owed);
    writeAmount(kOwedCoins, owed - moved);
    setBalance(balance() + moved);
    return moved;
}

void CoinKeeper::recordRound(ModelLevel* model, RoundFacts const& facts) {
    if (!enabled_ || model == nullptr) {
        return;
    }
    eng::SettingsTransaction transaction(eng::settingsStore());
    UserVarsManager* vars = UserVarsManager::manager();
    LastSpinEventParamsStruct const& spin = model->logic_lastSpin;
    // The round's entry is built before its coins are written as owed, so the win is added to the
    // settled balance by hand. The level's reward is left out here and shows in its own entry
    // further down.
    UserMoney const win = spin.totalWin;

    // The balance once the win is paid (owed below), at the top of the range where the balance stops.
    CoinLedgerEntry entry = entryOf(CoinLedgerEntry::Kind::Round, facts.stake, win, settledBalance() + win);
    entry.freeSpin = facts.freeSpin;
    entry.betPerLine = model->logic_betValue.getAmount();
    entry.lines = model->logic_linesCount;
    entry.level = PlayerManager::manager()->getLevel();
    entry.columns = model->logic_slotColsCount;
    entry.rows = model->logic_slotRowsCount;
    // Row by row from row 0, the order CoinLedgerEntry::symbolAt() counts on when it turns a cell
    // into an index.
    for (int row = 0; row < model->logic_slotRowsCount; ++row) {
        for (int col = 0; col < model->logic_slotColsCount; ++col) {
            std::string const symbol = model->getSymbolIdAtPosition(col, row, false);
            // Exactly one byte for each cell. An empty cell becomes "?", because a skipped one
            // would shift the cells after it.
            entry.grid += symbol.empty() ? std::string("?") : symbol.substr(0, 1);
        }
    }
    for (SlotWinLineStruct const& line : spin.winLines) {
        entry.payingLines.push_back(CoinLedgerEntry::Line{line.lineNumber, line.winAmount.getAmount(), line.rows,
                                                          payingColumns(*model, line)});
    }

    // The series as the presentation will leave it: this free spin played and its win
    // counted, then an award of free spins adds its spins and starts the total afresh.
    Series series{std::max(0, facts.seriesLeft - (facts.freeSpin ? 1 : 0)), facts.seriesMultiplier, facts.seriesTotal};
    // With 5 spins left and a total of 200, a free spin that wins 30 leaves 4 and 230. If the same
    // spin awards 10 more at multiplier 3, the loop below makes that 14 spins, multiplier 3 and
    // total 0.
    if (facts.freeSpin) {
        series.total = series.total + win;
    }
    int wheels = 0;
    for (SlotWinSpecialStruct const& special : spin.specialWins) {
        entry.specials.push_back(CoinLedgerEntry::Special{special.symbolId, special.symbolsCount,
                                                          static_cast<int>(special.action), special.actionValue,
                                                          special.actionMultiplier});
        // An action without a case here is still listed in the entry but changes neither the
        // series nor the wheels. Several awards in one spin add up their spins, and the last one
        // sets the multiplier.
        switch (special.action) {
        case kSpecialWinActionFreeSpins:
            series.left += special.actionValue;
            series.multiplier = special.actionMultiplier;
            series.total = UserMoney::ZERO;
            break;
        case kSpecialWinActionBonusGame:
            wheels += special.actionValue;
            break;
        case kSpecialWinActionMegaWin:
            entry.bigWin = true;
            break;
        }
    }

    // Adds to what is already owed instead of replacing it, so coins of an earlier payment that
    // are not yet collected stay owed.
    writeAmount(kOwedCoins, owedCoins() + win + facts.levelReward);
    vars->setInt(kRoundOpen, 1);
    if (wheels > 0) {
        vars->setInt(kWheels, bonusWheelsOwed() + wheels);
    }
    // Written after paid spins too, so the saved series follows the facts passed in for each
    // recorded round.
    vars->setInt(kSeriesLeft, series.left);
    vars->setInt(kSeriesMultiplier, series.multiplier);
    writeAmount(kSeriesTotal, series.total);

    CoinLedger::append(entry);
    if (facts.levelReached > 0 && facts.levelReward > UserMoney::ZERO) {
        // Built after the owed coins were written, so its balance holds both payments. From a
        // settled 900, a win of 50 and a reward of 100 give 950 in the round's entry and 1050 in
        // this one.
        CoinLedgerEntry reward = entryOf(CoinLedgerEntry::Kind::LevelReward, UserMoney::ZERO, facts.levelReward);
        reward.level = facts.levelReached;
        CoinLedger::append(reward);
    }
}

void CoinKeeper::closeRound(UserMoney const& win) {
    if (!enabled_) {
        collect(win);
        return;
    }
    eng::SettingsTransaction transaction(eng::settingsStore());
    // A round without a win returns early from collect(), but the flag below is still cleared.
    // Both belong in one transaction: with the win paid and the flag left set, the next settle()
    // would report a round as unfinished.
    collect(win);
    UserVarsManager::manager()->setInt(kRoundOpen, 0);
}

void CoinKeeper::oweMoreForRound(UserMoney const& more) {
    if (!enabled_ || more <= UserMoney::ZERO) {
        return;
    }
    eng::SettingsTransaction transaction(eng::settingsStore());
    // The round's own entry is already in the ledger and keeps its first win, so the extra coins
    // get an entry of their own.
    writeAmount(kOwedCoins, owedCoins() + more);
    CoinLedger::append(entryOf(CoinLedgerEntry::Kind::Other, UserMoney::ZERO, more));
}

CoinKeeper::Series CoinKeeper::savedSeries() {
    UserVarsManager* vars = UserVarsManager::manager();
    Series series;
    series.left = std::max(0, vars->getInt(kSeriesLeft, 0));
    // A save without a series reads as multiplier 1, the same neutral value that Series starts
    // with.
    series.multiplier = vars->getInt(kSeriesMultiplier, 1);
    series.total = readAmount(kSeriesTotal);
    return series;
}

void CoinKeeper::payBonusWheel(UserMoney const& win, bool wonByARound) {
    if (!enabled_) {
        return;
    }
    eng::SettingsTransaction transaction(eng::settingsStore());
    if (wonByARound) {
        // The wheel comes off in the same transaction that owes its win; apart, a stop between
        // them could lose the win or let the wheel be turned again. The count stops at 0.
        UserVarsManager::manager()->setInt(kWheels, std::max(0, bonusWheelsOwed() - 1));
    }
    writeAmount(kOwedCoins, owedCoins() + win);
    CoinLedger::append(entryOf(CoinLedgerEntry::Kind::BonusWheel, UserMoney::ZERO, win));
}

void CoinKeeper::stakeDoubleUp(UserMoney const& stake) {
    // Opened before the enabled check because the balance is debited in both modes. When enabled,
    // the debit and the amount in play must be saved together, or the stake could vanish or exist
    // twice.
    eng::SettingsTransaction transaction(eng::settingsStore());
    setBalance(balance() - stake);
    if (!enabled_) {
        return;
    }
    writeAmount(kDoubleUp, doubleUpInPlay() + stake);
    CoinLedger::append(entryOf(CoinLedgerEntry::Kind::DoubleUpIn, stake, UserMoney::ZERO));
}

void CoinKeeper::setDoubleUpInPlay(UserMoney const& amount) {
    if (!enabled_) {
        return;
    }
    eng::SettingsTransaction transaction(eng::settingsStore());
    // Replaces the amount and does not add to it: 200 in play becomes 400 after a right guess that
    // doubles it. A right guess makes no entry, as the coins stay in play until takeDoubleUp() or
    // settle().
    writeAmount(kDoubleUp, amount);
    if (amount <= UserMoney::ZERO) {
        CoinLedger::append(entryOf(CoinLedgerEntry::Kind::DoubleUpOut, UserMoney::ZERO, UserMoney::ZERO));
    }
}

UserMoney CoinKeeper::takeDoubleUp(UserMoney const& shown) {
    if (!enabled_) {
        return shown;
    }
    eng::SettingsTransaction transaction(eng::settingsStore());
    // The saved amount decides, not `shown`. It passes through the owed coins, so the caller still
    // has to collect it into the balance.
    UserMoney amount = doubleUpInPlay();
    writeAmount(kDoubleUp, UserMoney::ZERO);
    writeAmount(kOwedCoins, owedCoins() + amount);
    CoinLedger::append(entryOf(CoinLedgerEntry::Kind::DoubleUpOut, UserMoney::ZERO, amount));
    return amount;
}

CoinKeeper::Settlement CoinKeeper::settle() {
    Settlement settlement;
    eng::SettingsTransaction transaction(eng::settingsStore());
    // Everything is read before anything is cleared, so the answer tells what was found and not
    // what is left.
    settlement.roundCompleted = isRoundOpen();
    settlement.coins = owedCoins();
    settlement.doubleUpReturned = doubleUpInPlay();
    if (settlement.doubleUpReturned > UserMoney::ZERO) {
        writeAmount(kDoubleUp, UserMoney::ZERO);
        setBalance(balance() + settlement.doubleUpReturned);
        // The other owed coins are still unpaid here but already count in the entry's balance.
        // With a balance of 700, 50 owed and 200 in play, the entry shows 950, which is also the
        // balance once the step below is done.
        CoinLedger::append(entryOf(CoinLedgerEntry::Kind::DoubleUpOut, UserMoney::ZERO, settlement.doubleUpReturned));
    }
    if (settlement.coins > UserMoney::ZERO) {
        writeAmount(kOwedCoins, UserMoney::ZERO);
        // No ledger entry for these coins: they were entered when they became owed, and a second
        // entry would count them twice.
        setBalance(balance() + settlement.coins);
    }
    if (settlement.roundCompleted) {
        UserVarsManager::manager()->setInt(kRoundOpen, 0);
    }
    settlement.freeSpinsLeft = savedSeries().left;
    settlement.bonusWheels = bonusWheelsOwed();
    return settlement;
}

CoinKeeper::Settlement CoinKeeper::settleAtStart() {
    Settlement settlement = settle();
    startNotice_.reset();
    // Waiting wheels are tested apart because anything() covers just what was paid or completed.
    if (settlement.anything() || settlement.bonusWheels > 0) {
        startNotice_ = settlement;
    }
    return settlement;
}

std::optional<CoinKeeper::Settlement> CoinKeeper::takeStartNotice() {
    std::optional<Settlement> notice = startNotice_;
    startNotice_.reset();
    return notice;
}
