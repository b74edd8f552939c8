#include "scenes/mainmenu/CompletedRoundNotice.h"

#include "core/HelperConvertor.h"
#include "scenes/framework/GameEventsProtocol.h"
#include "widgets/rewards/RewardParamsStruct.h"
#include "widgets/topbar/TopBarNode.h"

std::string CompletedRoundNotice::message(CoinKeeper::Settlement const& settled) {
    UserMoney const paid = settled.coins + settled.doubleUpReturned;
    std::string text = "Your last round was completed: " + HelperConvertor::friendlyNumber(paid.getAmount(), ",") +
                       (paid == UserMoney(1) ? " coin" : " coins");
    if (settled.freeSpinsLeft > 0) {
        text += "\n" + std::to_string(settled.freeSpinsLeft) +
                (settled.freeSpinsLeft == 1 ? " free spin is" : " free spins are") + " kept for your next game";
    }
    if (settled.bonusWheels > 0) {
        text += settled.bonusWheels == 1 ? "\nYour bonus wheel waits in the game"
                                         : "\nYour " + std::to_string(settled.bonusWheels) + " bonus wheels wait in the game";
    }
    return text;
}

bool CompletedRoundNotice::presentIfAny(GameEventsProtocol* screen, std::function<void()> then) {
    if (screen == nullptr) {
        return false;
    }
    std::optional<CoinKeeper::Settlement> notice = CoinKeeper::takeStartNotice();
    if (!notice) {
        return false;
    }
    RewardParamsStruct params;
    params.rewardType = kRewardTypeCoins;
    // Paid already, at start-up: the notification only shows the amount.
    params.coins = notice->coins + notice->doubleUpReturned;
    params.message = message(*notice);
    params.closeButtonTitle = "Continue";
    params.showInterstitial = false;
    // The jackpot plate hangs over the notification's title: it steps aside until the notification closes.
    std::function<void()> showPlate = TopBarNode::stepJackpotPlateAside(screen->objTopBar());
    params.closeCallback = [then, showPlate](RewardNotificationNode*, RewardResultStruct const&) {
        showPlate();
        if (then) {
            then();
        }
        return true;
    };
    screen->presentRewardNotification(params);
    return true;
}
