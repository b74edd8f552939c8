// The paylines of the current machine and the colour of each line.
//
// The table is process-wide; a machine definition rebuilds it from one of the
// four built-in tables. Next to the records it keeps each line's rows in a
// flat form for the win evaluation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ModelRecords.h"

class ModelLevel;

struct LineColor {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    friend bool operator==(LineColor const&, LineColor const&) = default;
};

class LinesManager {
public:
    static constexpr int kFlatColumns = 5;
    // A line's rows for the evaluation; columns past the line's text are -1.
    struct FlatLine {
        int lineNumber = 0;
        int length = 0; // characters in the line's text
        int rows[kFlatColumns] = {-1, -1, -1, -1, -1};
        // Cell indexes row * 5 + col into a flat grid of rows 0-9, for the
        // leading flatColumns columns whose rows lie on it.
        uint8_t cells[kFlatColumns] = {0, 0, 0, 0, 0};
        int flatColumns = 0;
    };

    static LinesManager& manager();

    void pushLine(std::string const& text);
    void clearLines();
    std::vector<SlotLineRuleStruct> const& getLines() const { return lines_; }
    std::vector<FlatLine> const& getFlatLines() const { return flatLines_; }
    // One more than the highest row any line passes through (0 when there are none).
    int getFlatRowsUsed() const { return flatRowsUsed_; }
    // How many lines from the first are flat over all kFlatColumns columns.
    size_t getFullyFlatLines() const { return fullyFlatLines_; }

    void buildLinesTable3x3_3x();
    void buildLinesTable5x3_9x();
    void buildLinesTable5x3_50x();
    void buildLinesTable5x4_50x();

    static void buildLinesCountsGroupsForModel_3x(ModelLevel* model);
    static void buildLinesCountsGroupsForModel_9x(ModelLevel* model);
    static void buildLinesCountsGroupsForModel_50x(ModelLevel* model);

    // White outside lines 1 to 50.
    static LineColor getColorByLineNumber(int lineNumber);

private:
    void buildTable(char const* const* lines, int count);

    std::vector<SlotLineRuleStruct> lines_;
    std::vector<FlatLine> flatLines_;
    int flatRowsUsed_ = 0;
    size_t fullyFlatLines_ = 0;

    static LinesManager instance_;
};

// Built at compile time (see the .cpp): no guard on the win evaluation's path.
inline LinesManager& LinesManager::manager() { return instance_; }
