// The ordinary draw of a whole try: no held symbols, no repeats, a pool of at
// most CompiledMachine::kMaxDrawCodes characters. It takes the same draws in
// the same order as the filtered draw per cell (drawFilteredSymbol), with the
// counts by draw code: "in this column" and "grid full" are bit masks, and the
// codes each column took are kept for the counts anyone asks for later.
#include <algorithm>
#include <cstring>

#include "core/CompiledMachine.h"
#include "core/Helper.h"
#include "core/ModelLevel.h"
#include "core/SpinSequenceManager.h"

void SpinSequenceManager::drawTryFromPool(Step const& step) {
    // The usual 5 x 3 grid gets a copy with every loop unrolled.
    if (step.cols == 5 && step.rows == 3) {
        drawTry<5, 3>(step);
    } else {
        drawTry<0, 0>(step);
    }
}

// kCols and kRows fix the grid size at compile time; 0 takes the step's.
template <int kCols, int kRows>
void SpinSequenceManager::drawTry(Step const& step) {
    constexpr int kCodes = CompiledMachine::kMaxDrawCodes;
    CompiledMachine const& machine = *step.machine;
    ModelLevel& model = *step.model;
    // Everything the loop reads is in locals: the byte-wide cell stores could alias members.
    uint64_t const* drawAt = machine.drawAt.data();
    trevok::FastRemainder const span(machine.poolSpan, machine.poolSpanInverse);
    // The step has checked the grid size; the bound is for the compiler.
    int const cols = kCols > 0 ? kCols : std::min(step.cols, int{CompiledMachine::kColumns});
    int const rows = kRows > 0 ? kRows : step.rows;
    char* cells = model.logic_symbolsAtPositions.cells();
    CodeCounts& counts = codeCounts_;

    // A code's grid count only matters once it can reach the allowance. A column
    // takes a code once, so that is checked at the end of each column and only
    // for codes allowed no more than one per column (the watched ones); a draw
    // forced past the limits watches its code from then on.
    uint8_t left[kCodes]; // of the allowance, for watched codes
    std::memcpy(left, machine.drawAllowance, sizeof left);
    uint32_t watched = machine.drawWatchMask;
    uint32_t full = machine.drawNeverMask; // never accepted, or the grid has its allowance
    uint32_t columnCodes[CompiledMachine::kColumns]; // each written at its column's end
    // Only forced draws touch these; they are cleared at the first one.
    uint8_t gridExtra[kCodes];
    uint8_t columnExtra[kCodes];
    bool extraUsed = false;  // some forced draw repeated a code in its column
    bool extraReady = false; // the arrays are cleared

    // The counts by character start empty: the live counts replace them.
    for (int i = 0; i < columnTouchedCount_; ++i) {
        countInColumn_[columnTouched_[i]] = 0;
    }
    columnTouchedCount_ = 0;

    trevok::RandomCursorAhead random(stream_->state());
    auto drawEntry = [&random, drawAt, &span]() __attribute__((always_inline)) {
        return drawAt[span.of(static_cast<uint32_t>(random.next()))];
    };
#pragma GCC unroll 5
    for (int c = 0; c < cols; ++c) {
        if (extraUsed) {
            std::memset(columnExtra, 0, sizeof columnExtra);
        }
        uint32_t const rolled = step.wildRolled[c];
        uint32_t column = 0; // already in this column
        // The codes a draw cannot take as they come: rejected, or a wild to roll for.
        uint32_t gate = full | rolled;
        char* cell = cells + c;
#pragma GCC unroll 9
        for (int r = 0; r < rows; ++r, cell += SymbolGrid::kCols) {
            uint64_t entry = drawEntry();
            uint32_t bit = static_cast<uint32_t>(entry);
            if (__builtin_expect((gate & bit) != 0, 0)) {
                // The filtered draw's own order: the wild's roll, then the column and grid limits.
                for (int draws = 1;; ++draws) {
                    if (draws >= kMaxFilteredDraws) {
                        // The last chance: taken whatever it is. The state goes by value, so it can stay in a register.
                        random = trevok::RandomCursorAhead(
                            warnHolding(random.state(), kNoSymbolLocation, kNoSymbolMessage));
                        int code = static_cast<int>(entry >> 40 & 0xFF);
                        if (!extraReady) {
                            std::memset(gridExtra, 0, sizeof gridExtra);
                            std::memset(columnExtra, 0, sizeof columnExtra);
                            extraReady = true;
                        }
                        if (column & bit) {
                            ++gridExtra[code];
                            ++columnExtra[code];
                            extraUsed = true;
                        }
                        // Watch the code from now on, its count so far taken in full.
                        int done = gridExtra[code];
                        for (int k = 0; k < c; ++k) {
                            done += columnCodes[k] >> code & 1;
                        }
                        left[code] = static_cast<uint8_t>(machine.drawAllowance[code] - done);
                        if (done >= machine.drawAllowance[code]) {
                            full |= bit;
                        }
                        watched |= bit;
                        break;
                    }
                    bool rejected = false;
                    if (bit & rolled) {
                        float roll = random.randFloat();
                        rejected = roll > model.logic_columnWildChance[c];
                    }
                    if (!rejected && ((column | full) & bit) == 0) {
                        break;
                    }
                    entry = drawEntry();
                    bit = static_cast<uint32_t>(entry);
                }
            }
            *cell = static_cast<char>(entry >> 32);
            column |= bit;
            gate |= bit;
        }
        // The hidden row above: a plain draw.
        *cell = static_cast<char>(drawEntry() >> 32);
        columnCodes[c] = column;
        for (uint32_t counted = column & watched; counted != 0; counted &= counted - 1) {
            int code = __builtin_ctz(counted);
            if (--left[code] == 0) {
                full |= 1u << code;
            }
        }
    }
    stream_->setState(random.state());
    symbolsDrawnCount += cols * rows;

    counts.live = true;
    counts.codeCount = machine.drawCodeCount;
    counts.columns = cols;
    std::memcpy(counts.columnCodes, columnCodes, sizeof columnCodes);
    std::memcpy(counts.chars, machine.drawChar, sizeof counts.chars);
    if (extraUsed) {
        std::memcpy(counts.gridExtra, gridExtra, sizeof gridExtra);
        std::memcpy(counts.columnExtra, columnExtra, sizeof columnExtra);
    } else if (counts.extraUsed) {
        std::memset(counts.gridExtra, 0, sizeof counts.gridExtra);
        std::memset(counts.columnExtra, 0, sizeof counts.columnExtra);
    }
    counts.extraUsed = extraUsed;
}

void SpinSequenceManager::settleCodeCounts() {
    CodeCounts& counts = codeCounts_;
    if (!counts.live) {
        return;
    }
    counts.live = false;
    for (int code = 0; code < counts.codeCount; ++code) {
        uint8_t symbol = counts.chars[code];
        if (int inGrid = counts.inGrid(code)) {
            countInGrid_[symbol] = static_cast<uint8_t>(inGrid);
            gridTouched_[gridTouchedCount_++] = symbol;
        }
        if (int inColumn = counts.inColumn(code)) {
            countInColumn_[symbol] = static_cast<uint8_t>(inColumn);
            columnTouched_[columnTouchedCount_++] = symbol;
        }
    }
}
