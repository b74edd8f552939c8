// Tuning of the win decision, with per-level overrides from the settings store.
#include "core/SequenceGenParams.h"

#include "core/RulesContext.h"

namespace {

// A stored limit below zero means "no limit", held as zero.
UserMoney limitFromStored(int stored) { return stored < 0 ? UserMoney::ZERO : UserMoney(stored); }

} // namespace

// Each field's declared default is passed as the fallback of its own read, so with no tuning
// installed the result equals a plain SequenceGenParams plus level and version.
SequenceGenParams SequenceGenParams::forLevel(int level) {
    SequenceGenParams params;
    params.level = level;
    // Stamped before the level 0 return, so default-only parameters also carry the counter they
    // were built under.
    params.buildVersion = getBuildVersion();
    if (level == 0) {
        return params;
    }
    params.baseWinChance = getStoredFloatValue("f1", level, params.baseWinChance);
    params.balanceAdjust = getStoredFloatValue("f2", level, params.balanceAdjust);
    params.betWeight = getStoredFloatValue("f3", level, params.betWeight);
    params.linesWeight = getStoredFloatValue("f4", level, params.linesWeight);
    params.streakWeight = getStoredFloatValue("f5", level, params.streakWeight);
    params.feedbackWeight = getStoredFloatValue("f6", level, params.feedbackWeight);
    params.richMaxWinFactor = getStoredFloatValue("f7", level, params.richMaxWinFactor);
    // Without an override the read answers -1, which becomes ZERO; a stored 500 becomes
    // UserMoney(500).
    params.poorBalanceLimit = limitFromStored(getStoredIntValue("f8", level, -1));
    params.richBalanceLimit = limitFromStored(getStoredIntValue("f9", level, -1));
    params.scatterFeatureChance = getStoredFloatValue("f13", level, params.scatterFeatureChance);
    params.bonusFeatureChance = getStoredFloatValue("f14", level, params.bonusFeatureChance);
    params.videoSymbolChance = getStoredFloatValue("f10", level, params.videoSymbolChance);
    return params;
}

// No separator is needed while names start with a letter: level 1 with "f13" gives LCfg1f13, level
// 11 with "f3" gives LCfg11f3.
std::string SequenceGenParams::storedKey(std::string const& name, int level) {
    return "LCfg" + std::to_string(level) + name;
}

float SequenceGenParams::getStoredFloatValue(std::string const& name, int level, float defaultValue) {
    return RulesContext::tuning().getFloat(storedKey(name, level), defaultValue);
}

int SequenceGenParams::getStoredIntValue(std::string const& name, int level, int defaultValue) {
    return RulesContext::tuning().getInt(storedKey(name, level), defaultValue);
}

// Changes the store only: parameters already built keep their values, and the build version is not
// raised here.
void SequenceGenParams::setStoredFloatValue(std::string const& name, int level, float value) {
    RulesContext::tuning().setFloat(storedKey(name, level), value);
}

// Of the names forLevel reads, only "f8" and "f9" are read as integers.
void SequenceGenParams::setStoredIntValue(std::string const& name, int level, int value) {
    RulesContext::tuning().setInt(storedKey(name, level), value);
}
