// A plain rendering of the spin rules on maps and strings.
#include "ReferenceSpinEngine.h"

#include <cstdlib>

#include "core/GameClock.h"
#include "core/GameplayUI.h"
#include "core/LinesManager.h"
#include "core/RulesContext.h"

namespace {

// Plays a spin in the direct way: decide whether it should win, draw whole grids until one fits
// the decision, and pay its lines. generateNextState leads: it refreshes the tuned numbers, calls
// winDecision, fills the grid through filteredSymbol and randomSymbol, adds the special symbols
// and lets checkWinStates score the try. Counters, held symbols and the last result stay in
// members and shape later spins. The random numbers come from the process-wide lrand48 state, so
// the number and order of draws are part of the result, and one draw more or less shifts those
// that follow.
int randInt(int from, int to) {
    long raw = lrand48();
    // For 0 to 5 the modulus is 6, so a raw 13 gives 1. The end must not be one below the start,
    // which would make the modulus 0.
    return from + static_cast<int>(raw % (to - from + 1));
}

float randFloat() {
    long raw = lrand48();
    // Raw values close to 2^31 round up to it as a float, so the result can be exactly 1.
    return static_cast<float>(raw) * (1.0f / 2147483648.0f);
}

// Column 2 in row 1 gives 1002; keys stay distinct for columns 0 to 999.
int key(int col, int row) { return col + row * 1000; }

} // namespace

// The model is kept by pointer and must outlive the engine. Level 0 differs from a real player
// level, so the first state then reads the tuning store.
ReferenceSpinEngine::ReferenceSpinEngine(ModelLevel* definition) : def_(definition) { params_.level = 0; }

void ReferenceSpinEngine::newGameplayLaunched() {
    // Zero marks the opening grid, for which generateNextState makes a single try and records no
    // win. Win and loss streaks are not reset here.
    spinsSinceLaunch = 0;
    nextVerboseSequence = "";
    lastMegaWinTime = 0;
    megaWinTimeThisStep = 0;
    generateNextState(true);
}

bool ReferenceSpinEngine::isShouldExecLongSpin() {
    // The draw is made just when a long spin is pending, with a chance of 1 in 6; otherwise no
    // random number is used up.
    if (longSpinPending && randInt(0, 5) == 0) {
        spinsSinceLongSpin = 0;
        longSpinPending = false;
        return true;
    }
    return false;
}

void ReferenceSpinEngine::fixUserDidWinCoins(UserMoney const& win) {
    // A zero win counts as a loss. One of the two streaks is thereby 0, and winDecision uses their
    // difference.
    if (win.amount > 0) {
        consecutiveWins++;
        consecutiveLosses = 0;
    } else {
        consecutiveLosses++;
        consecutiveWins = 0;
    }
}

int ReferenceSpinEngine::maxCountOf(std::string const& symbol) { return def_->logic_symbolsParams[symbol].maxCountInGrid; }

std::string ReferenceSpinEngine::symbolAt(int col, int row, bool considerZero) {
    // The mask hides the stored symbol without replacing it, so a caller can still read what lies
    // beneath.
    if (considerZero && zeroState[col]) {
        return def_->logic_symbolZeroState;
    }
    return grid[key(col, row)];
}

void ReferenceSpinEngine::winDecision() {
    Params& g = params_;
    // The previous chance feeds back. With f1 = 0.33 and f6 = -0.1, an earlier 0.83 gives 0.33 -
    // 0.033 = 0.297, so a high chance lowers the next one.
    float chance = g.f1 + (winChance - 0.5f) * g.f6;
    UserMoney balance = RulesContext::player().getCoinsAmount();
    int poor = 0;
    if (g.poor.amount > 0 && balance.amount < g.poor.amount) poor = 1;
    UserMoney cap;
    if (g.rich.amount > 0 && balance.amount > g.rich.amount) {
        cap = lastSpin.totalBet * g.f7;
        // A poor player ends at 1 and a rich one at -1, so f2 raises or lowers the chance. Rich
        // players also get a win cap: a bet of 100 with f7 = 2.5 allows 250.
        poor = poor - 1;
    }
    chance += poor * g.f2;
    int m = static_cast<int>(def_->betValue_getMax().amount);
    // Guards the division when the largest bet is 1 or less.
    if (m - 1 > 0) {
        int bet = static_cast<int>(def_->logic_betValue.amount);
        // Maps the bet to a shift between +f3 and -f3: a bet of 1 adds f3, the largest bet
        // subtracts it.
        chance += 2 * ((1 - float(bet - 1) / float(m - 1)) - 0.5f) * g.f3;
    }
    int n = def_->linesCount_getMax();
    if (n - 1 > 0) {
        int lines = def_->logic_linesCount;
        // The opposite direction to the bet: one line subtracts f4, the full number of lines adds
        // it.
        chance += 2 * (float(lines - 1) / float(n - 1) - 0.5f) * g.f4;
    }
    // Three losses in a row with f5 = 0.03 add 0.09; wins subtract in the same way.
    chance -= (consecutiveWins - consecutiveLosses) * g.f5;
    if (chance <= 0) chance = 0;
    if (chance >= 1) chance = 1;
    // A new spin has already had its total win cleared, so this damping acts on the follow-up
    // steps of a spin that has paid.
    if (lastSpin.totalWin.amount > 0) {
        UserMoney b = lastSpin.totalBet;
        // Checked from the largest down, so a single factor applies: a win of 25 bets halves the
        // chance.
        if (lastSpin.totalWin >= b * 30.0f) chance *= 0.33f;
        else if (lastSpin.totalWin >= b * 20.0f) chance *= 0.5f;
        else if (lastSpin.totalWin >= b * 10.0f) chance *= 0.66f;
        else if (lastSpin.totalWin >= b * 5.0f) chance *= 0.9f;
    }
    float roll = 0.0f + randFloat() * (1.0f - 0.0f);
    shouldWin = roll <= chance;
    // The damped chance is stored, and the next decision builds on it.
    winChance = chance;
    maxWin = cap;
}

std::string ReferenceSpinEngine::randomSymbol() {
    // A run repeats the last symbol without using a random number.
    if (def_->logic_symbolsRepeatAllowed && repeatsLeft_ > 0) {
        repeatsLeft_--;
        return repeatSymbol_;
    }
    // Index 0 of the pool is not drawn, so the pool needs at least two characters; with one the
    // range would be empty.
    int i = randInt(1, static_cast<int>(def_->logic_symbolsPool.size()) - 1);
    std::string symbol = def_->logic_symbolsPool.substr(static_cast<size_t>(i), 1);
    if (def_->logic_symbolsRepeatAllowed) {
        repeatSymbol_ = symbol;
        int k = maxCountOf(symbol);
        if (k <= 3) repeatsLeft_ = randInt(1, 3);
        else repeatsLeft_ = randInt(1, static_cast<int>(k * 0.75));
    }
    return symbol;
}

std::string ReferenceSpinEngine::filteredSymbol(int col) {
    symbolsDrawnCount_++;
    // Draws until a symbol passes. This is the sole way out, so the pool must hold a symbol that
    // still has room. A rejected symbol in a run comes back until its repeats are used up.
    while (true) {
        std::string s = randomSymbol();
        int g = countInGrid_[s];
        int k = countInColumn_[s];
        // These three are left to the placement steps that come after the grid is filled.
        if (s == def_->logic_symbolRewardedVideo || s == def_->logic_symbolScatter || s == def_->logic_symbolBonus) continue;
        if (s == def_->logic_symbolWild) {
            float p = def_->logic_columnWildChance[col];
            // At a chance of 1 or more the wild passes without using a random number.
            if (p < 1 && randFloat() > p) continue;
        }
        // Without runs, a symbol may stand just once in a column.
        if (!def_->logic_symbolsRepeatAllowed && k >= 1) continue;
        if (g >= maxCountOf(s)) continue;
        countInGrid_[s] = g + 1;
        countInColumn_[s] = k + 1;
        return s;
    }
}

void ReferenceSpinEngine::atRandomPosition(std::string const& symbol) {
    // Returns before the two draws, so an undefined symbol leaves the random sequence alone.
    if (symbol.empty()) return;
    int c = randInt(0, def_->logic_slotColsCount - 1);
    int r = randInt(0, def_->logic_slotRowsCount - 1);
    // Row 0 of a zero-state column is not used; the symbol moves down one row.
    if (r == 0 && zeroState[c]) r = 1;
    grid[key(c, r)] = symbol;
}

bool ReferenceSpinEngine::featureSet(bool scatter) {
    std::string symbol = scatter ? def_->logic_symbolScatter : def_->logic_symbolBonus;
    // These checks come before the draw, so a feature that is ruled out uses no random number.
    if (spinsSinceLaunch == 1) return false;
    if (scatter && RulesContext::player().getFreeSpinsCount() > 0) return false;
    float x;
    if (scatter) {
        // Until the first award the chance is 1, which no roll exceeds, yet the roll below is
        // still drawn.
        x = 1.0f;
        if (freeSpinAwards > 0) x = params_.f13 != 0 ? params_.f13 : GameplayUI::I().scatterChance;
    } else {
        x = params_.f14 != 0 ? params_.f14 : GameplayUI::I().bonusChance;
    }
    if (randFloat() > x) return false;
    int k = maxCountOf(symbol);
    int target;
    if (k == 5) {
        // Scatter: five in 1 of 12, four in 3, three in 8. Bonus: 1, 3 and 21 of 25.
        int j = randInt(1, scatter ? 12 : 25);
        if (j == 1) target = 5;
        else if (j <= 4) target = 4;
        else target = 3;
        // Replaces the drawn target for the first award; the draw itself is spent all the same.
        if (scatter && freeSpinAwards == 0) target = 4;
    } else if (k == 3) {
        target = 3;
    } else {
        return false;
    }
    // Places symbols by chance and may hit one cell twice, so the target is an upper bound for
    // what these calls add.
    for (int i = countInGrid_[symbol]; i < target; i++) atRandomPosition(symbol);
    return true;
}

void ReferenceSpinEngine::generateNextState(bool isNewSpin) {
    lastSpin.winLines.clear();
    lastSpin.winLinesToShow.clear();
    lastSpin.specialWins.clear();
    lastSpin.stepWin = UserMoney::ZERO;
    if (isNewSpin) {
        lastSpin.totalBet = def_->getTotalBet();
        lastSpin.totalWin = UserMoney::ZERO;
        // The opening grid is not counted as a spin.
        if (spinsSinceLaunch > 0) {
            spinsCount++;
            spinStepsCount = 1;
        }
        // Held symbols last through the follow-up steps and are dropped when a new spin starts.
        fixedSymbols.clear();
    } else {
        spinStepsCount++;
    }

    int level = RulesContext::player().getLevel();
    // The store is read again just when the level or the build version changes. At level 0 the
    // defaults of Params stay.
    if (params_.level != level || params_.version != SequenceGenParams::getBuildVersion()) {
        params_ = Params();
        params_.level = level;
        params_.version = SequenceGenParams::getBuildVersion();
        if (level != 0) {
            TuningStore& store = RulesContext::tuning();
            std::string prefix = "LCfg" + std::to_string(level);
            params_.f1 = store.getFloat(prefix + "f1", 0.33f);
            params_.f2 = store.getFloat(prefix + "f2", 0.25f);
            params_.f3 = store.getFloat(prefix + "f3", 0.15f);
            params_.f4 = store.getFloat(prefix + "f4", 0.15f);
            params_.f5 = store.getFloat(prefix + "f5", 0.03f);
            params_.f6 = store.getFloat(prefix + "f6", -0.1f);
            params_.f7 = store.getFloat(prefix + "f7", 2.5f);
            int poor = store.getInt(prefix + "f8", -1);
            int rich = store.getInt(prefix + "f9", -1);
            // A negative setting becomes zero, which winDecision takes as no threshold.
            params_.poor = poor < 0 ? UserMoney::ZERO : UserMoney(poor);
            params_.rich = rich < 0 ? UserMoney::ZERO : UserMoney(rich);
            params_.f13 = store.getFloat(prefix + "f13", 0.0f);
            params_.f14 = store.getFloat(prefix + "f14", 0.0f);
            params_.f10 = store.getFloat(prefix + "f10", 0.1f);
        }
    }
    winDecision();

    bool video = false;
    // The order decides what is spent: after the opening the roll is drawn even while free spins
    // remain, and the ads are asked last.
    if (spinsSinceLaunch != 0 && !(randFloat() > params_.f10) && RulesContext::player().getFreeSpinsCount() <= 0) {
        video = RulesContext::ads().rewardedVideo_isReady();
    }
    // When the tries run out, the last grid stands even if it does not match the decision.
    int maxTries = spinsSinceLaunch == 0 ? 1 : 16;
    int cols = def_->logic_slotColsCount;
    int rows = def_->logic_slotRowsCount;
    LastSpinEventParamsStruct result;
    for (int t = 1;; t++) {
        grid.clear();
        zeroState.clear();
        for (int c = 0; c < cols; c++) zeroState[c] = false;
        // Counted on the first try alone, so redrawn grids do not count as spins. From here on the
        // opening grid has spinsSinceLaunch equal to 1, which the checks below rely on.
        if (t == 1) {
            totalSpinsCount++;
            spinsSinceLaunch++;
            if (spinsSinceLongSpin < 30) spinsSinceLongSpin++;
            else longSpinPending = true;
        }
        symbolsDrawnCount_ = 0;
        countInGrid_.clear();
        repeatSymbol_ = "";
        repeatsLeft_ = 0;
        for (int c = 0; c < cols; c++) {
            countInColumn_.clear();
            for (int r = 0; r < rows; r++) {
                auto held = fixedSymbols.find(key(c, r));
                // A held symbol uses no draw and is not added to the symbol counts.
                if (held != fixedSymbols.end()) grid[key(c, r)] = held->second;
                else grid[key(c, r)] = filteredSymbol(c);
            }
            // One extra row below the scored ones, drawn without the filter.
            grid[key(c, rows)] = randomSymbol();
        }
        if (isNewSpin) {
            if (spinsSinceLaunch > 1) {
                for (int c = 0; c < cols; c++) {
                    float p = def_->logic_columnZeroStateChance[c];
                    // A column with chance 0 is decided without a draw.
                    zeroState[c] = p > 0 && p >= 0.0f + randFloat() * 1.0f;
                }
            }
            if (!def_->logic_symbolScatter.empty() && !featureSet(true)) {
                for (int i = countInGrid_[def_->logic_symbolScatter]; i < def_->logic_scatterSymbolsMaxTease; i++) {
                    // From 0 to 100 there are 26 multiples of 4, so each tease appears with a
                    // chance of 26 in 101.
                    if (randInt(0, 100) % 4 == 0) atRandomPosition(def_->logic_symbolScatter);
                }
            }
            if (!def_->logic_symbolBonus.empty() && !featureSet(false)) {
                for (int i = countInGrid_[def_->logic_symbolBonus]; i < def_->logic_bonusSymbolsMaxTease; i++) {
                    if (randInt(0, 100) % 4 == 0) atRandomPosition(def_->logic_symbolBonus);
                }
            }
            if (video) atRandomPosition(def_->logic_symbolRewardedVideo);
            // Expansion comes after all placements, so a wild that was overwritten no longer
            // counts. The extra row is filled too.
            for (int c = 0; c < cols; c++) {
                if (!def_->logic_columnWildExpands[c]) continue;
                bool wild = false;
                for (int r = 0; r < rows; r++) wild = wild || grid[key(c, r)] == def_->logic_symbolWild;
                if (wild) {
                    for (int r = 0; r <= rows; r++) grid[key(c, r)] = def_->logic_symbolWild;
                }
            }
        }
        for (int c = 0; c < cols; c++) {
            for (int r = 0; r < rows; r++) {
                // The forced symbols run row by row: with 5 columns, index 7 is column 2 in row 1.
                // A short sequence leaves the remaining cells as drawn.
                size_t index = static_cast<size_t>(c + r * cols);
                if (index < nextVerboseSequence.size()) grid[key(c, r)] = nextVerboseSequence.substr(index, 1);
            }
        }
        result = checkWinStates(isNewSpin);
        bool accepted;
        // A cap of zero means no cap. A losing decision accepts just a grid that pays nothing.
        if (shouldWin) accepted = result.stepWin.amount > 0 && (maxWin.amount <= 0 || result.stepWin <= maxWin);
        else accepted = result.stepWin.amount == 0;
        // A forced grid is taken on the first try, whatever was decided.
        if (nextVerboseSequence.empty() && !accepted && t < maxTries) continue;
        break;
    }
    // The opening grid's result is dropped, so it cannot pay.
    if (spinsSinceLaunch == 1) lastWin = UserMoney::ZERO;
    else lastSpin = result;
    // Stored after the loop, so a mega win in a rejected try does not start the waiting interval.
    if (megaWinTimeThisStep != 0) {
        lastMegaWinTime = megaWinTimeThisStep;
        megaWinTimeThisStep = 0;
    }
    nextVerboseSequence = "";
}

LastSpinEventParamsStruct ReferenceSpinEngine::checkWinStates(bool isNewSpin) {
    // Works on a copy, so a rejected try leaves the totals of lastSpin alone, while earlier steps'
    // wins carry over.
    LastSpinEventParamsStruct result = lastSpin;
    int cols = def_->logic_slotColsCount;
    int rows = def_->logic_slotRowsCount;
    if (isNewSpin) {
        for (auto const& rule : def_->logic_specialRules) {
            int count = 0;
            for (int c = 0; c < cols; c++)
                for (int r = 0; r < rows; r++)
                    if (symbolAt(c, r, false) == rule.symbolId) count++;
            // The count must match exactly: four symbols do not meet a rule for three. Symbols
            // under a zero-state column count as well.
            if (count == rule.symbolsCount) {
                SlotWinSpecialStruct win;
                win.symbolId = rule.symbolId;
                win.symbolsCount = rule.symbolsCount;
                win.action = rule.action;
                win.animation = rule.animation;
                win.actionValue = rule.actionValue;
                win.actionMultiplier = rule.actionMultiplier;
                result.specialWins.push_back(win);
            }
        }
    }
    PlayerInfo& player = RulesContext::player();
    for (auto const& line : LinesManager::manager().getLines()) {
        // Stops at the first line not played, which relies on ascending line numbers.
        if (line.lineNumber > def_->logic_linesCount) break;
        std::vector<std::string> symbols;
        for (int c = 0; c < cols; c++) {
            std::string s = symbolAt(c, line.rows[static_cast<size_t>(c)], true);
            if (s.empty()) break;
            symbols.push_back(s);
        }
        // An empty cell ended the collection early, and such a line is skipped.
        if (static_cast<int>(symbols.size()) < cols) continue;
        SlotWinRuleStruct const* best = nullptr;
        UserMoney bestWin;
        for (auto const& rule : def_->logic_winRules) {
            int n = std::min(static_cast<int>(rule.patternSymbols.size()), cols);
            int matched = 0, wilds = 0;
            bool ok = true;
            for (int k = 0; k < n && ok; k++) {
                std::string const& p = rule.patternSymbols[static_cast<size_t>(k)];
                std::string const& s = symbols[static_cast<size_t>(k)];
                // The any-mark accepts whatever symbol is there but does not count as a match.
                if (p == def_->logic_symbolAny) continue;
                if (s == p) matched++;
                else if (rule.wildAllowed && s == def_->logic_symbolWild) wilds++;
                else ok = false;
            }
            // At least one real match is needed, so wilds alone do not pay.
            if (!ok || matched == 0) continue;
            int factor = def_->logic_wildsCountMultiplier[wilds];
            if (player.getFreeSpinsCount() > 0) factor *= player.getFreeSpinsMultiplier();
            UserMoney base = def_->logic_betValue * float(rule.multiplier);
            // A bet of 10, a rule multiplier of 20 and a factor of 2 give 400.
            UserMoney win = base * float(factor);
            // Strictly greater, so the earlier rule wins a tie.
            if (win > bestWin) {
                best = &rule;
                bestWin = win;
            }
        }
        if (best && bestWin.amount > 0) {
            SlotWinLineStruct win;
            win.lineNumber = line.lineNumber;
            win.rowsText = line.rowsText;
            win.rows = line.rows;
            win.pattern = best->pattern;
            win.patternSymbols = best->patternSymbols;
            win.multiplier = best->multiplier;
            win.wildAllowed = best->wildAllowed;
            win.animation = best->animation;
            win.winAmount = bestWin;
            result.winLines.push_back(win);
            result.totalWin += bestWin;
            result.stepWin += bestWin;
        }
    }
    megaWinTimeThisStep = 0;
    int type = def_->logic_gameplayType;
    // Type 1 can add a mega win beside line wins; types 2 and 3 wait for a step without any.
    if (type == 1 || ((type == 2 || type == 3) && result.winLines.empty())) {
        long long now = GameClock::nowSeconds();
        UserMoney stake = def_->betValue_getMax() * float(def_->linesCount_getMax());
        // The elapsed time is compared as unsigned, so a clock set back gives a huge value and
        // passes the interval. The total must also exceed the largest allowed stake and reach five
        // times the bet.
        if (result.totalWin.amount > 0 && spinsSinceLaunch > 1 &&
            static_cast<unsigned long long>(now - lastMegaWinTime) >=
                static_cast<unsigned long long>(GameplayUI::I().megaWinMinInterval) &&
            result.totalWin > stake && result.totalWin >= result.totalBet * 5.0f) {
            SlotWinSpecialStruct mega;
            mega.symbolId = "<fake>";
            mega.symbolsCount = -1;
            mega.action = kSpecialWinActionMegaWin;
            mega.actionValue = -1;
            mega.actionMultiplier = -1;
            result.specialWins.push_back(mega);
            megaWinTimeThisStep = now;
        }
    }
    return result;
}
