// One spin of the gameplay scene, with every screen and animation left out.
//
// The on-screen gameplay scene, the slotgame-spin trace tool and the
// simulator all play through these steps, so they agree about coins,
// experience, free spins and auto-spin. In the order of a spin:
//
//   createGameplay()          the scene's creation: defaults, model, machine,
//                             largest affordable stake, fresh free spins and
//                             generator (which makes the initial grid)
//   tapSpinButton() or        a tap (auto-spin off first), or the next spin
//   spinActionStart(false)    the presentation starts while auto-spin is on:
//                             bet check and debit, generation, experience
//   applyLevelUp()            when isLevelUpPending(): what the level-up scene
//                             does (stake raised, the level's coins credited)
//   spinActionDidComplete()   the reels stopped: last win, free-spins count
//   announceNextSpecial() /   each special win in turn: free spins, bonus
//   closeCurrentSpecial()     game, big win, each with its notification
//   creditTotalWin()          the spin's total win to the balance, once
//
// runPresentation() does the last three at once. Every notification goes
// through present(): auto-spin goes off and the hook sees it; the screens
// show it, headless callers close it at once.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/UserMoney.h"

class ModelLevel;
class SpinSequenceManager;
struct SlotWinSpecialStruct;

// A reward notification the spin cycle presents (kinds as in the reward notification).
struct SpinNotification {
    enum Kind {
        kFreeSpins = 0,
        kBonusGame = 1,
        kCoinsReward = 2,
        kBigWin = 3,
        kFreeSpinsTotalWin = 4,
        kLevelUp = 5,
        kNewMaxBet = 6,
        kNewMaxLines = 7,
    };
    int rewardType = kCoinsReward;
    UserMoney coins = UserMoney::ZERO;
    // Coins the notification itself credits as its amount appears.
    UserMoney autoAddCoins = UserMoney::ZERO;
    int times = 0;
    int number = 0;
    const char* closeButtonTitle = "";

    // Coins that the notification credits as it appears, closed with "Collect"
    // (a level's reward, a bonus wheel's win).
    static SpinNotification coinsReward(UserMoney const& amount) {
        SpinNotification reward;
        reward.rewardType = kCoinsReward;
        reward.coins = amount;
        reward.autoAddCoins = amount;
        reward.closeButtonTitle = "Collect";
        return reward;
    }
};

class SpinCycle {
public:
    enum class Start {
        Spun,
        // Auto-spin could not pay the bet: it is off now and nothing happened.
        AutoSpinStopped,
        // Not even the smallest stake is covered: the scene goes back to the main menu.
        BackToMainMenu,
    };
    using NotificationHook = std::function<void(SpinNotification const& notification)>;

    // The loader's core start-up of the rules: daily goals, the short-time
    // timeout of slot 1001 and the experience curve of the player profile.
    static void initCoreManagers();

    SpinCycle();
    ~SpinCycle();
    SpinCycle(SpinCycle const&) = delete;
    SpinCycle& operator=(SpinCycle const&) = delete;

    void setNotificationHook(NotificationHook hook) { notificationHook_ = std::move(hook); }
    // While `keeps` answers true, a notification leaves auto-spin on (auto-spin with options plays through them).
    void setAutoSpinKeeper(std::function<bool()> keeps) { autoSpinKeeper_ = std::move(keeps); }
    // Whether spinActionDidComplete() fills the lines queue the screen presents (headless callers skip it).
    void setFillsLinesToShow(bool fills) { fillsLinesToShow_ = fills; }

    void createGameplay();
    ModelLevel* model() const { return model_.get(); }

    // The spin button tapped while the machine takes input.
    Start tapSpinButton();
    Start spinActionStart(bool autoSpin);
    // The next step of a cascading machine: no bet, no experience.
    void spinActionContinue();
    void disableAutoSpinIfRequired();

    bool isLevelUpPending() const { return levelUpPending_; }
    void applyLevelUp();
    // The level-up scene's notifications for reaching `level`, in order.
    static std::vector<SpinNotification> levelUpRewards(ModelLevel* model, int level);
    // Raises the stake to the new maximum when the rewards announce a new limit (not during free spins).
    static void raiseStakeAfterLevelUp(ModelLevel* model, std::vector<SpinNotification> const& rewards);

    void spinActionDidComplete();

    // The special win being presented, or null.
    SlotWinSpecialStruct const* currentSpecial() const;
    // Announces the first special win left; false when none is left.
    bool announceNextSpecial();
    // The same, shown through `show` instead of the hook (the machine's own announcement on screen).
    bool announceNextSpecial(NotificationHook const& show);
    // The announcement was accepted with the count it showed: its consequence, the special stays current.
    void acceptCurrentSpecial(int times);
    // The announcement was closed with the count it showed; the special is done.
    void closeCurrentSpecial(int times);
    // Once per spin: the total win to the balance and the streak bookkeeping.
    void creditTotalWin();
    bool isWinCredited() const { return winCredited_; }
    // Every special announced and closed at once, then the credit.
    void runPresentation();

    // Shows a notification: auto-spin goes off, the hook sees it.
    void present(SpinNotification const& notification);
    // The same through `show`.
    void present(SpinNotification const& notification, NotificationHook const& show);

private:
    // The process-wide spin engine, looked up once.
    SpinSequenceManager& engine_;
    std::unique_ptr<ModelLevel> model_;
    NotificationHook notificationHook_;
    std::function<bool()> autoSpinKeeper_;
    bool fillsLinesToShow_ = true;
    bool levelUpPending_ = false;
    bool winCredited_ = false;
};
