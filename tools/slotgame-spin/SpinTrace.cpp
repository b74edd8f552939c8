/*
 * Parses a seed and a spin count, then plays that many spins through SpinCycle without a screen
 * and writes one JSON object for each. The clock is fixed and the generator seeded before
 * start-up, so times and draws made there repeat as well. Each spin's grid, stake and wins are
 * copied out of the model first, then level-up and presentation run, and the line is written last
 * from that copy and the player's final state. The managers are shared by the whole process, so
 * one process plays one run.
 */
#include "tools/slotgame-spin/SpinTrace.h"

#include <climits>
#include <cstdint>
#include <optional>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "app/bridges/BellwickGateway.h"
#include "core/GameClock.h"
#include "core/ModelLevel.h"
#include "core/ModelRecords.h"
#include "engine/base/NumberText.h"
#include "engine/base/SettingsStore.h"
#include "state/PlayerManager.h"
#include "state/SpinCycle.h"
#include "state/UserVarsManager.h"

namespace {

constexpr int64_t kStartTime = 1700000000;
constexpr int64_t kSecondsPerAttempt = 5;

// Leaves *value untouched when the text does not parse; null is read as empty text.
bool parseInteger(const char* text, long long* value) {
    std::optional<int64_t> parsed = eng::parseWholeNumber(text == nullptr ? "" : text, LLONG_MIN, LLONG_MAX);
    if (parsed) {
        *value = *parsed;
    }
    return parsed.has_value();
}

void writeJsonString(std::ostream& out, std::string const& text) {
    out << '"';
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out << '\\' << c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            static const char* const kHex = "0123456789abcdef";
            out << "\\u00" << kHex[(c >> 4) & 0xf] << kHex[c & 0xf];
        } else {
            out << c;
        }
    }
    out << '"';
}

// What a spin looked like when it was generated, before level-up and presentation change the model.
struct GeneratedSpin {
    std::string grid;
    int64_t bet = 0;
    int lines = 0;
    int64_t totalBet = 0;
    std::vector<SlotWinLineStruct> wins;
    std::vector<SlotWinSpecialStruct> specials;
};

GeneratedSpin recordGeneratedSpin(ModelLevel* model) {
    GeneratedSpin spin;
    for (int row = 0; row < model->logic_slotRowsCount; ++row) {
        for (int col = 0; col < model->logic_slotColsCount; ++col) {
            spin.grid += model->getSymbolIdAtPosition(col, row, false);
        }
    }
    spin.bet = model->logic_betValue.getAmount();
    spin.lines = model->logic_linesCount;
    spin.totalBet = model->logic_lastSpin.totalBet.getAmount();
    spin.wins = model->logic_lastSpin.winLines;
    spin.specials = model->logic_lastSpin.specialWins;
    return spin;
}

// Grid, stake and wins come from the snapshot, while totalWin, balance, level and free spins are
// read here from the model and the player, so this must run after the presentation.
void writeSpinLine(std::ostream& out, long long number, GeneratedSpin const& spin, ModelLevel* model) {
    PlayerManager* player = PlayerManager::manager();
    out << "{\"spin\":" << number << ",\"grid\":";
    writeJsonString(out, spin.grid);
    out << ",\"bet\":" << spin.bet << ",\"lines\":" << spin.lines << ",\"totalBet\":" << spin.totalBet << ",\"wins\":[";
    for (size_t i = 0; i < spin.wins.size(); ++i) {
        out << (i ? "," : "") << '[' << spin.wins[i].lineNumber << ',' << spin.wins[i].winAmount.getAmount() << ']';
    }
    out << "],\"specials\":[";
    for (size_t i = 0; i < spin.specials.size(); ++i) {
        SlotWinSpecialStruct const& special = spin.specials[i];
        out << (i ? "," : "") << '[';
        writeJsonString(out, special.symbolId);
        out << ',' << special.symbolsCount << ',' << static_cast<int>(special.action) << ',' << special.actionValue << ']';
    }
    out << "],\"totalWin\":" << model->logic_lastSpin.totalWin.getAmount()
        << ",\"balance\":" << player->getCoinsAmount().getAmount() << ",\"level\":" << player->getLevel()
        << ",\"freeSpins\":" << player->getFreeSpinsCount() << "}\n";
}

} // namespace

// The options may come in either order and a repeated one takes the later value. Both are
// required; 0 spins is accepted, a negative count is not.
std::optional<SpinTraceOptions> parseSpinTraceOptions(int argc, char** argv) {
    SpinTraceOptions options;
    bool haveSeed = false;
    bool haveSpins = false;
    for (int i = 1; i < argc; ++i) {
        long long value = 0;
        bool isSeed = std::strcmp(argv[i], "--seed") == 0;
        bool isSpins = std::strcmp(argv[i], "--spins") == 0;
        // The i + 1 test must stand before parseInteger, or a trailing "--seed" would read past
        // the last argument.
        if ((!isSeed && !isSpins) || i + 1 >= argc || !parseInteger(argv[i + 1], &value)) {
            return std::nullopt;
        }
        ++i;
        if (isSeed) {
            options.seed = static_cast<long>(value);
            haveSeed = true;
        } else {
            if (value < 0) {
                return std::nullopt;
            }
            options.spins = value;
            haveSpins = true;
        }
    }
    if (!haveSeed || !haveSpins) {
        return std::nullopt;
    }
    return options;
}

void printSpinTraceUsage(std::ostream& out) {
    out << "usage: slotgame-spin --seed S --spins N\n"
           "  Plays N spins of the game's spin cycle without a screen, from a fresh\n"
           "  player, with the random generator seeded with S, and prints one JSON\n"
           "  object per spin.\n";
}

void runSpinTrace(SpinTraceOptions const& options, std::ostream& out) {
    // A fresh player with nothing registered on the bridge: no advertisement is ever ready.
    eng::setSettingsStore(nullptr);
    UserVarsManager::manager()->resetForNewStore();
    PlayerManager::manager()->resetForNewStore();
    GameClock::setFixed(kStartTime);
    // srand48 uses the low 32 bits of the seed, so seeds 1 and 4294967297 set the generator alike.
    srand48(options.seed);

    // The loader's core start-up.
    BellwickGateway::gateway()->startSession();
    SpinCycle::initCoreManagers();

    SpinCycle cycle;
    cycle.setFillsLinesToShow(false);
    cycle.createGameplay();
    ModelLevel* model = cycle.model();
    PlayerManager* player = PlayerManager::manager();

    for (long long number = 1; number <= options.spins; ++number) {
        SpinCycle::Start start;
        do {
            // The clock moves on every attempt, so one that ends in AutoSpinStopped costs 5 s and
            // prints nothing; the next reads the auto-spin state again and may be a tap. The first
            // attempt comes at 1700000005.
            GameClock::advance(kSecondsPerAttempt);
            start = player->isAutoSpinEnabled() ? cycle.spinActionStart(false) : cycle.tapSpinButton();
        } while (start == SpinCycle::Start::AutoSpinStopped);
        if (start != SpinCycle::Start::Spun) {
            return;  // the game would go back to the main menu
        }
        GeneratedSpin spin = recordGeneratedSpin(model);
        cycle.applyLevelUp();
        cycle.spinActionDidComplete();
        cycle.runPresentation();
        writeSpinLine(out, number, spin, model);
    }
}
