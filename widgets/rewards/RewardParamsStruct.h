// A reward to announce, and what its notification hands back.
//
// Producers (the machine's special wins, the reward scenes, the daily bonus,
// the mini-games) fill a RewardParamsStruct and present it; the notification
// shows it and calls the producer back with the RewardResultStruct it showed.
// Plain values: copying a record copies its texts and callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/UserMoney.h"

class RewardNotificationNode;

// The values a notification showed, handed to its callbacks.
struct RewardResultStruct {
    UserMoney coins = UserMoney::ZERO;
    int32_t times = 0;
    int32_t number = 0;
};

// Answers whether the notification should close (only the action button's answer counts).
using RewardCallback = std::function<bool(RewardNotificationNode* notification, RewardResultStruct const& result)>;

// The kinds of reward; each has its own title image and sounds.
enum kRewardType : int32_t {
    kRewardTypeFreeSpins = 0,
    kRewardTypeBonusGame = 1,
    kRewardTypeCoins = 2,
    kRewardTypeBigWin = 3,
    kRewardTypeFreeSpinsTotalWin = 4,
    kRewardTypeLevelUp = 5,
    kRewardTypeNewMaxBet = 6,
    kRewardTypeNewMaxLines = 7,
};

struct RewardParamsStruct {
    int32_t rewardType = -1; // every producer sets it
    UserMoney coins = UserMoney::ZERO;
    UserMoney autoAddCoins = UserMoney::ZERO; // credited by the notification itself when the amount appears
    // The coins were owed in the save already (CoinKeeper::owe, or a round): the notification collects them.
    bool autoAddFromOwed = false;
    int32_t times = 0;
    int32_t number = 0;
    bool hasCloseButton = true;
    std::string closeButtonTitle;
    std::string message; // a line of text under the amount (empty: none)
    RewardCallback closeCallback;
    bool hasActionButton = false;
    std::string actionButtonTitle;
    RewardCallback actionCallback;
    bool animateBackground = true;
    bool showSunRays = true;
    bool showInterstitial = true;
    bool forceInterstitial = false;

    // Coins the save owes already (CoinKeeper::owe, a round, the double-up's take): the notification
    // shows them and collects them as the amount appears; its close button says "Collect".
    static RewardParamsStruct owedCoins(UserMoney const& coins, RewardCallback closed = {}) {
        RewardParamsStruct params;
        params.rewardType = kRewardTypeCoins;
        params.coins = coins;
        params.autoAddCoins = coins;
        params.autoAddFromOwed = true;
        params.closeButtonTitle = "Collect";
        params.closeCallback = std::move(closed);
        return params;
    }
};

using RewardParamsList = std::vector<RewardParamsStruct>;
