// The level curves: maximum bet per line, maximum lines and the experience
// each level needs. Stateless; the player's level comes from the rules context.
#pragma once

#include "core/UserMoney.h"

class ModelLevel;

class LevelManager {
public:
    static LevelManager& manager();
    void init() {}

    // Appends the standard bets 1 ... 100000 (times the model's bet multiplier).
    void buildBetsListForModel_standard(ModelLevel* model);
    // The table value; with a model, times its bet multiplier.
    UserMoney getBetMaxValueForLevel(ModelLevel* model, int level);
    UserMoney getBetMaxValueCurrentLevel(ModelLevel* model);
    int getLinesLimitForLevel(ModelLevel* model, int level);
    int getLinesLimitCurrentLevel(ModelLevel* model);
    // The first level from 1 to 100 allowing that many lines; 0 when none does.
    int getUnlockLevelForLineIndex(int lines);
    // (max bet at the player's level) x (lines at the player's level) x (level + 10),
    // kept within the int range for any stored level.
    int getExperienceForLevel(int level);

private:
    static LevelManager instance_;
};

// Built at compile time (see the .cpp): no guard on the experience curve's path.
inline LevelManager& LevelManager::manager() { return instance_; }
