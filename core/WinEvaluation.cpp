// Win evaluation: special rules counted over the grid, paylines matched
// against the pay rules from the leftmost reel, and the mega-win event.
//
// The evaluation works on dense symbol codes and the candidate rules for the
// first three symbols of each line; the records of paying lines are built only
// when a result is handed out.
#include <algorithm>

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

// Resizes a record vector moving records to and from a spare vector, so a
// record's strings and vectors keep their storage from spin to spin.
template <class Record>
void resizeKeepingStorage(std::vector<Record>& records, std::vector<Record>& spare, size_t size) {
    while (records.size() > size) {
        spare.push_back(std::move(records.back()));
        records.pop_back();
    }
    records.reserve(size);
    while (records.size() < size) {
        if (spare.empty()) {
            records.emplace_back();
        } else {
            records.push_back(std::move(spare.back()));
            spare.pop_back();
        }
    }
}

} // namespace

void SpinSequenceManager::evaluate(Step const& step, bool isNewSpin, Outcome& outcome) {
    ModelLevel const& model = *step.model;
    CompiledMachine const& machine = *step.machine;
    int cols = std::clamp(step.cols, 0, SymbolGrid::kCols);
    int rows = std::clamp(step.rows, 0, SymbolGrid::kRows);

    outcome.lines.clear();
    outcome.specialRules.clear();
    outcome.megaWin = false;
    outcome.totalBet = model.logic_lastSpin.totalBet;
    outcome.totalWin = model.logic_lastSpin.totalWin;
    outcome.stepWin = model.logic_lastSpin.stepWin;

    // Special rules: an exact count anywhere on the visible grid, new spins only.
    if (isNewSpin && !machine.specials.empty()) {
        // Up to four symbols, compared without branches; unused slots match nothing.
        static_assert(CompiledMachine::kMaxCountedSymbols == 4);
        int symbols[4] = {-1, -1, -1, -1};
        for (int i = 0; i < machine.countedSymbolsCount; ++i) {
            symbols[i] = machine.countedSymbols[i];
        }
        int counts[4] = {0, 0, 0, 0};
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                int cell = static_cast<unsigned char>(model.logic_symbolsAtPositions.cell(c, r));
                counts[0] += cell == symbols[0];
                counts[1] += cell == symbols[1];
                counts[2] += cell == symbols[2];
                counts[3] += cell == symbols[3];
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
    UserMoney const bet = model.logic_betValue;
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
            CompiledMachine::Rule const& rule = machine.rules[r];
            int matched = 0;
            int wilds = 0;
            bool matches = true;
            for (int k = 0; k < rule.length; ++k) {
                uint8_t o = machine.outcome(rule, k, codes[k]);
                if (o == CompiledMachine::kFail) {
                    matches = false;
                    break;
                }
                matched += o == CompiledMachine::kMatch;
                wilds += o == CompiledMachine::kWild;
            }
            if (!matches || matched == 0) {
                continue; // a rule that saw only wilds and any-marks pays nothing
            }
            int64_t factor = static_cast<int64_t>(model.logic_wildsCountMultiplier[std::min(wilds, 5)]) * step.lineFactor;
            UserMoney win = (bet * static_cast<float>(rule.multiplier)) * static_cast<float>(factor);
            if (win > bestWin) {
                bestWin = win;
                bestRule = static_cast<int>(r);
            }
        }
        if (bestRule >= 0) {
            outcome.lines.push_back(PaidLine{static_cast<int>(i), bestRule, bestWin});
            outcome.totalWin += bestWin;
            outcome.stepWin += bestWin;
        }
    }

    // The mega win: once the spin has come to rest, for a win beyond any stake the level allows.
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
    resizeKeepingStorage(result.specialWins, spareSpecialWins_, specials);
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
    }

    std::vector<SlotLineRuleStruct> const& lines = LinesManager::manager().getLines();
    resizeKeepingStorage(result.winLines, spareWinLines_, outcome.lines.size());
    for (size_t i = 0; i < outcome.lines.size(); ++i) {
        PaidLine const& paid = outcome.lines[i];
        SlotLineRuleStruct const& line = lines[static_cast<size_t>(paid.lineIndex)];
        SlotWinRuleStruct const& rule = model.logic_winRules[static_cast<size_t>(paid.ruleIndex)];
        SlotWinLineStruct& win = result.winLines[i];
        win.lineNumber = line.lineNumber;
        win.rowsText = line.rowsText;
        win.rows = line.rows;
        win.pattern = rule.pattern;
        win.patternSymbols = rule.patternSymbols;
        win.multiplier = rule.multiplier;
        win.wildAllowed = rule.wildAllowed;
        win.animation = rule.animation;
        win.winAmount = paid.win;
    }

    result.totalBet = outcome.totalBet;
    result.totalWin = outcome.totalWin;
    result.stepWin = outcome.stepWin;
}

void SpinSequenceManager::checkWinStates(ModelLevel* model, bool isNewSpin, LastSpinEventParamsStruct& result) {
    Step step = beginStep(model);
    evaluate(step, isNewSpin, outcome_);
    buildResult(step, outcome_, result);
}

LastSpinEventParamsStruct SpinSequenceManager::checkWinStates(ModelLevel* model, bool isNewSpin) {
    LastSpinEventParamsStruct result;
    checkWinStates(model, isNewSpin, result);
    return result;
}
