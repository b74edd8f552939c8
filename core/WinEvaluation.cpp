// Win evaluation: special rules counted over the grid, paylines matched
// against the pay rules from the leftmost reel, and the mega-win event.
//
// The evaluation works on dense symbol codes and the candidate rules for the
// first three symbols of each line (as rule masks on the common five-column
// machine); the records of paying lines are built only when a result is
// handed out. A try the generator draws again is evaluated only as far as its
// rejection needs.
#include <algorithm>
#include <climits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/CompiledMachine.h"
#include "core/GameplayUI.h"
#include "core/Helper.h"
#include "core/HelperLogic.h"
#include "core/LinesManager.h"
#include "core/ModelLevel.h"
#include "core/SpinSequenceManager.h"

namespace {

// The code of a line's cell, with the zero-state substitution.
uint8_t lineCellCode(ModelLevel const& model, CompiledMachine const& machine, int col, int row) {
    if (model.logic_columnsInZeroState[col]) {
        return machine.zeroStateCode;
    }
    if (SymbolGrid::inGrid(col, row)) {
        return machine.codeOf[static_cast<unsigned char>(model.logic_symbolsAtPositions.cell(col, row))];
    }
    std::string value = model.logic_symbolsAtPositions.peek(col, row);
    if (value.empty()) {
        return CompiledMachine::kCodeEmpty;
    }
    return value.size() == 1 ? machine.codeOf[static_cast<unsigned char>(value[0])] : CompiledMachine::kCodeOther;
}

int countVisible(ModelLevel const& model, int cols, int rows, char symbol) {
    int count = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            count += model.logic_symbolsAtPositions.cell(c, r) == symbol;
        }
    }
    return count;
}

// Identifiers that are not one plain character are compared as strings.
int countVisibleByName(ModelLevel const& model, int cols, int rows, std::string const& symbolId) {
    int count = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            count += model.logic_symbolsAtPositions.peek(c, r) == symbolId;
        }
    }
    return count;
}

// No step win is above this: the lines are evaluated to the end.
constexpr UserMoney kNeverStop = UserMoney(static_cast<long long>(LLONG_MAX));

// What a paying rule's win is made of, besides the rule.
struct PayContext {
    UserMoney bet;
    int const* wildsCountMultiplier; // by the number of wilds, 0 to 5
    int lineFactor;
};

// A paying line's win: the bet by the rule's multiplier, by the wilds' and free spins' factors.
inline UserMoney lineWin(PayContext const& pay, int multiplier, int wilds) {
    int64_t factor = static_cast<int64_t>(pay.wildsCountMultiplier[wilds]) * pay.lineFactor;
    return (pay.bet * static_cast<float>(multiplier)) * static_cast<float>(factor);
}

// The win of one pay rule on a line's codes; false when the rule does not pay.
bool ruleWin(CompiledMachine const& machine, CompiledMachine::Rule const& rule, uint8_t const* codes,
             PayContext const& pay, UserMoney& win) {
    int matched = 0;
    int wilds = 0;
    for (int k = 0; k < rule.length; ++k) {
        uint8_t o = machine.outcome(rule, k, codes[k]);
        if (o == CompiledMachine::kFail) {
            return false;
        }
        matched += o == CompiledMachine::kMatch;
        wilds += o == CompiledMachine::kWild;
    }
    if (matched == 0) {
        return false; // a rule that saw only wilds and any-marks pays nothing
    }
    win = lineWin(pay, rule.multiplier, std::min(wilds, 5));
    return true;
}

// One column of a candidate line: narrows the rules by the columns past the
// indexed ones, collects the rules matched and the wilds.
__attribute__((always_inline)) inline void candidateColumn(CompiledMachine const& machine, unsigned char const* cells,
                                                           bool const* zero, LinesManager::FlatLine const& line,
                                                           int c, uint64_t& rules, uint64_t& matching,
                                                           uint64_t& wild) {
    unsigned char cell = cells[line.cells[c]];
    bool zeroState = zero[c];
    if (c >= CompiledMachine::kIndexedColumns) {
        rules &= zeroState ? machine.zeroStatePassMask[c] : machine.passMask[c][cell];
    }
    CompiledMachine::PayMasks const& pay = zeroState ? machine.zeroStatePayMask[c] : machine.payMask[c][cell];
    matching |= pay.match;
    wild = pay.wild;
}

// The best rule a flat line of five cells pays by, of those its first three
// cells let through (`rules`); -1 when none pays. Of equal wins the earlier rule.
// Kept whole so the hot line loop does not pass it the line's cells one by one.
#if defined(__clang__)
#define KEPT_WHOLE __attribute__((noinline))
#else
#define KEPT_WHOLE __attribute__((noipa))
#endif
KEPT_WHOLE int bestFlatRule(CompiledMachine const& machine, unsigned char const* cells, bool const* zero,
                            LinesManager::FlatLine const& line, uint64_t rules, PayContext const& pay,
                            UserMoney& bestWin) {
    static_assert(CompiledMachine::kColumns == 5);
    uint64_t matching = 0;
    uint64_t wild0, wild1, wild2, wild3, wild4;
    candidateColumn(machine, cells, zero, line, 0, rules, matching, wild0);
    candidateColumn(machine, cells, zero, line, 1, rules, matching, wild1);
    candidateColumn(machine, cells, zero, line, 2, rules, matching, wild2);
    candidateColumn(machine, cells, zero, line, 3, rules, matching, wild3);
    candidateColumn(machine, cells, zero, line, 4, rules, matching, wild4);
    // No fail anywhere now; a rule that saw only wilds and any-marks pays nothing.
    rules &= matching;
    int bestRule = -1;
    bestWin = UserMoney::ZERO;
    for (; rules != 0; rules &= rules - 1) {
        int r = __builtin_ctzll(rules);
        int wilds = static_cast<int>((wild0 >> r & 1) + (wild1 >> r & 1) + (wild2 >> r & 1) + (wild3 >> r & 1) +
                                     (wild4 >> r & 1));
        UserMoney win = lineWin(pay, machine.rules[static_cast<size_t>(r)].multiplier, wilds);
        if (win > bestWin) {
            bestWin = win;
            bestRule = r;
        }
    }
    return bestRule;
}

// countSymbols for any grid shape.
__attribute__((noinline)) void countSymbolsAnyShape(CompiledMachine const& machine, SymbolGrid const& grid, int cols,
                                                    int rows, int (&counts)[CompiledMachine::kMaxCountedSymbols]) {
    // Up to four symbols, compared without branches; unused slots match nothing.
    static_assert(CompiledMachine::kMaxCountedSymbols == 4);
    int symbols[4] = {-1, -1, -1, -1};
    for (int i = 0; i < machine.countedSymbolsCount; ++i) {
        symbols[i] = machine.countedSymbols[i];
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            int cell = static_cast<unsigned char>(grid.cell(c, r));
            counts[0] += cell == symbols[0];
            counts[1] += cell == symbols[1];
            counts[2] += cell == symbols[2];
            counts[3] += cell == symbols[3];
        }
    }
}

// How often each of the machine's counted symbols shows on the visible grid.
inline void countSymbols(CompiledMachine const& machine, SymbolGrid const& grid, int cols, int rows,
                         int (&counts)[CompiledMachine::kMaxCountedSymbols]) {
#if defined(__SSE2__)
    if (cols == SymbolGrid::kCols && rows * SymbolGrid::kCols <= 16) {
        // Full-width rows are one run of cells: one compare per symbol covers them all.
        __m128i cells = _mm_loadu_si128(reinterpret_cast<__m128i const*>(grid.cells()));
        __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        __m128i visible = _mm_cmplt_epi8(index, _mm_set1_epi8(static_cast<char>(rows * SymbolGrid::kCols)));
        __m128i ones = _mm_and_si128(visible, _mm_set1_epi8(1));
        for (int i = 0; i < machine.countedSymbolsCount; ++i) {
            __m128i same = _mm_cmpeq_epi8(cells, _mm_set1_epi8(static_cast<char>(machine.countedSymbols[i])));
            __m128i sums = _mm_sad_epu8(_mm_and_si128(same, ones), _mm_setzero_si128());
            counts[i] = _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
        }
        return;
    }
#endif
    countSymbolsAnyShape(machine, grid, cols, rows, counts);
}

// A record kept from an earlier result without its texts and lists (as a
// default record has them), keeping their storage.
void clearLineTexts(SlotWinLineStruct& win) {
    static SymbolAnimation const kNoAnimation;
    win.rowsText.clear();
    win.rows.clear();
    win.pattern.clear();
    win.patternSymbols.clear();
    win.animation = kNoAnimation; // assigning keeps the strings' storage
}

} // namespace

void SpinSequenceManager::evaluateSpecials(Step const& step, bool isNewSpin, Outcome& outcome) {
    outcome.specialRules.clear();
    // Special rules: an exact count anywhere on the visible grid, new spins only.
    CompiledMachine const& machine = *step.machine;
    if (!isNewSpin || machine.specials.empty()) {
        return;
    }
    ModelLevel const& model = *step.model;
    int cols = std::clamp(step.cols, 0, SymbolGrid::kCols);
    int rows = std::clamp(step.rows, 0, SymbolGrid::kRows);
    int counts[CompiledMachine::kMaxCountedSymbols] = {};
    countSymbols(machine, model.logic_symbolsAtPositions, cols, rows, counts);
    if (machine.specialsAllCounted) {
        // Most grids have no count any rule asks for.
        bool asked = false;
        for (int i = 0; i < machine.countedSymbolsCount; ++i) {
            asked |= counts[i] < 64 && (machine.specialCountsOf[i] >> counts[i] & 1) != 0;
        }
        if (!asked) {
            return;
        }
    }
    for (CompiledMachine::Special const& special : machine.specials) {
        int count = 0;
        if (special.countedSlot >= 0) {
            count = counts[special.countedSlot];
        } else if (special.singleChar) {
            count = countVisible(model, cols, rows, static_cast<char>(special.symbol));
        } else {
            std::string const& id = model.logic_specialRules[static_cast<size_t>(special.ruleIndex)].symbolId;
            count = countVisibleByName(model, cols, rows, id);
        }
        if (count == special.symbolsCount) {
            outcome.specialRules.push_back(special.ruleIndex);
        }
    }
}

__attribute__((always_inline)) inline void SpinSequenceManager::evaluateLines(Step const& step, Outcome& outcome,
                                                                       UserMoney const& stopAbove) {
    ModelLevel const& model = *step.model;
    CompiledMachine const& machine = *step.machine;
    outcome.lines.clear();
    outcome.totalBet = model.logic_lastSpin.totalBet;
    outcome.totalWin = model.logic_lastSpin.totalWin;
    outcome.stepWin = model.logic_lastSpin.stepWin;
    LinesManager const& manager = LinesManager::manager();
    std::vector<LinesManager::FlatLine> const& lines = manager.getFlatLines();
    // Lines are numbered from 1 in table order: the played ones are a prefix.
    int played = model.logic_linesCount;
    size_t count = played > 0 ? std::min(lines.size(), static_cast<size_t>(played)) : 0;
    constexpr int kCols = SymbolGrid::kCols;
    static_assert(kCols == CompiledMachine::kColumns && kCols == LinesManager::kFlatColumns);
    if (std::clamp(step.cols, 0, kCols) != kCols || !machine.rulesMasked || count > manager.getFullyFlatLines()) {
        evaluateOtherLines(step, outcome, stopAbove);
        return;
    }

    // The rules each cell of the first three columns lets through; a line
    // whose three cells let none through (most lines) costs three reads.
    unsigned char const* cells = reinterpret_cast<unsigned char const*>(model.logic_symbolsAtPositions.cells());
    bool const* zero = model.logic_columnsInZeroState;
    int codeRows = std::min(manager.getFlatRowsUsed(), SymbolGrid::kRows);
    uint64_t passing[SymbolGrid::kRows * kCols];
    if (codeRows == 3 && !(zero[0] || zero[1] || zero[2])) {
        // The usual three rows without a zero-state column: nine reads.
        auto row = [&passing, &machine, cells](int r) {
            int at = r * kCols;
            passing[at] = machine.passMask[0][cells[at]];
            passing[at + 1] = machine.passMask[1][cells[at + 1]];
            passing[at + 2] = machine.passMask[2][cells[at + 2]];
        };
        row(0);
        row(1);
        row(2);
    } else {
        for (int c = 0; c < CompiledMachine::kIndexedColumns; ++c) {
            uint64_t const* pass = machine.passMask[c];
            uint64_t zeroPass = machine.zeroStatePassMask[c];
            for (int r = 0; r < codeRows; ++r) {
                passing[r * kCols + c] = zero[c] ? zeroPass : pass[cells[r * kCols + c]];
            }
        }
    }

    PayContext const payContext{model.logic_betValue, model.logic_wildsCountMultiplier, step.lineFactor};
    LinesManager::FlatLine const* first = lines.data();
    LinesManager::FlatLine const* end = first + count;
    for (LinesManager::FlatLine const* line = first; line != end; ++line) {
        uint64_t rules = passing[line->cells[0]] & passing[line->cells[1]] & passing[line->cells[2]];
        if (__builtin_expect(rules == 0, 1)) {
            continue;
        }
        UserMoney bestWin;
        int bestRule = bestFlatRule(machine, cells, zero, *line, rules, payContext, bestWin);
        if (bestRule >= 0) {
            outcome.lines.push_back(PaidLine{static_cast<int>(line - first), bestRule, bestWin});
            outcome.totalWin += bestWin;
            outcome.stepWin += bestWin;
            if (outcome.stepWin > stopAbove) {
                break;
            }
        }
    }
}

// Any shape: lines that leave the flat grid and machines with more rules than
// a mask holds.
void SpinSequenceManager::evaluateOtherLines(Step const& step, Outcome& outcome, UserMoney const& stopAbove) {
    ModelLevel const& model = *step.model;
    CompiledMachine const& machine = *step.machine;
    int cols = std::clamp(step.cols, 0, SymbolGrid::kCols);

    // The grid as dense codes, with the zero-state substitution, for the rows the lines use.
    std::vector<LinesManager::FlatLine> const& lines = LinesManager::manager().getFlatLines();
    int codeRows = std::min(LinesManager::manager().getFlatRowsUsed(), SymbolGrid::kRows);
    uint8_t grid[SymbolGrid::kRows * SymbolGrid::kCols];
    bool anyEmpty = false;
    for (int r = 0; r < codeRows; ++r) {
        for (int c = 0; c < cols; ++c) {
            uint8_t code = model.logic_columnsInZeroState[c]
                               ? machine.zeroStateCode
                               : machine.codeOf[static_cast<unsigned char>(model.logic_symbolsAtPositions.cell(c, r))];
            anyEmpty |= code == CompiledMachine::kCodeEmpty;
            grid[r * SymbolGrid::kCols + c] = code;
        }
    }
    // The first three columns' codes premultiplied into candidate index parts,
    // so a line's index is three loads and two additions.
    bool const weighted = cols >= 3;
    uint32_t weight0[SymbolGrid::kRows];
    uint32_t weight1[SymbolGrid::kRows];
    uint32_t weight2[SymbolGrid::kRows];
    if (weighted) {
        uint32_t const k = static_cast<uint32_t>(machine.codeCount);
        for (int r = 0; r < codeRows; ++r) {
            weight0[r] = grid[r * SymbolGrid::kCols] * k * k;
            weight1[r] = grid[r * SymbolGrid::kCols + 1] * k;
            weight2[r] = grid[r * SymbolGrid::kCols + 2];
        }
    }

    // Paylines, from line 1 up to the played count; each pays once, with its best rule.
    int played = model.logic_linesCount;
    PayContext const payContext{model.logic_betValue, model.logic_wildsCountMultiplier, step.lineFactor};
    uint8_t codes[SymbolGrid::kCols] = {};
    for (size_t i = 0; i < lines.size() && cols > 0; ++i) {
        LinesManager::FlatLine const& line = lines[i];
        if (line.lineNumber > played) {
            break;
        }
        bool flat = line.flatColumns >= cols;
        uint32_t first = 0;
        uint32_t end = 0;
        if (flat) {
            // Most lines have no candidate rule for their first symbols: nothing more to read.
            size_t index = 0;
            if (weighted) {
                index = weight0[line.rows[0]] + weight1[line.rows[1]] + weight2[line.rows[2]];
            } else {
                uint8_t second = cols > 1 ? grid[line.cells[1]] : 0;
                index = machine.candidateIndex(grid[line.cells[0]], second, 0);
            }
            first = machine.candidateStart[index];
            end = machine.candidateStart[index + 1];
            if (first == end) {
                continue;
            }
        }
        bool complete = true;
        for (int c = 0; c < cols; ++c) {
            uint8_t code = flat ? grid[line.cells[c]]
                                : (c < line.length ? lineCellCode(model, machine, c, line.rows[c])
                                                   : CompiledMachine::kCodeEmpty);
            if (code == CompiledMachine::kCodeEmpty && (anyEmpty || !flat)) {
                complete = false; // an empty cell ends the line: it pays nothing
                break;
            }
            codes[c] = code;
        }
        if (!complete) {
            continue;
        }
        if (!flat) {
            size_t index = machine.candidateIndex(codes[0], cols > 1 ? codes[1] : 0, cols > 2 ? codes[2] : 0);
            first = machine.candidateStart[index];
            end = machine.candidateStart[index + 1];
        }
        int bestRule = -1;
        UserMoney bestWin = UserMoney::ZERO;
        for (uint32_t j = first; j < end; ++j) {
            uint32_t r = machine.candidates[j];
            UserMoney win;
            if (ruleWin(machine, machine.rules[r], codes, payContext, win) && win > bestWin) {
                bestWin = win;
                bestRule = static_cast<int>(r);
            }
        }
        if (bestRule >= 0) {
            outcome.lines.push_back(PaidLine{static_cast<int>(i), bestRule, bestWin});
            outcome.totalWin += bestWin;
            outcome.stepWin += bestWin;
            if (outcome.stepWin > stopAbove) {
                return;
            }
        }
    }
}

bool SpinSequenceManager::acceptsStepWin(UserMoney const& stepWin) const {
    return shouldWin ? stepWin > UserMoney::ZERO && (!(maxWin > UserMoney::ZERO) || stepWin <= maxWin)
                     : stepWin == UserMoney::ZERO;
}

bool SpinSequenceManager::evaluateTry(Step const& step, bool isNewSpin, bool keptAnyway) {
    // Line wins are positive, so the step win only grows: once it is past what
    // the decision allows, the try is rejected whatever the other lines pay.
    UserMoney stopAbove = kNeverStop;
    if (!keptAnyway) {
        if (!shouldWin) {
            stopAbove = UserMoney::ZERO;
        } else if (maxWin > UserMoney::ZERO) {
            stopAbove = maxWin;
        }
    }
    evaluateLines(step, outcome_, stopAbove);
    bool accepted = acceptsStepWin(outcome_.stepWin);
    // Special rules and the mega win matter only for the grid that is kept.
    if (accepted || keptAnyway) {
        evaluateSpecials(step, isNewSpin, outcome_);
        evaluateMegaWin(step, outcome_);
    }
    return accepted;
}

void SpinSequenceManager::evaluateMegaWin(Step const& step, Outcome& outcome) {
    ModelLevel const& model = *step.model;
    // The mega win: once the spin has come to rest, for a win beyond any stake the level allows.
    outcome.megaWin = false;
    megaWinTimeThisStep = 0;
    int type = model.logic_gameplayType;
    bool consider = type == 1 || ((type == 2 || type == 3) && outcome.lines.empty());
    if (consider && outcome.totalWin > UserMoney::ZERO && spinsSinceLaunch > 1 &&
        outcome.totalWin >= outcome.totalBet * 5.0f) {
        // Outside code is asked here: hand the random state back meanwhile.
        if (stream_) {
            stream_->release();
        }
        ModelLevel* levelModel = step.model;
        // The largest stake the player could select now: the highest bet and line count the level allows.
        UserMoney maxBet = levelModel->betValue_getMax();
        int maxLines = levelModel->linesCount_getMax();
        if (outcome.totalWin > maxBet * static_cast<float>(maxLines)) {
            int64_t now = HelperLogic::tsNow();
            uint64_t since = static_cast<uint64_t>(now) - static_cast<uint64_t>(lastMegaWinTime);
            uint64_t interval = static_cast<uint64_t>(static_cast<int64_t>(GameplayUI::I().megaWinMinInterval));
            if (since >= interval) {
                outcome.megaWin = true;
                megaWinTimeThisStep = now;
            }
        }
        if (stream_) {
            stream_->hold();
        }
    }
}

void SpinSequenceManager::buildResult(Step const& step, Outcome const& outcome, LastSpinEventParamsStruct& result) {
    ModelLevel const& model = *step.model;
    // Records are assigned over the existing ones so their strings and vectors keep their storage.
    result.winLinesToShow.clear();
    size_t specials = outcome.specialRules.size() + (outcome.megaWin ? 1 : 0);
    specialWinRecords_.resize(result.specialWins, specials);
    for (size_t i = 0; i < outcome.specialRules.size(); ++i) {
        SlotSpecialRuleStruct const& rule = model.logic_specialRules[static_cast<size_t>(outcome.specialRules[i])];
        SlotWinSpecialStruct& win = result.specialWins[i];
        win.symbolId = rule.symbolId;
        win.symbolsCount = rule.symbolsCount;
        win.action = rule.action;
        win.animation = rule.animation;
        win.actionValue = rule.actionValue;
        win.actionMultiplier = rule.actionMultiplier;
        win.winAmount = UserMoney::ZERO;
        win.ruleIndex = outcome.specialRules[i];
    }
    if (outcome.megaWin) {
        SlotWinSpecialStruct& win = result.specialWins.back();
        win.symbolId = "<fake>";
        win.symbolsCount = -1;
        win.action = kSpecialWinActionMegaWin;
        win.animation = SymbolAnimation();
        win.actionValue = -1;
        win.actionMultiplier = -1;
        win.winAmount = UserMoney::ZERO;
        win.ruleIndex = -1;
    }

    std::vector<SlotLineRuleStruct> const& lines = LinesManager::manager().getLines();
    winLineRecords_.resize(result.winLines, outcome.lines.size());
    for (size_t i = 0; i < outcome.lines.size(); ++i) {
        PaidLine const& paid = outcome.lines[i];
        SlotLineRuleStruct const& line = lines[static_cast<size_t>(paid.lineIndex)];
        SlotWinRuleStruct const& rule = model.logic_winRules[static_cast<size_t>(paid.ruleIndex)];
        SlotWinLineStruct& win = result.winLines[i];
        win.lineNumber = line.lineNumber;
        if (fullLineRecords_) {
            win.rowsText = line.rowsText;
            win.rows = line.rows;
            win.pattern = rule.pattern;
            win.patternSymbols = rule.patternSymbols;
            win.animation = rule.animation;
        } else {
            clearLineTexts(win);
        }
        win.multiplier = rule.multiplier;
        win.wildAllowed = rule.wildAllowed;
        win.winAmount = paid.win;
        win.ruleIndex = paid.ruleIndex;
    }

    result.totalBet = outcome.totalBet;
    result.totalWin = outcome.totalWin;
    result.stepWin = outcome.stepWin;
}

void SpinSequenceManager::checkWinStates(ModelLevel* model, bool isNewSpin, LastSpinEventParamsStruct& result) {
    Step step = beginStep(model);
    evaluateTry(step, isNewSpin, true); // kept whatever it pays: the complete outcome
    buildResult(step, outcome_, result);
}

LastSpinEventParamsStruct SpinSequenceManager::checkWinStates(ModelLevel* model, bool isNewSpin) {
    LastSpinEventParamsStruct result;
    checkWinStates(model, isNewSpin, result);
    return result;
}
