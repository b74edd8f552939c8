// Payline tables, line-count groups and line colours.
#include <gtest/gtest.h>

#include "core/LinesManager.h"
#include "core/ModelLevel.h"

namespace {

// Checks the payline tables, the selectable line counts and the line colours. Building a table
// fills two matching views, one with text and row vectors and one with flat fixed-size rows. The
// manager is a shared instance that keeps its table between tests, so a test must build or clear
// before it reads. The count builders are static and write into the model they are given.
TEST(LinesManager, FiftyLineTableOfFiveByThree) {
    LinesManager& lines = LinesManager::manager();
    lines.buildLinesTable5x3_50x();
    // A second build must replace the table; appending would give 100 lines.
    lines.buildLinesTable5x3_50x();
    ASSERT_EQ(lines.getLines().size(), 50u);
    EXPECT_EQ(lines.getLines()[0].rowsText, "11111");
    EXPECT_EQ(lines.getLines()[0].rows, (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(lines.getLines()[49].rowsText, "21011");
    EXPECT_EQ(lines.getLines()[49].lineNumber, 50);
    // One row index per column, from left to right.
    EXPECT_EQ(lines.getLines()[7].rows, (std::vector<int>{2, 2, 1, 0, 0}));
    ASSERT_EQ(lines.getFlatLines().size(), 50u);
    EXPECT_EQ(lines.getFlatLines()[7].rows[2], 1);
}

TEST(LinesManager, OtherTables) {
    LinesManager& lines = LinesManager::manager();
    lines.buildLinesTable3x3_3x();
    ASSERT_EQ(lines.getLines().size(), 3u);
    EXPECT_EQ(lines.getLines()[2].rowsText, "000");
    lines.buildLinesTable5x3_9x();
    ASSERT_EQ(lines.getLines().size(), 9u);
    EXPECT_EQ(lines.getLines()[7].rowsText, "22122");
    lines.buildLinesTable5x4_50x();
    ASSERT_EQ(lines.getLines().size(), 50u);
    EXPECT_EQ(lines.getLines()[0].rowsText, "33333");
    EXPECT_EQ(lines.getLines()[49].rowsText, "02020");
    lines.clearLines();
    EXPECT_TRUE(lines.getLines().empty());
    EXPECT_TRUE(lines.getFlatLines().empty());
    lines.pushLine("012");
    // Numbering starts again at 1 once the table is cleared.
    EXPECT_EQ(lines.getLines()[0].lineNumber, 1);
    EXPECT_EQ(lines.getFlatLines()[0].length, 3);
    // Three columns fill indexes 0 to 2; the unused ones after them hold -1.
    EXPECT_EQ(lines.getFlatLines()[0].rows[3], -1);
}

TEST(LinesManager, LineCountGroups) {
    struct Case {
        void (*build)(ModelLevel*);
        std::vector<int> counts;
        int tableSize;
    };
    Case const cases[] = {
        {LinesManager::buildLinesCountsGroupsForModel_3x, {1, 2, 3}, 3},
        {LinesManager::buildLinesCountsGroupsForModel_9x, {1, 3, 5, 7, 9}, 9},
        {LinesManager::buildLinesCountsGroupsForModel_50x, {1, 2, 3, 5, 7, 10, 15, 20, 25, 30, 35, 40, 45, 50}, 50},
    };
    for (Case const& c : cases) {
        ModelLevel model;
        c.build(&model);
        EXPECT_EQ(model.logic_linesCountsList, c.counts);
        // The table size equals the largest selectable count.
        EXPECT_EQ(model.logic_linesTableSize, c.tableSize);
    }
}

TEST(LinesManager, ColoursByLineNumber) {
    LineColor const white{255, 255, 255};
    // Numbers outside 1 to 50 fall back to white, on either side.
    EXPECT_EQ(LinesManager::getColorByLineNumber(0), white);
    EXPECT_EQ(LinesManager::getColorByLineNumber(51), white);
    EXPECT_EQ(LinesManager::getColorByLineNumber(-7), white);
    EXPECT_EQ(LinesManager::getColorByLineNumber(1), (LineColor{210, 33, 38}));
    EXPECT_EQ(LinesManager::getColorByLineNumber(42), (LineColor{194, 228, 194}));
    EXPECT_EQ(LinesManager::getColorByLineNumber(50), (LineColor{200, 77, 155}));
    // These lines share a colour in pairs, so a colour does not identify a line.
    for (auto [a, b] : {std::pair{5, 50}, {11, 46}, {15, 30}, {16, 41}, {16, 48}, {17, 44}, {31, 45}}) {
        EXPECT_EQ(LinesManager::getColorByLineNumber(a), LinesManager::getColorByLineNumber(b)) << a << " " << b;
    }
}

} // namespace
