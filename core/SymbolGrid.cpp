// Symbols by grid position: flat cells with a map for the rest.
#include "core/SymbolGrid.h"

std::string SymbolGrid::get(int col, int row) {
    if (inGrid(col, row)) {
        char& c = cells_[row * kCols + col];
        // An absent cell becomes an empty entry, so has() answers true from now on.
        if (c == kAbsent) {
            c = kEmpty;
        }
    } else {
        // Adds an empty string only if the key is new; a stored value stays.
        extra_.try_emplace(key(col, row));
    }
    return peek(col, row);
}

std::string SymbolGrid::peek(int col, int row) const {
    if (inGrid(col, row)) {
        char c = cell(col, row);
        if (isSymbolChar(c)) {
            return std::string(1, c);
        }
        // kAbsent and kEmpty both read as ""; only kInMap goes on to the map.
        if (c != kInMap) {
            return std::string();
        }
    }
    auto found = extra_.find(key(col, row));
    return found == extra_.end() ? std::string() : found->second;
}

bool SymbolGrid::has(int col, int row) const {
    if (inGrid(col, row) && cell(col, row) != kInMap) {
        return cell(col, row) != kAbsent;
    }
    return extra_.count(key(col, row)) != 0;
}

void SymbolGrid::set(int col, int row, std::string const& value) {
    if (!inGrid(col, row)) {
        extra_[key(col, row)] = value;
        return;
    }
    char& c = cells_[row * kCols + col];
    // Noted before c is overwritten, since the erase below depends on the old marker.
    bool wasInMap = c == kInMap;
    if (value.empty()) {
        c = kEmpty;
    } else if (value.size() == 1 && isSymbolChar(value[0])) {
        c = value[0];
    } else {
        // Single characters with codes 0 to 2 also land here, as a cell would take them for
        // markers. "AB" at col 2, row 1 sets cell 7 to kInMap and is stored under key 1002.
        c = kInMap;
        extra_[key(col, row)] = value;
        return;
    }
    if (wasInMap) {
        extra_.erase(key(col, row));
    }
}
