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
    // The tables: the largest bet per line (before a machine's bet multiplier)
    // and the most lines at a level. Inline: every spin asks both.
    static int betMaxForLevel(int level) {
        if (level <= 4) return 250;
        if (level <= 14) return 500;
        if (level <= 24) return 1000;
        if (level <= 34) return 2000;
        if (level <= 44) return 5000;
        if (level <= 54) return 10000;
        if (level <= 64) return 12500;
        if (level <= 74) return 25000;
        if (level <= 84) return 50000;
        return 100000;
    }
    static int linesLimitForLevel(int level) {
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
