// The tuning of the win decision for one player level.
//
// Every value can be overridden per level in the settings store under
// "LCfg" + level + stored name (LCfg7f1 is the base chance at level 7);
// level 0 never reads the store. The game only reads these keys.
#pragma once

#include <string>

#include "core/UserMoney.h"

struct SequenceGenParams {
    int level = 0;
    int buildVersion = 0;
    float baseWinChance = 0.33f;    // "f1"
    float balanceAdjust = 0.25f;    // "f2": added for a poor player, taken from a rich one
    float betWeight = 0.15f;        // "f3": low bets win more often
    float linesWeight = 0.15f;      // "f4": more lines win more often
    float streakWeight = 0.03f;     // "f5": per spin of the current streak
    float feedbackWeight = -0.1f;   // "f6": weight of the previous spin's chance
    float richMaxWinFactor = 2.5f;  // "f7": a rich player's win is capped at total bet x this
    UserMoney poorBalanceLimit = UserMoney::ZERO; // "f8": zero means no limit
    UserMoney richBalanceLimit = UserMoney::ZERO; // "f9": zero means no limit
    float scatterFeatureChance = 0.0f; // "f13": 0 means the UI default
    float bonusFeatureChance = 0.0f;   // "f14": 0 means the UI default
    float videoSymbolChance = 0.1f;    // "f10"

    // Declared with the others; nothing reads it.
    static constexpr char const* kUnusedStoredName = "f0";

    // The parameters of a level, with the stored overrides applied (none for level 0).
    static SequenceGenParams forLevel(int level);

    static float getStoredFloatValue(std::string const& name, int level, float defaultValue);
    static int getStoredIntValue(std::string const& name, int level, int defaultValue);
    static void setStoredFloatValue(std::string const& name, int level, float value);
    static void setStoredIntValue(std::string const& name, int level, int value);
    static std::string storedKey(std::string const& name, int level);

    // A process-wide counter; raising it makes the next spin rebuild its parameters.
    static int getBuildVersion() { return buildVersionCounter; }
    static void incBuildVersion() { ++buildVersionCounter; }

private:
    // Read once per spin: a plain variable rather than a function's static.
    static inline int buildVersionCounter = 1;
};
