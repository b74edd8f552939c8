// The tour's steps: from the loader through the menus, the game screen and its mini-games to the goodbye screen.
#include "tools/tour/GameTour.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "core/GameClock.h"
#include "core/SpinSequenceManager.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scene.h"
#include "engine/sdl/HeadlessDriver.h"
#include "engine/sdl/Menu.h"
#include "minigames/bonusgame/BonusGamePlayScene.h"
#include "minigames/bonusgame/BonusGameWheelOfFortuneNode.h"
#include "minigames/doubleup/DoubleGameCardGuessNode.h"
#include "minigames/doubleup/DoubleGameScene.h"
#include "minigames/doubleup/PokerCardNode.h"
#include "scenes/daily/RewardDailyBonusScene.h"
#include "scenes/exit/AppExitScene.h"
#include "scenes/loader/LoaderNode.h"
#include "scenes/loader/LoaderScene.h"
#include "scenes/mainmenu/MainMenuPages.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "scenes/settings/SettingsScene.h"
#include "scenes/settings/TopBarMenu.h"
#include "scenes/statistics/StatisticsScene.h"
#include "scenes/video/RewardedVideoPlayerScene.h"
#include "state/RewardsManager.h"
#include "app/bridges/BellwickGateway.h"
#include "widgets/buttons/BigButtonNode.h"
#include "widgets/mainmenubar/BottomBarInMainmenuNode.h"
#include "widgets/rulesbook/RulesbookBarNode.h"
#include "platform/DesktopPlatform.h"
#include "platform/OverlayScreens.h"
#include "scenes/gameplay/GameplayScene.h"
#include "tools/screenshots/GameplayScreenshots.h"
#include "scenes/history/HistoryScene.h"
#include "engine/sdl/Label.h"
#include "slotmachine/SlotMachineNode.h"
#include "state/PlayerManager.h"
#include "tools/tour/OnScreen.h"
#include "tools/tour/TourScript.h"
#include "widgets/buttons/GameButtonNode.h"
#include "widgets/buttons/NodedSprite.h"
#include "widgets/dialog/GameDialogNode.h"
#include "scenes/mainmenu/OutOfCoinsNotice.h"
#include "engine/sdl/Sprite.h"
#include "widgets/gameplaybar/AutoSpinPanelNode.h"
#include "widgets/gameplaybar/BottomBarInGameplayNode.h"
#include "widgets/gameplaybar/SpinButtonNode.h"
#include "widgets/notification/RewardNotificationNode.h"
#include "widgets/topbar/TopBarNode.h"

namespace tour {
namespace {

// Row 0 (bottom) first: three bonus symbols, nothing else pays.
constexpr char kThreeBonusGrid[] = "B3B8B1469225713";
// Three "9" from the left along the bottom row: ten times the total bet and more.
constexpr char kBigWinGrid[] = "999124564578934";
// How long a notification's buttons take to slide in.
constexpr float kNotificationSettle = 2.2f;

// Builds the tour as a list of steps in script_. The add methods only queue steps; nothing is
// tapped or shot until the script runs. Step lambdas therefore look their node up when they run,
// since its scene does not exist yet while the list is built, and answer null or false while it is
// not there. Queued lambdas hold `this`, so the object must stay in place until the run is over.
class GameTour {
public:
    GameTour(eng::HeadlessDriver& driver, std::string const& folder, platform::OverlayScreens* overlay)
        : script_(driver, folder), overlay_(overlay) {}

    TourScript& script() { return script_; }

    bool adShown() const { return overlay_ != nullptr && overlay_->isAdScreenShown(); }

    // Before every frame of a long wait: an interstitial that can be closed is closed
    // (the first one is shot).
    std::function<void()> closingInterstitials() {
        // The returned function acts at once, with shotNow and tapWorldNow, because it runs inside
        // a step that is already waiting; a step queued from here would come after the wait it is
        // meant to help.
        return [this] {
            platform::DesktopPlatform* desktop = platform::desktopPlatform();
            if (!adShown() || desktop == nullptr) {
                return;
            }
            platform::AdsSimulator& ads = desktop->ads();
            // The shot is tried before the close test, so the first ad is saved even if it can
            // already be closed. The flag takes shotNow's answer: when that is false, the next
            // frame tries again.
            if (ads.screen() == platform::AdsSimulator::Screen::Interstitial && !houseAdShot_) {
                houseAdShot_ = script_.shotNow("house-ad"); // the first one, with its countdown running
            }
            if (ads.screen() == platform::AdsSimulator::Screen::Interstitial && ads.canCloseInterstitial()) {
                eng::Vec2 const button = overlay_->adButtonCentre();
                // A negative x means there is no button to tap.
                if (button.x >= 0) {
                    script_.tapWorldNow(button);
                }
            }
        };
    }

    // The machine waits for the player: reels still, the win paid, nothing over it.
    bool machineAtRest() const { return tour::machineAtRest(adShown()); }
    // Null when another scene is on top or when the double-up scene holds some other game, so
    // callers test one pointer for both cases.
    static DoubleGameCardGuessNode* cardGame() {
        auto* scene = top<DoubleGameScene>();
        return scene != nullptr ? dynamic_cast<DoubleGameCardGuessNode*>(scene->objGameNode()) : nullptr;
    }
    static BonusGameWheelOfFortuneNode* wheel() {
        auto* scene = top<BonusGamePlayScene>();
        return scene != nullptr ? scene->objWheelNode() : nullptr;
    }

    // The step keeps the pointer, not a copy of the text, so `grid` must outlive the script; the
    // callers pass constants. A grid is 15 symbols, five to a row from the bottom:
    // "B3B8B1469225713" has the bottom row B3B8B with its three bonus symbols. It must be queued
    // before the tap that starts the spin it is for.
    void forceGrid(std::string what, char const* grid) {
        script_.act("force the next grid: " + what, [grid] {
            SpinSequenceManager::manager().setNextVerboseSequence(grid);
            return true;
        });
    }
    void tapSpin() {
        script_.tapNode("the spin button", [] {
            BottomBarInGameplayNode* bar = gameplayBar();
            return bar != nullptr ? static_cast<eng::Node*>(bar->objSpinButton()) : nullptr;
        });
    }
    // Until the machine is at rest with no free spins left; what pops up meanwhile
    // (a big win, a series' total, a house ad) is closed once it can be.
    void waitForRest(std::string what, float limit = 180.0f) {
        // The frame count lives behind a shared_ptr because the lambda is stored as a function
        // object: copies of it share one count, and the lambda can change it without being
        // mutable.
        script_.waitUntil(
            what + " (the machine at rest)",
            [this, restFrames = std::make_shared<int>(0)] {
                // At rest for half a second: what a spin ends with (a total, an ad) has come by then.
                bool const rest = PlayerManager::manager()->getFreeSpinsCount() == 0 && machineAtRest();
                *restFrames = rest ? *restFrames + 1 : 0;
                // Thirty frames in a row: one frame with the machine busy or with free spins left
                // sets the count back to 0, so a short gap between two popups does not end the
                // wait.
                return *restFrames >= 30;
            },
            limit,
            closingPopups());
    }
    // Keeps the game moving during a long wait. Each call handles, in this order, a notification,
    // a closable ad, a bonus wheel left unspun and a free-spins series that has stopped. The
    // counters are members, so they carry on from one wait to the next. It closes whatever
    // notification it meets, so a wait for one that is to be shot by name must use
    // closingInterstitials() instead.
    std::function<void()> closingPopups() {
        return [this] {
            RewardNotificationNode* shown = shownNotification();
            if (shown == nullptr) {
                // Forgetting the pointer makes a new notification at the old address start its
                // count at 0 rather than be tapped while its buttons still slide in.
                lastSeen_ = nullptr; // a later one may get the same address
            } else if (shown != lastSeen_) {
                lastSeen_ = shown;
                seenFrames_ = 0;
                eng::log("TOUR: a notification of reward type %d came up", shown->params().rewardType);
            }
            // At 60 frames a second 2.2 s is about 132 frames, so the taps fall near frames 132,
            // 312 and 492 for as long as the same notification stays up.
            int const settled = static_cast<int>(kNotificationSettle / TourScript::kFrame);
            // Closed once its buttons are in; tried again every three seconds (the next one
            // of a list may come at the same address without a frame in between).
            if (shown != nullptr && ++seenFrames_ >= settled && (seenFrames_ - settled) % 180 == 0 &&
                closeItemOf(shown) != nullptr) {
                // Shot before the tap, while the notification is still whole. A repeated tap does
                // not shoot again, as shootOnce remembers the type.
                shootOnce(shown->params().rewardType);
                script_.tapWorldNow(worldCentre(closeItemOf(shown)));
            }
            // The first pair of brackets builds the function, the second calls it for this frame.
            closingInterstitials()();
            // A wheel the seed brought (a bonus during free spins) is spun once it has slid up.
            BonusGameWheelOfFortuneNode* spinning = wheel();
            // A notification over the wheel holds the count at 0, so the tap goes to the wheel and
            // not to what covers it.
            bool const waitingWheel = spinning != nullptr && spinning->objSpinItem() != nullptr &&
                                      spinning->rules().isSpinAllowed() && shownNotification() == nullptr;
            wheelFrames_ = waitingWheel ? wheelFrames_ + 1 : 0;
            // Tested for equality so that one wait gives one tap, after 150 frames or 2.5 s. The
            // count runs on past 150 and starts again only once the wheel has stopped waiting.
            if (wheelFrames_ == 150) {
                eng::log("TOUR: a bonus wheel waits; its Spin button is tapped");
                script_.tapWorldNow(worldCentre(spinning->objSpinItem()));
            }
            // Free spins left and the machine idle for four seconds: a level-up switched auto-spin
            // off during the series, and the player plays on by hand.
            bool const stalled = PlayerManager::manager()->getFreeSpinsCount() > 0 && machineAtRest();
            stalledFrames_ = stalled ? stalledFrames_ + 1 : 0;
            if (stalledFrames_ == 240) {
                eng::log("TOUR: %d free spins left with auto-spin off; the spin button is tapped",
                         PlayerManager::manager()->getFreeSpinsCount());
                // Reset after the tap, so unlike the wheel's this one is repeated every 240 frames
                // while the machine stays idle with free spins left.
                stalledFrames_ = 0;
                if (BottomBarInGameplayNode* bar = gameplayBar()) {
                    script_.tapWorldNow(worldCentre(bar->objSpinButton()));
                }
            }
        };
    }
    // The first notification of each kind that comes up on its own is saved too.
    void shootOnce(int rewardType) {
        // Maps a reward type to the name of its shot; a type that is not listed is closed without
        // one.
        static std::map<int, char const*> const kNames = {
            {kRewardTypeFreeSpins, "free-spins-won-by-the-seed"}, {kRewardTypeBigWin, "big-win"},
            {kRewardTypeFreeSpinsTotalWin, "free-spins-total"},  {kRewardTypeLevelUp, "level-up"},
            {kRewardTypeCoins, "coins"},                          {kRewardTypeNewMaxBet, "level-up-new-max-bet"},
            {kRewardTypeNewMaxLines, "level-up-new-lines"},       {kRewardTypeBonusGame, "bonus-won-by-the-seed"}};
        auto found = kNames.find(rewardType);
        // insert answers true in `second` for a new type only, which both tests and records it.
        // The name is looked up first, so unlisted types never enter the set.
        if (found != kNames.end() && shotTypes_.insert(rewardType).second) {
            script_.shotNow(found->second);
        }
    }
    // A notification comes, its buttons slide in, it is shot and closed with its close button.
    void shootAndCloseNotification(std::string const& what, std::string const& shotName, float limit = 30.0f) {
        // Only ads are closed during this wait: closingPopups would close the very notification
        // the next steps are to shoot. The fixed idle then lets the buttons slide in before the
        // shot and the tap.
        script_.waitUntil(what, [] { return shownNotification() != nullptr; }, limit, closingInterstitials());
        script_.idle(kNotificationSettle);
        script_.shot(shotName);
        script_.tapNode("the close button of " + what, [] {
            RewardNotificationNode* shown = shownNotification();
            return shown != nullptr ? closeItemOf(shown) : nullptr;
        });
    }

    static MainMenuScene* menu() { return top<MainMenuScene>(); }
    static BottomBarInMainmenuNode* menuBar() {
        MainMenuScene* scene = menu();
        return scene != nullptr ? dynamic_cast<BottomBarInMainmenuNode*>(scene->objBottomBar()) : nullptr;
    }
    // The menu waits for the player: nothing over it, no ad, no dialog.
    bool menuAtRest() const {
        // A missing bottom bar does not hold the menu back, but a bar still counting the balance
        // up does, so shots taken after this wait show the final amount.
        BottomBarInMainmenuNode* bar = menuBar();
        return menu() != nullptr && shownNotification() == nullptr && !adShown() &&
               (bar == nullptr || !bar->isCountingBalanceUp()) &&
               (overlay_ == nullptr || !overlay_->isAlertShown());
    }
    void waitForMenu(std::string const& what) {
        script_.waitUntil(
            what,
            [this, restFrames = std::make_shared<int>(0)] {
                *restFrames = menuAtRest() ? *restFrames + 1 : 0;
                // Half a second without a break, so that a notification or an ad that follows the
                // menu closely is met by closingPopups inside this wait and not by the next tap.
                return *restFrames >= 30;
            },
            30.0f, closingPopups());
    }

    void addLoaderAndDailyBonus();
    void addRulesBook();
    void addPlay();
    void addBackToMenu();
    void addStatistics();
    void addSettings();
    void addOutOfCoins();
    void addHistory();
    void addShortTimeBonus();
    void addRewardedVideo();
    void addExit();
    void addGameplayStretch();
    void addFreeSpins();
    void addBonusWheel();
    void addAutoSpinPanel();
    void addDoubleUp(bool win);

private:
    TourScript script_;
    platform::OverlayScreens* overlay_;
    // Reward types whose notification shootOnce has dealt with; kept for the whole tour.
    std::set<int> shotTypes_;
    // Used for comparing addresses only. The notification may be gone by the next frame, so it
    // must not be read through this pointer.
    RewardNotificationNode* lastSeen_ = nullptr;
    int seenFrames_ = 0;
    int stalledFrames_ = 0;
    int wheelFrames_ = 0;
    bool houseAdShot_ = false;
};

// Needs a save with its first daily bonus due; otherwise the calendar does not come and its wait
// cannot be met. It leaves the tour in the main menu at rest, where addRulesBook starts.
void GameTour::addLoaderAndDailyBonus() {
    script_.waitUntil("the loader half-way", [] {
        auto* loader = top<LoaderScene>();
        // At least 10 rather than exactly 10, so the step still passes if the loader moves several
        // iterations between two checks.
        return loader != nullptr && loader->objLoaderNode() != nullptr &&
               loader->objLoaderNode()->getIterationIndex() >= 10;
    });
    script_.shot("loader");
    // A new game has its first daily bonus due: the calendar comes over the first menu.
    script_.waitUntil("the daily bonus calendar", [] { return top<RewardDailyBonusScene>() != nullptr; });
    script_.idle(1.0f);
    script_.shot("daily-bonus");
    script_.tapNode("today's tile", [] {
        auto* calendar = top<RewardDailyBonusScene>();
        return calendar != nullptr ? static_cast<eng::Node*>(calendar->objRewardTile()) : nullptr;
    });
    shootAndCloseNotification("the daily bonus reward", "daily-bonus-collected");
    waitForMenu("the main menu after the daily bonus");
    script_.idle(0.5f);
    script_.shot("main-menu");
}

void GameTour::addRulesBook() {
    script_.tapNode("PAYTABLE", [] {
        MainMenuScene* scene = menu();
        return scene != nullptr ? static_cast<eng::Node*>(scene->objPaytableItem()) : nullptr;
    });
    // Captured by value in the steps below: this local is gone by the time the script runs them.
    // The other add methods treat their local finders the same way.
    auto book = [] {
        MainMenuScene* scene = menu();
        return scene != nullptr ? scene->objRulesbook() : nullptr;
    };
    // Three shots need two page turns, so the tap is left out on page 3. The wait checks just that
    // the book is open, which already holds on pages 2 and 3; there it is the 0.3 s idle that
    // gives the new page time to show.
    for (int page = 1; page <= 3; ++page) {
        script_.waitUntil("rules book page " + std::to_string(page), [book] { return book() != nullptr; });
        script_.idle(0.3f);
        script_.shot("rules-book-page-" + std::to_string(page));
        if (page < 3) {
            script_.tapNode("the next page", [book] {
                RulesbookBarNode* open = book();
                return open != nullptr ? static_cast<eng::Node*>(open->nextItem()) : nullptr;
            });
        }
    }
    script_.tapNode("the rules book's close button", [book] {
        RulesbookBarNode* open = book();
        return open != nullptr ? static_cast<eng::Node*>(open->closeItem()) : nullptr;
    });
    script_.waitUntil("the rules book to close", [book] { return book() == nullptr; });
}

// Only taps. The caller queues its own wait for the machine, as addGameplayStretch and
// addOutOfCoins do.
void GameTour::addPlay() {
    script_.tapNode("PLAY", [] {
        MainMenuScene* scene = menu();
        return scene != nullptr ? static_cast<eng::Node*>(scene->objPlayItem()) : nullptr;
    });
}

void GameTour::addStatistics() {
    // The game screen's MENU opens the statistics of the session just played.
    auto menuDialog = [] {
        GameplayScene* scene = gameplay();
        GameDialogNode* found = nullptr;
        // The empty vector stands in when the game screen is not on top, so the loop finds
        // nothing. With several dialogs among the children the last one is taken.
        for (eng::Node* child : scene != nullptr ? scene->children() : std::vector<eng::Node*>{}) {
            if (auto* dialog = dynamic_cast<GameDialogNode*>(child)) {
                found = dialog;
            }
        }
        return found;
    };
    script_.tapNode("the top bar's MENU", [] {
        GameplayScene* scene = gameplay();
        return scene != nullptr && scene->objTopBar() != nullptr
                   ? static_cast<eng::Node*>(scene->objTopBar()->menuButton())
                   : nullptr;
    });
    script_.waitUntil("the top bar's menu", [menuDialog] { return menuDialog() != nullptr; });
    script_.idle(0.4f);
    script_.shot("top-bar-menu");
    script_.tapNode("STATISTICS", [menuDialog] {
        GameDialogNode* dialog = menuDialog();
        return dialog != nullptr ? static_cast<eng::Node*>(dialog->buttonItems()[TopBarMenu::kStatistics]) : nullptr;
    });
    script_.waitUntil("the statistics page", [] { return top<StatisticsScene>() != nullptr; });
    script_.idle(0.4f);
    script_.shot("statistics");
    script_.pressKey("the back key on the statistics", eng::KeyCode::Back);
    script_.waitUntil("the game screen after the statistics", [] { return gameplay() != nullptr; });
    // Ends on the game screen, which addBackToMenu needs for its back key.
    script_.idle(0.3f);
}

void GameTour::addSettings() {
    script_.tapNode("SETTINGS", [] {
        MainMenuScene* scene = menu();
        if (scene == nullptr) {
            // The casts give each return the same type, eng::Node*, which a lambda without a
            // declared return type needs.
            return static_cast<eng::Node*>(nullptr);
        }
        std::vector<MainMenuPage> const shown = MainMenuPages::shown();
        // The item at an index is taken to belong to the shown page at that index, so both lists
        // must keep one order. The loop stops at the shorter one.
        for (size_t i = 0; i < shown.size() && i < scene->objPageItems().size(); ++i) {
            if (shown[i].id == "settings") {
                return static_cast<eng::Node*>(scene->objPageItems()[i]);
            }
        }
        return static_cast<eng::Node*>(nullptr);
    });
    script_.waitUntil("the settings page", [] { return top<SettingsScene>() != nullptr; });
    script_.idle(0.4f);
    script_.shot("settings");
    script_.pressKey("the back key on the settings", eng::KeyCode::Back);
    waitForMenu("the main menu after the settings");
}

void GameTour::addBackToMenu() {
    // The back key asks first: Escape again stays, "Leave" leaves as the close button does.
    auto leaveDialog = [] {
        GameplayScene* scene = gameplay();
        return scene != nullptr ? scene->objLeaveDialog() : nullptr;
    };
    script_.pressKey("the back key on the game screen", eng::KeyCode::Back);
    script_.waitUntil("the leave question", [leaveDialog] { return leaveDialog() != nullptr; });
    script_.idle(0.4f);
    script_.shot("leave-dialog");
    script_.pressKey("the back key on the leave question", eng::KeyCode::Back);
    // leaveDialog() is also null when another scene is on top, so the test for gameplay() is what
    // tells "stayed in the game" from "left it".
    script_.waitUntil("the game screen again", [leaveDialog] { return gameplay() != nullptr && leaveDialog() == nullptr; });
    script_.pressKey("the back key once more", eng::KeyCode::Back);
    script_.waitUntil("the leave question again", [leaveDialog] { return leaveDialog() != nullptr; });
    script_.tapNode("Leave", [leaveDialog] {
        GameDialogNode* dialog = leaveDialog();
        // "Leave" is the second button; the size is checked first, so a dialog with fewer buttons
        // gives null.
        return dialog != nullptr && dialog->buttonItems().size() > 1 ? static_cast<eng::Node*>(dialog->buttonItems()[1])
                                                                     : nullptr;
    });
    script_.waitUntil("the main menu again", [] { return menu() != nullptr; });
    script_.idle(0.3f);
    script_.shot("back-in-menu"); // an interstitial only when the ads' cap lets one through
    waitForMenu("the main menu at rest");
}

// Goes from the menu into the game and back out with an empty purse: the balance is set to 0 once
// the machine is there, and the tap on spin then leads to the menu with its notice. "Later" is
// answered first, so that the arrow pointing at COLLECT can be shot before the coins are taken.
// Ends in the menu with those coins.
void GameTour::addOutOfCoins() {
    auto notice = [] {
        MainMenuScene* scene = menu();
        if (scene == nullptr) {
            return static_cast<OutOfCoinsNotice*>(nullptr);
        }
        // Looks among the scene's direct children only, and takes the first notice found.
        for (eng::Node* child : scene->children()) {
            if (auto* found = dynamic_cast<OutOfCoinsNotice*>(child)) {
                return found;
            }
        }
        return static_cast<OutOfCoinsNotice*>(nullptr);
    };
    addPlay();
    script_.waitUntil("the game screen once more", [] { return machine() != nullptr; });
    script_.idle(1.0f);
    script_.act("spend every coin", [] {
        PlayerManager::manager()->setCoinsAmount(UserMoney(0));
        return true;
    });
    tapSpin();
    script_.waitUntil("the menu of a player out of coins", [notice] {
        OutOfCoinsNotice* shown = notice();
        return shown != nullptr && shown->dialog() != nullptr;
    });
    script_.idle(1.5f); // the bar cuts the wait of a player without coins short
    script_.shot("out-of-coins");
    // Moves the game clock on instead of playing the wait out frame by frame; the next step still
    // waits until the notice itself offers the bonus.
    script_.clockForward("the short wait of a player out of coins", 31);
    script_.waitUntil("the bonus offered", [notice] {
        OutOfCoinsNotice* shown = notice();
        return shown != nullptr && shown->offersCollect();
    });
    script_.tapNode("Later", [notice] {
        OutOfCoinsNotice* shown = notice();
        GameDialogNode* dialog = shown != nullptr ? shown->dialog() : nullptr;
        return dialog != nullptr ? static_cast<eng::Node*>(dialog->buttonItems()[0]) : nullptr;
    });
    script_.waitUntil("the arrow at COLLECT", [notice] {
        OutOfCoinsNotice* shown = notice();
        return shown != nullptr && shown->pointer() != nullptr && shown->pointer()->isVisible();
    });
    script_.idle(0.3f);
    script_.shot("out-of-coins-collect");
    script_.tapNode("COLLECT", [] {
        BottomBarInMainmenuNode* bar = menuBar();
        return bar != nullptr ? static_cast<eng::Node*>(bar->objCoinsItem()) : nullptr;
    });
    waitForMenu("the main menu with the free coins");
}

void GameTour::addHistory() {
    script_.tapNode("HISTORY", [] {
        MainMenuScene* scene = menu();
        if (scene == nullptr) {
            return static_cast<eng::Node*>(nullptr);
        }
        for (eng::MenuItemSprite* item : scene->objPageItems()) {
            // The button is found by its visible title, where addSettings goes by page id. The
            // title therefore has to stay exactly "HISTORY", or the step finds no node.
            auto* button = dynamic_cast<GameButtonNode*>(item->normalImage());
            if (button != nullptr && button->titleLabel() != nullptr && button->titleLabel()->getString() == "HISTORY") {
                return static_cast<eng::Node*>(item);
            }
        }
        return static_cast<eng::Node*>(nullptr);
    });
    script_.waitUntil("the history page", [] { return top<HistoryScene>() != nullptr; });
    script_.idle(0.5f);
    script_.shot("history");
    script_.pressKey("the back key on the history page", eng::KeyCode::Back);
    waitForMenu("the main menu after the history page");
}

void GameTour::addShortTimeBonus() {
    // 7205 s: two hours and five seconds more. The wait below then asks the rewards manager
    // itself, so the shot is not taken on the strength of the jump alone.
    script_.clockForward("two hours, the short-time bonus", 2 * 60 * 60 + 5);
    script_.waitUntil("the short-time bonus to be due", [] {
        return RewardsManager::manager()->shortTimeReward_getTimeUntilReward(
                   BottomBarInMainmenuNode::kShortTimeRewardSlot) <= 0;
    });
    script_.idle(1.2f); // the bar refreshes once a second
    script_.shot("short-time-bonus-due");
    script_.tapNode("the coins button", [] {
        BottomBarInMainmenuNode* bar = menuBar();
        return bar != nullptr ? static_cast<eng::Node*>(bar->objCoinsItem()) : nullptr;
    });
    shootAndCloseNotification("the short-time bonus", "short-time-bonus");
    waitForMenu("the main menu after the short-time bonus");
    script_.idle(1.2f);
    script_.shot("short-time-bonus-countdown");
}

void GameTour::addRewardedVideo() {
    // Popups are closed during this wait, as it may last up to 120 s in the menu and anything left
    // on top would cover the video button.
    script_.waitUntil("a rewarded video to be ready", [] {
        platform::DesktopPlatform* desktop = platform::desktopPlatform();
        return desktop != nullptr && desktop->ads().isRewardedVideoReady();
    }, 120.0f, closingPopups());
    script_.idle(1.2f);
    script_.tapNode("the video button", [] {
        BottomBarInMainmenuNode* bar = menuBar();
        return bar != nullptr ? static_cast<eng::Node*>(bar->objVideoItem()) : nullptr;
    });
    script_.waitUntil("the video to play", [] {
        platform::DesktopPlatform* desktop = platform::desktopPlatform();
        return desktop != nullptr && desktop->ads().screen() == platform::AdsSimulator::Screen::RewardedVideo &&
               desktop->ads().rewardedVideoProgress() > 0.4f;
    }, 60.0f);
    script_.shot("rewarded-video");
    shootAndCloseNotification("the video's reward", "rewarded-video-reward", 60.0f);
    waitForMenu("the main menu after the video");
}

// Opens the exit dialog twice: "YES" leads to the wheel and back to the menu, "No" to the goodbye
// screen, so "No" has to come last. Both need an overlay, since without one the dialog never
// counts as shown.
void GameTour::addExit() {
    auto tapExit = [this] {
        script_.tapNode("the exit button", [] {
            BottomBarInMainmenuNode* bar = menuBar();
            return bar != nullptr ? static_cast<eng::Node*>(bar->objExitItem()) : nullptr;
        });
        script_.waitUntil("the exit dialog", [this] { return overlay_ != nullptr && overlay_->isAlertShown(); });
    };
    // Makes a finder for one button of the dialog, 0 for "No" and 1 for "YES". The index is
    // captured by value because the finder is used long after this call; (-1, -1) stands for no
    // button.
    auto dialogButton = [this](size_t index) {
        return [this, index] { return overlay_ != nullptr ? overlay_->alertButtonCentre(index) : eng::Vec2(-1, -1); };
    };
    tapExit();
    script_.idle(0.5f);
    script_.shot("exit-dialog");
    // "YES" takes the offer: one wheel of fortune, then the menu again.
    script_.tapPoint("YES in the exit dialog", dialogButton(1));
    script_.waitUntil("the offered wheel", [] { return wheel() != nullptr; });
    script_.idle(2.5f);
    script_.shot("exit-offer-wheel");
    script_.tapNode("the offered wheel's Spin button", [] {
        BonusGameWheelOfFortuneNode* node = wheel();
        return node != nullptr ? static_cast<eng::Node*>(node->objSpinItem()) : nullptr;
    });
    shootAndCloseNotification("the offered wheel's reward", "exit-offer-wheel-reward", 40.0f);
    waitForMenu("the main menu after the offered wheel");

    // "No" leaves: through the goodbye screen when an exit advertisement may be shown.
    tapExit();
    // Tested as a step of its own, just before "No" is tapped, so that a refusal shows up here by
    // name and not as a goodbye screen that never comes.
    script_.act("check that the goodbye screen can come (an exit advertisement is allowed)",
                [] { return BellwickGateway::gateway()->interAppExit_isAllowToShowAds(); });
    script_.tapPoint("No in the exit dialog", dialogButton(0));
    script_.waitUntil("the goodbye screen", [] { return top<AppExitScene>() != nullptr; });
    script_.idle(0.5f);
    script_.shot("goodbye");
}

// Expects addPlay to have tapped PLAY. Unforced spins come first, then a forced small win, the
// bet-limit hint and a forced larger win. Each spin is followed by waitForRest, so the next tap
// finds the machine ready and whatever the seed brought along, such as free spins or a wheel, is
// already played out.
void GameTour::addGameplayStretch() {
    script_.waitUntil("the game screen", [] { return machine() != nullptr; });
    script_.idle(1.2f); // the opening zoom
    waitForRest("the first look at the machine");
    script_.shot("gameplay");

    // Three spins as the seed has them.
    for (int spin = 1; spin <= 3; ++spin) {
        tapSpin();
        // One picture of turning reels is enough, so only the first of the three spins is shot
        // while it runs.
        if (spin == 1) {
            script_.idle(0.6f);
            script_.shot("gameplay-spinning");
        }
        waitForRest("spin " + std::to_string(spin) + " to end");
    }

    forceGrid("a small win", GameplayScreenshots::kSmallWinGrid);
    tapSpin();
    // Caught in the middle of the spin's end: this state shows the line, and waiting for rest
    // first would miss it.
    script_.waitUntil("the winning line", [] {
        SlotMachineNode* slot = machine();
        return slot != nullptr && slot->getState() == SlotMachineNode::ShowWinRule;
    });
    script_.idle(0.5f);
    script_.shot("gameplay-winning-line");
    waitForRest("the small win to be paid");

    // The stake is at the level's limit: Bet + says which level unlocks more.
    script_.tapNode("Bet + at the level's limit", [] {
        BottomBarInGameplayNode* bar = gameplayBar();
        return bar != nullptr ? static_cast<eng::Node*>(bar->objBetIncButton()) : nullptr;
    });
    script_.idle(0.4f);
    script_.shot("bet-limit-hint");

    // A win of ten times the bet at a small stake (no big-win announcement): the coin
    // shower plays over the winning line while the win counts up; Max Bet restores the stake.
    for (int step = 1; step <= 5; ++step) {
        script_.tapNode("Bet - (" + std::to_string(step) + " of 5)", [] {
            BottomBarInGameplayNode* bar = gameplayBar();
            return bar != nullptr ? static_cast<eng::Node*>(bar->objBetDecButton()) : nullptr;
        });
    }
    // Forced after the five Bet - taps, so the spin is played at the lowered stake.
    forceGrid("a win of ten times the bet", kBigWinGrid);
    tapSpin();
    // Waits for the shower itself and then 0.9 s more, so the shot shows coins in the air.
    script_.waitUntil("the coin shower", [] {
        SlotMachineNode* slot = machine();
        return slot != nullptr && slot->objCoinShower() != nullptr;
    });
    script_.idle(0.9f);
    script_.shot("coin-shower");
    waitForRest("the big win to be paid");
    script_.tapNode("Max Bet", [] {
        BottomBarInGameplayNode* bar = gameplayBar();
        return bar != nullptr ? static_cast<eng::Node*>(bar->objMaxBetButton()) : nullptr;
    });
}

// Plays a whole series with a bonus inside it. The bonus grid is forced only after the scatter
// spin has used its own grid and the announcement is closed, so it goes to the first free spin. No
// step here taps the wheel that follows: closingPopups spins it during the final wait, closes its
// reward and taps spin again if the series stalls.
void GameTour::addFreeSpins() {
    forceGrid("three scatters", GameplayScreenshots::kThreeScattersGrid);
    tapSpin();
    shootAndCloseNotification("the free-spins announcement", "free-spins-won");
    // The first free spin wins a bonus game: its title and the free-spins plate in the top bar both in sight.
    forceGrid("three bonus symbols in the first free spin", kThreeBonusGrid);
    script_.waitUntil("the first free spin", [] {
        SlotMachineNode* slot = machine();
        return slot != nullptr && slot->getState() == SlotMachineNode::Spinning;
    });
    script_.idle(1.0f);
    script_.shot("free-spins-playing");
    shootAndCloseNotification("the bonus won in a free spin", "bonus-during-free-spins");
    waitForRest("the last free spin");
}

// The same bonus as in the free spins, but stepped through by hand so that the wheel can be shot
// waiting, spinning and stopped before its reward comes.
void GameTour::addBonusWheel() {
    forceGrid("three bonus symbols", kThreeBonusGrid);
    tapSpin();
    shootAndCloseNotification("the bonus announcement", "bonus-won");
    // Uses closingInterstitials because the tour taps this wheel itself; closing ads is all the
    // help the wait needs.
    script_.waitUntil("the bonus wheel", [] { return wheel() != nullptr; }, 30.0f, closingInterstitials());
    script_.idle(2.5f); // the wheel slides up
    script_.shot("bonus-wheel");
    script_.tapNode("the wheel's Spin button", [] {
        BonusGameWheelOfFortuneNode* node = wheel();
        return node != nullptr ? static_cast<eng::Node*>(node->objSpinItem()) : nullptr;
    });
    script_.idle(1.5f);
    script_.shot("bonus-wheel-spinning");
    // At rest the winning sector lights up for a moment before its notification.
    script_.waitUntil("the wheel at rest", [] {
        BonusGameWheelOfFortuneNode* node = wheel();
        // The sector glow is the sign that the wheel has stopped, so its presence ends the wait,
        // up to 40 s after the spin.
        return node != nullptr && node->objSectorGlow() != nullptr;
    }, 40.0f);
    script_.idle(0.5f);
    script_.shot("bonus-wheel-stopped");
    shootAndCloseNotification("the wheel's reward", "bonus-wheel-reward", 40.0f);
    waitForRest("the way back from the wheel");
}

// Called once with true and once with false; both calls start from a freshly forced small win,
// since the double button needs a win to stake.
void GameTour::addDoubleUp(bool win) {
    std::string const how = win ? "won" : "lost";
    forceGrid("a win to double", GameplayScreenshots::kSmallWinGrid);
    tapSpin();
    // The win has to be paid and the machine still before the double button is tapped.
    waitForRest("the win to double (" + how + ")");
    script_.tapNode("the double button", [] {
        BottomBarInGameplayNode* bar = gameplayBar();
        return bar != nullptr ? static_cast<eng::Node*>(bar->objDoubleWinButton()) : nullptr;
    });
    script_.waitUntil("the double-up table", [] {
        DoubleGameCardGuessNode* game = cardGame();
        return game != nullptr && game->isInputEnabled();
    });
    script_.idle(0.3f);
    // The table looks alike in both rounds up to here, so it is shot in the winning one only.
    if (win) {
        script_.shot("double-up");
    }
    // The colour guess that is right, or wrong, for the card on the deck.
    script_.tapNode("the " + std::string(win ? "right" : "wrong") + " colour", [win] {
        DoubleGameCardGuessNode* game = cardGame();
        if (game == nullptr || game->activeCard() == nullptr) {
            return static_cast<eng::Node*>(nullptr);
        }
        bool const red = game->activeCard()->getCardAttrs().isRed();
        // Comparing two bools covers four cases. To win, a red card gives 1 == 1 and red, a black
        // card 0 == 1 and black. To lose, a red card gives 1 == 0 and black, a black card 0 == 0
        // and red.
        int const guess = red == win ? DoubleGameCardGuessNode::kGuessRed : DoubleGameCardGuessNode::kGuessBlack;
        return static_cast<eng::Node*>(game->guessButton(guess));
    });
    // A right guess opens the table for input again, and the win must be taken, which brings a
    // notification. A wrong guess has no reward to close, so that branch shoots the table and
    // leaves the way back to the last wait.
    if (win) {
        script_.waitUntil("the right guess to be paid", [] {
            DoubleGameCardGuessNode* game = cardGame();
            return game != nullptr && game->isInputEnabled();
        });
        script_.idle(0.3f);
        script_.shot("double-up-won");
        script_.tapNode("Take Reward", [] {
            DoubleGameCardGuessNode* game = cardGame();
            return game != nullptr ? static_cast<eng::Node*>(game->takeRewardItem()) : nullptr;
        });
        shootAndCloseNotification("the collected double-up", "double-up-collected");
    } else {
        script_.idle(0.6f);
        script_.shot("double-up-lost");
    }
    waitForRest("the way back from the double-up (" + how + ")");
}

void GameTour::addAutoSpinPanel() {
    // The A key opens it (as a long press or a right click on the spin button would); Escape closes it.
    auto panel = [] {
        GameplayScene* scene = gameplay();
        return scene != nullptr ? AutoSpinPanelNode::find(scene) : nullptr;
    };
    script_.pressKey("A, the auto-spin panel", eng::KeyCode::A);
    script_.waitUntil("the auto-spin panel", [panel] { return panel() != nullptr; });
    script_.idle(0.4f);
    script_.shot("auto-spin-panel");
    script_.pressKey("the back key on the auto-spin panel", eng::KeyCode::Back);
    // panel() is null on any other screen too, so gameplay() is tested as well: the back key must
    // have closed the panel and not the game.
    script_.waitUntil("the auto-spin panel to close", [panel] { return gameplay() != nullptr && panel() == nullptr; });
}

} // namespace

void prepareClock() { GameClock::setFixed(kTourClockStart); }

// Answers the number of saved shots, or -1 when the folder cannot be made or a step fails. A
// folder that already exists is no error, and its files are not cleared here.
int runGameTour(eng::HeadlessDriver& driver, std::string const& folder, platform::OverlayScreens* overlay) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        eng::log("TOUR: cannot make %s: %s", folder.c_str(), error.message().c_str());
        return -1;
    }
    // Must live until run() returns, because the queued steps call back into it.
    GameTour tour(driver, folder, overlay);
    // The order is fixed: each part begins on the screen the one before it leaves. Up to
    // addRulesBook the tour is in the main menu, from addPlay to addStatistics on the game screen,
    // and from addBackToMenu on in the menu again, apart from the short visit in addOutOfCoins.
    // addExit leaves the game, so nothing can follow it.
    tour.addLoaderAndDailyBonus();
    tour.addRulesBook();
    tour.addPlay();
    tour.addGameplayStretch();
    tour.addFreeSpins();
    tour.addBonusWheel();
    tour.addDoubleUp(true);
    tour.addDoubleUp(false);
    tour.addAutoSpinPanel();
    tour.addStatistics();
    tour.addBackToMenu();
    tour.addSettings();
    tour.addOutOfCoins();
    tour.addHistory();
    tour.addShortTimeBonus();
    tour.addRewardedVideo();
    tour.addExit();
    // All the steps play here; everything before this line only queued them.
    if (!tour.script().run()) {
        return -1;
    }
    return static_cast<int>(tour.script().savedFiles().size());
}

} // namespace tour
