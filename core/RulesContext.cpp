// The installed player, tuning store and ads gateway, with built-in fallbacks.
#include "core/RulesContext.h"

#include "core/ModelBuilder.h"

namespace {

// A fresh player: level 1, the default balance, no free spins.
class FreshPlayer final : public PlayerInfo {
public:
    int getLevel() override { return 1; }
    UserMoney getCoinsAmount() override { return ModelBuilder::UserDefaultCoinsAmount(); }
    int getFreeSpinsCount() override { return 0; }
    int getFreeSpinsMultiplier() override { return 1; }
};

// No overrides: every read answers its default and writes are dropped.
class NoTuning final : public TuningStore {
public:
    int getInt(std::string const&, int defaultValue) override { return defaultValue; }
    float getFloat(std::string const&, float defaultValue) override { return defaultValue; }
    void setInt(std::string const&, int) override {}
    void setFloat(std::string const&, float) override {}
};

class NoAds final : public AdsInfo {
public:
    bool rewardedVideo_isReady() override { return false; }
};

// Built at compile time, so the accessors are usable before and during any start-up code.
constinit FreshPlayer freshPlayer;
constinit NoTuning noTuning;
constinit NoAds noAds;

} // namespace

namespace RulesContext {

namespace detail {
constinit PlayerInfo* installedPlayer = &freshPlayer;
constinit TuningStore* installedTuning = &noTuning;
constinit AdsInfo* installedAds = &noAds;
} // namespace detail

void setPlayer(PlayerInfo* player) { detail::installedPlayer = player ? player : &freshPlayer; }
void setTuning(TuningStore* tuning) { detail::installedTuning = tuning ? tuning : &noTuning; }
void setAds(AdsInfo* ads) { detail::installedAds = ads ? ads : &noAds; }

} // namespace RulesContext
