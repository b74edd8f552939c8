// The complete state of one slot machine: grid size, symbols, pay and special
// rules, bets and lines, the symbols on the reels and the last spin's outcome.
//
// Grid positions are keyed col + row * 1000; row 0 is the bottom row of the
// window and row logic_slotRowsCount is a hidden row above it. The symbols on
// the reels and the held symbols live in flat grids (SymbolGrid) that the
// spin generator reads directly; use the accessors below.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/CompiledMachine.h"
#include "core/ModelRecords.h"
#include "core/SymbolGrid.h"
#include "core/UserMoney.h"

class ModelLevel {
public:
    static constexpr int kMaxColumns = 5;

    ModelLevel() = default;

    // Grid access.
    std::string getSymbolIdAtPosition(int col, int row, bool considerZeroState);
    void setSymbolIdAtPosition(int col, int row, std::string const& symbolId);
    bool hasSymbolAtPosition(int col, int row) const { return logic_symbolsAtPositions.has(col, row); }
    void cleanSlotMachineSymbols() {
        logic_symbolsAtPositions.clear();
        std::memset(logic_columnsInZeroState, 0, sizeof logic_columnsInZeroState);
    }
    void setSlotMachineColumnInZeroState(int col, bool inZeroState) {
        if (col >= 0 && col < kMaxColumns) {
            logic_columnsInZeroState[col] = inZeroState;
        }
    }
    bool isSlotMachineColumnInZeroState(int col) const {
        return col >= 0 && col < kMaxColumns && logic_columnsInZeroState[col];
    }
    // Some column's wild expands (a quick test before the post-processing).
    bool anyColumnWildExpands() const {
        static_assert(kMaxColumns == 5, "four bytes and one below");
        uint32_t first;
        std::memcpy(&first, logic_columnWildExpands, sizeof first);
        return first != 0 || logic_columnWildExpands[4];
    }

    // Symbols held in place for the next generation step.
    void setFixedSymbolState(int col, int row);
    std::string getFixedSymbolState(int col, int row) const;
    bool isFixedSymbolState(int col, int row) const { return logic_fixedSymbols.has(col, row); }
    bool isFixedSymbolStateExists() const { return !logic_fixedSymbols.empty(); }
    void releaseAllFixedSymbols() { logic_fixedSymbols.clear(); }

    // Bets and lines within the player's level limits.
    UserMoney getTotalBet() const { return logic_betValue * static_cast<float>(logic_linesCount); }
    UserMoney betValue_getMax();
    // The same for a given player level.
    UserMoney betValue_getMaxAtLevel(int level);
    UserMoney betValue_getMin() const;
    UserMoney betValue_getPrev(UserMoney const& bet) const;
    UserMoney betValue_getNext(UserMoney const& bet);
    void betValue_add(UserMoney const& bet);
    int linesCount_getMax();
    int linesCount_getMaxAtLevel(int level);
    // Both limits at a level, for the spin generator, which asks every step:
    // kept with what they were found from (the level, the bet multiplier, the
    // lists' storage and sizes, the rules version). After editing a list in
    // place, call markRulesChanged(), as for the rules.
    struct LevelLimits {
        int64_t maxBetAmount = 0; // betValue_getMaxAtLevel(level).amount
        int maxLines = 0;         // linesCount_getMaxAtLevel(level)
    };
    LevelLimits const& levelLimitsAt(int level) {
        LevelLimitsKey key{level, logic_betMultiplier, logic_rulesVersion, logic_betsList.data(),
                           logic_betsList.size(), logic_linesCountsList.data(), logic_linesCountsList.size()};
        if (!(key == levelLimitsKey_)) {
            levelLimits_ = LevelLimits{betValue_getMaxAtLevel(level).amount, linesCount_getMaxAtLevel(level)};
            levelLimitsKey_ = key;
        }
        return levelLimits_;
    }
    int linesCount_getMin() const;
    int linesCount_getPrev(int lines) const;
    int linesCount_getNext(int lines);
    void linesCount_add(int lines);

    // The rules in the flat form the generator and the evaluation use. Rebuilt
    // when the rules visibly changed (sizes, special symbols, or
    // markRulesChanged() after editing a rule, symbol or pool in place).
    CompiledMachine const& compiledMachine() {
        if (!compiled_.isCurrentFor(*this)) {
            compiled_.build(*this);
        }
        return compiled_;
    }
    void markRulesChanged() { ++logic_rulesVersion; }

    SymbolGrid logic_symbolsAtPositions;
    bool logic_columnsInZeroState[kMaxColumns] = {false, false, false, false, false};
    SymbolGrid logic_fixedSymbols;
    std::vector<UserMoney> logic_betsList;
    std::vector<int> logic_linesCountsList;
    int logic_spinsCount = 0;
    int logic_spinStepsCount = 0;
    UserMoney logic_betValue = UserMoney::ZERO;
    int logic_linesCount = 0;
    LastSpinEventParamsStruct logic_lastSpin;
    UserMoney logic_lastWin = UserMoney::ZERO;
    bool logic_lastWinCredited = false;
    int logic_gameplayType = 1;     // 1 classic, 2 push right on win, 3 cascading
    int logic_doubleGameType = 51; // 51: the card-guess double-up
    int logic_slotColsCount = 0;
    int logic_slotRowsCount = 0;
    int logic_linesTableSize = 0;
    bool logic_symbolsRepeatAllowed = false;
    std::vector<SlotWinRuleStruct> logic_winRules;
    std::vector<SlotSpecialRuleStruct> logic_specialRules;
    std::map<std::string, SlotSymbolParamsStruct> logic_symbolsParams;
    std::string logic_symbolsPool;
    std::string logic_symbolWild;
    std::string logic_symbolScatter;
    std::string logic_symbolBonus;
    std::string logic_symbolAny;
    std::string logic_symbolZeroState = "Z";
    std::string logic_symbolRewardedVideo;
    int logic_betMultiplier = 1;
    int logic_bonusSymbolsMaxTease = 0;
    int logic_scatterSymbolsMaxTease = 0;
    float logic_columnZeroStateChance[kMaxColumns] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float logic_columnWildChance[kMaxColumns] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    bool logic_columnWildExpands[kMaxColumns] = {false, false, false, false, false};
    int logic_wildsCountMultiplier[kMaxColumns + 1] = {1, 1, 1, 1, 1, 1};
    SymbolAnimation logic_wildSymbolAnimation = [] {
        SymbolAnimation notSet;
        notSet.animationType = 999;
        return notSet;
    }();
    int logic_rulesVersion = 0;

private:
    CompiledMachine compiled_;
    struct LevelLimitsKey {
        int level = 0;
        int betMultiplier = 0;
        int rulesVersion = -1; // never a model's: the first ask finds the limits
        UserMoney const* bets = nullptr;
        size_t betsCount = 0;
        int const* lines = nullptr;
        size_t linesCount = 0;
        bool operator==(LevelLimitsKey const&) const = default;
    };
    LevelLimitsKey levelLimitsKey_;
    LevelLimits levelLimits_;
};

namespace compiled_machine_detail {
// Equal texts; the special symbols are one character long, so most
// comparisons end at the first byte without a library call.
__attribute__((always_inline)) inline bool sameText(std::string const& a, std::string const& b) {
    size_t n = a.size();
    if (n != b.size()) {
        return false;
    }
    if (n == 0) {
        return true;
    }
    return a[0] == b[0] && (n == 1 || std::memcmp(a.data() + 1, b.data() + 1, n - 1) == 0);
}
} // namespace compiled_machine_detail

// Asked once per spin step, so inline and cheap: every count and the texts'
// lengths and first bytes are compared without a branch between them; only
// texts longer than one character are compared further.
inline bool CompiledMachine::isCurrentFor(ModelLevel const& m) const {
    uint64_t differs = (static_cast<uint64_t>(static_cast<uint32_t>(rulesVersion ^ m.logic_rulesVersion))) |
                       (winRulesCount ^ m.logic_winRules.size()) | (specialRulesCount ^ m.logic_specialRules.size()) |
                       (symbolsCount ^ m.logic_symbolsParams.size()) | (poolLength ^ m.logic_symbolsPool.size()) |
                       static_cast<uint32_t>(columns ^ m.logic_slotColsCount) |
                       (textKeys[0] ^ textKey(m.logic_symbolWild)) | (textKeys[1] ^ textKey(m.logic_symbolScatter)) |
                       (textKeys[2] ^ textKey(m.logic_symbolBonus)) | (textKeys[3] ^ textKey(m.logic_symbolAny)) |
                       (textKeys[4] ^ textKey(m.logic_symbolZeroState)) |
                       (textKeys[5] ^ textKey(m.logic_symbolRewardedVideo));
    if (!built || differs != 0) {
        return false;
    }
    return !longTexts || sameLongTexts(m);
}
