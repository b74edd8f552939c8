// The spin rules written out as literally as they read. Slow on purpose.
#include "LiteralSpinRules.h"

#include <cstdlib>

#include "core/GameClock.h"
#include "core/RulesContext.h"

namespace literal {

namespace {

// The game's random source, one raw value per call.
int randInt(int from, int to) {
    // One raw value gives a number from both ends inclusive: for 0 to 5 it is the remainder by 6.
    // The upper end must not lie below the lower one, and the sum is done in long so a wide range
    // does not overflow.
    long raw = lrand48();
    return from + static_cast<int>(raw % (static_cast<long>(to) - from + 1));
}

// The result runs from 0 to 1 with both ends included. The largest raw values round up to 2^31
// when they become float, which gives exactly 1.
float randFloat() {
    long raw = lrand48();
    return static_cast<float>(raw) * 0x1p-31f;
}

float randFloat(float from, float to) {
    float unit = randFloat();
    return from + unit * (to - from);
}

int playerLevel() {
    return RulesContext::player().getLevel();
}
int64_t playerCoins() {
    return RulesContext::player().getCoinsAmount().amount;
}
int playerFreeSpins() {
    return RulesContext::player().getFreeSpinsCount();
}
int playerFreeSpinsMultiplier() {
    return RulesContext::player().getFreeSpinsMultiplier();
}

// The UI defaults the rules read.
constexpr int kMegaWinMinInterval = 30;
constexpr float kScatterChance = 0.03f;
constexpr float kBonusChance = 0.018f;

// Level 3 with "f1" gives "LCfg3f1", so each level has its own set of tuning values.
std::string storedKey(std::string const& name, int level) {
    return "LCfg" + std::to_string(level) + name;
}

} // namespace

// The product is made in single precision and cut toward zero: 10 x 0.33 gives 3, and 16777217 x 1
// gives 16777216. Two scalings in a row therefore cannot be merged into one without changing
// amounts.
int64_t scaled(int64_t amount, float factor) {
    float product = static_cast<float>(amount) * factor;
    return static_cast<int64_t>(product);
}

// ---------------------------------------------------------------- paylines

std::vector<Line> fiftyLines() {
    // Each digit is the row of one column, counted from 0 at the top. The order is part of the
    // rules, because it gives the line numbers and so decides which lines a smaller line count
    // plays.
    static char const* const kTable[] = {
        "11111", "22222", "00000", "21012", "01210", "12221", "10001", "22100", "00122", "10121",
        "12101", "21112", "01110", "21212", "01010", "11211", "11011", "22022", "00200", "20002",
        "02220", "10201", "12021", "20202", "02020", "20120", "02102", "12010", "10212", "20102",
        "02120", "01221", "21001", "12121", "10101", "21210", "01012", "01022", "21200", "02210",
        "20012", "10022", "12200", "22110", "00112", "00212", "22010", "22000", "00222", "21011",
    };
    std::vector<Line> lines;
    for (char const* text : kTable) {
        Line line;
        line.lineNumber = static_cast<int>(lines.size()) + 1;
        line.rowsText = text;
        for (char c : line.rowsText) {
            line.rows.push_back(c - '0');
        }
        lines.push_back(line);
    }
    return lines;
}

// ------------------------------------------------------------------ machine

std::string Machine::getSymbolIdAtPosition(int col, int row, bool considerZeroState) {
    // Zero state hides the whole column from callers that ask for it, while the real symbols stay
    // stored underneath.
    if (considerZeroState && isSlotMachineColumnInZeroState(col)) {
        return symbolZeroState;
    }
    return symbolsAtPositions[key(col, row)];
}

void Machine::setSymbolIdAtPosition(int col, int row, std::string const& symbol) {
    symbolsAtPositions[key(col, row)] = symbol;
}

// Empties the grid and takes every column out of zero state. Fixed symbols are kept, so a new try
// can put them back.
void Machine::cleanSlotMachineSymbols() {
    symbolsAtPositions.clear();
    columnsInZeroState.clear();
    for (int c = 0; c < slotColsCount; ++c) {
        columnsInZeroState[c] = false;
    }
}

void Machine::setSlotMachineColumnInZeroState(int col, bool zero) {
    columnsInZeroState[col] = zero;
}

// A column without an entry counts as not being in zero state.
bool Machine::isSlotMachineColumnInZeroState(int col) {
    auto found = columnsInZeroState.find(col);
    return found != columnsInZeroState.end() && found->second;
}

bool Machine::isFixedSymbolState(int col, int row) const {
    return fixedSymbols.count(key(col, row)) > 0;
}

// An empty text means that the cell is not fixed.
std::string Machine::getFixedSymbolState(int col, int row) const {
    auto found = fixedSymbols.find(key(col, row));
    return found == fixedSymbols.end() ? std::string() : found->second;
}

// Keeps the first symbol a cell was fixed with, so a second call changes nothing. It stores the
// real symbol even if the column is in zero state.
void Machine::setFixedSymbolState(int col, int row) {
    if (!isFixedSymbolState(col, row)) {
        fixedSymbols[key(col, row)] = getSymbolIdAtPosition(col, row, false);
    }
}

// Each limit holds up to and including its level: level 4 still has 250 and level 5 has 500. From
// 85 on it stays at 100000.
int64_t betMaxForLevel(int level) {
    if (level <= 4)
        return 250;
    if (level <= 14)
        return 500;
    if (level <= 24)
        return 1000;
    if (level <= 34)
        return 2000;
    if (level <= 44)
        return 5000;
    if (level <= 54)
        return 10000;
    if (level <= 64)
        return 12500;
    if (level <= 74)
        return 25000;
    if (level <= 84)
        return 50000;
    return 100000;
}

// The limit grows by 5 lines at every tenth level, from 10 below level 10 to 50 from level 80 on.
int linesLimitForLevel(int level) {
    if (level <= 9)
        return 10;
    if (level <= 19)
        return 15;
    if (level <= 29)
        return 20;
    if (level <= 39)
        return 25;
    if (level <= 49)
        return 30;
    if (level <= 59)
        return 35;
    if (level <= 69)
        return 40;
    if (level <= 79)
        return 45;
    return 50;
}

int64_t Machine::getTotalBet() const {
    return scaled(betValue, static_cast<float>(linesCount));
}

// The level's limit is multiplied just as the listed bets were when added, so both are on one
// scale. The last fitting bet is kept, not the largest, so the list must be in rising order. If
// none fits the result is 0.
int64_t Machine::betValue_getMax() const {
    int64_t limit = scaled(betMaxForLevel(playerLevel()), static_cast<float>(betMultiplier));
    int64_t best = 0;
    for (int64_t bet : betsList) {
        if (bet <= limit) {
            best = bet;
        }
    }
    return best;
}

// Picks from the list as the bet version does: at level 1 the limit is 10, and a list of 1, 3, 5,
// 7, 9 gives 9.
int Machine::linesCount_getMax() const {
    int limit = linesLimitForLevel(playerLevel());
    int best = 0;
    for (int lines : linesCountsList) {
        if (lines <= limit) {
            best = lines;
        }
    }
    return best;
}

// The multiplier is applied at the moment of adding, so it has to be set before the list is
// filled.
void Machine::betValue_add(int64_t bet) {
    betsList.push_back(scaled(bet, static_cast<float>(betMultiplier)));
}

void Machine::linesCount_add(int lines) {
    linesCountsList.push_back(lines);
}

namespace {

// The weight is the number of copies put into the pool, so a symbol's share of the pool is its
// chance. Weight 0 records the parameters but keeps the symbol out of the draw. Draws pick by
// position, so the order of these calls matters as well.
void setSymbol(Machine& m, std::string const& id, std::string const& sprite, int maxCount, int weight) {
    SymbolParams& params = m.symbolsParams[id];
    params.symbolId = id;
    params.spriteName = sprite;
    params.maxCountInGrid = maxCount;
    for (int i = 0; i < weight; ++i) {
        m.symbolsPool += id;
    }
}

// Each character of the pattern stands for one column from the left. Of two rules with equal wins
// the one added first is paid, so the order of the calls is a rule too.
void setWinRule(Machine& m, std::string const& pattern, int multiplier) {
    Rule rule;
    rule.pattern = pattern;
    for (char c : pattern) {
        rule.patternSymbols.push_back(std::string(1, c));
    }
    rule.multiplier = multiplier;
    rule.wildAllowed = true;
    m.winRules.push_back(rule);
}

// Also keeps the tease limit at one below the smallest count that fires. With counts 5, 4 and 3 it
// goes from 4 to 3 to 2, so teasing alone never places enough symbols to fire a rule. Zero stands
// for not set yet.
void setSpecialRule(Machine& m, std::string const& id, int count, int action, int value, int multiplier) {
    Special rule;
    rule.symbolId = id;
    rule.symbolsCount = count;
    rule.action = action;
    rule.actionValue = value;
    rule.actionMultiplier = multiplier;
    m.specialRules.push_back(rule);
    int n = count - 1;
    if (id == m.symbolBonus) {
        if (m.bonusSymbolsMaxTease == 0 || m.bonusSymbolsMaxTease > n) {
            m.bonusSymbolsMaxTease = n;
        }
    } else if (id == m.symbolScatter) {
        if (m.scatterSymbolsMaxTease == 0 || m.scatterSymbolsMaxTease > n) {
            m.scatterSymbolsMaxTease = n;
        }
    }
}

} // namespace

void buildBasicMachine(Machine& m) {
    m.lines = fiftyLines();
    for (int lines : {1, 2, 3, 5, 7, 10, 15, 20, 25, 30, 35, 40, 45, 50}) {
        m.linesCount_add(lines);
    }
    m.linesTableSize = 50;
    for (int64_t bet :
         {1, 2, 5, 10, 20, 50, 100, 250, 500, 1000, 2000, 5000, 10000, 12500, 25000, 50000, 100000}) {
        m.betValue_add(bet);
    }
    m.slotColsCount = 5;
    m.slotRowsCount = 3;
    // These ids must be set before the special rules are added, since setSpecialRule() compares
    // against them to find the tease limit.
    m.symbolWild = "*";
    m.symbolScatter = "S";
    m.symbolBonus = "B";
    m.symbolAny = "-";
    m.symbolRewardedVideo = "V";
    // Video, scatter and bonus symbols have weight 0 because later steps place them on the
    // finished grid.
    setSymbol(m, "V", "rwvideo", 0, 0);
    setSymbol(m, "1", "sym1", 5, 17);
    setSymbol(m, "2", "sym2", 5, 16);
    setSymbol(m, "3", "sym3", 5, 15);
    setSymbol(m, "4", "sym4", 5, 14);
    setSymbol(m, "5", "sym5", 5, 13);
    setSymbol(m, "6", "sym6", 5, 12);
    setSymbol(m, "7", "sym7", 5, 11);
    setSymbol(m, "8", "sym8", 5, 10);
    setSymbol(m, "9", "sym9", 5, 8);
    setSymbol(m, "A", "sym10", 5, 5);
    setSymbol(m, "*", "wild", 5, 6);
    setSymbol(m, "S", "scatter", 5, 0);
    setSymbol(m, "B", "bonus", 5, 0);

    setWinRule(m, "AAAAA", 5000);
    setWinRule(m, "AAAA-", 1000);
    setWinRule(m, "AAA--", 200);
    setWinRule(m, "AA---", 20);
    setWinRule(m, "99999", 3000);
    setWinRule(m, "9999-", 400);
    setWinRule(m, "999--", 100);
    setWinRule(m, "99---", 15);
    setWinRule(m, "88888", 2000);
    setWinRule(m, "8888-", 300);
    setWinRule(m, "888--", 30);
    setWinRule(m, "88---", 10);
    setWinRule(m, "77777", 1000);
    setWinRule(m, "7777-", 250);
    setWinRule(m, "777--", 25);
    setWinRule(m, "66666", 500);
    setWinRule(m, "6666-", 200);
    setWinRule(m, "666--", 20);
    setWinRule(m, "55555", 300);
    setWinRule(m, "5555-", 150);
    setWinRule(m, "555--", 15);
    setWinRule(m, "44444", 200);
    setWinRule(m, "4444-", 100);
    setWinRule(m, "444--", 10);
    setWinRule(m, "33333", 80);
    setWinRule(m, "3333-", 20);
    setWinRule(m, "333--", 6);
    setWinRule(m, "22222", 40);
    setWinRule(m, "2222-", 8);
    setWinRule(m, "222--", 4);
    setWinRule(m, "11111", 20);
    setWinRule(m, "1111-", 4);
    setWinRule(m, "111--", 2);

    setSpecialRule(m, "B", 5, 2, 3, 0);
    setSpecialRule(m, "B", 4, 2, 2, 0);
    setSpecialRule(m, "B", 3, 2, 1, 0);
    setSpecialRule(m, "S", 5, 1, 20, 1);
    setSpecialRule(m, "S", 4, 1, 15, 1);
    setSpecialRule(m, "S", 3, 1, 10, 1);

    // The chance that a drawn wild is kept, rising from left to right. The last column keeps every
    // one and makes no roll for it.
    m.columnWildChance[0] = 0.33f;
    m.columnWildChance[1] = 0.66f;
    m.columnWildChance[2] = 0.75f;
    m.columnWildChance[3] = 0.9f;
    m.columnWildChance[4] = 1.0f;
}

// ------------------------------------------------------------------- params

GenParams buildGenParams(int level, int buildVersion) {
    GenParams p;
    p.level = level;
    p.buildVersion = buildVersion;
    // Level 0 keeps the built-in values and never asks the tuning store, which lets the engine's
    // constructor use it.
    if (level == 0) {
        return p;
    }
    TuningStore& store = RulesContext::tuning();
    p.baseWinChance = store.getFloat(storedKey("f1", level), 0.33f);
    p.balanceAdjust = store.getFloat(storedKey("f2", level), 0.25f);
    p.betWeight = store.getFloat(storedKey("f3", level), 0.15f);
    p.linesWeight = store.getFloat(storedKey("f4", level), 0.15f);
    p.streakWeight = store.getFloat(storedKey("f5", level), 0.03f);
    p.feedbackWeight = store.getFloat(storedKey("f6", level), -0.1f);
    p.richMaxWinFactor = store.getFloat(storedKey("f7", level), 2.5f);
    // The default of -1 marks a value that is not stored. It and any other negative number become
    // 0, which switches the limit off.
    int poor = store.getInt(storedKey("f8", level), -1);
    p.poorBalanceLimit = poor < 0 ? 0 : poor;
    int rich = store.getInt(storedKey("f9", level), -1);
    p.richBalanceLimit = rich < 0 ? 0 : rich;
    p.scatterFeatureChance = store.getFloat(storedKey("f13", level), 0.0f);
    p.bonusFeatureChance = store.getFloat(storedKey("f14", level), 0.0f);
    p.videoSymbolChance = store.getFloat(storedKey("f10", level), 0.1f);
    return p;
}

// ------------------------------------------------------------------- engine

Engine::Engine() {
    // Stands in until the first step, where a different player level causes the real values to be
    // read.
    genParams = buildGenParams(0, buildVersion);
    init();
}

void Engine::init() {
    totalSpinsCount = 0;
    spinsSinceLongSpin = 0;
    longSpinPending = false;
    consecutiveWins = 0;
    consecutiveLosses = 0;
    // Without a machine only the counters are reset and no grid is drawn.
    newGameplayLaunched(nullptr);
}

// Starts the counters of a launch over, while the long-spin and streak counters carry on. With a
// machine it draws the initial grid at once, which raises spinsSinceLaunch to 1.
void Engine::newGameplayLaunched(Machine* machine) {
    spinsSinceLaunch = 0;
    nextVerboseSequence = "";
    lastMegaWinTime = 0;
    megaWinTimeThisStep = 0;
    if (machine) {
        generateNextState(*machine, true);
    }
}

// While a long spin is pending each call has one chance in six. Without one pending no random
// value is used, so calling it does not shift later draws.
bool Engine::isShouldExecLongSpin() {
    if (longSpinPending) {
        int roll = randInt(0, 5);
        if (roll == 0) {
            spinsSinceLongSpin = 0;
            longSpinPending = false;
            return true;
        }
    }
    return false;
}

// A win of zero ends a winning streak and lengthens the losing one. The difference of the two
// counters later shifts the win chance.
void Engine::fixUserDidWinCoins(int64_t win) {
    if (win > 0) {
        consecutiveWins = consecutiveWins + 1;
        consecutiveLosses = 0;
    } else {
        consecutiveLosses = consecutiveLosses + 1;
        consecutiveWins = 0;
    }
}

// Runs one whole step: clears the last result, decides whether this step should win, then draws
// grids until one agrees with that decision or the tries run out. The order of the parts is part
// of the rules, because all of them take values from one random source.
void Engine::generateNextState(Machine& m, bool isNewSpin) {
    // 1.
    m.lastSpin.winLines.clear();
    m.lastSpin.winLinesToShow.clear();
    m.lastSpin.specialWins.clear();
    m.lastSpin.stepWin = 0;
    if (isNewSpin) {
        // Only a new spin sets the bet and clears the total. Continuation steps add their wins to
        // the same spin.
        m.lastSpin.totalBet = m.getTotalBet();
        m.lastSpin.totalWin = 0;
    }
    // 2.
    if (isNewSpin) {
        // The initial grid of a launch is not a spin and is not counted.
        if (spinsSinceLaunch > 0) {
            m.spinsCount = m.spinsCount + 1;
            m.spinStepsCount = 1;
        }
        // Fixed symbols last through all steps of one spin and end with the next one.
        m.fixedSymbols.clear();
    } else {
        m.spinStepsCount = m.spinStepsCount + 1;
    }
    // 3. - 5.
    generateSequenceGenParams(m);
    generateSequenceWinParams(m);
    // Decided once before the tries, so every try of a step shares the answer and the roll is not
    // repeated.
    bool videoSymbol = generateNextState_videoAdSymbols_isRequireToSet(m);
    // 6.
    int maxTries = spinsSinceLaunch == 0 ? 1 : 16;
    // 7.
    LastSpin result;
    for (int tryNumber = 1;; ++tryNumber) {
        // Must come before the zero-state and feature steps, which build on a clean grid.
        m.cleanSlotMachineSymbols();
        prepareForNewStateGeneration(m, tryNumber);
        for (int c = 0; c < m.slotColsCount; ++c) {
            symbolCountInColumn.clear();
            for (int r = 0; r < m.slotRowsCount; ++r) {
                if (m.isFixedSymbolState(c, r)) {
                    // A fixed cell makes no draw and does not count toward the limits.
                    m.setSymbolIdAtPosition(c, r, m.getFixedSymbolState(c, r));
                } else {
                    std::string symbol = getNextSymbolId_filteredByRules(m, c, r);
                    m.setSymbolIdAtPosition(c, r, symbol);
                }
            }
            // The hidden cell takes any symbol from the pool. It is drawn after its column and
            // leaves the counts alone.
            std::string hidden = getNextRandomSymbolId(m);
            m.setSymbolIdAtPosition(c, m.slotRowsCount, hidden);
        }
        if (isNewSpin) {
            // The first try has already raised the counter, so 1 means the initial grid here. That
            // grid never has columns in zero state.
            if (spinsSinceLaunch > 1) {
                generateNextState_columnsInZeroState(m);
            }
            generateNextState_scatterSymbols(m);
            generateNextState_bonusSymbols(m);
            if (videoSymbol) {
                generateNextState_videoAdSymbols_set(m);
            }
            // Comes after the scatter, bonus and video symbols, so an expanding column replaces
            // those that landed in it.
            generateNextState_wildSymbolsPostProcessing(m);
        }
        // A forced sequence has the last word over everything that was drawn or placed before it.
        generateNextState_applyVerboseStatePostProcessing(m);
        result = checkWinStates(m, isNewSpin);
        bool accepted;
        if (shouldWin) {
            // A winning step must also stay within the cap, where 0 means there is none.
            accepted = result.stepWin > 0 && (maxWin > 0 ? result.stepWin <= maxWin : true);
        } else {
            accepted = result.stepWin == 0;
        }
        // The last try stands even if it does not agree with the decision, which bounds the loop
        // at 16. A forced sequence is taken on the first try, as drawing again would give the same
        // cells.
        if (nextVerboseSequence.empty() && !accepted && tryNumber < maxTries) {
            continue;
        }
        break;
    }
    // 8.
    if (spinsSinceLaunch == 1) {
        // The result of the initial grid is not stored, so wins that happen to lie there are never
        // paid.
        m.lastWin = 0;
    } else {
        // Stores the accepted result with its totals, from which a continuation step goes on.
        m.lastSpin = result;
    }
    m.lastWinCredited = false;
    // 9.
    if (megaWinTimeThisStep != 0) {
        // Taken over only now, so a mega win in a rejected try does not start the waiting time.
        lastMegaWinTime = megaWinTimeThisStep;
        megaWinTimeThisStep = 0;
    }
    // A forced sequence serves for one step only.
    nextVerboseSequence = "";
}

void Engine::generateSequenceGenParams(Machine&) {
    int level = playerLevel();
    // Values are read again when the level or the build changes. A store that changes at the same
    // level is not noticed.
    if (genParams.level != level || genParams.buildVersion != buildVersion) {
        genParams = buildGenParams(level, buildVersion);
    }
}

// Adds up a win chance from the tuning values, the balance, the stake and the streak, then rolls
// once against it. It needs the bet that generateNextState() has just stored, and it leaves its
// decision in shouldWin and maxWin for the tries.
void Engine::generateSequenceWinParams(Machine& m) {
    GenParams const& p = genParams;
    int64_t balance = playerCoins();
    // 1.
    float chance = p.baseWinChance + (winChance - 0.5f) * p.feedbackWeight;
    // 2.
    int poor = 0;
    if (p.poorBalanceLimit > 0 && balance < p.poorBalanceLimit) {
        poor = 1;
    }
    // 3.
    int64_t cap = 0;
    if (p.richBalanceLimit > 0 && balance > p.richBalanceLimit) {
        // At a total bet of 500 and a factor of 2.5, a step of a rich player may win at most 1250.
        cap = scaled(m.lastSpin.totalBet, p.richMaxWinFactor);
        poor = poor - 1;
    }
    // 4.
    chance += static_cast<float>(poor) * p.balanceAdjust;
    // 5.
    int maxBet = static_cast<int>(m.betValue_getMax());
    int bet = static_cast<int>(m.betValue);
    // A largest bet of 1 leaves no range to place the bet in and would divide by zero.
    if (maxBet - 1 > 0) {
        float position = static_cast<float>(bet - 1) / static_cast<float>(maxBet - 1);
        // The smallest bet adds the full weight and the largest takes it away. With 0.15 a bet of
        // 1 gives +0.15 and the middle of the range gives nothing.
        chance += 2.0f * ((1.0f - position) - 0.5f) * p.betWeight;
    }
    // 6.
    int maxLines = m.linesCount_getMax();
    int lines = m.linesCount;
    if (maxLines - 1 > 0) {
        float position = static_cast<float>(lines - 1) / static_cast<float>(maxLines - 1);
        // Runs the other way round from the bet: one line lowers the chance by the weight and the
        // largest count raises it.
        chance += 2.0f * (position - 0.5f) * p.linesWeight;
    }
    // 7.
    chance -= static_cast<float>(consecutiveWins - consecutiveLosses) * p.streakWeight;
    // 8.
    if (!(chance > 0.0f)) {
        // The negated comparison also catches a result that is not a number and makes it 0.
        chance = 0.0f;
    } else if (!(chance < 1.0f)) {
        chance = 1.0f;
    }
    // 9.
    if (m.lastSpin.totalWin > 0) {
        // A new spin has cleared its total before this point, so only continuation steps are
        // damped by what the spin has won so far.
        int64_t win = m.lastSpin.totalWin;
        int64_t b = m.lastSpin.totalBet;
        // Tested from the largest factor down, as the first match decides. At a bet of 500, a
        // total of 15000 leaves a third of the chance and 2500 leaves nine tenths.
        if (win >= scaled(b, 30.0f)) {
            chance = chance * 0.33f;
        } else if (win >= scaled(b, 20.0f)) {
            chance = chance * 0.5f;
        } else if (win >= scaled(b, 10.0f)) {
            chance = chance * 0.66f;
        } else if (win >= scaled(b, 5.0f)) {
            chance = chance * 0.9f;
        }
    }
    // 10.
    winRoll = randFloat(0.0f, 1.0f);
    shouldWin = winRoll <= chance;
    // Feeds back into the next step: with a weight of -0.1, a chance of 0.7 now lowers the next
    // one by 0.02.
    winChance = chance;
    maxWin = cap;
}

// The step counters move on the first try alone, so tries that are thrown away do not count as
// spins. The drawing state starts over on every try. The column counts are not touched here, the
// caller clears them per column.
void Engine::prepareForNewStateGeneration(Machine&, int tryNumber) {
    if (tryNumber == 1) {
        totalSpinsCount = totalSpinsCount + 1;
        spinsSinceLaunch = spinsSinceLaunch + 1;
        // The counter stops at 30, and the step after that makes the long spin pending.
        if (spinsSinceLongSpin < 30) {
            spinsSinceLongSpin = spinsSinceLongSpin + 1;
        } else {
            longSpinPending = true;
        }
    }
    symbolsDrawnCount = 0;
    symbolCountInGrid.clear();
    repeatSymbol = "";
    repeatsLeft = 0;
}

std::string Engine::getNextRandomSymbolId(Machine& m) {
    // A running series is served first and uses no random value.
    if (m.symbolsRepeatAllowed && repeatsLeft > 0) {
        repeatsLeft = repeatsLeft - 1;
        return repeatSymbol;
    }
    int last = static_cast<int>(m.symbolsPool.size()) - 1;
    // Position 0 is never drawn, so the pool needs at least two characters.
    int i = randInt(1, last);
    std::string symbol = m.symbolsPool.substr(static_cast<size_t>(i), 1);
    if (m.symbolsRepeatAllowed) {
        repeatSymbol = symbol;
        int k = m.symbolsParams[symbol].maxCountInGrid;
        if (k <= 3) {
            repeatsLeft = randInt(1, 3);
        } else {
            // Three quarters of the limit, cut to a whole number: 5 gives 3 and 8 gives 6. The
            // first symbol is not included, so a limit of 5 yields runs of two to four.
            int top = static_cast<int>(static_cast<float>(k) * 0.75f);
            repeatsLeft = randInt(1, top);
        }
    }
    return symbol;
}

// Draws until a symbol passes every rule, and only that one is counted. Some symbol of the pool
// must still be open for the cell, since nothing else ends the loop. The order of the checks
// matters, because the wild roll uses up a random value even if a count rejects the symbol
// afterwards.
std::string Engine::getNextSymbolId_filteredByRules(Machine& m, int col, int) {
    symbolsDrawnCount = symbolsDrawnCount + 1;
    while (true) {
        std::string s = getNextRandomSymbolId(m);
        int g = symbolCountInGrid[s];
        int k = symbolCountInColumn[s];
        // These three are placed by their own steps and would bypass those steps' chances if they
        // were accepted here.
        if (s == m.symbolRewardedVideo || s == m.symbolScatter || s == m.symbolBonus) {
            continue;
        }
        if (s == m.symbolWild) {
            float p = m.columnWildChance[col];
            // A chance of 1 or more keeps the wild without using a random value.
            if (p < 1.0f) {
                float roll = randFloat();
                if (roll > p) {
                    continue;
                }
            }
        }
        // Without repeats a symbol may appear once per column, whatever room the grid limit
        // leaves.
        if (!m.symbolsRepeatAllowed && k >= 1) {
            continue;
        }
        if (g >= m.symbolsParams[s].maxCountInGrid) {
            continue;
        }
        symbolCountInGrid[s] = g + 1;
        symbolCountInColumn[s] = k + 1;
        return s;
    }
}

void Engine::generateNextState_columnsInZeroState(Machine& m) {
    for (int c = 0; c < m.slotColsCount; ++c) {
        float p = m.columnZeroStateChance[c];
        // The draw is only made for a column that can go into zero state.
        bool zero = false;
        if (p > 0.0f) {
            float roll = randFloat(0.0f, 1.0f);
            zero = p >= roll;
        }
        m.setSlotMachineColumnInZeroState(c, zero);
    }
}

// Draws the column first and then the row. The symbol replaces whatever is there, even one of its
// own kind, so several calls may leave fewer symbols than calls.
void Engine::setSymboldAtRandomPosition(Machine& m, std::string const& symbol) {
    if (symbol.empty()) {
        return;
    }
    int c = randInt(0, m.slotColsCount - 1);
    int r = randInt(0, m.slotRowsCount - 1);
    // In a zero-state column a symbol meant for the top row goes to the second one instead, so the
    // grid needs at least two rows.
    if (r == 0 && m.isSlotMachineColumnInZeroState(c)) {
        r = 1;
    }
    m.setSymbolIdAtPosition(c, r, symbol);
}

void Engine::generateNextState_scatterSymbols(Machine& m) {
    if (m.symbolScatter.empty()) {
        return;
    }
    if (generateNextState_scatterSymbols_verbose(m)) {
        return;
    }
    // The filtered draw never accepts a scatter, so this count starts at 0 and the loop runs up to
    // the tease limit.
    for (int i = symbolCountInGrid[m.symbolScatter]; i < m.scatterSymbolsMaxTease; ++i) {
        int roll = randInt(0, 100);
        // Multiples of 4 from 0 to 100 are 26 of the 101 values, so each round places a symbol
        // about once in four.
        if (roll % 4 == 0) {
            setSymboldAtRandomPosition(m, m.symbolScatter);
        }
    }
}

bool Engine::generateNextState_scatterSymbols_verbose(Machine& m) {
    // The initial grid and spins made with free spins left do not get a forced scatter, and no
    // random value is used to find that out.
    if (spinsSinceLaunch == 1 || playerFreeSpins() > 0) {
        return false;
    }
    // Stays at 1 until isUserDidWinFreeSpins() is true, and as no roll exceeds 1 the feature is
    // then certain.
    float x = 1.0f;
    if (isUserDidWinFreeSpins()) {
        x = genParams.scatterFeatureChance;
        // A tuned value of exactly 0 means the built-in chance, not never.
        if (x == 0.0f) {
            x = kScatterChance;
        }
    }
    float roll = randFloat();
    if (roll > x) {
        return false;
    }
    int k = m.symbolsParams[m.symbolScatter].maxCountInGrid;
    int target = 0;
    if (k == 5) {
        // Of twelve values one gives five scatters, three give four and eight give three.
        int j = randInt(1, 12);
        if (j == 1) {
            target = 5;
        } else if (j <= 4) {
            target = 4;
        } else {
            target = 3;
        }
        if (!isUserDidWinFreeSpins()) {
            // Replaces the drawn number only after the draw, so both cases use up equally many
            // random values.
            target = 4;
        }
    } else if (k == 3) {
        target = 3;
    } else if (k == 0) {
        // Returning false hands over to the teasing loop, with the roll above already used up.
        return false;
    } else {
        warnings = warnings + 1;
        return false;
    }
    for (int i = symbolCountInGrid[m.symbolScatter]; i < target; ++i) {
        setSymboldAtRandomPosition(m, m.symbolScatter);
    }
    return true;
}

void Engine::generateNextState_bonusSymbols(Machine& m) {
    if (m.symbolBonus.empty()) {
        return;
    }
    if (generateNextState_bonusSymbols_verbose(m)) {
        return;
    }
    for (int i = symbolCountInGrid[m.symbolBonus]; i < m.bonusSymbolsMaxTease; ++i) {
        int roll = randInt(0, 100);
        if (roll % 4 == 0) {
            setSymboldAtRandomPosition(m, m.symbolBonus);
        }
    }
}

bool Engine::generateNextState_bonusSymbols_verbose(Machine& m) {
    // Unlike the scatter, the bonus may also be forced while free spins are left.
    if (spinsSinceLaunch == 1) {
        return false;
    }
    float x = genParams.bonusFeatureChance;
    if (x == 0.0f) {
        x = kBonusChance;
    }
    float roll = randFloat();
    if (roll > x) {
        return false;
    }
    int k = m.symbolsParams[m.symbolBonus].maxCountInGrid;
    int target = 0;
    if (k == 5) {
        // Of twenty-five values one gives five symbols, three give four and the other twenty-one
        // give three.
        int j = randInt(1, 25);
        if (j == 1) {
            target = 5;
        } else if (j <= 4) {
            target = 4;
        } else {
            target = 3;
        }
    } else if (k == 3) {
        target = 3;
    } else if (k == 0) {
        return false;
    } else {
        warnings = warnings + 1;
        return false;
    }
    for (int i = symbolCountInGrid[m.symbolBonus]; i < target; ++i) {
        setSymboldAtRandomPosition(m, m.symbolBonus);
    }
    return true;
}

bool Engine::generateNextState_videoAdSymbols_isRequireToSet(Machine&) {
    if (spinsSinceLaunch == 0) {
        return false;
    }
    // The roll comes before the free-spin and ad checks, so the state of the player or the ads
    // never shifts the draws that follow.
    float roll = randFloat();
    if (roll > genParams.videoSymbolChance) {
        return false;
    }
    if (playerFreeSpins() > 0) {
        return false;
    }
    return RulesContext::ads().rewardedVideo_isReady();
}

void Engine::generateNextState_videoAdSymbols_set(Machine& m) {
    setSymboldAtRandomPosition(m, m.symbolRewardedVideo);
}

void Engine::generateNextState_wildSymbolsPostProcessing(Machine& m) {
    for (int c = 0; c < m.slotColsCount; ++c) {
        if (!m.columnWildExpands[c]) {
            continue;
        }
        bool hasWild = false;
        for (int r = 0; r < m.slotRowsCount; ++r) {
            if (m.getSymbolIdAtPosition(c, r, false) == m.symbolWild) {
                hasWild = true;
            }
        }
        if (hasWild) {
            // The hidden cell is filled as well, so the expanded column is wild all the way down.
            for (int r = 0; r <= m.slotRowsCount; ++r) {
                m.setSymbolIdAtPosition(c, r, m.symbolWild);
            }
        }
    }
}

void Engine::generateNextState_applyVerboseStatePostProcessing(Machine& m) {
    if (nextVerboseSequence.empty()) {
        return;
    }
    for (int c = 0; c < m.slotColsCount; ++c) {
        for (int r = 0; r < m.slotRowsCount; ++r) {
            // The text is read row by row: in five columns character 7 goes to column 2 of row 1.
            // Cells past its end keep their drawn symbols, and the hidden row is never written.
            size_t index = static_cast<size_t>(c + r * m.slotColsCount);
            if (index < nextVerboseSequence.size()) {
                m.setSymbolIdAtPosition(c, r, nextVerboseSequence.substr(index, 1));
            }
        }
    }
}

// --------------------------------------------------------------- evaluation

LastSpin Engine::checkWinStates(Machine& m, bool isNewSpin) {
    // 1.
    LastSpin result;
    // Starts from the stored totals, so a continuation step adds to what the spin has already won.
    // The machine's own record is only read, which lets a rejected try be dropped without undoing
    // anything.
    result.totalBet = m.lastSpin.totalBet;
    result.totalWin = m.lastSpin.totalWin;
    result.stepWin = m.lastSpin.stepWin;
    // 2.
    if (isNewSpin) {
        for (Special const& rule : m.specialRules) {
            int count = 0;
            for (int c = 0; c < m.slotColsCount; ++c) {
                for (int r = 0; r < m.slotRowsCount; ++r) {
                    // Reads the real symbol, so a column in zero state still counts here, unlike
                    // for the lines.
                    if (m.getSymbolIdAtPosition(c, r, false) == rule.symbolId) {
                        count = count + 1;
                    }
                }
            }
            // Only the exact number fires, so of the rules for 3, 4 and 5 at most one applies.
            if (count == rule.symbolsCount) {
                WinSpecial win;
                win.rule = rule;
                win.winAmount = 0;
                result.specialWins.push_back(win);
            }
        }
    }
    // 3.
    int freeSpinsLeft = playerFreeSpins();
    for (Line const& line : m.lines) {
        // Lines stand in rising order of their numbers, so the first one not played ends the loop.
        if (line.lineNumber > m.linesCount) {
            break;
        }
        std::vector<std::string> symbols;
        for (int c = 0; c < m.slotColsCount; ++c) {
            std::string s = m.getSymbolIdAtPosition(c, line.rows[static_cast<size_t>(c)], true);
            if (s.empty()) {
                break;
            }
            symbols.push_back(s);
        }
        // One empty cell takes the whole line out, even if a rule would leave that place open.
        if (static_cast<int>(symbols.size()) < m.slotColsCount) {
            continue;
        }
        bool hasBest = false;
        Rule best;
        int64_t bestWin = 0;
        for (Rule const& rule : m.winRules) {
            int n = static_cast<int>(rule.patternSymbols.size());
            // A pattern longer than the machine is wide is compared only over the columns that
            // exist.
            if (m.slotColsCount < n) {
                n = m.slotColsCount;
            }
            int matched = 0;
            int wilds = 0;
            bool fits = true;
            for (int k = 0; k < n; ++k) {
                std::string const& p = rule.patternSymbols[static_cast<size_t>(k)];
                std::string const& s = symbols[static_cast<size_t>(k)];
                // An open place fits anything but counts neither as a match nor as a wild.
                if (p == m.symbolAny) {
                    // matches
                } else if (s == p) {
                    matched = matched + 1;
                } else if (rule.wildAllowed && s == m.symbolWild) {
                    wilds = wilds + 1;
                } else {
                    fits = false;
                    break;
                }
            }
            // A rule met by wilds alone does not pay, at least one real symbol has to match.
            if (!fits || matched == 0) {
                continue;
            }
            // Only wilds that stand in for a symbol of the pattern count, not those in open
            // places. One line can thus earn different factors from different rules.
            int factor = m.wildsCountMultiplier[wilds];
            if (freeSpinsLeft > 0) {
                factor = factor * playerFreeSpinsMultiplier();
            }
            int64_t base = scaled(m.betValue, static_cast<float>(rule.multiplier));
            // Scaled a second time after the first result was cut to whole coins. One combined
            // factor could round differently.
            int64_t lineWin = scaled(base, static_cast<float>(factor));
            // Only a strictly higher win replaces the best, so the earlier of two equal rules
            // stays. Starting from 0 also keeps out rules whose factor makes them worthless.
            if (lineWin > bestWin) {
                hasBest = true;
                best = rule;
                bestWin = lineWin;
            }
        }
        if (hasBest && bestWin > 0) {
            WinLine win;
            win.line = line;
            win.rule = best;
            win.winAmount = bestWin;
            result.winLines.push_back(win);
            result.totalWin = result.totalWin + bestWin;
            result.stepWin = result.stepWin + bestWin;
        }
    }
    // 4.
    megaWinTimeThisStep = 0;
    // Types 2 and 3 wait until a step has no paying line, so the event comes once the total is
    // final. Other types never get it.
    bool consider =
        m.gameplayType == 1 || ((m.gameplayType == 2 || m.gameplayType == 3) && result.winLines.empty());
    if (consider) {
        int now = static_cast<int>(GameClock::nowSeconds());
        // Taken as unsigned, so a clock that is behind the last event gives a huge distance
        // instead of a negative one.
        unsigned since = static_cast<unsigned>(now) - static_cast<unsigned>(lastMegaWinTime);
        // The largest stake the player could place: the largest selectable bet
        // and line count (a nine-line group at level 1 gives 250 x 9, not the
        // level's limit of 250 x 10).
        int64_t largestStake = scaled(m.betValue_getMax(), static_cast<float>(m.linesCount_getMax()));
        // The win must exceed the largest stake but may equal five times the bet: at a total bet
        // of 500 a win of 2500 meets that last condition.
        if (result.totalWin > 0 && spinsSinceLaunch > 1 &&
            since >= static_cast<unsigned>(kMegaWinMinInterval) && result.totalWin > largestStake &&
            result.totalWin >= scaled(result.totalBet, 5.0f)) {
            WinSpecial event;
            event.rule.symbolId = "<fake>";
            event.rule.symbolsCount = -1;
            event.rule.action = 3;
            event.rule.actionValue = -1;
            event.rule.actionMultiplier = -1;
            event.winAmount = 0;
            result.specialWins.push_back(event);
            // Only noted here, since this grid may still be rejected. generateNextState() makes it
            // the last event time when the step is done.
            megaWinTimeThisStep = now;
        }
    }
    // 5.
    return result;
}

} // namespace literal
