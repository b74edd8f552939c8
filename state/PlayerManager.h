// Everything the game knows about the player.
//
// Persisted through UserVarsManager: the coin balance (two 32-bit halves), the
// level, the experience within it, the jackpot (only ever raised) and a player
// id generated once. In memory, reset for every gameplay scene: the current
// free-spins series and auto-spin (the game keeps the series in the save as
// well, through CoinKeeper, and restores it here). The experience a level needs comes
// from a callback the loader installs (level x 1000 until then).
//
// The manager is also the rules' PlayerInfo. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/RulesContext.h"
#include "core/UserMoney.h"
#include "engine/base/SettingsStore.h"
#include "state/UserVarsManager.h"

class PlayerManager final : public PlayerInfo {
public:
    using ExperienceForLevel = std::function<int(int level)>;

    static PlayerManager* manager() { return instance_ != nullptr ? instance_ : create(); }

    virtual ExperienceForLevel getExperienceForLevelCallback() const;
    virtual void setExperienceForLevelCallback(ExperienceForLevel callback);

    // Clears the callback and the in-memory state.
    void init();
    // Everything as at creation, for a freshly installed store (tools and tests).
    void resetForNewStore();
    // Free spins 0, multiplier 1, auto-spin off.
    void newGameplayLaunched();

    int getFreeSpinsCount() override { return freeSpinsCount_; }
    // Adds n spins to the series and starts its total win afresh.
    void incFreeSpinsCount(int n);
    // One spin of the series played; never below 0.
    void decFreeSpinsCount();
    void fixFreeSpinsWin(UserMoney const& win);
    UserMoney getFreeSpinsTotalWin() const { return freeSpinsTotalWin_; }
    int getFreeSpinsMultiplier() override { return freeSpinsMultiplier_; }
    void setFreeSpinsMultiplier(int multiplier) { freeSpinsMultiplier_ = multiplier; }
    // A series kept in the save, taken up again as the game screen opens.
    void restoreFreeSpinsSeries(int count, int multiplier, UserMoney const& totalWin);

    bool isAutoSpinEnabled() const { return autoSpinEnabled_; }
    void setAutoSpinState(bool enabled) { autoSpinEnabled_ = enabled; }

    UserMoney getCoinsAmount() override {
        int const* high = coinsHigh_.cached();
        int const* low = coinsLow_.cached();
        return high != nullptr && low != nullptr ? coinsFromHalves(*high, *low) : readCoinsAmount();
    }
    // Both halves in one store transaction: a balance is never saved half old, half new.
    void setCoinsAmount(UserMoney const& coins) {
        eng::SettingsTransaction transaction(eng::settingsStore());
        coinsHigh_.set(highHalf(coins.getAmount()));
        coinsLow_.set(lowHalf(coins.getAmount()));
    }

    int getLevel() override { return level_.get(1); }
    void setLevel(int level) { level_.set(level); }
    int getLevelExperience() { return levelExperience_.get(0); }
    void setLevelExperience(int experience) { levelExperience_.set(experience); }

    int getLimitExperienceForLevel(int level) const;
    // Adds experience and raises the level as far as it reaches; true when it rose.
    bool setExperienceGain(int experience);
    void setLevelFromServerSide(int level, float fraction);

    int getJackpotValue();
    // Stores the value only when it is above the stored one.
    void setJackpotValue(int value);

    std::string getUserId();

private:
    PlayerManager();
    static PlayerManager* create();
    // The balance's first read: each half from the store, defaulting to the new player's balance.
    UserMoney readCoinsAmount();

    static int lowHalf(int64_t amount) { return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(amount))); }
    static int highHalf(int64_t amount) {
        return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(amount) >> 32));
    }
    static UserMoney coinsFromHalves(int high, int low) {
        UserMoney coins;
        coins.amount = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) |
                                            static_cast<uint32_t>(low));
        coins.shortFormatAllowed = true;
        return coins;
    }

    static inline constinit PlayerManager* instance_ = nullptr;

    std::string userId_;
    int freeSpinsCount_ = 0;
    int freeSpinsMultiplier_ = 1;
    UserMoney freeSpinsTotalWin_ = UserMoney::ZERO;
    bool autoSpinEnabled_ = false;
    ExperienceForLevel experienceForLevel_;

    // The profile's integers, read and written on every spin.
    UserVarsManager::IntHandle coinsLow_;
    UserVarsManager::IntHandle coinsHigh_;
    UserVarsManager::IntHandle level_;
    UserVarsManager::IntHandle levelExperience_;
};
