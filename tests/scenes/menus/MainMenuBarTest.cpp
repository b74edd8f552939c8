// The main-menu bar: the bonus countdown, the low-coins shortcut, the level text and the payments.
#include "widgets/mainmenubar/BottomBarInMainmenuNode.h"

#include "app/bridges/BellwickGateway.h"
#include "app/bridges/TrevokApplication.h"
#include "engine/base/SettingsStore.h"
#include "core/GameClock.h"
#include "core/ModelBuilder.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Sprite.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "scenes/video/RewardedVideoPlayerScene.h"
#include "state/PlayerManager.h"
#include "state/RewardsManager.h"
#include "tests/scenes/menus/MenusTestSupport.h"
#include "widgets/amount/RewardAmountNode.h"
#include "widgets/notification/RewardNotificationNode.h"
#include "widgets/topbar/TopBarNode.h"

namespace {

// Drives the main menu's bottom bar through a real menu scene and compares what it shows with the
// player, reward and host state behind it. A test typically sets that state, lets the bar refresh,
// either by a direct updateTimers call or by running past its refresh interval, and then reads
// labels, nodes or the notification. Collecting a bonus passes through several stages: the tap
// restarts the countdown and opens a notification, the notification pays the balance, and the bar
// counts up to it after the close. The tests hold these stages apart, so their order matters.
constexpr int kSlot = BottomBarInMainmenuNode::kShortTimeRewardSlot;

class MainMenuBarTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        // Today's daily reward is taken, so the menu stays on top.
        RewardsManager::manager()->dailyReward_fixUserGainRewardToday();
        // Well above the low-coins limit of 1250, so the shortcut leaves the countdown alone
        // unless a test lowers the balance.
        PlayerManager::manager()->setCoinsAmount(UserMoney(100000));
    }
    // Also fills the menu member, which stays null until this has run. The result is null when the
    // menu is not the top layer or its bar has another type, so callers assert on it before use.
    BottomBarInMainmenuNode* openMenu() {
        runFirstScene(MainMenuScene::createScene());
        menu = topLayerAs<MainMenuScene>();
        return menu != nullptr ? dynamic_cast<BottomBarInMainmenuNode*>(menu->objBottomBar()) : nullptr;
    }
    // Refreshes by hand, so a changed wait is visible at once without running frames up to the
    // next scheduled refresh.
    std::string timerText(BottomBarInMainmenuNode* bar) {
        bar->updateTimers(0);
        return bar->objTimerLabel()->getString();
    }
    void secondsLeft(int seconds) { RewardsManager::manager()->shortTimeReward_setTimeUntilReward(kSlot, seconds); }

    MainMenuScene* menu = nullptr;
};

TEST_F(MainMenuBarTest, CountsDownFromTheFullTimeoutAfterACollection) {
    BottomBarInMainmenuNode* bar = openMenu();
    ASSERT_NE(bar, nullptr);
    RewardsManager::manager()->shortTimeReward_fixUserGainReward(kSlot);
    EXPECT_EQ(timerText(bar), "2:00:00");
    GameClock::advance(1);
    // Runs just past one interval without calling updateTimers, which proves that the bar
    // refreshes by its own schedule.
    runFor(BottomBarInMainmenuNode::kRefreshInterval + 0.05f);
    EXPECT_EQ(bar->objTimerLabel()->getString(), "1:59:59");
    // Under an hour the hours part is dropped, and the minutes are not padded: 45 seconds read
    // 0:45.
    secondsLeft(45);
    EXPECT_EQ(timerText(bar), "0:45");
    secondsLeft(0);
    EXPECT_EQ(timerText(bar), "COLLECT");
}

// One refresh of the bar: the balance and the wait before it, and the wait expected after it.
struct ShortcutCase {
    long long balance;
    int secondsLeft;
    int expectedLeft;
};

// MainMenuBarTest already derives from the gtest Test class, so only the parameter interface is
// added; TestWithParam would bring in a second Test base.
class LowCoinsShortcut : public MainMenuBarTest, public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(LowCoinsShortcut, CutsTheWaitToThirtySecondsOnlyWhenLowOnCoinsAndNotJustCollected) {
    BottomBarInMainmenuNode* bar = openMenu();
    ASSERT_NE(bar, nullptr);
    // Lowered only after the menu has opened with plenty of coins, so the refresh below is the one
    // that meets both the low balance and the chosen wait.
    PlayerManager::manager()->setCoinsAmount(UserMoney(GetParam().balance));
    secondsLeft(GetParam().secondsLeft);
    bar->updateTimers(0);
    EXPECT_EQ(RewardsManager::manager()->shortTimeReward_getTimeUntilReward(kSlot), GetParam().expectedLeft);
}

// 1249 coins count as low and 1250 do not. The cut only shortens: 31 becomes 30, while 30 and 20
// stay. Out of the full 7200 seconds, 7196 left means collected 4 seconds ago and is kept, but
// 7194, 6 seconds after, is cut to 30.
INSTANTIATE_TEST_SUITE_P(Cases, LowCoinsShortcut,
                         ::testing::Values(ShortcutCase{1249, 3000, 30}, ShortcutCase{0, 3000, 30},
                                           ShortcutCase{1250, 3000, 3000}, ShortcutCase{1249, 20, 20},
                                           ShortcutCase{1249, 31, 30}, ShortcutCase{1249, 30, 30},
                                           ShortcutCase{1249, 7196, 7196}, ShortcutCase{1249, 7194, 30}));

// 999 of 1000 is 99.9 percent and shows 99, so a level never reads as complete too early. A limit
// of 0 gives 0% instead of a division by zero.
TEST(MainMenuBarLevel, ShowsTheLevelAndTheTruncatedProgress) {
    EXPECT_EQ(BottomBarInMainmenuNode::levelText(3, 45, 100), "Level 3:  (45%)");
    EXPECT_EQ(BottomBarInMainmenuNode::levelText(7, 999, 1000), "Level 7:  (99%)");
    EXPECT_EQ(BottomBarInMainmenuNode::levelText(1, 0, 0), "Level 1:  (0%)");
}

TEST_F(MainMenuBarTest, TheLevelLabelFollowsThePlayer) {
    PlayerManager::manager()->setLevel(3);
    int const limit = PlayerManager::manager()->getLimitExperienceForLevel(3);
    PlayerManager::manager()->setLevelExperience(limit / 2);
    BottomBarInMainmenuNode* bar = openMenu();
    ASSERT_NE(bar, nullptr);
    // The expected text comes from the same levelText, so this checks which numbers the bar passes
    // in; the format itself is covered by the test above.
    EXPECT_EQ(bar->objLevelLabel()->getString(), BottomBarInMainmenuNode::levelText(3, limit / 2, limit));
}

// The balance a bar's node shows ("c123'456" -> 123456).
long long shownBalance(BottomBarInMainmenuNode* bar) {
    // Keeps the digits alone, so the leading letter and the thousands marks drop out whatever
    // their place.
    std::string digits;
    for (char c : bar->objBalanceNode()->drawnText()) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    // -1 tells a text without digits from a balance of 0, and keeps std::stoll from throwing on an
    // empty string.
    return digits.empty() ? -1 : std::stoll(digits);
}

TEST_F(MainMenuBarTest, RedrawsTheBalanceOnlyWhenItChangedCountingAGainUp) {
    BottomBarInMainmenuNode* bar = openMenu();
    ASSERT_NE(bar, nullptr);
    // Kept to compare identity: a redraw replaces the node, so the same pointer after an update
    // means nothing was redrawn.
    RewardAmountNode* first = bar->objBalanceNode();
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->scale(), 0.18f);
    bar->updateUserCoinsAmount(false);
    EXPECT_EQ(bar->objBalanceNode(), first);

    // A gain counts up from the old balance to the new one.
    PlayerManager::manager()->setCoinsAmount(UserMoney(123456));
    runFor(BottomBarInMainmenuNode::kRefreshInterval + 0.05f);
    // Fetched again rather than through the first pointer, which may no longer be the bar's node
    // once the balance has changed.
    ASSERT_NE(bar->objBalanceNode(), nullptr);
    EXPECT_FLOAT_EQ(bar->objBalanceNode()->scale(), 0.18f);
    EXPECT_TRUE(bar->isCountingBalanceUp());
    // About a third of the way through the count, the shown value must lie strictly between the
    // old and the new balance.
    runFor(BottomBarInMainmenuNode::kBalanceCountSeconds * 0.3f);
    EXPECT_GT(shownBalance(bar), 100000);
    EXPECT_LT(shownBalance(bar), 123456);
    // 0.3 and 0.8 add up to 1.1 times the counting time, so the count is over and the exact final
    // text can be compared.
    runFor(BottomBarInMainmenuNode::kBalanceCountSeconds * 0.8f);
    EXPECT_FALSE(bar->isCountingBalanceUp());
    EXPECT_EQ(bar->objBalanceNode()->drawnText(), RewardAmountNode::buildText(UserMoney(123456), 0, 0, 0,
                                                                              RewardAmountNode::kTypeCoins));
    // A loss is drawn at once.
    PlayerManager::manager()->setCoinsAmount(UserMoney(5000));
    bar->updateUserCoinsAmount(false);
    EXPECT_FALSE(bar->isCountingBalanceUp());
    EXPECT_EQ(shownBalance(bar), 5000);
}

TEST_F(MainMenuBarTest, ARewardCountsUpOnceItsNotificationHasGone) {
    BottomBarInMainmenuNode* bar = openMenu();
    ASSERT_NE(bar, nullptr);
    // No time left makes the bonus due, so the tap on the coins button collects it.
    secondsLeft(0);
    long long const start = balance();
    tapNode(bar->objCoinsItem());
    ASSERT_NE(shownNotification(), nullptr);
    // Long enough for the notification to pay while it is still open; from here the player's
    // balance and the one on the bar differ on purpose.
    runFor(2.0f);
    ASSERT_EQ(balance(), start + ModelBuilder::ShortTimeRewardCoins().amount) << "the notification has paid";
    EXPECT_EQ(shownBalance(bar), start) << "the bar waits under the notification";
    EXPECT_FALSE(bar->isCountingBalanceUp());
    closeShownNotification();
    runFor(0.2f);
    EXPECT_TRUE(bar->isCountingBalanceUp()) << "right after the close, not at the next refresh";
    // The 0.2 s above already belongs to the count, so one full counting time from here is sure to
    // finish it.
    runFor(BottomBarInMainmenuNode::kBalanceCountSeconds);
    EXPECT_EQ(shownBalance(bar), balance());
}

TEST_F(MainMenuBarTest, TheCoinsButtonDoesNothingBeforeTheBonusIsDue) {
    BottomBarInMainmenuNode* bar = openMenu();
    ASSERT_NE(bar, nullptr);
    secondsLeft(600);
    // Cleared after the menu has opened, so a sound found later can only come from the tap.
    audio.played.clear();
    tapNode(bar->objCoinsItem());
    EXPECT_EQ(shownNotification(), nullptr);
    EXPECT_TRUE(audio.played.empty());
    // Still 600: the early tap neither collected the bonus nor restarted its countdown.
    EXPECT_EQ(RewardsManager::manager()->shortTimeReward_getTimeUntilReward(kSlot), 600);
}

TEST_F(MainMenuBarTest, ADueBonusIsPaidOnceAndTheCountdownStartsAgain) {
    BottomBarInMainmenuNode* bar = openMenu();
    ASSERT_NE(bar, nullptr);
    secondsLeft(0);
    // Read before the tap, so the later sum shows that the bonus was added exactly once.
    long long const start = balance();
    tapNode(bar->objCoinsItem());
    RewardNotificationNode* notification = shownNotification();
    ASSERT_NE(notification, nullptr);
    EXPECT_EQ(notification->params().rewardType, kRewardTypeCoins);
    EXPECT_EQ(notification->params().coins, ModelBuilder::ShortTimeRewardCoins());
    EXPECT_EQ(notification->params().closeButtonTitle, "Collect");
    EXPECT_TRUE(notification->params().showInterstitial);
    EXPECT_EQ(notification->localZOrder(), BottomBarInMainmenuNode::kNotificationZOrder);
    // The countdown restarts with the tap, while the notification is still open and before its
    // close is tested.
    EXPECT_EQ(RewardsManager::manager()->shortTimeReward_getTimeUntilReward(kSlot),
              ModelBuilder::ShortTimeRewardTimeout());
    // The jackpot plate that hangs over the title steps aside while the notification is up.
    EXPECT_FALSE(menu->objTopBar()->jackpotPlate()->isVisible());
    closeShownNotification();
    EXPECT_TRUE(menu->objTopBar()->jackpotPlate()->isVisible());
    EXPECT_EQ(balance(), start + ModelBuilder::ShortTimeRewardCoins().amount);
    EXPECT_EQ(shownNotification(), nullptr);
    EXPECT_EQ(timerText(bar), "2:00:00");
}

TEST_F(MainMenuBarTest, TheVideoLabelSaysWhetherAnAdvertisementIsThere) {
    BottomBarInMainmenuNode* bar = openMenu();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->objVideoLabel()->getString(), "LOADING..");
    host.interstitialReady = true;
    bar->updateTimers(0);
    EXPECT_EQ(bar->objVideoLabel()->getString(), "MORE\nCOINS");
    // Turned off again so that the video alone has to be enough for the label to change.
    host.interstitialReady = false;
    host.videoReady = true;
    bar->updateTimers(0);
    EXPECT_EQ(bar->objVideoLabel()->getString(), "MORE\nCOINS");
}

TEST_F(MainMenuBarTest, AReadyVideoOpensTheVideoScreenAndAWatchedOnePays) {
    BottomBarInMainmenuNode* bar = openMenu();
    ASSERT_NE(bar, nullptr);
    host.videoReady = true;
    long long const start = balance();
    tapNode(bar->objVideoItem());
    auto* video = topLayerAs<RewardedVideoPlayerScene>();
    ASSERT_NE(video, nullptr);
    runFor(0.3f);
    // Stands in for the platform: the native callback that reports a finished video is called
    // directly, while the video scene is on top.
    Java_com_trevok_BellwickNative_AdRewardedVideo_didCompleteRewardedVideo();
    runFor(2.0f);
    // The video scene has to be gone first, since the reward notification is looked for over the
    // menu.
    ASSERT_EQ(topLayer(), menu);
    RewardNotificationNode* notification = shownNotification();
    ASSERT_NE(notification, nullptr);
    EXPECT_EQ(notification->params().coins, ModelBuilder::RewardMoreCoins());
    // The timed bonus asks for an interstitial with its notification; the reward for a watched
    // video does not.
    EXPECT_FALSE(notification->params().showInterstitial);
    closeShownNotification();
    EXPECT_EQ(balance(), start + ModelBuilder::RewardMoreCoins().amount);
}

TEST_F(MainMenuBarTest, AFailedVideoPaysNothing) {
    BottomBarInMainmenuNode* bar = openMenu();
    ASSERT_NE(bar, nullptr);
    // Calls the result handler directly with a failure, without going through the video scene.
    bar->clickOnMoreCoins_doReward(false);
    EXPECT_EQ(shownNotification(), nullptr);
}

TEST_F(MainMenuBarTest, AnInterstitialAloneIsShownAndPaysOneSecondLater) {
    BottomBarInMainmenuNode* bar = openMenu();
    ASSERT_NE(bar, nullptr);
    host.interstitialReady = true;
    // Compared as a difference, since opening the menu may already have counted a show.
    int const shownBefore = host.interstitialShowCalls;
    audio.played.clear();
    tapNode(bar->objVideoItem());
    EXPECT_EQ(host.interstitialShowCalls, shownBefore + 1);
    EXPECT_TRUE(audio.played.empty());
    // 0.9 s and then 0.15 s more bracket the one-second delay: no notification at 0.9 s, one by
    // 1.05 s.
    runFor(0.9f);
    EXPECT_EQ(shownNotification(), nullptr);
    runFor(0.15f);
    RewardNotificationNode* notification = shownNotification();
    ASSERT_NE(notification, nullptr);
    EXPECT_EQ(notification->params().coins, ModelBuilder::RewardMoreCoins());
}

TEST_F(MainMenuBarTest, WithoutAnyAdvertisementTheVideoButtonDoesNothing) {
    BottomBarInMainmenuNode* bar = openMenu();
    ASSERT_NE(bar, nullptr);
    tapNode(bar->objVideoItem());
    // Outlasts the one-second delay of the interstitial reward, so a late payment would be caught
    // too.
    runFor(1.5f);
    EXPECT_EQ(topLayer(), menu);
    EXPECT_EQ(shownNotification(), nullptr);
}

TEST_F(MainMenuBarTest, WithoutAConfiguredDeveloperPageThereIsNoStoreLink) {
    BottomBarInMainmenuNode* bar = openMenu();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->objMoreGamesItem()->isVisible());
}

TEST_F(MainMenuBarTest, TheStoreLinkOpensTheDeveloperPage) {
    // Stored before the menu is created, so the bar already finds a developer page when it decides
    // whether to show the link.
    eng::settingsStore().setStringForKey(trevok::Application::kDeveloperPagePrefixKey, "https://games.test/dev?id=");
    BottomBarInMainmenuNode* bar = openMenu();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->objMoreGamesItem()->isVisible());
    tapNode(bar->objMoreGamesItem());
    ASSERT_EQ(host.openedUrls.size(), 1u);
    // Looks for the id part alone, so the rest of the address may change without breaking the
    // test.
    EXPECT_NE(host.openedUrls[0].find("id=" + ModelBuilder::MarketDeveloperId()), std::string::npos);
}

} // namespace
