/*
 * Turns the store's integers into the player's balance, level and experience, and holds the
 * running free-spins series in memory. Balance and level values go through integer handles, while
 * the jackpot and the id are read by key. Experience gained passes through setExperienceGain(),
 * which asks getLimitExperienceForLevel() what each level needs and saves the level and the
 * remainder together. newGameplayLaunched() zeroes the series, so restoreFreeSpinsSeries() has to
 * come after it.
 */
#include "state/PlayerManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "core/Helper.h"
#include "core/HelperLogic.h"
#include "core/ModelBuilder.h"
#include "state/UserVarsManager.h"

namespace {

constexpr UserVarsKey kCoinsLow("Player:c1");
constexpr UserVarsKey kCoinsHigh("Player:c2");
constexpr UserVarsKey kLevel("Player:lvl");
constexpr UserVarsKey kLevelExperience("Player:lvlexp");
constexpr UserVarsKey kJackpot("Player:jp");
constexpr UserVarsKey kUserId("Player:ID");

// Also the floor for a new save: setJackpotValue() compares with this default, so a value of
// 10,000,000 or less is not stored.
constexpr int kDefaultJackpot = 10000000;

} // namespace

PlayerManager* PlayerManager::create() {
    instance_ = new PlayerManager();
    RulesContext::setPlayer(instance_);
    return instance_;
}

PlayerManager::PlayerManager()
    : coinsLow_(kCoinsLow), coinsHigh_(kCoinsHigh), level_(kLevel), levelExperience_(kLevelExperience) {
    init();
}

// Dropping the callback puts level x 1000 back in force until one is installed again. The
// free-spins total win is not touched here, which is why resetForNewStore() clears it itself.
void PlayerManager::init() {
    experienceForLevel_ = nullptr;
    newGameplayLaunched();
}

void PlayerManager::resetForNewStore() {
    // Without this, getUserId() would keep answering the previous store's id.
    userId_.clear();
    freeSpinsTotalWin_ = UserMoney::ZERO;
    init();
}

void PlayerManager::newGameplayLaunched() {
    freeSpinsCount_ = 0;
    freeSpinsMultiplier_ = 1;
    autoSpinEnabled_ = false;
}

PlayerManager::ExperienceForLevel PlayerManager::getExperienceForLevelCallback() const { return experienceForLevel_; }

void PlayerManager::setExperienceForLevelCallback(ExperienceForLevel callback) { experienceForLevel_ = std::move(callback); }

void PlayerManager::incFreeSpinsCount(int n) {
    freeSpinsCount_ += n;
    freeSpinsTotalWin_ = UserMoney::ZERO;
}

void PlayerManager::restoreFreeSpinsSeries(int count, int multiplier, UserMoney const& totalWin) {
    // A negative count becomes 0; the multiplier is taken as given.
    freeSpinsCount_ = std::max(0, count);
    freeSpinsMultiplier_ = multiplier;
    freeSpinsTotalWin_ = totalWin;
    freeSpinsTotalWin_.shortFormatAllowed = true;
}

void PlayerManager::decFreeSpinsCount() { freeSpinsCount_ = std::max(0, freeSpinsCount_ - 1); }

void PlayerManager::fixFreeSpinsWin(UserMoney const& win) { freeSpinsTotalWin_ += win; }

UserMoney PlayerManager::readCoinsAmount() {
    // Both halves default from one amount, so a save holding neither yields exactly that balance.
    // 5,000,000,000 splits into high 1 and low 705,032,704.
    int64_t fallback = ModelBuilder::UserDefaultCoinsAmount().getAmount();
    int high = coinsHigh_.get(highHalf(fallback));
    int low = coinsLow_.get(lowHalf(fallback));
    return coinsFromHalves(high, low);
}

int PlayerManager::getLimitExperienceForLevel(int level) const {
    if (experienceForLevel_) {
        return experienceForLevel_(level);
    }
    // Multiplied in 64 bits and then clamped: level 3,000,000 would need 3,000,000,000, which
    // becomes INT_MAX. A callback's result is returned unclamped.
    return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(level) * 1000, INT_MIN, INT_MAX));
}

// One gain can pass several levels. At level 3 with 2500 and a gain of 5000, level x 1000 takes
// 3000 and then 4000 from 7500, leaving level 5 with 500. A negative gain lowers the experience
// but never the level.
bool PlayerManager::setExperienceGain(int experience) {
    // Level and experience are saved together.
    eng::SettingsTransaction transaction(eng::settingsStore());
    int level = getLevel();
    // 64 bits: a stored experience near the top of the range must not wrap.
    int64_t total = static_cast<int64_t>(getLevelExperience()) + experience;
    bool levelRose = false;
    // Stops before ++level could overflow.
    while (level < INT_MAX) {
        int limit = getLimitExperienceForLevel(level);
        // A level that needs nothing (a damaged level far outside the curve) can never be completed.
        if (limit <= 0 || total < limit) {
            break;
        }
        total -= limit;
        ++level;
        levelRose = true;
    }
    setLevel(level);
    // The loop can stop with a total beyond 32 bits, at a limit of 0 or less or at the highest
    // level, so it is clamped before narrowing.
    setLevelExperience(static_cast<int>(std::clamp<int64_t>(total, INT_MIN, INT_MAX)));
    return levelRose;
}

void PlayerManager::setLevelFromServerSide(int level, float fraction) {
    // Written so that NaN also becomes 0.
    if (!(fraction >= 0.0f)) {
        fraction = 0.0f;
    }
    // Stays below a full level, which only setExperienceGain() completes: with a limit of 1000, a
    // fraction of 1 stores 990.
    fraction = std::min(fraction, 0.99f);
    int limit = getLimitExperienceForLevel(level);
    eng::SettingsTransaction transaction(eng::settingsStore());
    setLevel(level);
    setLevelExperience(static_cast<int>(fraction * static_cast<float>(limit)));
}

int PlayerManager::getJackpotValue() { return UserVarsManager::manager()->getInt(kJackpot, kDefaultJackpot); }

void PlayerManager::setJackpotValue(int value) {
    if (value > getJackpotValue()) {
        UserVarsManager::manager()->setInt(kJackpot, value);
    }
}

std::string PlayerManager::getUserId() {
    if (!userId_.empty()) {
        return userId_;
    }
    userId_ = UserVarsManager::manager()->getString(kUserId, "");
    // An empty stored id counts as none. The new one is 16 dot-separated numbers, a colon and a
    // generated part, saved at once so that later runs read the same id.
    if (userId_.empty()) {
        std::string id;
        for (int group = 0; group < 16; ++group) {
            int value = trevok::Helper::getRandInt(100, 999);
            if (group > 0) {
                id += '.';
            }
            id += std::to_string(value);
        }
        id += ':';
        id += HelperLogic::generateID(6);
        userId_ = id;
        UserVarsManager::manager()->setString(kUserId, userId_);
    }
    return userId_;
}
