// The daily-bonus calendar: the tiles' titles for each goal, today's tap and the single payment.
#include "scenes/daily/RewardDailyBonusScene.h"

#include "core/GameClock.h"
#include "core/ModelBuilder.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Sprite.h"
#include "scenes/SceneManager.h"
#include "state/RewardsManager.h"
#include "tests/scenes/menus/MenusTestSupport.h"
#include "widgets/buttons/BigButtonNode.h"
#include "widgets/buttons/NodedSprite.h"
#include "widgets/notification/RewardNotificationNode.h"
#include "widgets/topbar/TopBarNode.h"

namespace {

// Sets the clock and the stored goal so that a chosen day is due, opens the calendar over a stage
// layer and drives it by taps and keys. The checks follow one collection from the tile through the
// notification to the balance, and find the stage on top again once the calendar has gone. The due
// day must be set before the calendar is opened. With a prize due there is no way out but
// collecting it; with none due, the close button and Escape both work.
class DailyBonusSceneTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        addFrame("basic/topbar-back.png", 1280, 100);
        addFrame("basic/topbar-button-close.png", 48, 48);
        below = putStageOnScreen();
    }
    // The goal `goal` is due today: the last collection was yesterday.
    void goalDueToday(int goal) {
        RewardsManager* rewards = RewardsManager::manager();
        // The clock is moved back one day (86,400 seconds) only for the mark, then returned to the
        // present. The goal is written last, so the mark cannot change it.
        GameClock::setFixed(kNow - 86400);
        rewards->dailyReward_fixUserGainRewardToday();
        GameClock::setFixed(kNow);
        rewards->dailyReward_setNewGoalIndexOnComplete(goal);
    }
    RewardDailyBonusScene* openCalendar() {
        SceneManager::manager()->runSceneRewardDailyBonus();
        // One step lets the director bring the new scene up before its layer is looked for.
        driver->step();
        return topLayerAs<RewardDailyBonusScene>();
    }
    std::vector<std::string> titles(RewardDailyBonusScene* scene) {
        std::vector<std::string> all;
        for (BigButtonNode* tile : scene->objTiles()) {
            all.push_back(tile->titleLabel()->getString());
        }
        return all;
    }
    int topBarCloseButtons(RewardDailyBonusScene* scene) {
        int count = 0;
        for (eng::Node* child : scene->objTopBar()->children()) {
            // Counts each sprite button directly on the bar except the sound button, so another
            // kind of button there would be counted as a close button too.
            if (dynamic_cast<NodedSprite*>(child) != nullptr && child != scene->objTopBar()->soundButton()) {
                ++count;
            }
        }
        return count;
    }

    // Set in SetUp(); finding it on top again is how the tests know that the calendar was popped.
    StageScene* below = nullptr;
};

struct CalendarCase {
    // Counted from 1 to 5, while the tiles are indexed from 0.
    int goalDue;
    // One title for each of the five days, in the order of the tiles.
    std::vector<std::string> titles;
};

class DailyCalendar : public DailyBonusSceneTest, public ::testing::WithParamInterface<CalendarCase> {};

TEST_P(DailyCalendar, TitlesEachDayByItsPlaceAndOnlyTodayCanBeTapped) {
    goalDueToday(GetParam().goalDue);
    RewardDailyBonusScene* scene = openCalendar();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(titles(scene), GetParam().titles);
    int const today = GetParam().goalDue;
    ASSERT_NE(scene->objRewardTile(), nullptr);
    // Goal 3, for example, is the tile at index 2.
    EXPECT_EQ(scene->objRewardTile(), scene->objTiles()[today - 1]);
    for (int day = 1; day <= 5; ++day) {
        BigButtonNode* tile = scene->objTiles()[day - 1];
        bool const collected = day < today;
        // Days before today are drawn at half opacity; today and the days to come stay at full.
        EXPECT_EQ(tile->iconSprite()->opacity(), collected ? 128 : 255) << "day " << day;
        EXPECT_EQ(tile->rewardAmount(), ModelBuilder::DailyRewardForDay(day));
        // Only today's tile has a pressed picture and a moving title, which sets it apart from the
        // later days that share its opacity.
        EXPECT_EQ(tile->clickStateSprite() != nullptr, day == today) << "day " << day;
        EXPECT_EQ(tile->titleLabel()->numberOfRunningActions() > 0, day == today) << "day " << day;
    }
    // With a prize due the bar offers no close button, so the player cannot leave it behind by
    // mistake.
    EXPECT_EQ(topBarCloseButtons(scene), 0);
}

// For goal g the first g - 1 days are collected, then come "Today", one "Tomorrow" and "Next Day"
// for the rest. Goal 5 has no day left for "Tomorrow".
INSTANTIATE_TEST_SUITE_P(
    Goals, DailyCalendar,
    ::testing::Values(CalendarCase{1, {"Today", "Tomorrow", "Next Day", "Next Day", "Next Day"}},
                      CalendarCase{2, {"Collected", "Today", "Tomorrow", "Next Day", "Next Day"}},
                      CalendarCase{3, {"Collected", "Collected", "Today", "Tomorrow", "Next Day"}},
                      CalendarCase{4, {"Collected", "Collected", "Collected", "Today", "Tomorrow"}},
                      CalendarCase{5, {"Collected", "Collected", "Collected", "Collected", "Today"}}));

TEST_F(DailyBonusSceneTest, AFreshPlayerHasDayOneDue) {
    RewardDailyBonusScene* scene = openCalendar();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(titles(scene), (std::vector<std::string>{"Today", "Tomorrow", "Next Day", "Next Day", "Next Day"}));
    ASSERT_NE(scene->objTitleLabel(), nullptr);
    EXPECT_EQ(scene->objTitleLabel()->getString(), "Daily Bonus");
    ASSERT_NE(scene->objHintLabel(), nullptr);
    EXPECT_EQ(scene->objHintLabel()->getString(), "Tap today's prize to collect it!");
    // Both lie above the tiles, the title over the hint.
    float const tilesTop = scene->objTiles()[0]->convertToWorldSpace({0, scene->objTiles()[0]->contentSize().height}).y;
    // World y grows upwards, so greater means higher on the screen.
    EXPECT_GT(scene->objHintLabel()->convertToWorldSpace({}).y, tilesTop);
    EXPECT_GT(scene->objTitleLabel()->convertToWorldSpace({}).y, scene->objHintLabel()->convertToWorldSpace({}).y);
    // With today's prize due Escape does not walk away from it.
    driver->pressKey(eng::KeyCode::Back);
    driver->step();
    EXPECT_EQ(topLayerAs<RewardDailyBonusScene>(), scene);
}

TEST_F(DailyBonusSceneTest, AMissedDayStartsTheCycleAgain) {
    goalDueToday(4);
    // The last collection was at kNow minus one day, so three days now lie between it and the
    // calendar's opening. The run is broken, and goal 4 falls back to 1.
    GameClock::setFixed(kNow + 2 * 86400);
    RewardDailyBonusScene* scene = openCalendar();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(titles(scene).front(), "Today");
    EXPECT_EQ(RewardsManager::manager()->dailyReward_getGoalCompletedIndex(), 1);
}

TEST_F(DailyBonusSceneTest, ADoubleTapOnTodayPaysOnceAndCollectPopsTheScene) {
    goalDueToday(3);
    RewardDailyBonusScene* scene = openCalendar();
    ASSERT_NE(scene, nullptr);
    long long const start = balance();
    // Kept in a local because the scene forgets its reward tile at the first tap, and the second
    // tap still has to hit the same place.
    BigButtonNode* today = scene->objRewardTile();
    tapNode(today);
    tapNode(today);
    // Counted among the scene's children, as shownNotification() returns a single node and would
    // not reveal a second one.
    int notifications = 0;
    for (eng::Node* child : scene->children()) {
        notifications += dynamic_cast<RewardNotificationNode*>(child) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(scene->objRewardTile(), nullptr);
    RewardNotificationNode* shown = shownNotification();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->localZOrder(), RewardDailyBonusScene::kZOrderNotification);
    EXPECT_EQ(shown->params().coins, ModelBuilder::DailyRewardForDay(3));
    EXPECT_FALSE(shown->params().showInterstitial);
    // The goal moves on and the day is used up at the tap already, while the notification is still
    // open.
    EXPECT_EQ(RewardsManager::manager()->dailyReward_getGoalCompletedIndex(), 4);
    EXPECT_FALSE(RewardsManager::manager()->dailyReward_isRewardAllowToday());

    closeShownNotification();
    driver->step();
    // Exactly one amount for day 3 after two taps and the close.
    EXPECT_EQ(balance(), start + ModelBuilder::DailyRewardForDay(3).amount);
    EXPECT_EQ(topLayer(), below);
}

// Without a mouse: the first Tab puts the ring on today's prize, Enter collects it, and once the
// notification's button has come in Enter presses it (Collect) and the calendar goes.
TEST_F(DailyBonusSceneTest, TheKeysFindTodaysPrizeAndCollectIt) {
    goalDueToday(2);
    RewardDailyBonusScene* scene = openCalendar();
    ASSERT_NE(scene, nullptr);
    long long const start = balance();
    eng::KeyboardFocus& focus = eng::Director::instance().keyboardFocus();
    driver->pressKey(eng::KeyCode::Tab);
    // The focus is asked for within the running scene, which is the calendar at this point.
    EXPECT_EQ(focus.focusedIn(eng::Director::instance().runningScene()), scene->objRewardTile());
    driver->pressKey(eng::KeyCode::Enter);
    EXPECT_EQ(scene->objRewardTile(), nullptr) << "collected";
    RewardNotificationNode* shown = shownNotification();
    ASSERT_NE(shown, nullptr);
    // The notification's button is not live at first; an Enter sent too early would not collect.
    runFor(3.0f);
    ASSERT_TRUE(shown->areButtonsLive());
    driver->pressKey(eng::KeyCode::Enter);
    driver->step();
    EXPECT_EQ(balance(), start + ModelBuilder::DailyRewardForDay(2).amount);
    EXPECT_EQ(topLayer(), below);
}

TEST_F(DailyBonusSceneTest, TappingAnotherDayDoesNothing) {
    goalDueToday(2);
    RewardDailyBonusScene* scene = openCalendar();
    ASSERT_NE(scene, nullptr);
    // With goal 2 due, index 0 is a day already collected and index 3 one still to come; both must
    // ignore the tap.
    tapNode(scene->objTiles()[0]);
    tapNode(scene->objTiles()[3]);
    EXPECT_EQ(shownNotification(), nullptr);
    // Today's prize is still there to be taken after the two wrong taps.
    EXPECT_NE(scene->objRewardTile(), nullptr);
}

TEST_F(DailyBonusSceneTest, AfterTheLastGoalTheSameDayNothingIsDueAndTheCloseButtonIsOffered) {
    goalDueToday(5);
    // Marks today as collected on top of goal 5, so the calendar opens with nothing due and shows
    // the next cycle, its first day as "Tomorrow".
    RewardsManager::manager()->dailyReward_fixUserGainRewardToday();
    RewardDailyBonusScene* scene = openCalendar();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(titles(scene), (std::vector<std::string>{"Tomorrow", "Next Day", "Next Day", "Next Day", "Next Day"}));
    EXPECT_EQ(scene->objRewardTile(), nullptr);
    EXPECT_EQ(scene->objHintLabel()->getString(), "Come back tomorrow for the next prize!");
    EXPECT_EQ(topBarCloseButtons(scene), 1);
    driver->pressKey(eng::KeyCode::Back);
    driver->step();
    ASSERT_EQ(topLayer(), below) << "Escape closes it like the close button";
    // Opened a second time to try the other way out, the button on the bar.
    scene = openCalendar();
    ASSERT_NE(scene, nullptr);
    for (eng::Node* child : scene->objTopBar()->children()) {
        auto* button = dynamic_cast<NodedSprite*>(child);
        // The same test as in topBarCloseButtons(), which found exactly one such button, so this
        // presses the close button and leaves the sound button alone.
        if (button != nullptr && button != scene->objTopBar()->soundButton()) {
            button->onSpriteClick();
        }
    }
    driver->step();
    EXPECT_EQ(topLayer(), below);
}

TEST(DailyTitles, FollowTheDaysPlace) {
    EXPECT_STREQ(RewardDailyBonusScene::titleForDay(2, 3, true), "Collected");
    EXPECT_STREQ(RewardDailyBonusScene::titleForDay(3, 3, true), "Today");
    // The flag decides only for the current day: day 3 of goal 3 is "Today" while its prize is due
    // and "Collected" once it is taken.
    EXPECT_STREQ(RewardDailyBonusScene::titleForDay(3, 3, false), "Collected");
    EXPECT_STREQ(RewardDailyBonusScene::titleForDay(4, 3, true), "Tomorrow");
    EXPECT_STREQ(RewardDailyBonusScene::titleForDay(5, 3, true), "Next Day");
}

} // namespace
