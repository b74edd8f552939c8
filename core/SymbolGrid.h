// Symbols by grid position, keyed col + row * 1000.
//
// The reels' area is a flat block of one-character cells, which the generator
// and the evaluation read directly; a position outside it, or a value longer
// than one character, goes to a small map so every key and string still works.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

class SymbolGrid {
public:
    static constexpr int kCols = 5;
    static constexpr int kRows = 10; // visible rows plus the hidden one; line digits 0-9 all fit
    // Cell codes below any symbol character.
    static constexpr char kAbsent = 0; // no entry
    static constexpr char kEmpty = 1;  // an entry holding the empty string
    static constexpr char kInMap = 2;  // the entry's value is in the map

    static int key(int col, int row) { return col + row * 1000; }
    static bool inGrid(int col, int row) {
        return static_cast<unsigned>(col) < static_cast<unsigned>(kCols) &&
               static_cast<unsigned>(row) < static_cast<unsigned>(kRows);
    }
    // A cell holds a plain symbol character (not a marker).
    static bool isSymbolChar(char c) { return static_cast<unsigned char>(c) > static_cast<unsigned char>(kInMap); }

    SymbolGrid() { clear(); }

    // Fast access for in-grid positions.
    char cell(int col, int row) const { return cells_[row * kCols + col]; }
    void setCell(int col, int row, char symbol) { cells_[row * kCols + col] = symbol; }
    // The cells row by row (index col + row * kCols): reading and filling a whole grid.
    char const* cells() const { return cells_; }
    char* cells() { return cells_; }

    // The value at a position; an absent entry reads as "" and is created.
    std::string get(int col, int row);
    // The same without creating anything.
    std::string peek(int col, int row) const;
    bool has(int col, int row) const;
    void set(int col, int row, std::string const& value);
    void clear() {
        std::memset(cells_, kAbsent, sizeof cells_);
        if (!extra_.empty()) {
            extra_.clear();
        }
    }
    // No entry anywhere: the cells are compared a word at a time.
    bool empty() const {
        static_assert(sizeof cells_ == 6 * sizeof(uint64_t) + sizeof(uint16_t), "the words below cover every cell");
        uint64_t words[6];
        uint16_t tail;
        std::memcpy(words, cells_, sizeof words);
        std::memcpy(&tail, cells_ + sizeof words, sizeof tail);
        return (words[0] | words[1] | words[2] | words[3] | words[4] | words[5] | tail) == 0 && extra_.empty();
    }

private:
    char cells_[kCols * kRows];
    std::map<int, std::string> extra_;
};
