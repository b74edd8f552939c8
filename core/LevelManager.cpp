// The level curves of bets, lines and experience.
#include "core/LevelManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/ModelLevel.h"
#include "core/RulesContext.h"

// Turns the level tables into bet lists, limits and the experience a level needs. The per-level
// queries take a level, and the current-level ones pass in the player's. The single instance is
// initialized at compile time, so it is ready before any dynamic initializer runs.
constinit LevelManager LevelManager::instance_;

void LevelManager::buildBetsListForModel_standard(ModelLevel* model) {
    static int const kBets[] = {1, 2, 5, 10, 20, 50, 100, 250, 500, 1000, 2000, 5000, 10000, 12500, 25000, 50000, 100000};
    // The ascending order matters: the model takes the front as its minimum and searches from the
    // back for its maximum.
    for (int bet : kBets) {
        model->betValue_add(UserMoney(bet));
    }
}

UserMoney LevelManager::getBetMaxValueForLevel(ModelLevel* model, int level) {
    int bet = betMaxForLevel(level);
    if (model) {
        // The model's bets were multiplied when added, so the limit must be too: 250 with a
        // multiplier of 2 becomes 500.
        return UserMoney(bet) * static_cast<float>(model->logic_betMultiplier);
    }
    return UserMoney(bet);
}

UserMoney LevelManager::getBetMaxValueCurrentLevel(ModelLevel* model) {
    return getBetMaxValueForLevel(model, RulesContext::player().getLevel());
}

int LevelManager::getLinesLimitForLevel(ModelLevel*, int level) { return linesLimitForLevel(level); }

int LevelManager::getLinesLimitCurrentLevel(ModelLevel* model) {
    return getLinesLimitForLevel(model, RulesContext::player().getLevel());
}

int LevelManager::getUnlockLevelForLineIndex(int lines) {
    // The limit never falls as the level rises, so the first hit is the lowest level: 12 lines
    // need level 10.
    for (int level = 1; level <= 100; ++level) {
        if (getLinesLimitForLevel(nullptr, level) >= lines) {
            return level;
        }
    }
    return 0;
}

int LevelManager::getExperienceForLevel(int level) {
    // Both tables at the player's level, read once (every spin asks this).
    int playerLevel = RulesContext::player().getLevel();
    // The tables are read at the player's level, not at the argument. A level 1 player asking for
    // level 2 gets 250 * 10 * 12 = 30000.
    int64_t bet = betMaxForLevel(playerLevel);
    int64_t lines = linesLimitForLevel(playerLevel);
    // A stored level can be anything: at most 1e5 * 50 * 2^31 here, far inside 64 bits.
    int64_t experience = bet * lines * (static_cast<int64_t>(level) + 10);
    return static_cast<int>(std::clamp<int64_t>(experience, INT_MIN, INT_MAX));
}
