// The machine model: grid access, held symbols, bet and line navigation.
#include "core/ModelLevel.h"

#include "core/LevelManager.h"
#include "core/RulesContext.h"

// Reads and writes the symbol grid, remembers held symbols and steps through the model's bets and
// line counts. Both lists keep the order of adding and are expected to ascend: the minimum is the
// front, the maximum the last entry within the level's limit. The prev and next methods find the
// given value by equality and return zero at an end or for an unknown value. Next also returns
// zero when the following entry is above the player's limit, so a caller can walk upwards until it
// gets zero.
std::string ModelLevel::getSymbolIdAtPosition(int col, int row, bool considerZeroState) {
    if (considerZeroState && isSlotMachineColumnInZeroState(col)) {
        return logic_symbolZeroState;
    }
    return logic_symbolsAtPositions.get(col, row);
}

void ModelLevel::setSymbolIdAtPosition(int col, int row, std::string const& symbolId) {
    logic_symbolsAtPositions.set(col, row, symbolId);
}

void ModelLevel::setFixedSymbolState(int col, int row) {
    // The first call wins: a cell already held keeps its symbol even if the grid has changed
    // since.
    if (!logic_fixedSymbols.has(col, row)) {
        logic_fixedSymbols.set(col, row, logic_symbolsAtPositions.peek(col, row));
    }
}

std::string ModelLevel::getFixedSymbolState(int col, int row) const { return logic_fixedSymbols.peek(col, row); }

void ModelLevel::betValue_add(UserMoney const& bet) {
    // The multiplier is applied once, here. Changing it later leaves the stored bets as they are
    // but does move the limit they are compared with.
    logic_betsList.push_back(bet * static_cast<float>(logic_betMultiplier));
}

UserMoney ModelLevel::betValue_getMin() const {
    return logic_betsList.empty() ? UserMoney::ZERO : logic_betsList.front();
}

UserMoney ModelLevel::betValue_getMax() { return betValue_getMaxAtLevel(RulesContext::player().getLevel()); }

UserMoney ModelLevel::betValue_getMaxAtLevel(int level) {
    int64_t limit = LevelManager::manager().getBetMaxValueForLevel(this, level).amount;
    // The last bet within the limit in list order, so the search runs from the end.
    UserMoney const* begin = logic_betsList.data();
    // The pointer starts one past the end and steps back before each read, so an empty list skips
    // the loop. At level 5 with a multiplier of 1 the limit is 500, so the standard list yields
    // 500.
    for (UserMoney const* bet = begin + logic_betsList.size(); bet != begin;) {
        --bet;
        if (bet->amount <= limit) {
            return *bet;
        }
    }
    return UserMoney::ZERO;
}

UserMoney ModelLevel::betValue_getPrev(UserMoney const& bet) const {
    for (size_t i = 0; i < logic_betsList.size(); ++i) {
        if (logic_betsList[i] == bet) {
            return i == 0 ? UserMoney::ZERO : logic_betsList[i - 1];
        }
    }
    return UserMoney::ZERO;
}

UserMoney ModelLevel::betValue_getNext(UserMoney const& bet) {
    for (size_t i = 0; i < logic_betsList.size(); ++i) {
        // The first match decides, so in a list 5, 5, 10 the step from 5 gives 5 again. A loop
        // over this method needs its own bound.
        if (logic_betsList[i] == bet) {
            if (i + 1 >= logic_betsList.size()) {
                return UserMoney::ZERO;
            }
            UserMoney next = logic_betsList[i + 1];
            // At level 1 with a multiplier of 1, the step from 250 to 500 is above the limit and
            // gives zero.
            return next > LevelManager::manager().getBetMaxValueCurrentLevel(this) ? UserMoney::ZERO : next;
        }
    }
    return UserMoney::ZERO;
}

void ModelLevel::linesCount_add(int lines) { logic_linesCountsList.push_back(lines); }

int ModelLevel::linesCount_getMin() const { return logic_linesCountsList.empty() ? 0 : logic_linesCountsList.front(); }

int ModelLevel::linesCount_getMax() { return linesCount_getMaxAtLevel(RulesContext::player().getLevel()); }

int ModelLevel::linesCount_getMaxAtLevel(int level) {
    // Line limits have no multiplier, so the table value is used as it is.
    int limit = LevelManager::linesLimitForLevel(level);
    int const* begin = logic_linesCountsList.data();
    for (int const* lines = begin + logic_linesCountsList.size(); lines != begin;) {
        --lines;
        if (*lines <= limit) {
            return *lines;
        }
    }
    return 0;
}

int ModelLevel::linesCount_getPrev(int lines) const {
    // An argument of 0 stands for the currently selected count.
    if (lines == 0) {
        lines = logic_linesCount;
    }
    for (size_t i = 0; i < logic_linesCountsList.size(); ++i) {
        if (logic_linesCountsList[i] == lines) {
            return i == 0 ? 0 : logic_linesCountsList[i - 1];
        }
    }
    return 0;
}

int ModelLevel::linesCount_getNext(int lines) {
    // Since 0 stands for the selected count, a loop must test the result for 0 before passing it
    // back, or the walk starts over from the selection.
    if (lines == 0) {
        lines = logic_linesCount;
    }
    for (size_t i = 0; i < logic_linesCountsList.size(); ++i) {
        if (logic_linesCountsList[i] == lines) {
            if (i + 1 >= logic_linesCountsList.size()) {
                return 0;
            }
            int next = logic_linesCountsList[i + 1];
            // At level 1 the limit is 10, so the step from 10 to 15 gives 0.
            return next > LevelManager::manager().getLinesLimitCurrentLevel(this) ? 0 : next;
        }
    }
    return 0;
}
