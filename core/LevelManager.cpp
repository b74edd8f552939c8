// The level curves of bets, lines and experience.
#include "core/LevelManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/ModelLevel.h"
#include "core/RulesContext.h"

constinit LevelManager LevelManager::instance_;

void LevelManager::buildBetsListForModel_standard(ModelLevel* model) {
    static int const kBets[] = {1, 2, 5, 10, 20, 50, 100, 250, 500, 1000, 2000, 5000, 10000, 12500, 25000, 50000, 100000};
    for (int bet : kBets) {
        model->betValue_add(UserMoney(bet));
    }
}

UserMoney LevelManager::getBetMaxValueForLevel(ModelLevel* model, int level) {
    int bet = 100000;
    if (level <= 4) {
        bet = 250;
    } else if (level <= 14) {
        bet = 500;
    } else if (level <= 24) {
        bet = 1000;
    } else if (level <= 34) {
        bet = 2000;
    } else if (level <= 44) {
        bet = 5000;
    } else if (level <= 54) {
        bet = 10000;
    } else if (level <= 64) {
        bet = 12500;
    } else if (level <= 74) {
        bet = 25000;
    } else if (level <= 84) {
        bet = 50000;
    }
    if (model) {
        return UserMoney(bet) * static_cast<float>(model->logic_betMultiplier);
    }
    return UserMoney(bet);
}

UserMoney LevelManager::getBetMaxValueCurrentLevel(ModelLevel* model) {
    return getBetMaxValueForLevel(model, RulesContext::player().getLevel());
}

int LevelManager::getLinesLimitForLevel(ModelLevel*, int level) {
    if (level <= 9) return 10;
    if (level <= 19) return 15;
    if (level <= 29) return 20;
    if (level <= 39) return 25;
    if (level <= 49) return 30;
    if (level <= 59) return 35;
    if (level <= 69) return 40;
    if (level <= 79) return 45;
    return 50;
}

int LevelManager::getLinesLimitCurrentLevel(ModelLevel* model) {
    return getLinesLimitForLevel(model, RulesContext::player().getLevel());
}

int LevelManager::getUnlockLevelForLineIndex(int lines) {
    for (int level = 1; level <= 100; ++level) {
        if (getLinesLimitForLevel(nullptr, level) >= lines) {
            return level;
        }
    }
    return 0;
}

int LevelManager::getExperienceForLevel(int level) {
    // Both limits at the player's current level, asked for once (every spin comes here).
    int current = RulesContext::player().getLevel();
    int64_t bet = getBetMaxValueForLevel(nullptr, current).amount;
    int64_t lines = getLinesLimitForLevel(nullptr, current);
    // A stored level can be anything: at most 1e5 * 50 * 2^31 here, far inside 64 bits.
    int64_t experience = bet * lines * (static_cast<int64_t>(level) + 10);
    return static_cast<int>(std::clamp<int64_t>(experience, INT_MIN, INT_MAX));
}
