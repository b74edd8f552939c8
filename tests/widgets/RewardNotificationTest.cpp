// The reward notification: titles and sounds, the appearance timeline, the single
// coin credit, the buttons and closing with its interstitial rule.
#include "widgets/notification/RewardNotificationNode.h"

#include <memory>

#include "engine/base/Director.h"
#include "engine/sdl/Menu.h"
#include "engine/sdl/Sprite.h"
#include "state/PlayerManager.h"
#include "tests/widgets/support/HudTestSupport.h"
#include "widgets/amount/RewardAmountNode.h"
#include "widgets/buttons/GameButtonNode.h"
#include "widgets/buttons/NodedSprite.h"

namespace {

// Presents a reward notification on a test stage and follows it from its title and sounds through
// the timed appearance to the credit, the buttons and the close. The title test calls a static
// function directly, while the others go through the fixture, which builds the parameters,
// presents them and keeps a reference to the node. Appearance and credit depend on elapsed time,
// so tests advance the frames before they check a stage or tap a button. Balances are compared
// with the value at the start, because the player state is reached through a shared manager.
struct TypeCase {
    int rewardType;
    int multiplier;
    char const* title;
    std::vector<std::string> sounds;
};

class RewardTypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(RewardTypeTest, ChoosesTheTitleImage) {
    TypeCase const& c = GetParam();
    EXPECT_EQ(RewardNotificationNode::titleFrameForType(c.rewardType, c.multiplier), c.title);
}

// The multiplier matters for type 0: 1 to 3 pick their own image, and 5 falls back to the first
// one. Types 8 and -1 lie outside the known range of 0 to 7. The sound lists are not read by this
// suite; they belong to the one that presents the notification.
INSTANTIATE_TEST_SUITE_P(
    Types, RewardTypeTest,
    ::testing::Values(
        TypeCase{0, 1, "reward/txt-freespins1.png", {"do-reward", "do-reward-freespins"}},
        TypeCase{0, 2, "reward/txt-freespins2.png", {"do-reward", "do-reward-freespins"}},
        TypeCase{0, 3, "reward/txt-freespins3.png", {"do-reward", "do-reward-freespins"}},
        TypeCase{0, 5, "reward/txt-freespins1.png", {"do-reward", "do-reward-freespins"}},
        TypeCase{1, 1, "reward/txt-bonusgame.png", {"do-reward", "do-reward-bonusgame"}},
        TypeCase{2, 1, "reward/txt-reward.png", {"do-reward", "do-reward-coins"}},
        TypeCase{3, 1, "reward/txt-bigwin.png", {"do-reward", "do-reward-bigwin", "do-reward-coins"}},
        TypeCase{4, 1, "reward/txt-freespins-totalwin.png", {"do-reward", "do-reward-coins"}},
        TypeCase{5, 1, "reward/txt-levelup.png", {"do-reward", "do-reward-levelup"}},
        TypeCase{6, 1, "reward/txt-new-maxbet.png", {"do-reward", "do-reward-unlock"}},
        TypeCase{7, 1, "reward/txt-new-maxline.png", {"do-reward", "do-reward-unlock"}},
        TypeCase{8, 1, "", {}}, TypeCase{-1, 1, "", {}}));

class RewardNotificationTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // The size of this frame sets the button geometry used below: half of 70 is the 35 in the
        // off-screen check, and (100, 35) is the middle of a button.
        addFrame("basic/button-std.png", 200, 70);
        stage = putStageOnScreen();
    }
    // The shown and the credited amount are separate fields. They are equal here, and tests that
    // need to tell them apart overwrite autoAddCoins.
    RewardParamsStruct coinsReward(long long coins) {
        RewardParamsStruct params;
        params.rewardType = kRewardTypeCoins;
        params.coins = UserMoney(coins);
        params.autoAddCoins = UserMoney(coins);
        params.closeButtonTitle = "Collect";
        return params;
    }
    // Presents and answers the notification now on the stage (kept alive after it closes, to be inspected).
    RewardNotificationNode* present(RewardParamsStruct const& params) {
        // 7000 is the z-order the notification gets on the stage.
        RewardNotificationNode::present(stage, params, 7000);
        for (eng::Node* child : stage->children()) {
            if (auto* notification = dynamic_cast<RewardNotificationNode*>(child)) {
                kept = notification;
                return notification;
            }
        }
        return nullptr;
    }
    // Taps are given in screen coordinates, so the centre of the button is converted from its own
    // space. Call this after the menu has slid in; during the slide the result is a point the
    // button is about to leave.
    eng::Vec2 closeButtonOnScreen(RewardNotificationNode* notification) {
        GameButtonNode* button = notification->closeButton();
        return button->convertToWorldSpace(eng::Vec2(button->contentSize().width / 2, button->contentSize().height / 2));
    }
    // Closing detaches the node from the stage, so its parent tells whether it is still up.
    bool isUp(RewardNotificationNode* notification) const { return notification->parent() == stage; }
    long long balance() const { return PlayerManager::manager()->getCoinsAmount().amount; }

    StageScene* stage = nullptr;
    // Keeps the notification valid after the stage has let go of it, so tests can still call isUp,
    // params or dismiss. Another present() replaces the reference.
    eng::RefPtr<RewardNotificationNode> kept;
};

class RewardNotificationSounds : public RewardNotificationTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(RewardNotificationSounds, PlaysTheTypesSoundsAndShowsItsTitle) {
    TypeCase const& c = GetParam();
    // Must be set before presenting: the multiplier is no part of the parameters, and the title
    // for type 0 depends on it.
    PlayerManager::manager()->setFreeSpinsMultiplier(c.multiplier);
    RewardParamsStruct params;
    params.rewardType = c.rewardType;
    params.times = 10;
    RewardNotificationNode* notification = present(params);
    std::vector<std::string> expected;
    for (std::string const& name : c.sounds) {
        expected.push_back("snd/" + name + ".ogg");
    }
    // Compares the complete list in order, so a missing, additional or reordered sound fails.
    EXPECT_EQ(audio.played, expected);
    EXPECT_EQ(notification->titleSprite() != nullptr, std::string(c.title) != "");
    EXPECT_NE(notification->amountNode(), nullptr);
    // The fourth ray exists, and so does the amount, even for the unknown type 8.
    EXPECT_NE(notification->sunSprites()[3], nullptr);
}

// A selection of rows: a title that depends on the multiplier, the one type with three sounds, a
// type with two, and an unknown type that must stay silent.
INSTANTIATE_TEST_SUITE_P(Types, RewardNotificationSounds,
                         ::testing::Values(TypeCase{0, 3, "reward/txt-freespins3.png", {"do-reward", "do-reward-freespins"}},
                                           TypeCase{3, 1, "reward/txt-bigwin.png",
                                                    {"do-reward", "do-reward-bigwin", "do-reward-coins"}},
                                           TypeCase{6, 1, "reward/txt-new-maxbet.png", {"do-reward", "do-reward-unlock"}},
                                           TypeCase{8, 1, "", {}}));

TEST_F(RewardNotificationTest, PresentingFillsTheAreaBelowTheTopBarAndEndsAutoSpin) {
    // Switched on first, so that the false below can only result from presenting.
    PlayerManager::manager()->setAutoSpinState(true);
    RewardNotificationNode* notification = present(coinsReward(100));
    EXPECT_EQ(stage->disableAutoSpinCalls, 1);
    EXPECT_FALSE(PlayerManager::manager()->isAutoSpinEnabled());
    EXPECT_EQ(notification->localZOrder(), 7000);
    // This stage has no top bar, so the notification takes the full 1136 by 640. Its centre is
    // (568, 320); the title sits 192 above it, the amount 32 below and the buttons 224 below.
    EXPECT_EQ(notification->contentSize(), eng::Size(1136, 640));
    EXPECT_EQ(notification->titlePoint(), eng::Vec2(568, 320 + 192));
    EXPECT_EQ(notification->amountPoint(), eng::Vec2(568, 320 - 32));
    EXPECT_EQ(notification->buttonsPoint(), eng::Vec2(568, 320 - 224));
}

TEST_F(RewardNotificationTest, TheTimelineWithEveryOptionOn) {
    RewardNotificationNode* notification = present(coinsReward(5000));
    eng::Vec2 const buttonsStart = notification->buttonsMenu()->position();
    // Half a button is 35 high, so even the top edge of the buttons starts at or under y = 0.
    EXPECT_LE(buttonsStart.y + 35, 0.0f); // below the bottom edge

    // Times add up from here: the checks fall at 0.24, 0.27, 0.47, 0.59, 0.84 and 2.34 s. Frames
    // of 0.01 s keep each one close to the start it brackets.
    runFor(0.24f, 0.01f);
    EXPECT_GT(notification->backdropSprite()->opacity(), 0);
    EXPECT_EQ(notification->titleSprite()->opacity(), 0);
    runFor(0.03f, 0.01f);
    EXPECT_GT(notification->titleSprite()->opacity(), 0); // title from 0.25 s
    EXPECT_EQ(notification->sunSprites()[0]->opacity(), 0);
    runFor(0.20f, 0.01f);
    EXPECT_GT(notification->sunSprites()[0]->opacity(), 0); // first ray from 0.45 s
    EXPECT_EQ(notification->sunSprites()[3]->opacity(), 0); // last ray from 0.54 s
    // The amount is already in place but scaled to almost nothing; it appears by growing, not by
    // fading in.
    EXPECT_LT(notification->amountNode()->scale(), 0.001f);
    runFor(0.12f, 0.01f);
    EXPECT_GT(notification->sunSprites()[3]->opacity(), 0);
    EXPECT_GT(notification->amountNode()->scale(), 0.001f); // amount from 0.57 s
    EXPECT_EQ(notification->buttonsMenu()->position(), buttonsStart);
    runFor(0.25f, 0.01f);
    EXPECT_GT(notification->buttonsMenu()->position().y, buttonsStart.y); // buttons from 0.82 s
    // At 2.34 s every movement has ended, and so has the count-up, which is planned for about 1.57
    // s.
    runFor(1.5f, 0.01f);
    EXPECT_EQ(notification->buttonsMenu()->position(), notification->buttonsPoint());
    // The backdrop stops at 200 of 255, so the stage stays faintly visible behind it.
    EXPECT_EQ(notification->backdropSprite()->opacity(), 200);
    EXPECT_EQ(notification->amountNode()->drawnText(), "c5'000");
}

TEST_F(RewardNotificationTest, CreditsTheCoinsOnceWhenTheAmountAppearsBeforeAnyButtonIsReachable) {
    long long const start = balance();
    RewardNotificationNode* notification = present(coinsReward(5000));
    eng::Vec2 const buttonsStart = notification->buttonsMenu()->position();
    // Stops just short of the amount's start at 0.57 s; the next 0.02 s cross it.
    runFor(0.56f, 0.01f);
    EXPECT_EQ(balance(), start);
    runFor(0.02f, 0.01f);
    EXPECT_EQ(balance(), start + 5000);
    // The buttons begin to move at 0.82 s, so a player cannot tap the notification closed before
    // the coins are added.
    EXPECT_EQ(notification->buttonsMenu()->position(), buttonsStart);
    // The notification's own copy is set to zero with the credit, so closing later finds nothing
    // left to add.
    EXPECT_EQ(notification->params().autoAddCoins, UserMoney::ZERO);

    runFor(3.0f);
    driver->tap(closeButtonOnScreen(notification));
    EXPECT_FALSE(isUp(notification));
    runFor(1.0f);
    EXPECT_EQ(balance(), start + 5000);
}

TEST_F(RewardNotificationTest, TheCreditIsTheAutoAddAmountWhateverIsShown) {
    long long const start = balance();
    RewardParamsStruct params = coinsReward(100);
    // 100 coins are shown and 5000 are credited, which proves that the credit does not read the
    // displayed amount.
    params.autoAddCoins = UserMoney(5000);
    present(params);
    runFor(2.0f);
    EXPECT_EQ(balance(), start + 5000);
}

TEST_F(RewardNotificationTest, NothingIsCreditedWithoutAutoAddCoins) {
    long long const start = balance();
    RewardParamsStruct params = coinsReward(100);
    params.autoAddCoins = UserMoney::ZERO;
    present(params);
    runFor(2.0f);
    EXPECT_EQ(balance(), start);
}

TEST_F(RewardNotificationTest, ReplacingTheAmountBeforeTheCreditStillCreditsOnce) {
    long long const start = balance();
    RewardNotificationNode* notification = present(coinsReward(1000));
    // Called before any frame runs, so before the credit at 0.57 s. The result handed to callbacks
    // changes to 2000 at once, while the credit remains the 1000 set in autoAddCoins; the
    // replacement amount must not start a second credit.
    notification->updateRewardAmountWithAnimation(UserMoney(2000), 0, 0);
    EXPECT_FLOAT_EQ(notification->result().coins.amount, 2000);
    runFor(2.0f);
    EXPECT_EQ(balance(), start + 1000);
}

TEST_F(RewardNotificationTest, WithoutTheBackdropAnimationTheTitleStartsAtOnce) {
    RewardParamsStruct params = coinsReward(100);
    // Without the backdrop fade and the rays the later stages move forward: the title starts at 0
    // instead of 0.25 s, and the amount at 0.2 instead of 0.57 s.
    params.animateBackground = false;
    params.showSunRays = false;
    RewardNotificationNode* notification = present(params);
    EXPECT_EQ(notification->backdropSprite()->opacity(), 200);
    runFor(0.02f, 0.01f);
    EXPECT_GT(notification->titleSprite()->opacity(), 0);
    EXPECT_EQ(notification->sunSprites()[0], nullptr);
    runFor(0.2f, 0.01f);
    EXPECT_GT(notification->amountNode()->scale(), 0.001f); // amount at 0.2 s
}

TEST_F(RewardNotificationTest, TimesAreShownWithoutACountUp) {
    RewardParamsStruct params;
    params.rewardType = kRewardTypeFreeSpins;
    params.times = 10;
    RewardNotificationNode* notification = present(params);
    EXPECT_EQ(notification->amountNode()->drawnText(), "10x");
    // A total of 0 means that no count-up was planned; 10x is drawn from the start.
    EXPECT_EQ(notification->amountNode()->countUp().total, 0);
}

TEST_F(RewardNotificationTest, CoinsCountUpUntilTheAmountHasGrown) {
    RewardNotificationNode* notification = present(coinsReward(5000));
    RewardAmountNode* amount = notification->amountNode();
    // The count lasts from presentation until the amount has finished growing: it appears at 0.57
    // s and grows for 1 s. 1.57 / 0.02 is 78.5, cut to 78 steps.
    EXPECT_EQ(amount->countUp().total, static_cast<int>((0.57f + 1.0f) / 0.02f));
    // After 1.0 s about 50 of the 78 steps are done, so the target must not be showing yet. The
    // next 0.6 s pass the end of the plan.
    runFor(1.0f, 0.02f);
    EXPECT_NE(amount->drawnText(), "c5'000");
    runFor(0.6f, 0.02f);
    EXPECT_EQ(amount->drawnText(), "c5'000");
}

// The two callbacks differ in what their answer means: false from the action keeps the
// notification open, while false from the close callback is ignored. Both counters make sure that
// each tap reaches its callback exactly once.
TEST_F(RewardNotificationTest, AnActionAnsweringFalseLeavesItUpAndCloseAlwaysCloses) {
    int actions = 0;
    int closes = 0;
    RewardParamsStruct params = coinsReward(10);
    params.hasActionButton = true;
    params.actionButtonTitle = "Double";
    params.actionCallback = [&](RewardNotificationNode*, RewardResultStruct const& result) {
        ++actions;
        EXPECT_EQ(result.coins, UserMoney(10));
        return false;
    };
    params.closeCallback = [&](RewardNotificationNode*, RewardResultStruct const&) {
        ++closes;
        return false;
    };
    RewardNotificationNode* notification = present(params);
    // Gives the menu time to slide in; before that the buttons are not at the points being tapped.
    runFor(3.0f);
    GameButtonNode* action = notification->actionButton();
    // The action button lies to the left of the close button.
    EXPECT_LT(action->convertToWorldSpace(eng::Vec2(0, 0)).x, closeButtonOnScreen(notification).x);
    // Drops the sounds of the presentation, so the click is the only entry expected afterwards.
    audio.played.clear();
    driver->tap(action->convertToWorldSpace(eng::Vec2(100, 35)));
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(isUp(notification));
    EXPECT_EQ(audio.played, std::vector<std::string>{"snd/button-click.ogg"});

    driver->tap(closeButtonOnScreen(notification));
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(isUp(notification));
}

TEST_F(RewardNotificationTest, AnActionAnsweringTrueCloses) {
    RewardParamsStruct params = coinsReward(10);
    params.hasActionButton = true;
    // With no close button, a true from the action is the way out that this test exercises; the
    // click is made by a direct call instead of a tap.
    params.hasCloseButton = false;
    params.actionCallback = [](RewardNotificationNode*, RewardResultStruct const&) { return true; };
    RewardNotificationNode* notification = present(params);
    runFor(3.0f);
    EXPECT_EQ(notification->closeButton(), nullptr);
    notification->clickOnUserAction();
    EXPECT_FALSE(isUp(notification));
}

TEST_F(RewardNotificationTest, TheBackdropSwallowsTapsMeantForNodesBelow) {
    int belowTaps = 0;
    addFrame("test/below.png", 200, 200);
    NodedSprite* below = NodedSprite::create(eng::Sprite::createWithSpriteFrameName("test/below.png"), nullptr, true);
    below->setPosition(100, 400);
    below->clickCallback = [&belowTaps] { ++belowTaps; };
    stage->addChild(below, 100);
    // A first tap proves that the lower node is hit at this point; otherwise an unchanged count
    // after presenting would prove nothing.
    driver->tap(eng::Vec2(200, 500));
    EXPECT_EQ(belowTaps, 1);

    present(coinsReward(10));
    // No runFor comes between presenting and this tap, so the backdrop must block touches from the
    // beginning, even before it has faded in.
    driver->tap(eng::Vec2(200, 500));
    EXPECT_EQ(belowTaps, 1);
}

TEST_F(RewardNotificationTest, TheBackdropCoversTheWholeScreenBelowATopBar) {
    // Needs a stage of its own with a top bar, because the one from SetUp has none. The present()
    // helper searches the fixture's stage, so the notification is looked up by hand here.
    StageScene* withBar = StageScene::create();
    // At 8000 the bar is drawn above the notification at 7000.
    withBar->createTopBar(withBar, withBar, 8000);
    runFirstScene(DummyScene::wrapInScene(withBar));
    RewardNotificationNode::present(withBar, coinsReward(10), 7000);
    RewardNotificationNode* notification = nullptr;
    for (eng::Node* child : withBar->children()) {
        if (auto* found = dynamic_cast<RewardNotificationNode*>(child)) {
            notification = found;
        }
    }
    ASSERT_NE(notification, nullptr);
    EXPECT_LT(notification->contentSize().height, 640.0f); // the area below the bar
    eng::Node* backdrop = notification->backdropSprite();
    // The backdrop is a child of an area shorter than the screen, so its corners are compared in
    // world space. It has to reach beyond its parent to cover the full 1136 by 640.
    eng::Vec2 const lowerLeft = backdrop->convertToWorldSpace(eng::Vec2(0, 0));
    eng::Vec2 const upperRight = backdrop->convertToWorldSpace(
        eng::Vec2(backdrop->contentSize().width, backdrop->contentSize().height));
    EXPECT_LE(lowerLeft.x, 0.0f);
    EXPECT_LE(lowerLeft.y, 0.0f);
    EXPECT_GE(upperRight.x, 1136.0f);
    EXPECT_GE(upperRight.y, 640.0f);
}

TEST_F(RewardNotificationTest, ClosingReleasesWhatTheCallbacksHold) {
    auto held = std::make_shared<int>(7);
    RewardParamsStruct params = coinsReward(10);
    // The pointer is captured by value, so every copy of the callback adds one to the use count.
    params.closeCallback = [held](RewardNotificationNode*, RewardResultStruct const&) { return true; };
    RewardNotificationNode* notification = present(params);
    EXPECT_EQ(held.use_count(), 3); // here, the producer's record and the notification's copy
    // Removes the copy in params, which leaves the test's own pointer and the notification's
    // callback.
    params.closeCallback = nullptr;
    notification->clickOnClose();
    // The fixture still holds the notification, so a count of 1 shows that closing itself clears
    // the callbacks and does not leave it to the destructor. A callback that captured the node's
    // owner would otherwise keep it alive.
    EXPECT_EQ(held.use_count(), 1);
}

// show decides whether an interstitial may appear at all, force skips the readiness question, and
// ready is what the fake host would answer. expectedShows counts the show calls after closing.
struct InterstitialCase {
    char const* name;
    bool show;
    bool force;
    bool ready;
    int expectedShows;
};

class RewardNotificationInterstitial : public RewardNotificationTest,
                                       public ::testing::WithParamInterface<InterstitialCase> {};

TEST_P(RewardNotificationInterstitial, ClosingFollowsTheInterstitialRule) {
    InterstitialCase const& c = GetParam();
    FakeAdsHost ads;
    ads.interstitialReady = c.ready;
    RewardParamsStruct params = coinsReward(10);
    params.showInterstitial = c.show;
    params.forceInterstitial = c.force;
    RewardNotificationNode* notification = present(params);
    runFor(3.0f);
    driver->tap(closeButtonOnScreen(notification));
    EXPECT_FALSE(isUp(notification));
    EXPECT_EQ(ads.interstitialShowCalls, c.expectedShows);
    // When the interstitial is forced or switched off, the answer of the host cannot change the
    // outcome, so it must not even be asked.
    if (c.force || !c.show) {
        EXPECT_EQ(ads.interstitialReadyCalls, 0);
    }
    // The node is already off the stage but still held by the fixture, so the call is valid and
    // must leave the count as it was.
    notification->dismiss(); // a second close shows nothing more
    EXPECT_EQ(ads.interstitialShowCalls, c.expectedShows);
}

// Readiness decides in the first two rows, where show is on and force is off. Force turns a host
// that is not ready into one show, but it does not override show being off, as the last row
// checks.
INSTANTIATE_TEST_SUITE_P(Rules, RewardNotificationInterstitial,
                         ::testing::Values(InterstitialCase{"NotReady", true, false, false, 0},
                                           InterstitialCase{"Ready", true, false, true, 1},
                                           InterstitialCase{"ForcedWhenNotReady", true, true, false, 1},
                                           InterstitialCase{"Off", false, false, true, 0},
                                           InterstitialCase{"OffEvenForced", false, true, true, 0}),
                         [](auto const& info) { return std::string(info.param.name); });

} // namespace
