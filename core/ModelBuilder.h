// Building blocks that write a machine definition into a model, and the
// game's reward constants.
#pragma once

#include <string>

#include "core/ModelRecords.h"
#include "core/UserMoney.h"

class ModelLevel;

class ModelBuilder {
public:
    // Builds the one machine of the game, adapts the UI defaults to its
    // gameplay type and ends the process when it has too many columns.
    static void initModelStatesAndGameplayUI(ModelLevel* model);
    // Ends the process when the model has more columns than its per-column tables hold.
    static void checkColumnsCount(ModelLevel* model);

    static void logic_setSymbolBasics(ModelLevel* model);
    static void logic_setSymbol(ModelLevel* model, std::string const& symbolId, std::string const& spriteName,
                                int maxCountInGrid, int weight);
    static void logic_setWinRule(ModelLevel* model, std::string const& pattern, int multiplier, bool wildAllowed,
                                 SymbolAnimation const& animation);
    static void logic_setSpecialRule(ModelLevel* model, std::string const& symbolId, int symbolsCount,
                                     kSpecialWinAction action, SymbolAnimation const& animation, int actionValue,
                                     int actionMultiplier);

    // Rewards. "Scaled" ones grow by 10 % of the amount per player level above 1.
    static UserMoney BaseCoinsAmount();
    static UserMoney UserDefaultCoinsAmount();
    static UserMoney RewardOnReachLevel(int level);
    static UserMoney RewardMoreCoins();
    static UserMoney RewardForVideoByClickOnSlotIcon();
    static int DailyRewardCount();
    static UserMoney DailyRewardForDay(int day);
    static int ShortTimeRewardTimeout();
    static UserMoney ShortTimeRewardCoins();
    static std::string MarketDeveloperId();
};
