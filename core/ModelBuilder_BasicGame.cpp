// The basic machine's symbols, weights, paytable and special rules.
#include "core/ModelBuilder_BasicGame.h"

#include "core/LevelManager.h"
#include "core/LinesManager.h"
#include "core/ModelBuilder.h"
#include "core/ModelLevel.h"

// Defines the machine by filling the process-wide line table and then the model's lists, symbols,
// paytable and special rules. The data sits in local tables that loops feed through the
// ModelBuilder setters. Bets, line counts, pool and rules are appended, so the model has to come
// in fresh: a second run on it would double them.
void ModelBuilder_BasicGame::initModelStatesAndGameplayUI(ModelLevel* model) { initModelStates(model); }

void ModelBuilder_BasicGame::initModelStates(ModelLevel* model) {
    LinesManager::manager().buildLinesTable5x3_50x();
    LinesManager::buildLinesCountsGroupsForModel_50x(model);
    // Bets are multiplied by the model's bet multiplier as they are added, so a different
    // multiplier has to be in place before this call.
    LevelManager::manager().buildBetsListForModel_standard(model);

    SymbolAnimation pulse;
    pulse.animationType = 1;
    pulse.duration = 0.5f;
    pulse.repeatCount = 2;
    model->logic_wildSymbolAnimation = pulse;

    model->logic_slotColsCount = 5;
    model->logic_slotRowsCount = 3;
    // Must come before the special rules, whose tease limits depend on the bonus and scatter ids
    // set here.
    ModelBuilder::logic_setSymbolBasics(model);

    struct Symbol {
        char const* id;
        char const* sprite;
        int weight;
    };
    // The weights add up to 127, so "1" takes 17 of 127 pool places and "A" takes 5. Scatter and
    // bonus have weight 0, so a pick from the pool cannot yield them.
    static Symbol const kSymbols[] = {{"1", "sym1", 17}, {"2", "sym2", 16}, {"3", "sym3", 15}, {"4", "sym4", 14},
                                      {"5", "sym5", 13}, {"6", "sym6", 12}, {"7", "sym7", 11}, {"8", "sym8", 10},
                                      {"9", "sym9", 8},  {"A", "sym10", 5}, {"*", "wild", 6},  {"S", "scatter", 0},
                                      {"B", "bonus", 0}};
    for (Symbol const& symbol : kSymbols) {
        ModelBuilder::logic_setSymbol(model, symbol.id, symbol.sprite, 5, symbol.weight);
    }

    struct Rule {
        char const* pattern;
        int multiplier;
    };
    // One character per reel from the left, with "-" as the any symbol. Each symbol's longer runs
    // stand before its shorter ones, which keeps the best match first for a search in list order.
    // Only A, 9 and 8 pay for two.
    static Rule const kRules[] = {
        {"AAAAA", 5000}, {"AAAA-", 1000}, {"AAA--", 200}, {"AA---", 20},
        {"99999", 3000}, {"9999-", 400},  {"999--", 100}, {"99---", 15},
        {"88888", 2000}, {"8888-", 300},  {"888--", 30},  {"88---", 10},
        {"77777", 1000}, {"7777-", 250},  {"777--", 25},
        {"66666", 500},  {"6666-", 200},  {"666--", 20},
        {"55555", 300},  {"5555-", 150},  {"555--", 15},
        {"44444", 200},  {"4444-", 100},  {"444--", 10},
        {"33333", 80},   {"3333-", 20},   {"333--", 6},
        {"22222", 40},   {"2222-", 8},    {"222--", 4},
        {"11111", 20},   {"1111-", 4},    {"111--", 2}};
    for (Rule const& rule : kRules) {
        ModelBuilder::logic_setWinRule(model, rule.pattern, rule.multiplier, true, pulse);
    }

    // The action value falls with the count, 3, 2, 1 for bonus games and 20, 15, 10 for free
    // spins. On a fresh model the count of 3 leaves both tease limits at 2.
    ModelBuilder::logic_setSpecialRule(model, "B", 5, kSpecialWinActionBonusGame, pulse, 3, 0);
    ModelBuilder::logic_setSpecialRule(model, "B", 4, kSpecialWinActionBonusGame, pulse, 2, 0);
    ModelBuilder::logic_setSpecialRule(model, "B", 3, kSpecialWinActionBonusGame, pulse, 1, 0);
    ModelBuilder::logic_setSpecialRule(model, "S", 5, kSpecialWinActionFreeSpins, pulse, 20, 1);
    ModelBuilder::logic_setSpecialRule(model, "S", 4, kSpecialWinActionFreeSpins, pulse, 15, 1);
    ModelBuilder::logic_setSpecialRule(model, "S", 3, kSpecialWinActionFreeSpins, pulse, 10, 1);

    // The chance rises from left to right. The loop reads one entry per column up to kMaxColumns,
    // so the table needs at least that many.
    float const wildChance[] = {0.33f, 0.66f, 0.75f, 0.9f, 1.0f};
    for (int c = 0; c < ModelLevel::kMaxColumns; ++c) {
        model->logic_columnWildChance[c] = wildChance[c];
    }
}
