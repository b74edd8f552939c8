// The game's reward constants.
#include "core/HelperLogic.h"
#include "core/ModelBuilder.h"

// Derives the coin rewards from one base amount, so changing it moves them all together. The
// daily, short-time and more-coins rewards go through scaleCoinsByUserLevel and depend on the
// player's current level, while the level reward depends only on its argument.
UserMoney ModelBuilder::BaseCoinsAmount() { return UserMoney(5000); }

UserMoney ModelBuilder::UserDefaultCoinsAmount() { return BaseCoinsAmount() * 5.0f; }

UserMoney ModelBuilder::RewardOnReachLevel(int level) {
    // Widened so the lowest int cannot overflow. Level 6 gives 5000 * (1 + 0.2 * 5) = 10000.
    float levelsAbove = static_cast<float>(static_cast<int64_t>(level) - 1);
    return BaseCoinsAmount() * (1.0f + 0.2f * levelsAbove);
}

UserMoney ModelBuilder::RewardMoreCoins() { return HelperLogic::scaleCoinsByUserLevel(BaseCoinsAmount() * 0.5f); }

// RewardMoreCoins is already scaled by level, so no scaling is added here.
UserMoney ModelBuilder::RewardForVideoByClickOnSlotIcon() { return RewardMoreCoins() * 3.0f; }

int ModelBuilder::DailyRewardCount() { return 5; }

UserMoney ModelBuilder::DailyRewardForDay(int day) {
    // Day 1 and days outside 2 to 5 keep this factor.
    float factor = 1.0f;
    switch (day) {
    case 2: factor = 2.0f; break;
    case 3: factor = 5.0f; break;
    case 4: factor = 10.0f; break;
    case 5: factor = 20.0f; break;
    default: break;
    }
    return HelperLogic::scaleCoinsByUserLevel(BaseCoinsAmount() * factor);
}

int ModelBuilder::ShortTimeRewardTimeout() { return 7200; }

UserMoney ModelBuilder::ShortTimeRewardCoins() { return HelperLogic::scaleCoinsByUserLevel(BaseCoinsAmount()); }

std::string ModelBuilder::MarketDeveloperId() { return "7302418865590127344"; }
