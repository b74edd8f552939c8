// A slow, literal rendering of the spin rules as the designer wrote them:
// the basic machine's tables, the paylines, the spin generator and the win
// evaluation. Grids are maps of strings, amounts plain 64-bit integers, and
// every random number is one lrand48() call in a statement of its own, in the
// order the rules name them. Nothing here shares code with core/ beyond the
// outside inputs (the installed player, tuning store and ads, and the game
// clock), so the optimised engine can be checked against it step by step.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace literal {

// Every product with a factor: single precision, truncated toward zero.
int64_t scaled(int64_t amount, float factor);

struct Rule {
    std::string pattern;
    std::vector<std::string> patternSymbols;
    int multiplier = 0;
    bool wildAllowed = false;
};

struct Special {
    std::string symbolId;
    int symbolsCount = 0;
    int action = 0;
    int actionValue = 0;
    int actionMultiplier = 0;
};

struct SymbolParams {
    std::string symbolId;
    std::string spriteName;
    int maxCountInGrid = 0;
};

struct Line {
    int lineNumber = 0;
    std::string rowsText;
    std::vector<int> rows;
};

struct WinLine {
    Line line;
    Rule rule;
    int64_t winAmount = 0;
};

struct WinSpecial {
    Special rule;
    int64_t winAmount = 0;
};

struct LastSpin {
    std::vector<WinLine> winLines;
    std::vector<WinLine> winLinesToShow;
    std::vector<WinSpecial> specialWins;
    int64_t totalBet = 0;
    int64_t totalWin = 0;
    int64_t stepWin = 0;
};

// The paylines of the 5 x 3 fifty-line table, in table order.
std::vector<Line> fiftyLines();

// The machine: its definition, its grid and its last spin.
struct Machine {
    std::map<int, std::string> symbolsAtPositions;
    std::map<int, bool> columnsInZeroState;
    std::map<int, std::string> fixedSymbols;
    std::vector<int64_t> betsList;
    std::vector<int> linesCountsList;
    int spinsCount = 0;
    int spinStepsCount = 0;
    int64_t betValue = 0;
    int linesCount = 0;
    LastSpin lastSpin;
    int64_t lastWin = 0;
    bool lastWinCredited = false;
    int gameplayType = 1;
    int slotColsCount = 0;
    int slotRowsCount = 0;
    int linesTableSize = 0;
    bool symbolsRepeatAllowed = false;
    std::vector<Rule> winRules;
    std::vector<Special> specialRules;
    std::map<std::string, SymbolParams> symbolsParams;
    std::string symbolsPool;
    std::string symbolWild;
    std::string symbolScatter;
    std::string symbolBonus;
    std::string symbolAny;
    std::string symbolZeroState = "Z";
    std::string symbolRewardedVideo;
    int betMultiplier = 1;
    int bonusSymbolsMaxTease = 0;
    int scatterSymbolsMaxTease = 0;
    float columnZeroStateChance[5] = {0, 0, 0, 0, 0};
    float columnWildChance[5] = {1, 1, 1, 1, 1};
    bool columnWildExpands[5] = {false, false, false, false, false};
    int wildsCountMultiplier[6] = {1, 1, 1, 1, 1, 1};
    std::vector<Line> lines; // the payline table in use

    static int key(int col, int row) { return col + row * 1000; }
    std::string getSymbolIdAtPosition(int col, int row, bool considerZeroState);
    void setSymbolIdAtPosition(int col, int row, std::string const& symbol);
    void cleanSlotMachineSymbols();
    void setSlotMachineColumnInZeroState(int col, bool zero);
    bool isSlotMachineColumnInZeroState(int col);
    bool isFixedSymbolState(int col, int row) const;
    std::string getFixedSymbolState(int col, int row) const;
    void setFixedSymbolState(int col, int row);

    int64_t getTotalBet() const;
    int64_t betValue_getMax() const;
    int linesCount_getMax() const;
    void betValue_add(int64_t bet);
    void linesCount_add(int lines);
};

// The level curves.
int64_t betMaxForLevel(int level);
int linesLimitForLevel(int level);

// The basic machine, written out from its tables.
void buildBasicMachine(Machine& machine);

struct GenParams {
    int level = 0;
    int buildVersion = 0;
    float baseWinChance = 0.33f;
    float balanceAdjust = 0.25f;
    float betWeight = 0.15f;
    float linesWeight = 0.15f;
    float streakWeight = 0.03f;
    float feedbackWeight = -0.1f;
    float richMaxWinFactor = 2.5f;
    int64_t poorBalanceLimit = 0;
    int64_t richBalanceLimit = 0;
    float scatterFeatureChance = 0.0f;
    float bonusFeatureChance = 0.0f;
    float videoSymbolChance = 0.1f;
};

GenParams buildGenParams(int level, int buildVersion);

// The spin engine's state and steps.
struct Engine {
    int totalSpinsCount = 0;
    int spinsSinceLaunch = 0;
    int symbolsDrawnCount = 0;
    std::map<std::string, int> symbolCountInGrid;
    std::map<std::string, int> symbolCountInColumn;
    int spinsSinceLongSpin = 0;
    bool longSpinPending = false;
    int consecutiveWins = 0;
    int consecutiveLosses = 0;
    GenParams genParams;
    float winChance = 0.0f;
    float winRoll = 0.0f;
    bool shouldWin = false;
    int64_t maxWin = 0;
    std::string nextVerboseSequence;
    int lastMegaWinTime = 0;
    int megaWinTimeThisStep = 0;
    std::string repeatSymbol;
    int repeatsLeft = 0;

    // The process-wide award counter and build version, held here so a test
    // can start each run from a fresh process.
    int freeSpinAwards = 0;
    int buildVersion = 1;
    int warnings = 0;

    Engine();
    void init();
    void newGameplayLaunched(Machine* machine);
    void generateNextState(Machine& machine, bool isNewSpin);
    bool isShouldExecLongSpin();
    void fixUserDidWinCoins(int64_t win);
    bool isUserDidWinFreeSpins() const { return freeSpinAwards > 0; }
    void fixUserDiWinFreeSpins() { freeSpinAwards = freeSpinAwards + 1; }
    void setNextVerboseSequence(std::string const& sequence) { nextVerboseSequence = sequence; }

    LastSpin checkWinStates(Machine& machine, bool isNewSpin);
    void generateSequenceGenParams(Machine& machine);
    void generateSequenceWinParams(Machine& machine);
    void prepareForNewStateGeneration(Machine& machine, int tryNumber);
    std::string getNextRandomSymbolId(Machine& machine);
    std::string getNextSymbolId_filteredByRules(Machine& machine, int col, int row);
    void generateNextState_columnsInZeroState(Machine& machine);
    void generateNextState_scatterSymbols(Machine& machine);
    bool generateNextState_scatterSymbols_verbose(Machine& machine);
    void generateNextState_bonusSymbols(Machine& machine);
    bool generateNextState_bonusSymbols_verbose(Machine& machine);
    bool generateNextState_videoAdSymbols_isRequireToSet(Machine& machine);
    void generateNextState_videoAdSymbols_set(Machine& machine);
    void setSymboldAtRandomPosition(Machine& machine, std::string const& symbol);
    void generateNextState_wildSymbolsPostProcessing(Machine& machine);
    void generateNextState_applyVerboseStatePostProcessing(Machine& machine);
};

} // namespace literal
