// The whole-try draw of a step gives the same cells, counts and generator
// state as drawing the same try cell by cell through the filtered draw,
// including draws forced past limits a machine cannot meet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "FakeRulesContext.h"
#include "core/ModelLevel.h"
#include "core/SpinSequenceManager.h"

namespace {

// One grid limit, which build() files under its symbol. Zero or a negative number leaves a symbol
// no room at all, which is how the last machine in the table forces its cells.
struct Limit {
    char const* symbol;
    int maxCountInGrid;
};

struct Machine {
    char const* name;
    int cols;
    int rows;
    char const* pool; // position 0 is never drawn
    std::vector<Limit> limits;
    // The array spans the model's full column range, since build() copies every entry. Entries at
    // or past cols fill space and are not drawn with.
    float wildChance[ModelLevel::kMaxColumns];
};

// No scatter, bonus or video: the first step of a launch draws only its grid.
void build(ModelLevel& model, Machine const& machine) {
    model.logic_slotColsCount = machine.cols;
    model.logic_slotRowsCount = machine.rows;
    model.logic_symbolsPool = machine.pool;
    model.logic_symbolWild = "*";
    for (Limit const& limit : machine.limits) {
        model.logic_symbolsParams[limit.symbol].maxCountInGrid = limit.maxCountInGrid;
    }
    for (int c = 0; c < ModelLevel::kMaxColumns; ++c) {
        model.logic_columnWildChance[c] = machine.wildChance[c];
    }
    // The fields above were written directly, so the model has to be told before an engine draws
    // from it.
    model.markRulesChanged();
}

// Turns the grid and column counts into one comparable text: one A in the grid and none in the
// current column reads "A1/0 ". A symbol that stands in the list more than once is printed again,
// equally for both engines.
std::string counts(SpinSequenceManager const& engine, std::string const& symbols) {
    std::string text;
    for (char symbol : symbols) {
        std::string id(1, symbol);
        text += id + std::to_string(engine.getSymbolCountInGrid(id)) + "/" +
                std::to_string(engine.getSymbolCountInColumn(id)) + " ";
    }
    return text;
}

TEST(SpinGridDraw, WholeTriesMatchTheFilteredDrawPerCell) {
    // The second machine's limits add up to 2+3+4+1+2 = 12 for 15 cells, so at least three cells
    // of each grid must be drawn past a limit.
    Machine const machines[] = {
        {"basic limits, 5 x 3", 5, 3, "1111222333444556789AA****",
         {{"1", 5}, {"2", 5}, {"3", 5}, {"4", 5}, {"5", 5}, {"6", 5}, {"7", 5}, {"8", 5}, {"9", 5}, {"A", 5}, {"*", 5}},
         {0.33f, 0.66f, 0.75f, 0.9f, 1.0f}},
        {"grid limits that bite, 5 x 3", 5, 3, "1112223334*",
         {{"1", 2}, {"2", 3}, {"3", 4}, {"4", 1}, {"*", 2}},
         {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
        {"another size, 4 x 2", 4, 2, "x12345*",
         {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 1}, {"*", 1}},
         {0.2f, 1.0f, 0.2f, 1.0f, 1.0f}},
        {"forced draws mixed with ordinary ones, 3 x 3", 3, 3, "xABB",
         {{"A", 1}, {"B", 100}},
         {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
        {"a forced draw fills a symbol early, 3 x 3", 3, 3, "xAABBB",
         {{"A", 1}, {"B", 3}},
         {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
        {"nothing allowed, 2 x 2", 2, 2, "x12*",
         {{"1", -1}, {"2", 0}, {"*", -1}},
         {0.5f, 0.5f, 1.0f, 1.0f, 1.0f}},
    };
    for (Machine const& machine : machines) {
        for (long seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(std::string(machine.name) + ", seed " + std::to_string(seed));
            FakePlayer player;
            ModelLevel model;
            build(model, machine);
            // S is in none of the pools, so its counts must stay equal without ever being drawn.
            std::string symbols = std::string(machine.pool) + "S";

            srand48(seed);
            SpinSequenceManager whole;
            whole.generateNextState(&model, true);
            // One raw value taken after the draw marks where the generator stands. It can match
            // the later one only if both ways used up equally many values.
            long wholeNext = lrand48();
            std::string wholeCounts = counts(whole, symbols);

            srand48(seed);
            lrand48(); // the win roll comes first
            SpinSequenceManager perCell;
            // The number 1 stands for the first try of a step.
            perCell.prepareForNewStateGeneration(&model, 1);
            for (int c = 0; c < machine.cols; ++c) {
                // Despite its name this runs once per column, before the column's first cell.
                perCell.prepareForNewStateGeneration_newRow(&model);
                for (int r = 0; r < machine.rows; ++r) {
                    // The second engine only returns symbols and leaves the model's grid alone, so
                    // the first engine's result stays there to compare with. Cells must be visited
                    // column by column, top down, to meet the generator in the same order.
                    EXPECT_EQ(model.getSymbolIdAtPosition(c, r, false),
                              perCell.getNextSymbolId_filteredByRules(&model, c, r))
                        << "cell " << c << "," << r;
                }
                // The cell below the visible rows takes a plain draw, without the filter.
                EXPECT_EQ(model.getSymbolIdAtPosition(c, machine.rows, false), perCell.getNextRandomSymbolId(&model))
                    << "hidden cell of column " << c;
            }
            EXPECT_EQ(wholeNext, lrand48());
            EXPECT_EQ(wholeCounts, counts(perCell, symbols));
            EXPECT_EQ(whole.symbolsDrawnCount, perCell.symbolsDrawnCount);

            // The counts carry on into the per-cell steps.
            srand48(seed + 1);
            std::string wholeAfter = whole.getNextSymbolId_filteredByRules(&model, 0, 0);
            // The call above used up random values, so the seed is set again to give the second
            // engine the same start.
            srand48(seed + 1);
            EXPECT_EQ(wholeAfter, perCell.getNextSymbolId_filteredByRules(&model, 0, 0));
            EXPECT_EQ(counts(whole, symbols), counts(perCell, symbols));
            // A new column must leave both engines with equal counts too, whichever way the first
            // grid was drawn.
            whole.prepareForNewStateGeneration_newRow(&model);
            perCell.prepareForNewStateGeneration_newRow(&model);
            EXPECT_EQ(counts(whole, symbols), counts(perCell, symbols));
        }
    }
}

} // namespace
