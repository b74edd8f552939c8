// The spin engine: decides whether a spin is meant to win, generates grids
// until one matches (at most 16 tries) and evaluates each one.
//
// Scatter and bonus symbols never come from the ordinary draw: separate steps
// tease them or, with a small chance, place a full winning set. A forced
// sequence can override the grid of one step. Random numbers are drawn one per
// statement, in the order the steps below describe, so a seed replays a game.
//
// Inside, the generator and the evaluation work on the model's flat grid and
// its compiled rules (CompiledMachine); records of paying lines are built only
// for the committed result. From its win roll to its last try a step holds the
// C library's generator state in a trevok::RandomStream (and in a register
// while it draws, trevok::RandomCursor) and hands it back around every call
// into outside code, so the sequence is the one lrand48 gives. The ordinary
// draw of a whole try works on small symbol codes (SpinGridDraw.cpp); its
// counts turn into per-character counts only when something asks for them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/CompiledMachine.h"
#include "core/Helper.h"
#include "core/ModelRecords.h"
#include "core/RecordVectors.h"
#include "core/SequenceGenParams.h"
#include "core/UserMoney.h"

class ModelLevel;

class SpinSequenceManager {
public:
    static constexpr int kMaxTries = 16;

    // Inline: the spin cycle asks for it several times a spin.
    static SpinSequenceManager& manager() {
        static SpinSequenceManager instance;
        return instance;
    }
    // A fresh engine (tools and tests); the game uses manager().
    SpinSequenceManager();

    void init();
    void newGameplayLaunched(ModelLevel* model);
    void generateNextState(ModelLevel* model, bool isNewSpin);
    void setNextVerboseSequence(std::string const& sequence) { nextVerboseSequence = sequence; }
    bool isShouldExecLongSpin();
    void fixUserDidWinCoins(UserMoney const& win);
    // The process-wide count of presented free-spin awards.
    bool isUserDidWinFreeSpins() const;
    void fixUserDiWinFreeSpins();
    // Forgets the presented awards, for tools that replay a fresh process.
    static void resetFreeSpinAwards();

    // Whether a paying line's record carries the line's rows and the rule's
    // pattern, symbols and animation, as the screens and the coin ledger need
    // (the default), or only the line number, the rule's index, multiplier and
    // wild flag and the win, with those texts and lists empty: enough for a
    // tool that counts wins, and it copies no string for every paying line.
    void setFullLineRecords(bool full) { fullLineRecords_ = full; }
    bool fullLineRecords() const { return fullLineRecords_; }

    // The win evaluation of the grid now in the model.
    LastSpinEventParamsStruct checkWinStates(ModelLevel* model, bool isNewSpin);
    // The same into an existing record, reusing its vectors' capacity.
    void checkWinStates(ModelLevel* model, bool isNewSpin, LastSpinEventParamsStruct& result);

    // Steps of generateNextState.
    void generateSequenceGenParams(ModelLevel* model);
    void generateSequenceWinParams(ModelLevel* model);
    void prepareForNewStateGeneration(ModelLevel* model, int tryNumber);
    void prepareForNewStateGeneration_newRow(ModelLevel* model);
    std::string getNextRandomSymbolId(ModelLevel* model);
    std::string getNextSymbolId_filteredByRules(ModelLevel* model, int col, int row);
    void generateNextState_columnsInZeroState(ModelLevel* model);
    void generateNextState_scatterSymbols(ModelLevel* model);
    bool generateNextState_scatterSymbols_verbose(ModelLevel* model);
    void generateNextState_bonusSymbols(ModelLevel* model);
    bool generateNextState_bonusSymbols_verbose(ModelLevel* model);
    bool generateNextState_videoAdSymbols_isRequireToSet(ModelLevel* model);
    void generateNextState_videoAdSymbols_set(ModelLevel* model);
    void setSymboldAtRandomPosition(ModelLevel* model, std::string const& symbol);
    void generateNextState_wildSymbolsPostProcessing(ModelLevel* model);
    void generateNextState_applyVerboseStatePostProcessing(ModelLevel* model);

    // The per-symbol draw counts of the current try and column.
    int getSymbolCountInGrid(std::string const& symbolId) const;
    int getSymbolCountInColumn(std::string const& symbolId) const;
    int getSymbolCountInGrid(int symbolChar) const;
    int getSymbolCountInColumn(int symbolChar) const;
    std::string getRepeatSymbol() const { return repeatSymbol ? std::string(1, repeatSymbol) : std::string(); }

    int totalSpinsCount = 0;
    int spinsSinceLaunch = 0;
    int symbolsDrawnCount = 0;
    int spinsSinceLongSpin = 0;
    bool longSpinPending = false;
    int consecutiveWins = 0;
    int consecutiveLosses = 0;
    SequenceGenParams genParams;
    float winChance = 0.0f;
    float winRoll = 0.0f;
    bool shouldWin = false;
    UserMoney maxWin = UserMoney::ZERO;
    std::string nextVerboseSequence;
    int64_t lastMegaWinTime = 0;
    int64_t megaWinTimeThisStep = 0;
    char repeatSymbol = 0; // 0: none
    int repeatsLeft = 0;
    int lastStepTries = 0; // grids generated in the latest step (1 to 16)

private:
    // What the evaluation found, before any record is built.
    struct PaidLine {
        int lineIndex;
        int ruleIndex;
        UserMoney win;
    };
    struct Outcome {
        std::vector<PaidLine> lines;
        std::vector<int> specialRules;
        bool megaWin = false;
        UserMoney totalBet, totalWin, stepWin;
    };
    // Values read once per step instead of once per draw or line.
    struct Step {
        ModelLevel* model = nullptr;
        CompiledMachine const* machine = nullptr;
        int cols = 0;
        int rows = 0;
        int freeSpinsLeft = 0;
        int lineFactor = 1; // the free-spins multiplier while free spins are left
        // Random positions on the grid: remainders by the column and row counts.
        trevok::FastRemainder colSpan, rowSpan;
        // The feature sets' chances, read once per step.
        bool freeSpinsAwarded = false;
        float scatterChance = 1.0f;
        float bonusChance = 0.0f;
        // For the whole-try draw, set by generateNextState: per column, the wild's
        // draw bit when the wild there takes a roll (its chance is below 1), else 0.
        uint32_t wildRolled[CompiledMachine::kColumns] = {};
    };

    // Points stream_ at a stream held for the scope, unless one is held already.
    struct StreamScope;

    // After this many rejected draws for one cell the definition cannot be met;
    // the last draw is taken (and reported) so a broken machine cannot hang the game.
    static constexpr int kMaxFilteredDraws = 100000;
    static constexpr char const* kNoSymbolLocation = "SpinSequenceManager::getNextSymbolId_filteredByRules()";
    static constexpr char const* kNoSymbolMessage = "The machine leaves no symbol that its rules accept here";

    Step beginStep(ModelLevel* model);
    void warn(char const* location, char const* message);
    // The same for a state held in a local: the state to continue from.
    uint64_t warnHolding(uint64_t state, char const* location, char const* message);
    void beginTry(int tryNumber);
    void updateGenParams(int level);
    char drawRandomSymbol(Step const& step);
    char drawFilteredSymbol(Step const& step, int col);
    void drawTryFromPool(Step const& step);
    template <int kCols, int kRows>
    void drawTry(Step const& step);
    void settleCodeCounts();
    template <typename Placement>
    auto onOwnStep(ModelLevel* model, Placement&& placement);
    // A character's count in the grid, inside a step (live counts are by this step's codes).
    int drawnCount(Step const& step, int symbolChar) const;
    void placeSymbol(Step const& step, trevok::RandomCursor& random, std::string const& symbolId, int symbolChar);
    void teaseSymbols(Step const& step, trevok::RandomCursor& random, std::string const& symbolId, int symbolChar,
                      int tease);
    bool placeFeatureSet(Step const& step, trevok::RandomCursor& random, std::string const& symbolId, int symbolChar,
                         int maxCount, float chance, int sides, bool forceFour, char const* location,
                         char const* message);
    bool scatterSetPlaced(Step const& step, trevok::RandomCursor& random);
    bool bonusSetPlaced(Step const& step, trevok::RandomCursor& random);
    void placeScatters(Step const& step, trevok::RandomCursor& random);
    void placeBonuses(Step const& step, trevok::RandomCursor& random);
    void columnsInZeroState(ModelLevel& model, trevok::RandomCursor& random);
    bool videoRequired(Step const& step);
    bool videoRequired(Step const& step, trevok::RandomCursor& random);
    // The win decision's chance at a player level (and the cap on a rich player's win), then the roll.
    float winChanceFor(ModelLevel* model, int level, UserMoney& cap);
    void decideWin(float roll, float chance, UserMoney const& cap);
    // The win evaluation (WinEvaluation.cpp) into outcome_. evaluateTry finds
    // the complete outcome for a try the generator keeps (keptAnyway: whatever
    // it pays), and for one it draws again stops as soon as the rejection is certain.
    bool evaluateTry(Step const& step, bool isNewSpin, bool keptAnyway);
    bool acceptsStepWin(UserMoney const& stepWin) const;
    void evaluateLines(Step const& step, Outcome& outcome, UserMoney const& stopAbove);
    void evaluateOtherLines(Step const& step, Outcome& outcome, UserMoney const& stopAbove);
    void evaluateSpecials(Step const& step, bool isNewSpin, Outcome& outcome);
    void evaluateMegaWin(Step const& step, Outcome& outcome);
    void buildResult(Step const& step, Outcome const& outcome, LastSpinEventParamsStruct& result);

    uint8_t countInGrid_[256] = {};
    uint8_t countInColumn_[256] = {};
    // The symbols whose counts are not zero, to clear them without touching all 256.
    uint8_t gridTouched_[256] = {};
    uint8_t columnTouched_[256] = {};
    int gridTouchedCount_ = 0;
    int columnTouchedCount_ = 0;
    // The counts of the latest try drawn by codes (drawTryFromPool). While
    // live they are the true counts and the arrays above are all zero; any
    // general path first settles them into the arrays.
    struct CodeCounts {
        static constexpr int kCodes = CompiledMachine::kMaxDrawCodes;
        bool live = false;
        bool extraUsed = false;
        int codeCount = 0;
        int columns = 0;
        uint32_t columnCodes[CompiledMachine::kColumns] = {}; // the codes drawn in each column
        uint8_t chars[kCodes] = {};
        // Draws forced past the limits of a code already in its column: in the grid, in the latest column.
        uint8_t gridExtra[kCodes] = {};
        uint8_t columnExtra[kCodes] = {};
        int inGrid(int code) const {
            int count = gridExtra[code];
            for (int c = 0; c < columns; ++c) {
                count += columnCodes[c] >> code & 1;
            }
            return count;
        }
        int inColumn(int code) const {
            return columns > 0 ? static_cast<int>(columnCodes[columns - 1] >> code & 1) + columnExtra[code] : 0;
        }
        // The draw code of a character, or -1 when the try drew it never.
        int codeOf(int symbolChar) const {
            for (int code = 0; code < codeCount; ++code) {
                if (chars[code] == symbolChar) {
                    return code;
                }
            }
            return -1;
        }
    };
    CodeCounts codeCounts_;
    // The remainders of the latest grid size, kept so a step does not divide again.
    trevok::FastRemainder colSpan_, rowSpan_;
    Outcome outcome_;
    // Records set aside when a result shrinks, reused when one grows.
    RecordVectors<SlotWinLineStruct> winLineRecords_;
    RecordVectors<SlotWinSpecialStruct> specialWinRecords_;
    // The random source of the grid draws while a step generates its tries.
    trevok::RandomStream* stream_ = nullptr;
    bool fullLineRecords_ = true;
};
