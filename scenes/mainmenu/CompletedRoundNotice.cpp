/*
 * Turns the settlement that CoinKeeper hands over for start-up into a coin reward notification on
 * a screen. presentIfAny takes the settlement, has message put it into words, moves the jackpot
 * plate aside and presents the result. Closing the notification brings the plate back and then
 * runs the caller's follow-up.
 */
#include "scenes/mainmenu/CompletedRoundNotice.h"

#include <vector>

#include "core/HelperConvertor.h"
#include "scenes/framework/GameEventsProtocol.h"
#include "widgets/rewards/RewardParamsStruct.h"
#include "widgets/topbar/TopBarNode.h"

// Builds up to two more lines under the coin line and joins them with line breaks. For a completed
// round with 2500 coins and one free spin left it gives "Your last round was completed: 2,500
// coins", then "1 free spin is kept for your next game".
std::string CompletedRoundNotice::message(CoinKeeper::Settlement const& settled) {
    UserMoney const paid = settled.coins + settled.doubleUpReturned;
    std::string const amount =
        HelperConvertor::friendlyNumber(paid.getAmount(), ",") + (paid == UserMoney(1) ? " coin" : " coins");
    // Said as what it was: a round, a double-up cut short, or coins whose notification never showed (a bonus).
    std::vector<std::string> lines;
    // A completed round is reported even when it paid nothing. The double-up wording needs coins
    // to be zero: with 100 coins and 50 returned, the last branch reports 150 as owed.
    if (settled.roundCompleted) {
        lines.push_back("Your last round was completed: " + amount);
    } else if (settled.doubleUpReturned > UserMoney::ZERO && settled.coins == UserMoney::ZERO) {
        lines.push_back("A double-up cut short gave back " + amount);
    } else if (paid > UserMoney::ZERO) {
        lines.push_back("Paid what your last game owed: " + amount);
    }
    if (settled.freeSpinsLeft > 0) {
        lines.push_back(std::to_string(settled.freeSpinsLeft) +
                        (settled.freeSpinsLeft == 1 ? " free spin is" : " free spins are") + " kept for your next game");
    }
    if (settled.bonusWheels > 0) {
        lines.push_back(settled.bonusWheels == 1
                            ? "Your bonus wheel waits in the game"
                            : "Your " + std::to_string(settled.bonusWheels) + " bonus wheels wait in the game");
    }
    std::string text;
    for (std::string const& line : lines) {
        text += (text.empty() ? "" : "\n") + line;
    }
    return text;
}

bool CompletedRoundNotice::presentIfAny(GameEventsProtocol* screen, std::function<void()> then) {
    // Checked before the notice is taken, so a call without a screen does not use it up.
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
    // The plate returns before `then` runs, because `then` may open something else over the
    // screen.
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
