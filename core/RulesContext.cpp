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

struct Installed {
    FreshPlayer freshPlayer;
    NoTuning noTuning;
    NoAds noAds;
    PlayerInfo* player = &freshPlayer;
    TuningStore* tuning = &noTuning;
    AdsInfo* ads = &noAds;
};

Installed& installed() {
    static Installed instance;
    return instance;
}

} // namespace

namespace RulesContext {

void setPlayer(PlayerInfo* player) { installed().player = player ? player : &installed().freshPlayer; }
void setTuning(TuningStore* tuning) { installed().tuning = tuning ? tuning : &installed().noTuning; }
void setAds(AdsInfo* ads) { installed().ads = ads ? ads : &installed().noAds; }

PlayerInfo& player() { return *installed().player; }
TuningStore& tuning() { return *installed().tuning; }
AdsInfo& ads() { return *installed().ads; }

} // namespace RulesContext
