// The main menu: its screen, the interstitial rule, the daily-bonus offer and the exit paths.
#include "scenes/mainmenu/MainMenuScene.h"

#include "core/GameClock.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Sprite.h"
#include "minigames/bonusgame/BonusGamePlayScene.h"
#include "scenes/SceneManager.h"
#include "scenes/daily/RewardDailyBonusScene.h"
#include "scenes/exit/AppExitScene.h"
#include "scenes/gameplay/GameplayScene.h"
#include "scenes/mainmenu/MainMenuPages.h"
#include "scenes/mainmenu/OutOfCoinsNotice.h"
#include "state/PlayerManager.h"
#include "widgets/dialog/GameDialogNode.h"
#include "state/RewardsManager.h"
#include "tests/scenes/menus/MenusTestSupport.h"
#include "widgets/buttons/GameButtonNode.h"
#include "widgets/buttons/NodedSprite.h"
#include "widgets/mainmenubar/BottomBarInMainmenuNode.h"
#include "widgets/rulesbook/RulesbookBarNode.h"
#include "widgets/topbar/TopBarNode.h"

namespace {

// Runs the real main menu on a headless stage and checks what it shows, opens and asks of the fake
// host. openMenu starts the first scene or, when one is running, changes to a new menu through
// SceneManager. Time passes through runFor, so several tests look just before and just after a
// delay. Most tests mark today's daily reward as taken first, since a due reward puts the calendar
// over the menu. The exit tests go through answerExitDialog and read the result from the scene
// stack, the host's counters and processExits.
class MainMenuSceneTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        // Leaving the program is counted here instead of carried out, so the exit path can run
        // inside a test. The runner captures this fixture, which is why MenusTest::TearDown takes
        // it away again.
        MainMenuScene::setProcessExitRunner([this] { ++processExits; });
        // The page list is static and outlives a test, so it is emptied on both sides: pages left
        // by another test would add buttons to this menu.
        MainMenuPages::clearForTests();
    }
    void TearDown() override {
        // Pages registered by a test hold lambdas that refer to its local variables, so they must
        // not stay in the list for a later menu to call.
        MainMenuPages::clearForTests();
        MenusTest::TearDown();
    }
    void takeTodaysDailyReward() { RewardsManager::manager()->dailyReward_fixUserGainRewardToday(); }
    // Returns null when something other than a main menu is on top. The first call in a test runs
    // the scene directly; later calls run half a second more so that the scene change is over
    // before the lookup.
    MainMenuScene* openMenu() {
        if (eng::Director::instance().runningScene() == nullptr) {
            runFirstScene(MainMenuScene::createScene());
        } else {
            SceneManager::manager()->runSceneMainMenu();
            runFor(0.5f);
        }
        return topLayerAs<MainMenuScene>();
    }
    // The menu's exit dialog, answered by the host with `code`.
    void answerExitDialog(MainMenuScene* menu, int code) {
        menu->clickOnExit();
        // A failed ASSERT leaves this helper but not the test that called it. Without the check,
        // answerAlert would name a dialog that was not shown.
        ASSERT_FALSE(host.alerts.empty());
        host.answerAlert(code);
    }

    int processExits = 0;
};

TEST_F(MainMenuSceneTest, ShowsBothBarsTheJackpotAndTheTwoButtons) {
    takeTodaysDailyReward();
    MainMenuScene* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->objTopBar(), nullptr);
    EXPECT_NE(menu->objTopBar()->jackpotPlate(), nullptr);
    EXPECT_NE(dynamic_cast<BottomBarInMainmenuNode*>(menu->objBottomBar()), nullptr);
    // The z order is compared with the menu's own constant, so the bar may move in the stacking
    // without a change here.
    EXPECT_EQ(menu->objBottomBar()->localZOrder(), MainMenuScene::kZOrderBottomBar);
    auto* play = dynamic_cast<GameButtonNode*>(menu->objPlayItem()->normalImage());
    auto* paytable = dynamic_cast<GameButtonNode*>(menu->objPaytableItem()->normalImage());
    ASSERT_NE(play, nullptr);
    ASSERT_NE(paytable, nullptr);
    EXPECT_EQ(play->titleLabel()->getString(), "PLAY");
    EXPECT_EQ(paytable->titleLabel()->getString(), "PAYTABLE");
    EXPECT_EQ(host.views.back(), "Menu");
    EXPECT_GE(audio.stopAllCount, 1);
}

// The creation count starts at zero because MenusTest::SetUp resets it, so the first menu here
// counts as the first of the process whatever tests ran before.
TEST_F(MainMenuSceneTest, OnlyMenusAfterTheFirstOfTheProcessShowAnInterstitial) {
    takeTodaysDailyReward();
    ASSERT_NE(openMenu(), nullptr);
    EXPECT_EQ(host.partnerInterstitialCalls, 0);
    EXPECT_EQ(host.interstitialShowCalls, 0);

    ASSERT_NE(openMenu(), nullptr);
    EXPECT_EQ(host.partnerInterstitialCalls, 1);
    EXPECT_EQ(host.interstitialShowCalls, 1); // the partner's was not shown, so the house one is asked for

    // With the partner's advertisement reported as shown, the third menu asks the partner again (1
    // to 2) but leaves the house counter at 1.
    host.partnerInterstitialShown = true;
    ASSERT_NE(openMenu(), nullptr);
    EXPECT_EQ(host.partnerInterstitialCalls, 2);
    EXPECT_EQ(host.interstitialShowCalls, 1);
    EXPECT_EQ(MainMenuScene::creationCount(), 3);
}

// Today's reward is deliberately not marked as taken here, so it is due when the menu opens.
TEST_F(MainMenuSceneTest, ADueDailyRewardOpensTheCalendarOnceAfterTheMenuCameUp) {
    MainMenuScene* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // No time has passed since the menu came up, so the calendar must not be there yet.
    EXPECT_EQ(topLayer(), menu);
    // The extra 0.05 seconds carry the clock past the delay itself.
    runFor(MainMenuScene::kBonusCheckDelay + 0.05f);
    auto* calendar = topLayerAs<RewardDailyBonusScene>();
    ASSERT_NE(calendar, nullptr);
    tapNode(calendar->objRewardTile());
    closeShownNotification();
    runFor(0.5f);
    EXPECT_EQ(topLayer(), menu);
    // One scene left means the calendar was taken off the stack and the menu below it is the same
    // object as before.
    EXPECT_EQ(eng::Director::instance().sceneCount(), 1u);
}

TEST_F(MainMenuSceneTest, PlayLeadsToTheGameAndItsCloseButtonBackToANewMenu) {
    takeTodaysDailyReward();
    MainMenuScene* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // Earlier sounds are dropped so that whatever is recorded next comes from the tap on PLAY.
    audio.played.clear();
    tapNode(menu->objPlayItem());
    EXPECT_FALSE(audio.played.empty());
    runFor(0.5f);
    auto* game = topLayerAs<GameplayScene>();
    ASSERT_NE(game, nullptr);
    // The game replaces the menu instead of lying on top of it; that is why leaving it has to
    // create a new menu.
    EXPECT_EQ(eng::Director::instance().sceneCount(), 1u);

    game->leaveGameplay();
    runFor(0.5f);
    MainMenuScene* again = topLayerAs<MainMenuScene>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(MainMenuScene::creationCount(), 2);
    // The menu after the game is the second one created, so the interstitial rule applies: one
    // request to the partner.
    EXPECT_EQ(host.partnerInterstitialCalls, 1);
}

// Looks at direct children only and returns the first of type T, or null. The out-of-coins test
// uses it both to find the notice and to prove that it has left the menu.
template <class T>
T* childOf(eng::Node* parent) {
    for (eng::Node* child : parent->children()) {
        if (auto* found = dynamic_cast<T*>(child)) {
            return found;
        }
    }
    return nullptr;
}

// Titles in the order of the dialog's buttons. Each button's normal image must be a
// GameButtonNode, because the result of the cast is used without a check.
std::vector<std::string> buttonTitles(GameDialogNode* dialog) {
    std::vector<std::string> titles;
    for (eng::MenuItemSprite* item : dialog->buttonItems()) {
        titles.push_back(dynamic_cast<GameButtonNode*>(item->normalImage())->titleLabel()->getString());
    }
    return titles;
}

// Follows one notice through its stages: waiting, a video ready, the bonus due, the dialog closed,
// and the coins collected. Each stage depends on the state left by the one before, so the steps
// cannot be reordered.
TEST_F(MainMenuSceneTest, OutOfCoinsTheMenuSaysWhatCanBeCollectedAndWhenAndPointsAtCollect) {
    takeTodaysDailyReward();
    ASSERT_NE(openMenu(), nullptr);
    tapNode(topLayerAs<MainMenuScene>()->objPlayItem());
    runFor(0.5f);
    auto* game = topLayerAs<GameplayScene>();
    ASSERT_NE(game, nullptr);
    PlayerManager::manager()->setCoinsAmount(UserMoney(0));
    // Due 20 seconds after the fixed time. The clock stands still during runFor, so the bonus
    // stays out of reach until the test moves the clock to kNow + 21.
    RewardsManager::manager()->shortTimeReward_setTimeUntilReward(BottomBarInMainmenuNode::kShortTimeRewardSlot, 20);
    game->spinActionStart(false); // cannot pay even the smallest stake: back to the menu
    runFor(0.5f);
    MainMenuScene* menu = topLayerAs<MainMenuScene>();
    ASSERT_NE(menu, nullptr);
    // This is the second menu created, which would normally ask for an interstitial; arriving
    // without coins suppresses both requests.
    EXPECT_EQ(host.partnerInterstitialCalls, 0) << "no advertisement on the first menu after going broke";
    EXPECT_EQ(host.interstitialShowCalls, 0);

    auto* notice = childOf<OutOfCoinsNotice>(menu);
    ASSERT_NE(notice, nullptr);
    GameDialogNode* dialog = notice->dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->getString(), "Out of coins");
    // The last digit is left open: "in 0:20" matches, and so would any time from 20 to 29 seconds.
    EXPECT_NE(dialog->messageLabel()->getString().find("in 0:2"), std::string::npos)
        << dialog->messageLabel()->getString();
    EXPECT_EQ(buttonTitles(dialog), (std::vector<std::string>{"OK"}));

    // A video becomes ready: the dialog offers it.
    host.videoReady = true;
    // Gives the notice time to notice the change. From here on the dialog is fetched through the
    // notice each time, since the earlier pointer may no longer be the dialog on show.
    runFor(0.6f);
    ASSERT_NE(notice->dialog(), nullptr);
    EXPECT_EQ(buttonTitles(notice->dialog()), (std::vector<std::string>{"OK", "WATCH"}));
    EXPECT_NE(notice->dialog()->messageLabel()->getString().find("watch a video"), std::string::npos);

    // The bonus comes due: COLLECT; the arrow waits while the dialog covers the bar.
    GameClock::setFixed(kNow + 21);
    runFor(1.0f);
    ASSERT_NE(notice->dialog(), nullptr);
    EXPECT_EQ(buttonTitles(notice->dialog()), (std::vector<std::string>{"Later", "COLLECT"}));
    // The pointer may not exist yet or may exist and be hidden; both count as waiting.
    EXPECT_TRUE(notice->pointer() == nullptr || !notice->pointer()->isVisible());
    // Button 0 is "Later" in the list just checked, so the dialog goes away with the bonus still
    // uncollected, and the pointer can appear.
    notice->dialog()->press(0);
    runFor(0.6f);
    EXPECT_EQ(notice->dialog(), nullptr) << "a closed dialog stays closed";
    ASSERT_NE(notice->pointer(), nullptr);
    EXPECT_TRUE(notice->pointer()->isVisible());

    // Collected through the bar: the notice is over once the coins are in.
    eng::RefPtr<OutOfCoinsNotice> const kept(notice);
    auto* bar = dynamic_cast<BottomBarInMainmenuNode*>(menu->objBottomBar());
    bar->clickOnReward();
    runFor(0.6f);
    // Checked while the reward's notification is up; a missing pointer passes as well as a hidden
    // one.
    EXPECT_FALSE(notice->pointer() != nullptr && notice->pointer()->isVisible()) << "hidden under the notification";
    runFor(2.0f);
    // The balance was set to zero above, so any positive amount must come from the bonus.
    EXPECT_GT(PlayerManager::manager()->getCoinsAmount().amount, 0);
    // `kept` still holds a reference, so the notice can be asked although it is no longer a child
    // of the menu.
    EXPECT_TRUE(notice->isOver());
    EXPECT_EQ(childOf<OutOfCoinsNotice>(menu), nullptr);
}

// The text depends on the four arguments alone, so this needs no fixture or stage.
TEST(OutOfCoinsNoticeText, SaysWhatCanBeCollectedNowOrWhen) {
    struct Case {
        int seconds;
        bool video;
        char const* text;
    };
    // Zero seconds means ready now; otherwise the time is written out, with hours only when there
    // are some: 25 gives 0:25, and 3725 = 3600 + 120 + 5 gives 1:02:05. The video's amount is
    // named only when a video is ready.
    for (Case c : {Case{0, false, "Your free 5'000 coins are ready: collect them now!"},
                   Case{0, true, "Your free 5'000 coins are ready: collect them now!\nOr watch a video for 2'500 coins."},
                   Case{25, false, "Free 5'000 coins in 0:25.\nA video for coins comes along soon too."},
                   Case{3725, true, "Free 5'000 coins in 1:02:05.\nOr watch a video for 2'500 coins."}}) {
        EXPECT_EQ(OutOfCoinsNotice::messageFor(c.seconds, c.video, UserMoney(5000), UserMoney(2500)), c.text);
    }
}

TEST_F(MainMenuSceneTest, ThePaytableOpensTheRulesBookAboveBothBars) {
    takeTodaysDailyReward();
    MainMenuScene* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    tapNode(menu->objPaytableItem());
    RulesbookBarNode* book = menu->objRulesbook();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->localZOrder(), MainMenuScene::kZOrderRulesbook);
    // The book has to lie above the top bar as well, not just at its own constant, or the bar
    // would show through over the open page.
    EXPECT_GT(book->localZOrder(), menu->objTopBar()->localZOrder());
    EXPECT_EQ(book->currentPage(), 1);
}

TEST_F(MainMenuSceneTest, RegisteredPagesGetAButtonEachInOrderAndOpenWithAClick) {
    takeTodaysDailyReward();
    std::vector<std::string> opened;
    bool settingsAvailable = false;
    // The number is the place in the row, smallest first, whatever the order of the calls: 10
    // comes before 20 here though it is added later. An empty last field sets no condition for
    // showing the page.
    MainMenuPages::add({"history", "HISTORY", 20, [&](MainMenuScene&) { opened.push_back("history"); }, {}});
    MainMenuPages::add({"statistics", "STATISTICS", 10, [&](MainMenuScene&) { opened.push_back("statistics"); }, {}});
    MainMenuPages::add({"settings", "SETTINGS", 30, [&](MainMenuScene&) { opened.push_back("settings"); },
                        [&] { return settingsAvailable; }});
    // An id that is already registered replaces the earlier entry, so "history" gets one button,
    // with the new action.
    MainMenuPages::add({"history", "HISTORY", 20, [&](MainMenuScene&) { opened.push_back("history 2"); }, {}});

    MainMenuScene* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // Four calls leave three ids, and settings reports itself unavailable, which makes two
    // buttons.
    ASSERT_EQ(menu->objPageItems().size(), 2u) << "the unavailable page is left out, the replaced one counted once";
    std::vector<std::string> titles;
    for (eng::MenuItemSprite* item : menu->objPageItems()) {
        titles.push_back(dynamic_cast<GameButtonNode*>(item->normalImage())->titleLabel()->getString());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"STATISTICS", "HISTORY"}));
    // World y grows upwards, so the smaller value is the lower one.
    EXPECT_LT(menu->objPageItems()[0]->convertToWorldSpace({}).y, menu->objPlayItem()->convertToWorldSpace({}).y)
        << "the row lies below PLAY";
    audio.played.clear();
    // Item 1 is HISTORY in the order checked above; "history 2" shows that the replacement's
    // action runs.
    menu->objPageItems()[1]->activate();
    EXPECT_EQ(opened, (std::vector<std::string>{"history 2"}));
    EXPECT_EQ(audio.played.size(), 1u) << "the click";

    settingsAvailable = true;
    // The changed answer is checked on a newly created menu, not on the one already open.
    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objPageItems().size(), 3u);
    MainMenuPages::clearForTests();
    menu = openMenu();
    EXPECT_TRUE(menu->objPageItems().empty());
}

TEST_F(MainMenuSceneTest, AbovePopupsTheTopBarCloseButtonWaitsAndEscapeClosesTheNotificationFirst) {
    takeTodaysDailyReward();
    MainMenuScene* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    NodedSprite* close = nullptr;
    for (eng::Node* child : menu->objTopBar()->children()) {
        // The close button has no accessor used here, so it is found as the bar's NodedSprite
        // child that is not the sound button.
        if (auto* button = dynamic_cast<NodedSprite*>(child); button != nullptr && button != menu->objTopBar()->soundButton()) {
            close = button;
        }
    }
    ASSERT_NE(close, nullptr);
    // Zero seconds makes the reward due at once, so the click on the bar brings up its
    // notification.
    RewardsManager::manager()->shortTimeReward_setTimeUntilReward(BottomBarInMainmenuNode::kShortTimeRewardSlot, 0);
    dynamic_cast<BottomBarInMainmenuNode*>(menu->objBottomBar())->clickOnReward();
    runFor(1.5f);
    ASSERT_NE(shownNotification(), nullptr);
    tapNode(close);
    EXPECT_TRUE(host.alerts.empty()) << "no exit dialog over the reward";
    // Back is used up by the notification: it closes, and no exit dialog follows from the same key
    // press.
    driver->pressKey(eng::KeyCode::Back);
    EXPECT_EQ(shownNotification(), nullptr);
    EXPECT_TRUE(host.alerts.empty());
    tapNode(close);
    EXPECT_EQ(host.alerts.size(), 1u) << "with the notification gone the close button works again";
}

TEST_F(MainMenuSceneTest, TheBackKeyDoesNothing) {
    takeTodaysDailyReward();
    MainMenuScene* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    driver->pressKey(eng::KeyCode::Back);
    runFor(0.5f);
    EXPECT_EQ(topLayer(), menu);
    // Back neither opens the exit dialog nor leaves the menu; leaving goes through the exit
    // buttons.
    EXPECT_TRUE(host.alerts.empty());
    EXPECT_EQ(processExits, 0);
}

TEST_F(MainMenuSceneTest, TheExitDialogOffersTheWheelOfFortune) {
    takeTodaysDailyReward();
    MainMenuScene* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    menu->clickOnExit();
    ASSERT_EQ(host.alerts.size(), 1u);
    EXPECT_EQ(host.alerts[0], (std::vector<std::string>{"Zizoz Avid!", "Try the Wheel of Fortune!", "No", "YES", ""}));
}

TEST_F(MainMenuSceneTest, BothExitButtonsOpenTheDialog) {
    takeTodaysDailyReward();
    MainMenuScene* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    auto* bar = dynamic_cast<BottomBarInMainmenuNode*>(menu->objBottomBar());
    ASSERT_NE(bar, nullptr);
    // Taps the bottom bar's own exit item, while other tests call clickOnExit directly. The top
    // bar's close button is tapped in the popup test above.
    tapNode(bar->objExitItem());
    EXPECT_EQ(host.alerts.size(), 1u);
}

TEST_F(MainMenuSceneTest, YesOpensTheWheelATenthOfASecondAfterTheAnswer) {
    takeTodaysDailyReward();
    MainMenuScene* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    answerExitDialog(menu, -1);
    // At 0.05 seconds nothing has happened yet; the next step reaches 0.15, past the tenth of a
    // second.
    runFor(0.05f);
    EXPECT_EQ(eng::Director::instance().sceneCount(), 1u);
    runFor(0.1f);
    // The wheel is pushed on top, so the menu stays below it on the stack.
    ASSERT_EQ(eng::Director::instance().sceneCount(), 2u);
    runFor(0.5f);
    auto* wheel = topLayerAs<BonusGamePlayScene>();
    ASSERT_NE(wheel, nullptr);
    // Opened from the exit dialog, the wheel has no model.
    EXPECT_EQ(wheel->objModel(), nullptr);
    EXPECT_EQ(processExits, 0);
}

TEST_F(MainMenuSceneTest, NoWithoutAnExitAdvertisementEndsTheProcessWithoutTheGoodbye) {
    takeTodaysDailyReward();
    MainMenuScene* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    answerExitDialog(menu, -2);
    runFor(0.05f);
    // The exit waits for the same tenth of a second as the wheel, so it is checked at 0.05 and
    // again at 0.15 seconds.
    EXPECT_EQ(processExits, 0);
    runFor(0.1f);
    EXPECT_EQ(processExits, 1);
    EXPECT_EQ(eng::Director::instance().sceneCount(), 1u);
    // The runner only counts, so the menu is still there and it can be seen that no goodbye scene
    // came up.
    EXPECT_EQ(topLayer(), menu);
}

TEST_F(MainMenuSceneTest, NoWithAnExitAdvertisementSaysGoodbyeThenShowsIt) {
    takeTodaysDailyReward();
    host.exitAdAllowed = true;
    MainMenuScene* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    answerExitDialog(menu, -2);
    // Just past the tenth of a second after the answer, so the goodbye scene has been up for about
    // 0.05 seconds.
    runFor(0.15f);
    auto* goodbye = topLayerAs<AppExitScene>();
    ASSERT_NE(goodbye, nullptr);
    EXPECT_EQ(goodbye->objMessageLabel()->getString(), "Come back soon for new rewards!");
    EXPECT_EQ(eng::Director::instance().sceneCount(), 1u);
    EXPECT_EQ(host.views.back(), "Exit");
    // With those 0.05 seconds this ends about 0.05 short of kExitAdDelay; the next 0.15 seconds go
    // about 0.1 beyond it.
    runFor(AppExitScene::kExitAdDelay - 0.1f);
    EXPECT_EQ(host.exitAdShowCalls, 0);
    runFor(0.15f);
    EXPECT_EQ(host.exitAdShowCalls, 1);
    // With an advertisement the ending is left to the host's show-and-exit call, so the process
    // exit runner is not used.
    EXPECT_EQ(processExits, 0);
}

TEST_F(MainMenuSceneTest, AnyOtherAnswerDoesNothing) {
    takeTodaysDailyReward();
    MainMenuScene* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // A code that stands for neither button: no wheel, no goodbye and no exit follow, even after
    // the delay has passed.
    answerExitDialog(menu, -3);
    runFor(0.5f);
    EXPECT_EQ(processExits, 0);
    EXPECT_EQ(eng::Director::instance().sceneCount(), 1u);
    EXPECT_EQ(topLayer(), menu);
}

} // namespace
