// Spin outcome generation: the win decision, the grid draw with its scatter,
// bonus and video placements, and the accept-or-retry loop.
#include "core/SpinSequenceManager.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

#include "core/CompiledMachine.h"
#include "core/ConsoleReports.h"
#include "core/GameplayUI.h"
#include "core/Helper.h"
#include "core/ModelLevel.h"
#include "core/RulesContext.h"

using trevok::Helper;

namespace {

// Free-spin awards presented since the process started.
int& freeSpinAwards() {
    // One static for the whole process: every engine instance shares it, and init() leaves it
    // alone. Only resetFreeSpinAwards() sets it back to zero.
    static int count = 0;
    return count;
}

// Counters that a very long simulation could push past the int range.
void saturatingIncrement(int& counter) {
    if (counter < INT_MAX) {
        ++counter;
    }
}

// A draw answers 0 when the pool is empty; the grid stores its own empty mark for that.
char storedCell(char symbol) { return symbol ? symbol : SymbolGrid::kEmpty; }

} // namespace

// Scopes may nest. The outermost one creates the stream and points stream_ at it; an inner one
// finds stream_ set and does nothing, so a helper works the same on its own or inside a step.
struct SpinSequenceManager::StreamScope {
    explicit StreamScope(SpinSequenceManager& owner) : owner_(owner) {
        if (!owner_.stream_) {
            local_.emplace();
            owner_.stream_ = &*local_;
        }
    }
    ~StreamScope() {
        // local_ has a value only in the scope that installed the stream, so an inner scope ending
        // early cannot take it from the outer one.
        if (local_) {
            owner_.stream_ = nullptr;
        }
    }
    // stream_ points into local_, so a copy would hold a second stream and clear the pointer a
    // second time.
    StreamScope(StreamScope const&) = delete;
    StreamScope& operator=(StreamScope const&) = delete;

private:
    SpinSequenceManager& owner_;
    std::optional<trevok::RandomStream> local_;
};

SpinSequenceManager::SpinSequenceManager() {
    genParams = SequenceGenParams::forLevel(0);
    init();
}

// Resets the counters and streaks, and through newGameplayLaunched() the launch state. genParams,
// winChance and the process-wide free-spin awards keep their values.
void SpinSequenceManager::init() {
    totalSpinsCount = 0;
    spinsSinceLongSpin = 0;
    longSpinPending = false;
    consecutiveWins = 0;
    consecutiveLosses = 0;
    newGameplayLaunched(nullptr);
}

// With a model, it also generates the launch grid. That step starts with spinsSinceLaunch at 0,
// which gives it a single try and no video symbol; its try raises the count to 1, which keeps
// feature sets out and leaves the result without wins. A null model only resets the state.
void SpinSequenceManager::newGameplayLaunched(ModelLevel* model) {
    spinsSinceLaunch = 0;
    nextVerboseSequence.clear();
    lastMegaWinTime = 0;
    megaWinTimeThisStep = 0;
    if (model) {
        generateNextState(model, true);
    }
}

bool SpinSequenceManager::isShouldExecLongSpin() {
    // No random number is taken while nothing is pending, so asking early does not shift the
    // sequence. A pending long spin stays pending until a roll gives 0.
    if (!longSpinPending) {
        return false;
    }
    int roll = Helper::getRandInt(0, 5);
    if (roll != 0) {
        return false;
    }
    spinsSinceLongSpin = 0;
    longSpinPending = false;
    return true;
}

void SpinSequenceManager::fixUserDidWinCoins(UserMoney const& win) {
    // Exactly one streak is above zero after a call, and a win of zero counts as a loss.
    // winChanceFor() uses the difference of the two to steer the next decision.
    if (win > UserMoney::ZERO) {
        saturatingIncrement(consecutiveWins);
        consecutiveLosses = 0;
    } else {
        saturatingIncrement(consecutiveLosses);
        consecutiveWins = 0;
    }
}

bool SpinSequenceManager::isUserDidWinFreeSpins() const { return freeSpinAwards() > 0; }
void SpinSequenceManager::fixUserDiWinFreeSpins() { saturatingIncrement(freeSpinAwards()); }
void SpinSequenceManager::resetFreeSpinAwards() { freeSpinAwards() = 0; }

int SpinSequenceManager::getSymbolCountInGrid(std::string const& symbolId) const {
    // Draw counts exist for single characters only, so a longer id answers 0. The cast keeps
    // characters above 127 from becoming negative indexes.
    return symbolId.size() == 1 ? getSymbolCountInGrid(static_cast<unsigned char>(symbolId[0])) : 0;
}

int SpinSequenceManager::getSymbolCountInColumn(std::string const& symbolId) const {
    return symbolId.size() == 1 ? getSymbolCountInColumn(static_cast<unsigned char>(symbolId[0])) : 0;
}

int SpinSequenceManager::getSymbolCountInGrid(int symbolChar) const {
    if (symbolChar < 0 || symbolChar > 255) {
        return 0;
    }
    // While the code counts are live the arrays are all zero, so reading them here would answer 0
    // for symbols that were drawn.
    if (codeCounts_.live) {
        int code = codeCounts_.codeOf(symbolChar);
        return code >= 0 ? codeCounts_.inGrid(code) : 0;
    }
    return countInGrid_[symbolChar];
}

int SpinSequenceManager::getSymbolCountInColumn(int symbolChar) const {
    if (symbolChar < 0 || symbolChar > 255) {
        return 0;
    }
    if (codeCounts_.live) {
        int code = codeCounts_.codeOf(symbolChar);
        return code >= 0 ? codeCounts_.inColumn(code) : 0;
    }
    return countInColumn_[symbolChar];
}

__attribute__((always_inline)) inline int SpinSequenceManager::drawnCount(Step const& step, int symbolChar) const {
    // A negative value stands for an id that is not a single character; such ids have no count.
    if (symbolChar < 0) {
        return 0;
    }
    if (codeCounts_.live) {
        // Looks the code up in the machine's table instead of searching as codeOf() does. This
        // holds only while the live counts come from the same machine as the step.
        uint8_t code = step.machine->drawCodeOf[symbolChar];
        return code == CompiledMachine::kNoDrawCode ? 0 : codeCounts_.inGrid(code);
    }
    return countInGrid_[symbolChar];
}

void SpinSequenceManager::warn(char const* location, char const* message) {
    // The log is outside code: hand the random state back while it runs.
    if (stream_) {
        stream_->release();
    }
    WARNING(location, message);
    if (stream_) {
        stream_->hold();
    }
}

uint64_t SpinSequenceManager::warnHolding(uint64_t state, char const* location, char const* message) {
    // The caller has been drawing on a local copy of the state, so that copy goes into the stream
    // before the stream is released. The state is read again afterwards because the code called
    // may have drawn numbers itself.
    stream_->setState(state);
    warn(location, message);
    return stream_->state();
}

// Takes a snapshot of the model, player and tuning values for one step. It reads the feature
// chances from genParams, so updateGenParams() has to run first when the level may have changed.
SpinSequenceManager::Step SpinSequenceManager::beginStep(ModelLevel* model) {
    Step step;
    step.model = model;
    step.machine = &model->compiledMachine();
    step.cols = model->logic_slotColsCount;
    step.rows = model->logic_slotRowsCount;
    PlayerInfo& player = RulesContext::player();
    step.freeSpinsLeft = player.getFreeSpinsCount();
    step.lineFactor = step.freeSpinsLeft > 0 ? player.getFreeSpinsMultiplier() : 1;
    // A grid without columns or rows still takes a draw and answers position 0, as a remainder by 1 does.
    uint32_t colSpan = static_cast<uint32_t>(std::max(step.cols, 1));
    uint32_t rowSpan = static_cast<uint32_t>(std::max(step.rows, 1));
    if (colSpan_.divisor != colSpan) {
        colSpan_ = trevok::FastRemainder(colSpan);
    }
    if (rowSpan_.divisor != rowSpan) {
        rowSpan_ = trevok::FastRemainder(rowSpan);
    }
    step.colSpan = colSpan_;
    step.rowSpan = rowSpan_;
    // Until the first free spins are presented, every spin places the 15-spins set.
    step.freeSpinsAwarded = isUserDidWinFreeSpins();
    GameplayUI const& ui = GameplayUI::I();
    // Before the first award scatterChance stays at the Step default of 1.0. A chance of 0 in
    // genParams means "not set" and falls back to the value in GameplayUI, so 0 there does not
    // switch a feature off.
    if (step.freeSpinsAwarded) {
        step.scatterChance = genParams.scatterFeatureChance != 0.0f ? genParams.scatterFeatureChance : ui.scatterChance;
    }
    step.bonusChance = genParams.bonusFeatureChance != 0.0f ? genParams.bonusFeatureChance : ui.bonusChance;
    return step;
}

void SpinSequenceManager::generateNextState(ModelLevel* model, bool isNewSpin) {
    if (!model) {
        return;
    }
    int cols = model->logic_slotColsCount;
    int rows = model->logic_slotRowsCount;
    // The grid needs one row more than the machine shows, because a hidden symbol is stored at row
    // index rows. Returning here leaves the last result and a waiting forced sequence unchanged.
    if (cols < 1 || cols > SymbolGrid::kCols || rows < 1 || rows + 1 > SymbolGrid::kRows) {
        WARNING("SpinSequenceManager::generateNextState()", "The machine's grid size is not supported");
        return;
    }

    // 1-2. Reset the last spin and count the step. Its three vectors are emptied
    // at the commit instead (nothing reads them in between), so the records
    // assigned there can reuse their storage.
    LastSpinEventParamsStruct& last = model->logic_lastSpin;
    last.stepWin = UserMoney::ZERO;
    // A continuing step keeps totalBet and totalWin from the steps before it, and winChanceFor()
    // reads both to lower the chance after large wins.
    if (isNewSpin) {
        last.totalBet = model->getTotalBet();
        last.totalWin = UserMoney::ZERO;
        // The count is still the one from before this step, since beginTry() raises it later. The
        // launch grid sees 0 here and is not counted as a spin.
        if (spinsSinceLaunch > 0) {
            saturatingIncrement(model->logic_spinsCount);
            model->logic_spinStepsCount = 1;
        }
        // Held symbols last through the continuing steps of one spin and are dropped when the next
        // spin starts.
        model->releaseAllFixedSymbols();
    } else {
        saturatingIncrement(model->logic_spinStepsCount);
    }

    // 3-6. Tuning, the win decision, the video symbol and the number of tries.
    // Everything outside is asked first; then the step holds the random state
    // from the win roll to its last try (handing it back around any call out).
    int level = RulesContext::player().getLevel();
    // Must come before beginStep() and winChanceFor(), which both read genParams.
    updateGenParams(level);
    Step step = beginStep(model);
    UserMoney cap = UserMoney::ZERO;
    float chance = winChanceFor(model, level, cap);
    StreamScope streamScope(*this);
    trevok::RandomCursor stepRandom(stream_->state());
    float roll = stepRandom.randFloat(0.0f, 1.0f);
    decideWin(roll, chance, cap);
    bool videoSymbol = videoRequired(step, stepRandom);
    // The grid draws read from stream_, not from this cursor. Without the write-back they would
    // start at the win roll's state and use the same numbers again.
    stream_->setState(stepRandom.state());
    int maxTries = spinsSinceLaunch == 0 ? 1 : kMaxTries;
    bool hasFixed = model->isFixedSymbolStateExists();
    CompiledMachine const& machine = *step.machine;
    SymbolGrid& grid = model->logic_symbolsAtPositions;
    SymbolGrid const& fixed = model->logic_fixedSymbols;
    // The common case draws whole tries by codes; held symbols and repeats take the general draw.
    bool plainDraws = !hasFixed && !model->logic_symbolsRepeatAllowed && machine.fastDraw;
    // Per column, once per step rather than once per try: any zero-state roll, and the wild rolls.
    bool zeroStateChances = false;
    uint32_t const wildBit =
        machine.wildDrawCode != CompiledMachine::kNoDrawCode ? 1u << machine.wildDrawCode : 0;
    for (int c = 0; c < cols; ++c) {
        zeroStateChances |= model->logic_columnZeroStateChance[c] > 0.0f;
        // A wild that always passes takes no roll.
        step.wildRolled[c] = model->logic_columnWildChance[c] < 1.0f ? wildBit : 0;
    }

    // 7. Generate until a grid matches the decision; the grid draws come from the held stream.
    for (int tryNumber = 1;; ++tryNumber) {
        model->cleanSlotMachineSymbols();
        beginTry(tryNumber);
        if (plainDraws) {
            drawTryFromPool(step);
        }
        for (int c = 0; c < cols && !plainDraws; ++c) {
            // Runs once per column, before its first cell, so the one-per-column rule starts from
            // zero counts.
            prepareForNewStateGeneration_newRow(model);
            for (int r = 0; r < rows; ++r) {
                // Three cases: a free cell is drawn, a cell marked kInMap has its id read through
                // peek(), and any other value is the held character itself. Held symbols are
                // copied without being counted, so they do not use up a symbol's grid limit.
                char held = hasFixed ? fixed.cell(c, r) : SymbolGrid::kAbsent;
                if (held == SymbolGrid::kAbsent) {
                    char drawn = drawFilteredSymbol(step, c);
                    grid.setCell(c, r, storedCell(drawn));
                } else if (held == SymbolGrid::kInMap) {
                    grid.set(c, r, fixed.peek(c, r));
                } else {
                    grid.setCell(c, r, held);
                }
            }
            // The extra symbol at row index rows skips the rules and the counts, but it takes its
            // random number at this point, between two columns.
            char hidden = drawRandomSymbol(step);
            grid.setCell(c, rows, storedCell(hidden));
        }
        // A continuing step gets only drawn and held symbols: no zero-state columns, feature
        // symbols, video symbol or expanding wilds.
        if (isNewSpin) {
            trevok::RandomCursor random(stream_->state());
            // beginTry() has already counted this step, so 1 is the launch grid here and the first
            // real spin is 2.
            if (spinsSinceLaunch > 1 && zeroStateChances) {
                columnsInZeroState(*model, random);
            }
            placeScatters(step, random);
            placeBonuses(step, random);
            if (videoSymbol) {
                placeSymbol(step, random, model->logic_symbolRewardedVideo, machine.videoChar);
            }
            // Each try starts from the stream's state, so a retry continues the sequence after
            // these placements and does not repeat them.
            stream_->setState(random.state());
            if (model->anyColumnWildExpands()) {
                generateNextState_wildSymbolsPostProcessing(model);
            }
        }
        // Comes last so that the forced characters win over placed features and expanded wilds.
        if (!nextVerboseSequence.empty()) {
            generateNextState_applyVerboseStatePostProcessing(model);
        }

        // A forced sequence and the last try are kept whatever they pay.
        bool keptAnyway = !nextVerboseSequence.empty() || tryNumber >= maxTries;
        bool accepted = evaluateTry(step, isNewSpin, keptAnyway);
        lastStepTries = tryNumber;
        if (!keptAnyway && !accepted) {
            continue;
        }
        break;
    }

    // 8-9. Commit.
    if (spinsSinceLaunch == 1) {
        model->logic_lastWin = UserMoney::ZERO;
        last.winLines.clear();
        last.winLinesToShow.clear();
        last.specialWins.clear();
    } else {
        buildResult(step, outcome_, model->logic_lastSpin);
    }
    model->logic_lastWinCredited = false;
    // Zero means that no mega win time was noted. The time is moved to lastMegaWinTime only once a
    // grid is kept, then cleared for the next step.
    if (megaWinTimeThisStep != 0) {
        lastMegaWinTime = megaWinTimeThisStep;
        megaWinTimeThisStep = 0;
    }
    // A forced sequence serves one step only.
    nextVerboseSequence.clear();
}

void SpinSequenceManager::generateSequenceGenParams(ModelLevel*) { updateGenParams(RulesContext::player().getLevel()); }

void SpinSequenceManager::updateGenParams(int level) {
    // The whole set is replaced when the level or build version differs, so values changed by hand
    // last until then.
    if (genParams.level != level || genParams.buildVersion != SequenceGenParams::getBuildVersion()) {
        genParams = SequenceGenParams::forLevel(level);
    }
}

void SpinSequenceManager::generateSequenceWinParams(ModelLevel* model) {
    UserMoney cap = UserMoney::ZERO;
    float chance = winChanceFor(model, RulesContext::player().getLevel(), cap);
    float roll = Helper::getRandFloat(0.0f, 1.0f);
    decideWin(roll, chance, cap);
}

// A roll equal to the chance wins. The chance is kept in winChance, where the next call of
// winChanceFor() picks it up as feedback.
void SpinSequenceManager::decideWin(float roll, float chance, UserMoney const& cap) {
    winRoll = roll;
    shouldWin = winRoll <= chance;
    winChance = chance;
    maxWin = cap;
}

float SpinSequenceManager::winChanceFor(ModelLevel* model, int level, UserMoney& cap) {
    SequenceGenParams const& g = genParams;
    // The previous chance feeds back around 0.5. With a base of 0.4, a previous chance of 0.7 and
    // a weight of 0.1 this gives 0.4 + 0.2 * 0.1 = 0.42.
    float chance = g.baseWinChance + (winChance - 0.5f) * g.feedbackWeight;

    UserMoney balance = RulesContext::player().getCoinsAmount();
    // poor ends as 1, 0 or -1, and a limit of zero switches its test off. Only a balance above the
    // rich limit sets cap, as a multiple of totalBet, so the step must have stored its bet before
    // this runs.
    int poor = (g.poorBalanceLimit > UserMoney::ZERO && balance < g.poorBalanceLimit) ? 1 : 0;
    if (g.richBalanceLimit > UserMoney::ZERO && balance > g.richBalanceLimit) {
        cap = model->logic_lastSpin.totalBet * g.richMaxWinFactor;
        poor -= 1;
    }
    chance += static_cast<float>(poor) * g.balanceAdjust;

    // Bets and lines are taken as 32-bit values; the differences are formed in 64 bits.
    ModelLevel::LevelLimits const& limits = model->levelLimitsAt(level);
    int64_t maxBet = static_cast<int32_t>(limits.maxBetAmount);
    // A maximum of 1 would divide by zero. Small bets raise the chance: bet 26 of at most 101 is
    // position 0.25, which adds 2 * (0.75 - 0.5) = 0.5 times betWeight.
    if (maxBet - 1 > 0) {
        int64_t bet = static_cast<int32_t>(model->logic_betValue.amount);
        float position = static_cast<float>(bet - 1) / static_cast<float>(maxBet - 1);
        chance += 2.0f * ((1.0f - position) - 0.5f) * g.betWeight;
    }
    int64_t maxLines = limits.maxLines;
    // Here the sign is the other way round and more lines raise the chance: 16 of 21 lines is
    // position 0.75, which adds 0.5 times linesWeight.
    if (maxLines - 1 > 0) {
        int64_t lines = model->logic_linesCount;
        float position = static_cast<float>(lines - 1) / static_cast<float>(maxLines - 1);
        chance += 2.0f * (position - 0.5f) * g.linesWeight;
    }
    // Winning streaks lower the chance and losing streaks raise it: with a weight of 0.02, three
    // wins in a row take off 0.06 and three losses add 0.06.
    chance -= static_cast<float>(static_cast<int64_t>(consecutiveWins) - consecutiveLosses) * g.streakWeight;

    // The negated comparisons also catch NaN, which fails every comparison and so becomes 0.
    if (!(chance > 0.0f)) {
        chance = 0.0f;
    } else if (!(chance < 1.0f)) {
        chance = 1.0f;
    }

    // A continuing spin that already paid a lot is less likely to pay again.
    LastSpinEventParamsStruct const& last = model->logic_lastSpin;
    // A new spin has just set totalWin to zero and skips this. The largest multiple is tested
    // first, so one factor applies: a bet of 100 with 1200 won passes the 10 times test but not
    // the 20 times one, and a chance of 0.5 becomes 0.33.
    if (last.totalWin > UserMoney::ZERO) {
        UserMoney const& bet = last.totalBet;
        if (last.totalWin >= bet * 30.0f) {
            chance *= 0.33f;
        } else if (last.totalWin >= bet * 20.0f) {
            chance *= 0.5f;
        } else if (last.totalWin >= bet * 10.0f) {
            chance *= 0.66f;
        } else if (last.totalWin >= bet * 5.0f) {
            chance *= 0.9f;
        }
    }
    return chance;
}

void SpinSequenceManager::prepareForNewStateGeneration(ModelLevel*, int tryNumber) {
    // beginTry() marks the code counts as not live, so they are moved into the arrays first; the
    // latest column's counts would be lost otherwise.
    settleCodeCounts();
    beginTry(tryNumber);
}

__attribute__((always_inline)) inline void SpinSequenceManager::beginTry(int tryNumber) {
    // Retries of the same step are not counted again.
    if (tryNumber == 1) {
        saturatingIncrement(totalSpinsCount);
        saturatingIncrement(spinsSinceLaunch);
        // After a reset, 30 steps raise the counter and the 31st marks the long spin as pending.
        // The counter stops at 30, so it cannot overflow.
        if (spinsSinceLongSpin < 30) {
            ++spinsSinceLongSpin;
        } else {
            longSpinPending = true;
        }
    }
    symbolsDrawnCount = 0;
    // A try starts with no counts in the grid; the column's go at its first column.
    codeCounts_.live = false;
    // Only the symbols drawn so far have counts to clear.
    for (int i = 0; i < gridTouchedCount_; ++i) {
        countInGrid_[gridTouched_[i]] = 0;
    }
    gridTouchedCount_ = 0;
    // Ends a run of repeats, so it does not carry over from a rejected try.
    repeatSymbol = 0;
    repeatsLeft = 0;
}

void SpinSequenceManager::prepareForNewStateGeneration_newRow(ModelLevel*) {
    settleCodeCounts();
    for (int i = 0; i < columnTouchedCount_; ++i) {
        countInColumn_[columnTouched_[i]] = 0;
    }
    columnTouchedCount_ = 0;
}

// Draws from the pool with no regard to the rules or counts. drawFilteredSymbol() calls it until a
// symbol is accepted.
__attribute__((always_inline)) inline char SpinSequenceManager::drawRandomSymbol(Step const& step) {
    ModelLevel const& model = *step.model;
    bool repeats = model.logic_symbolsRepeatAllowed;
    // A repeat takes no random number. Each call uses one up, including calls whose symbol the
    // filter then rejects.
    if (repeats && repeatsLeft > 0) {
        --repeatsLeft;
        return repeatSymbol;
    }
    std::string const& pool = model.logic_symbolsPool;
    CompiledMachine const& machine = *step.machine;
    char symbol = 0;
    if (machine.poolSpan > 0) {
        // getRandInt(1, length - 1): position 0 is never drawn.
        int raw = stream_->nextRaw();
        symbol = pool[1 + machine.poolRemainder(static_cast<uint32_t>(raw))];
    } else if (pool.empty()) {
        return 0; // nothing to draw: the cell stays empty
    } else {
        int index = stream_->randInt(1, 0);
        // The cast turns a negative index into a very large one, so both kinds of out-of-range
        // index fall back to the first character.
        symbol = pool[static_cast<size_t>(index) < pool.size() ? static_cast<size_t>(index) : 0];
    }
    if (repeats) {
        repeatSymbol = symbol;
        // Sets how many copies follow this one. A symbol allowed 8 times gets an upper bound of 6;
        // for 5 times, 3.75 is cut to 3.
        int maxCount = step.machine->maxCountInGrid[static_cast<unsigned char>(symbol)];
        if (maxCount <= 3) {
            repeatsLeft = stream_->randInt(1, 3);
        } else {
            repeatsLeft = stream_->randInt(1, static_cast<int>(maxCount * 0.75));
        }
    }
    return symbol;
}

char SpinSequenceManager::drawFilteredSymbol(Step const& step, int col) {
    CompiledMachine const& machine = *step.machine;
    ModelLevel const& model = *step.model;
    bool repeats = model.logic_symbolsRepeatAllowed;
    // A column outside the model's range gets 1.0, so a wild there passes without a roll.
    float wildChance = col >= 0 && col < ModelLevel::kMaxColumns ? model.logic_columnWildChance[col] : 1.0f;
    settleCodeCounts();
    ++symbolsDrawnCount;
    for (int draws = 1;; ++draws) {
        char symbol = drawRandomSymbol(step);
        unsigned char u = static_cast<unsigned char>(symbol);
        int inGrid = countInGrid_[u];
        int inColumn = countInColumn_[u];
        bool lastChance = draws >= kMaxFilteredDraws;
        if (!lastChance) {
            if (machine.drawBlocked[u]) {
                continue;
            }
            // This roll comes before the count tests, so a wild that is then turned down by its
            // limits has still used a number. Moving it would change the replay of a seed.
            if (u == machine.wildChar && wildChance < 1.0f) {
                float roll = stream_->randFloat();
                if (roll > wildChance) {
                    continue;
                }
            }
            if (!repeats && inColumn >= 1) {
                continue;
            }
            if (inGrid >= machine.maxCountInGrid[u]) {
                continue;
            }
        } else {
            warn(kNoSymbolLocation, kNoSymbolMessage);
        }
        // A symbol joins the touched list only when its count leaves zero, so it is listed once
        // and clearing the list clears every count.
        if (inGrid == 0) {
            gridTouched_[gridTouchedCount_++] = u;
        }
        if (inColumn == 0) {
            columnTouched_[columnTouchedCount_++] = u;
        }
        countInGrid_[u] = static_cast<uint8_t>(inGrid + 1);
        countInColumn_[u] = static_cast<uint8_t>(inColumn + 1);
        return symbol;
    }
}

std::string SpinSequenceManager::getNextRandomSymbolId(ModelLevel* model) {
    Step step = beginStep(model);
    StreamScope streamScope(*this);
    char symbol = drawRandomSymbol(step);
    return symbol ? std::string(1, symbol) : std::string();
}

// The symbol is counted as in a step, so repeated calls fill up the limits until the
// prepareForNewStateGeneration methods clear the counts.
std::string SpinSequenceManager::getNextSymbolId_filteredByRules(ModelLevel* model, int col, int) {
    Step step = beginStep(model);
    StreamScope streamScope(*this);
    char symbol = drawFilteredSymbol(step, col);
    return symbol ? std::string(1, symbol) : std::string();
}

void SpinSequenceManager::generateNextState_columnsInZeroState(ModelLevel* model) {
    StreamScope streamScope(*this);
    int cols = std::min(model->logic_slotColsCount, ModelLevel::kMaxColumns);
    for (int c = 0; c < cols; ++c) {
        // The roll below only sets flags, so old ones must be cleared first.
        model->setSlotMachineColumnInZeroState(c, false);
    }
    trevok::RandomCursor random(stream_->state());
    columnsInZeroState(*model, random);
    stream_->setState(random.state());
}

// The columns' flags are all clear when this runs.
__attribute__((always_inline)) inline void SpinSequenceManager::columnsInZeroState(ModelLevel& model,
                                                                                  trevok::RandomCursor& random) {
    int cols = std::min(model.logic_slotColsCount, ModelLevel::kMaxColumns);
    for (int c = 0; c < cols; ++c) {
        float chance = model.logic_columnZeroStateChance[c];
        // A column without a chance takes no random number.
        if (chance > 0.0f) {
            float roll = random.randFloat(0.0f, 1.0f);
            if (chance >= roll) {
                model.setSlotMachineColumnInZeroState(c, true);
            }
        }
    }
}

__attribute__((always_inline)) inline void SpinSequenceManager::placeSymbol(Step const& step, trevok::RandomCursor& random, std::string const& symbolId,
                                      int symbolChar) {
    // Returns before the two draws, so a machine without this symbol leaves the sequence
    // untouched.
    if (symbolId.empty()) {
        return;
    }
    int col = random.randInt(0, step.colSpan);
    int row = random.randInt(0, step.rowSpan);
    // In a zero-state column row 0 is not used: rolls of 0 and 1 both land on row 1.
    if (row == 0 && step.model->isSlotMachineColumnInZeroState(col)) {
        row = 1;
    }
    // A plain character goes straight into the flat grid. Longer ids, passed as -1, and values up
    // to kInMap, which the grid uses as marks, go through the model. Neither way changes the draw
    // counts.
    if (symbolChar > SymbolGrid::kInMap && SymbolGrid::inGrid(col, row)) {
        step.model->logic_symbolsAtPositions.setCell(col, row, static_cast<char>(symbolChar));
    } else {
        step.model->setSymbolIdAtPosition(col, row, symbolId);
    }
}

void SpinSequenceManager::setSymboldAtRandomPosition(ModelLevel* model, std::string const& symbol) {
    if (symbol.empty()) {
        return;
    }
    int symbolChar = symbol.size() == 1 ? static_cast<unsigned char>(symbol[0]) : -1;
    Step step = beginStep(model);
    StreamScope streamScope(*this);
    trevok::RandomCursor random(stream_->state());
    placeSymbol(step, random, symbol, symbolChar);
    stream_->setState(random.state());
}

__attribute__((always_inline)) inline void SpinSequenceManager::teaseSymbols(Step const& step, trevok::RandomCursor& random, std::string const& symbolId,
                                       int symbolChar, int tease) {
    // At most one symbol fewer than the smallest rule needs.
    for (int i = drawnCount(step, symbolChar); i < tease; ++i) {
        int roll = random.randInt(0, 100);
        if (roll % 4 == 0) {
            placeSymbol(step, random, symbolId, symbolChar);
        }
    }
}

// Answers true once a set was placed, which tells the caller to skip teasing.
__attribute__((always_inline)) inline bool SpinSequenceManager::placeFeatureSet(Step const& step, trevok::RandomCursor& random, std::string const& symbolId,
                                          int symbolChar, int maxCount, float chance, int sides, bool forceFour,
                                          char const* location, char const* message) {
    float roll = random.randFloat();
    if (roll > chance) {
        return false;
    }
    int target = 0;
    if (maxCount == 5) {
        // The die is rolled even when forceFour replaces its result, so the same count of numbers
        // is used. With 12 sides, 1 gives five symbols, 2 to 4 give four, and 5 to 12 give three.
        int j = random.randInt(1, sides);
        target = j == 1 ? 5 : (j <= 4 ? 4 : 3);
        if (forceFour) {
            target = 4;
        }
    } else if (maxCount == 3) {
        // A largest rule of three symbols leaves no choice, so no die is rolled and forceFour has
        // no effect.
        target = 3;
    } else if (maxCount == 0) {
        return false;
    } else {
        // The warning runs outside code, so the cursor is rebuilt from the state it leaves behind.
        random = trevok::RandomCursor(warnHolding(random.state(), location, message));
        return false;
    }
    // With one symbol drawn and a target of 4, three are placed. Positions are independent and may
    // coincide, so the target is an upper bound for what is added.
    for (int i = drawnCount(step, symbolChar); i < target; ++i) {
        placeSymbol(step, random, symbolId, symbolChar);
    }
    return true;
}

__attribute__((always_inline)) inline bool SpinSequenceManager::scatterSetPlaced(Step const& step, trevok::RandomCursor& random) {
    // No roll is taken on the launch grid or during free spins; placeScatters() then goes on to
    // tease.
    if (spinsSinceLaunch == 1 || step.freeSpinsLeft > 0) {
        return false;
    }
    ModelLevel const& model = *step.model;
    return placeFeatureSet(step, random, model.logic_symbolScatter, step.machine->scatterChar,
                           step.machine->scatterMaxCount, step.scatterChance, 12, !step.freeSpinsAwarded,
                           "SpinSequenceManager::generateNextState_scatterSymbols_verbose()",
                           "Cannot detect symbolds require for scatter win state");
}

__attribute__((always_inline)) inline bool SpinSequenceManager::bonusSetPlaced(Step const& step, trevok::RandomCursor& random) {
    // Unlike the scatter set, a bonus set may also appear during free spins.
    if (spinsSinceLaunch == 1) {
        return false;
    }
    ModelLevel const& model = *step.model;
    return placeFeatureSet(step, random, model.logic_symbolBonus, step.machine->bonusChar, step.machine->bonusMaxCount,
                           step.bonusChance, 25, false, "SpinSequenceManager::generateNextState_bonusSymbols_verbose()",
                           "");
}

__attribute__((always_inline)) inline void SpinSequenceManager::placeScatters(Step const& step, trevok::RandomCursor& random) {
    ModelLevel const& model = *step.model;
    // The order matters: a machine without scatters takes no numbers, and a placed set rules out
    // teasing in the same try.
    if (!step.machine->hasScatter || scatterSetPlaced(step, random)) {
        return;
    }
    teaseSymbols(step, random, model.logic_symbolScatter, step.machine->scatterChar,
                 model.logic_scatterSymbolsMaxTease);
}

__attribute__((always_inline)) inline void SpinSequenceManager::placeBonuses(Step const& step, trevok::RandomCursor& random) {
    ModelLevel const& model = *step.model;
    if (!step.machine->hasBonus || bonusSetPlaced(step, random)) {
        return;
    }
    teaseSymbols(step, random, model.logic_symbolBonus, step.machine->bonusChar, model.logic_bonusSymbolsMaxTease);
}

bool SpinSequenceManager::videoRequired(Step const& step) {
    // This is asked before the first try raises the count, so the launch step is 0 here, not 1 as
    // in the placement steps.
    if (spinsSinceLaunch == 0) {
        return false;
    }
    float roll = Helper::getRandFloat();
    if (roll > genParams.videoSymbolChance) {
        return false;
    }
    // Tested after the roll, so free spins do not change how many numbers are used, and before the
    // ads are asked.
    if (step.freeSpinsLeft > 0) {
        return false;
    }
    return RulesContext::ads().rewardedVideo_isReady();
}

bool SpinSequenceManager::videoRequired(Step const& step, trevok::RandomCursor& random) {
    if (spinsSinceLaunch == 0) {
        return false;
    }
    float roll = random.randFloat();
    if (roll > genParams.videoSymbolChance) {
        return false;
    }
    if (step.freeSpinsLeft > 0) {
        return false;
    }
    // The ads are outside code: they see the library's generator.
    stream_->setState(random.state());
    stream_->release();
    bool ready = RulesContext::ads().rewardedVideo_isReady();
    stream_->hold();
    // The ads may have drawn numbers, so the caller's cursor continues from the state they left.
    random = trevok::RandomCursor(stream_->state());
    return ready;
}

// One placement step called on its own: the step's values, the generator held
// for it (unless a step holds it already) and a cursor on its state.
template <typename Placement>
auto SpinSequenceManager::onOwnStep(ModelLevel* model, Placement&& placement) {
    // Live codes belong to the machine that drew them, while this model may have another. Settling
    // first lets drawnCount() read plain character counts.
    settleCodeCounts();
    Step step = beginStep(model);
    StreamScope streamScope(*this);
    trevok::RandomCursor random(stream_->state());
    auto result = placement(step, random);
    stream_->setState(random.state());
    return result;
}

bool SpinSequenceManager::generateNextState_scatterSymbols_verbose(ModelLevel* model) {
    return onOwnStep(model, [this](Step const& step, trevok::RandomCursor& random) {
        return scatterSetPlaced(step, random);
    });
}

void SpinSequenceManager::generateNextState_scatterSymbols(ModelLevel* model) {
    onOwnStep(model, [this](Step const& step, trevok::RandomCursor& random) {
        placeScatters(step, random);
        // onOwnStep() stores the result in a variable, which cannot be void, so a value is
        // returned and ignored.
        return true;
    });
}

bool SpinSequenceManager::generateNextState_bonusSymbols_verbose(ModelLevel* model) {
    return onOwnStep(model, [this](Step const& step, trevok::RandomCursor& random) {
        return bonusSetPlaced(step, random);
    });
}

void SpinSequenceManager::generateNextState_bonusSymbols(ModelLevel* model) {
    onOwnStep(model, [this](Step const& step, trevok::RandomCursor& random) {
        placeBonuses(step, random);
        return true;
    });
}

bool SpinSequenceManager::generateNextState_videoAdSymbols_isRequireToSet(ModelLevel* model) {
    return videoRequired(beginStep(model));
}

void SpinSequenceManager::generateNextState_videoAdSymbols_set(ModelLevel* model) {
    setSymboldAtRandomPosition(model, model->logic_symbolRewardedVideo);
}

void SpinSequenceManager::generateNextState_wildSymbolsPostProcessing(ModelLevel* model) {
    std::string const& wild = model->logic_symbolWild;
    int rows = model->logic_slotRowsCount;
    int cols = std::min(model->logic_slotColsCount, ModelLevel::kMaxColumns);
    for (int c = 0; c < cols; ++c) {
        if (!model->logic_columnWildExpands[c]) {
            continue;
        }
        bool hasWild = false;
        // Only the shown rows can trigger the expansion; the hidden symbol is not looked at.
        for (int r = 0; r < rows && !hasWild; ++r) {
            hasWild = model->logic_symbolsAtPositions.peek(c, r) == wild;
        }
        if (hasWild) {
            // Fills the hidden row too, and overwrites scatter, bonus and video symbols placed in
            // this column.
            for (int r = 0; r <= rows; ++r) {
                model->setSymbolIdAtPosition(c, r, wild);
            }
        }
    }
}

void SpinSequenceManager::generateNextState_applyVerboseStatePostProcessing(ModelLevel* model) {
    if (nextVerboseSequence.empty()) {
        return;
    }
    int cols = model->logic_slotColsCount;
    size_t length = nextVerboseSequence.size();
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < model->logic_slotRowsCount; ++r) {
            // The sequence reads row by row: with 5 columns, column 2 of row 1 takes character 2 +
            // 1 * 5 = 7. Cells past the end of a short sequence keep their symbols, and the hidden
            // row is not touched.
            size_t index = static_cast<size_t>(c) + static_cast<size_t>(r) * static_cast<size_t>(cols);
            if (index < length) {
                model->setSymbolIdAtPosition(c, r, std::string(1, nextVerboseSequence[index]));
            }
        }
    }
}
