// The reward scene and the level-up scene: their lists, sequence, credits and interstitials.
#include "scenes/reward/RewardLevelUpScene.h"
#include "scenes/reward/RewardScene.h"

#include "core/HelperLogic.h"
#include "core/LevelManager.h"
#include "core/ModelBuilder.h"
#include "core/ModelLevel.h"
#include "engine/base/Director.h"
#include "scenes/SceneManager.h"
#include "state/PlayerManager.h"
#include "tests/widgets/support/HudTestSupport.h"
#include "widgets/buttons/GameButtonNode.h"
#include "widgets/notification/RewardNotificationNode.h"

namespace {

// Checks what a reward record says and how the reward scenes use it: which notifications come, in
// what order, what closing them credits and how often an interstitial is shown. The fixture builds
// a machine model, puts a stage scene on screen and gives the player a large balance. Its helpers
// then push a reward scene over the stage, look for the notification among the top layer's
// children and tap its close button until the scene pops. Level, coins and free spins live in the
// PlayerManager singleton, so a test sets them before it opens a scene. The parameterized suite
// reads the list builder's result directly instead of playing a scene.
TEST(RewardParams, ANewRecordHasTheDefaults) {
    RewardParamsStruct const params;
    EXPECT_TRUE(params.hasCloseButton);
    EXPECT_TRUE(params.animateBackground);
    EXPECT_TRUE(params.showSunRays);
    EXPECT_TRUE(params.showInterstitial);
    EXPECT_FALSE(params.hasActionButton);
    EXPECT_FALSE(params.forceInterstitial);
    EXPECT_EQ(params.coins, UserMoney::ZERO);
    EXPECT_EQ(params.autoAddCoins, UserMoney::ZERO);
    EXPECT_EQ(params.times, 0);
    EXPECT_EQ(params.number, 0);
}

// A scene on the stage with the basic machine, and a way to find and close the notification shown.
class RewardScenesTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        addFrame("basic/button-std.png", 200, 70);
        ModelBuilder::initModelStatesAndGameplayUI(&machine);
        below = putStageOnScreen();
        below->useModel(&machine);
        // The tests compare balances with a value read at their start, so the exact amount does
        // not matter to them.
        PlayerManager::manager()->setCoinsAmount(UserMoney(100000000));
    }
    // Takes the first child of the running scene as its layer. There has to be a running scene
    // with at least one child, since front() on an empty list is undefined.
    eng::Node* topLayer() { return eng::Director::instance().runningScene()->children().front(); }
    // Keeps the last match in child order, so if an old and a new notification are both on the
    // layer the one later in the list is returned. Gives nullptr when there is none.
    RewardNotificationNode* shownNotification() {
        RewardNotificationNode* found = nullptr;
        for (eng::Node* child : topLayer()->children()) {
            if (auto* notification = dynamic_cast<RewardNotificationNode*>(child)) {
                found = notification;
            }
        }
        return found;
    }
    // Waits for the buttons and taps the close button of the notification on the stage.
    void closeShownNotification() {
        runFor(2.5f, 0.05f);
        RewardNotificationNode* notification = shownNotification();
        // A fatal assertion leaves only this helper and the caller carries on, which is why
        // playLevelUp checks for null itself and bounds its loop.
        ASSERT_NE(notification, nullptr);
        GameButtonNode* button = notification->closeButton();
        // (100, 35) is the middle of the 200 by 70 button frame registered in SetUp; another frame
        // size there means another point here.
        driver->tap(button->convertToWorldSpace(eng::Vec2(100, 35)));
        driver->step();
    }
    // Reaches `level` from the level below and records each notification shown until the scene pops.
    std::vector<RewardParamsStruct> playLevelUp(int level) {
        // The scene call receives only the machine, so the new level has to be stored in the
        // PlayerManager first.
        PlayerManager::manager()->setLevel(level);
        SceneManager::manager()->runSceneRewardLevelUp(&machine);
        driver->step();
        std::vector<RewardParamsStruct> shown;
        // Ends when only the stage is left on the stack. The limit of six keeps a notification
        // that will not close from looping forever.
        while (eng::Director::instance().sceneCount() > 1 && shown.size() < 6) {
            RewardNotificationNode* notification = shownNotification();
            if (notification == nullptr) {
                break;
            }
            // Stores a copy before the close, because the notification may be gone once the button
            // has been tapped.
            shown.push_back(notification->params());
            closeShownNotification();
        }
        return shown;
    }
    long long balance() const { return PlayerManager::manager()->getCoinsAmount().amount; }

    // Owned by the fixture and handed to the stage and the scenes by address, so it has to outlive
    // them.
    ModelLevel machine;
    StageScene* below = nullptr;
};

TEST_F(RewardScenesTest, RewardSceneUsesItsOwnCloseCallbackAndPopsAfterTheLast) {
    int producerCloses = 0;
    RewardParamsList rewards{RewardParamsStruct::owedCoins(UserMoney(500)),
                             RewardParamsStruct::owedCoins(UserMoney(700))};
    // Set before the list is handed over, so the counter would show any call the scene made to the
    // producer's callback.
    rewards[0].closeCallback = [&](RewardNotificationNode*, RewardResultStruct const&) {
        ++producerCloses;
        return true;
    };
    long long const start = balance();
    SceneManager::manager()->runSceneReward(rewards);
    driver->step();
    ASSERT_EQ(eng::Director::instance().sceneCount(), 2u);
    auto* scene = dynamic_cast<RewardScene*>(topLayer());
    ASSERT_NE(scene, nullptr);
    // Of the two rewards one is already on screen, so only one is still waiting.
    EXPECT_EQ(scene->pendingRewards().size(), 1u);
    EXPECT_EQ(shownNotification()->localZOrder(), RewardScene::kNotificationZOrder);

    closeShownNotification();
    // The first close leaves the producer's counter at zero and still credits its 500. The second
    // adds 700, which makes start + 1200, and with nothing left to show the scene pops.
    EXPECT_EQ(producerCloses, 0);
    EXPECT_EQ(balance(), start + 500);
    EXPECT_EQ(shownNotification()->params().coins, UserMoney(700));
    closeShownNotification();
    EXPECT_EQ(balance(), start + 1200);
    EXPECT_EQ(eng::Director::instance().sceneCount(), 1u);
    EXPECT_EQ(topLayer(), below);
}

TEST_F(RewardScenesTest, ALevelWithCoinsAndUnchangedLimitsShowsTwoNotifications) {
    FakeAdsHost ads;
    ads.interstitialReady = true;
    long long const start = balance();
    std::vector<RewardParamsStruct> const shown = playLevelUp(3);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].rewardType, kRewardTypeLevelUp);
    EXPECT_EQ(shown[0].number, 3);
    EXPECT_EQ(shown[0].closeButtonTitle, "Continue");
    // The interstitial flag is off here and on in the last record, so closing both notifications
    // gives exactly one show call below.
    EXPECT_FALSE(shown[0].showInterstitial);
    EXPECT_FALSE(shown[0].animateBackground);
    EXPECT_EQ(shown[1].rewardType, kRewardTypeCoins);
    EXPECT_EQ(shown[1].coins, ModelBuilder::RewardOnReachLevel(3));
    EXPECT_EQ(shown[1].closeButtonTitle, "Collect");
    EXPECT_TRUE(shown[1].showInterstitial);
    EXPECT_EQ(balance(), start + ModelBuilder::RewardOnReachLevel(3).amount);
    EXPECT_EQ(ads.interstitialShowCalls, 1);
    EXPECT_EQ(eng::Director::instance().sceneCount(), 1u);
}

// A level to reach and the rewardType values expected for it, in list order.
struct LevelUpCase {
    int level;
    std::vector<int> types;
};

// Only WithParamInterface is added, not TestWithParam: the fixture already derives from the test
// base class, and a second copy of that base would be ambiguous.
class LevelUpListTest : public RewardScenesTest, public ::testing::WithParamInterface<LevelUpCase> {};

TEST_P(LevelUpListTest, AnnouncesTheLevelItsCoinsAndEachRaisedLimitInOrder) {
    LevelUpCase const& c = GetParam();
    // The level is passed in rather than read from the player, so no level has to be set and no
    // scene opened.
    RewardParamsList const rewards = RewardLevelUpScene::buildLevelUpRewards(&machine, c.level, nullptr);
    std::vector<int> types;
    for (RewardParamsStruct const& reward : rewards) {
        types.push_back(reward.rewardType);
        EXPECT_FALSE(reward.animateBackground);
        EXPECT_TRUE(reward.hasCloseButton);
        // In this record coins holds the level's largest bet, a figure to announce and not money
        // owed, so autoAddCoins has to stay zero.
        if (reward.rewardType == kRewardTypeNewMaxBet) {
            EXPECT_EQ(reward.coins, LevelManager::manager().getBetMaxValueForLevel(&machine, c.level));
            EXPECT_EQ(reward.autoAddCoins, UserMoney::ZERO);
            EXPECT_EQ(reward.closeButtonTitle, "Continue");
        }
        // A line limit is a count, so it travels in number and not in coins.
        if (reward.rewardType == kRewardTypeNewMaxLines) {
            EXPECT_EQ(reward.number, LevelManager::manager().getLinesLimitForLevel(&machine, c.level));
            EXPECT_EQ(reward.closeButtonTitle, "Continue");
        }
    }
    // Comparing whole vectors catches a missing, an extra and a misplaced record alike.
    EXPECT_EQ(types, c.types);
}

// Levels 2 and 4 give two records. Levels 5, 10, 15 and 80 each raise one limit and so give a
// third.
INSTANTIATE_TEST_SUITE_P(Levels, LevelUpListTest,
                         ::testing::Values(LevelUpCase{2, {5, 2}}, LevelUpCase{4, {5, 2}}, LevelUpCase{5, {5, 2, 6}},
                                           LevelUpCase{10, {5, 2, 7}}, LevelUpCase{15, {5, 2, 6}},
                                           LevelUpCase{80, {5, 2, 7}}));

TEST_F(RewardScenesTest, RaisedLimitsSetTheMachineToTheNewMaximumUnlessFreeSpinsRun) {
    PlayerManager::manager()->setLevel(4);
    HelperLogic::setMaxAllowBetAndLines(&machine);
    // The reference for the first half: the largest bet at level 4, taken before any level-up is
    // played.
    UserMoney const betAtFour = machine.logic_betValue;

    PlayerManager::manager()->incFreeSpinsCount(3);
    std::vector<RewardParamsStruct> const duringFreeSpins = playLevelUp(5);
    // Free spins hold back only the change of stake; the raised limit is still announced as the
    // third notification.
    EXPECT_EQ(duringFreeSpins.size(), 3u);
    EXPECT_EQ(machine.logic_betValue, betAtFour);

    // The second pass needs the free spins gone, otherwise the bet would stay at its level 4 value
    // as it did above.
    PlayerManager::manager()->newGameplayLaunched();
    std::vector<RewardParamsStruct> const shown = playLevelUp(5);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(machine.logic_betValue, LevelManager::manager().getBetMaxValueForLevel(&machine, 5));
}

TEST_F(RewardScenesTest, OnlyTheLastLevelUpNotificationOffersAnInterstitial) {
    FakeAdsHost ads;
    ads.interstitialReady = true;
    // Level 10 gives three records, so the flag has to move on from the second, where level 3 has
    // it, to the third.
    std::vector<RewardParamsStruct> const shown = playLevelUp(10);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_FALSE(shown[0].showInterstitial);
    EXPECT_FALSE(shown[1].showInterstitial);
    EXPECT_TRUE(shown[2].showInterstitial);
    EXPECT_EQ(ads.interstitialShowCalls, 1);
}

} // namespace
