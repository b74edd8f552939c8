// What the rules need from outside the core.
//
// The rules read the player's level, balance and free spins, the generator's
// tuning overrides in the settings store, and whether a rewarded video is
// ready. The player profile, the settings store and the ads gateway live in
// layers above the core, so they implement these small interfaces and install
// themselves at start-up. Until something is installed the rules see a fresh
// player (level 1, the default balance, no free spins, multiplier 1), no
// tuning overrides (every read answers its default) and no video.
#pragma once

#include <string>

#include "core/UserMoney.h"

class PlayerInfo {
public:
    virtual ~PlayerInfo() = default;
    virtual int getLevel() = 0;
    virtual UserMoney getCoinsAmount() = 0;
    virtual int getFreeSpinsCount() = 0;
    virtual int getFreeSpinsMultiplier() = 0;
};

class TuningStore {
public:
    virtual ~TuningStore() = default;
    virtual int getInt(std::string const& key, int defaultValue) = 0;
    virtual float getFloat(std::string const& key, float defaultValue) = 0;
    virtual void setInt(std::string const& key, int value) = 0;
    virtual void setFloat(std::string const& key, float value) = 0;
};

class AdsInfo {
public:
    virtual ~AdsInfo() = default;
    virtual bool rewardedVideo_isReady() = 0;
};

namespace RulesContext {

// Installs an implementation; nullptr restores the built-in fallback.
void setPlayer(PlayerInfo* player);
void setTuning(TuningStore* tuning);
void setAds(AdsInfo* ads);

namespace detail {
// Never null: the installed implementations or the fallbacks.
extern PlayerInfo* installedPlayer;
extern TuningStore* installedTuning;
extern AdsInfo* installedAds;
} // namespace detail

inline PlayerInfo& player() { return *detail::installedPlayer; }
inline TuningStore& tuning() { return *detail::installedTuning; }
inline AdsInfo& ads() { return *detail::installedAds; }

} // namespace RulesContext
