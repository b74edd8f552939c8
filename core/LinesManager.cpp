// The built-in payline tables, line-count groups and line colours.
#include "core/LinesManager.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "core/ConstInit.h"
#include "core/ModelLevel.h"

namespace {

// Holds the built-in payline tables and line colours, and turns a chosen table into the lines the
// win evaluation reads. Each string is one line: the character's position is the column and its
// digit is the row. A build call clears the old lines and pushes the new ones; pushLine adds the
// full record and its flat twin together, so both lists share one index. The line-count groups go
// into the model instead, and the caller has to pick the group that fits the table.
char const* const kTable3x3_3[] = {"111", "222", "000"};

char const* const kTable5x3_9[] = {"11111", "22222", "00000", "21012", "01210",
                                   "12221", "10001", "22122", "00100"};

char const* const kTable5x3_50[] = {
    "11111", "22222", "00000", "21012", "01210", "12221", "10001", "22100", "00122", "10121",
    "12101", "21112", "01110", "21212", "01010", "11211", "11011", "22022", "00200", "20002",
    "02220", "10201", "12021", "20202", "02020", "20120", "02102", "12010", "10212", "20102",
    "02120", "01221", "21001", "12121", "10101", "21210", "01012", "01022", "21200", "02210",
    "20012", "10022", "12200", "22110", "00112", "00212", "22010", "22000", "00222", "21011"};

char const* const kTable5x4_50[] = {
    "33333", "22222", "11111", "00000", "32123", "21012", "12321", "01210", "33211", "22100",
    "11233", "00122", "32221", "21110", "12223", "01112", "33212", "22101", "11232", "00121",
    "33321", "22210", "11123", "00012", "32111", "21000", "12333", "01222", "23332", "10001",
    "30003", "03330", "03030", "30303", "20302", "13031", "33033", "00300", "20002", "13331",
    "32323", "21212", "10101", "01010", "12121", "23232", "33233", "00100", "31313", "02020"};

// Indexed by line number minus one. Some colours repeat, so a colour does not identify a line.
LineColor const kColors[50] = {
    {210, 33, 38},   {42, 117, 27},   {237, 218, 55},  {115, 78, 134},  {200, 77, 155},
    {236, 179, 104}, {45, 159, 175},  {154, 129, 102}, {164, 198, 172}, {212, 180, 206},
    {121, 108, 154}, {177, 35, 47},   {181, 213, 198}, {29, 125, 71},   {223, 172, 105},
    {244, 236, 78},  {190, 46, 61},   {126, 106, 86},  {90, 133, 72},   {252, 22, 57},
    {172, 26, 72},   {103, 150, 98},  {201, 118, 163}, {228, 226, 49},  {249, 150, 39},
    {66, 163, 61},   {31, 141, 164},  {129, 93, 146},  {154, 220, 232}, {223, 172, 105},
    {45, 161, 177},  {194, 126, 166}, {48, 61, 99},    {230, 164, 65},  {218, 24, 45},
    {70, 169, 76},   {149, 79, 123},  {133, 93, 63},   {244, 234, 109}, {59, 165, 193},
    {244, 236, 78},  {194, 228, 194}, {32, 131, 82},   {190, 46, 61},   {45, 161, 177},
    {121, 108, 154}, {73, 92, 169},   {244, 236, 78},  {145, 204, 206}, {200, 77, 155}};

// Counts are appended while the table size is overwritten, so a second group on the same model
// would follow the first one in its list.
void addLinesCounts(ModelLevel* model, std::initializer_list<int> counts, int tableSize) {
    for (int lines : counts) {
        model->linesCount_add(lines);
    }
    model->logic_linesTableSize = tableSize;
}

} // namespace

SLOTGAME_CONSTINIT LinesManager LinesManager::instance_;

void LinesManager::pushLine(std::string const& text) {
    SlotLineRuleStruct line;
    // Numbers start at 1 and follow the push order, matching what getColorByLineNumber expects.
    line.lineNumber = static_cast<int>(lines_.size()) + 1;
    line.rowsText = text;
    FlatLine flat;
    flat.lineNumber = line.lineNumber;
    flat.length = static_cast<int>(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A character that is not a digit gives a value outside 0 to 9. The record keeps it, and
        // within the first five columns it ends the flat part below.
        int row = text[i] - '0';
        line.rows.push_back(row);
        // The record takes every column, but the flat form has room for five only; its length
        // still counts the whole text.
        if (i < static_cast<size_t>(kFlatColumns)) {
            flat.rows[i] = row;
        }
    }
    // The flat grid of the evaluation holds rows 0-9 of five columns.
    for (int c = 0; c < kFlatColumns && c < flat.length; ++c) {
        int row = flat.rows[c];
        // Stopping at the first row off the grid makes the flat columns a prefix without gaps.
        // Cells past flatColumns stay 0 and must not be read as real cells.
        if (row < 0 || row > 9) {
            break;
        }
        // Row 2 in column 3 becomes 2 * 5 + 3 = 13. The largest index is 9 * 5 + 4 = 49, so it
        // fits a byte.
        flat.cells[c] = static_cast<uint8_t>(row * kFlatColumns + c);
        flat.flatColumns = c + 1;
        flatRowsUsed_ = std::max(flatRowsUsed_, row + 1);
    }
    // This runs before the push, so flatLines_.size() is the index of the new line. The count
    // therefore grows only while every earlier line was fully flat as well; with the three-column
    // table it stays 0.
    if (flat.flatColumns == kFlatColumns && fullyFlatLines_ == flatLines_.size()) {
        ++fullyFlatLines_;
    }
    lines_.push_back(std::move(line));
    flatLines_.push_back(flat);
}

void LinesManager::clearLines() {
    lines_.clear();
    flatLines_.clear();
    // Pushing only ever raises this value, so it has to be reset with the lists. Otherwise a
    // three-row table built after the four-row one would still report 4.
    flatRowsUsed_ = 0;
    fullyFlatLines_ = 0;
}

void LinesManager::buildTable(char const* const* lines, int count) {
    // Clearing first makes the line numbers restart at 1.
    clearLines();
    for (int i = 0; i < count; ++i) {
        pushLine(lines[i]);
    }
}

void LinesManager::buildLinesTable3x3_3x() { buildTable(kTable3x3_3, static_cast<int>(std::size(kTable3x3_3))); }
void LinesManager::buildLinesTable5x3_9x() { buildTable(kTable5x3_9, static_cast<int>(std::size(kTable5x3_9))); }
void LinesManager::buildLinesTable5x3_50x() { buildTable(kTable5x3_50, static_cast<int>(std::size(kTable5x3_50))); }
void LinesManager::buildLinesTable5x4_50x() { buildTable(kTable5x4_50, static_cast<int>(std::size(kTable5x4_50))); }

void LinesManager::buildLinesCountsGroupsForModel_3x(ModelLevel* model) { addLinesCounts(model, {1, 2, 3}, 3); }

void LinesManager::buildLinesCountsGroupsForModel_9x(ModelLevel* model) { addLinesCounts(model, {1, 3, 5, 7, 9}, 9); }

void LinesManager::buildLinesCountsGroupsForModel_50x(ModelLevel* model) {
    // Ascending, because the model takes the front as its minimum and its getNext reports the end
    // once the next count is above the level's limit.
    addLinesCounts(model, {1, 2, 3, 5, 7, 10, 15, 20, 25, 30, 35, 40, 45, 50}, 50);
}

LineColor LinesManager::getColorByLineNumber(int lineNumber) {
    if (lineNumber < 1 || lineNumber > 50) {
        return LineColor{};
    }
    return kColors[lineNumber - 1];
}
