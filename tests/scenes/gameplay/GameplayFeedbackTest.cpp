// What the game screen tells the player beyond the rules: the DOUBLE box
// emptying and counting up, the stake buttons at their ends and their hint,
// the free-spins plate's place, and the big win's coin shower (which draws
// nothing from the game's generator).
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/startup/Dim.h"
#include "core/GameplayUI.h"
#include "core/ModelLevel.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/ParticleSystem.h"
#include "engine/sdl/Sprite.h"
#include "scenes/gameplay/GameplayScene.h"
#include "slotmachine/CoinShowerNode.h"
#include "slotmachine/SlotMachineNode.h"
#include "state/PlayerManager.h"
#include "tests/scenes/gameplay/GameplayTestSupport.h"
#include "widgets/amount/RewardAmountNode.h"
#include "widgets/buttons/NodedSprite.h"
#include "widgets/gameplaybar/BottomBarInGameplayNode.h"
#include "widgets/topbar/TopBarNode.h"

namespace {

// Tests the feedback around a spin in a real gameplay scene: the win counting up in its box, the
// stake buttons and their limit hints, the coin shower after a large win, the free-spins plate and
// the glow behind winning symbols. Most tests set a known grid, tap spin and run until the win is
// credited, then step time and look at the nodes. Bets are changed directly in the model, so the
// bar has to be told to refresh its buttons. Two tests work with the built art, because they
// measure real sizes or need the real symbols, and they skip when it has not been built.
PlayerManager* player() { return PlayerManager::manager(); }

// Three "9" from the left on the bottom row: 100 line bets, ten total bets, and a little more.
constexpr char kTenBetsGrid[] = "999124564578934";

// The amount a label like "$ 1'234" shows.
long long labelAmount(eng::Label const* label) {
    // Keeps only digits, so the currency sign and the separators drop out and "$ 1'234" becomes
    // 1234.
    std::string digits;
    for (char c : label->getString()) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    // A label without digits gives -1, which no amount shown can equal and which fails the
    // "greater than zero" check.
    return digits.empty() ? -1 : std::stoll(digits);
}

class GameplayFeedbackTest : public GameplayTest {
protected:
    // A small stake: ten total bets stay below the level's largest stake, so no big-win announcement comes.
    void smallStake() {
        // With ten lines a bet of 5 makes a total of 50, so the ten-bets grid pays 500 and a
        // little more.
        model->logic_betValue = UserMoney(5);
        bar->updateVisualStates();
    }
    // Counts every click sound since the test began.
    int clicks() const {
        int count = 0;
        for (std::string const& path : audio.played) {
            count += path.find("slot-button-click") != std::string::npos ? 1 : 0;
        }
        return count;
    }
};

TEST_F(GameplayFeedbackTest, TheDoubleBoxEmptiesAtTheNextSpinAndCountsTheCreditedWinUp) {
    openGameplay();
    forceNextGrid(TestGrids::kSmallWin);
    tapSpinButton();
    ASSERT_TRUE(runUntilCredited());
    UserMoney const win = model->logic_lastWin;
    ASSERT_GT(win, UserMoney::ZERO);
    // Being credited does not mean being shown: the model already holds the full win while the
    // label is still on its way up.
    EXPECT_TRUE(bar->isWinCountingUp());
    // Uses the bar's own duration, so the waits below keep their proportions if the timing
    // changes.
    float const seconds = BottomBarInGameplayNode::winCountUpSeconds(win, model->getTotalBet());
    // 0.4 of the duration is safely in mid-count. With the further 0.7 below, 1.1 of it has passed
    // and the count must be over.
    runFor(seconds * 0.4f);
    long long const midway = labelAmount(bar->objWinLabel());
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, win.amount);
    runFor(seconds * 0.7f);
    EXPECT_FALSE(bar->isWinCountingUp());
    EXPECT_EQ(bar->objWinLabel()->getString(), win.toString(true));

    // The next spin: the old win leaves the box at once, before the reels stop.
    forceNextGrid(TestGrids::kNoWin);
    tapSpinButton();
    ASSERT_EQ(machine->getState(), SlotMachineNode::Spinning);
    // The grid on its way wins nothing, so this zero can only come from emptying the box at the
    // start of the spin.
    EXPECT_EQ(bar->objWinLabel()->getString(), UserMoney::ZERO.toString(true));
    ASSERT_TRUE(runUntilCredited());
    EXPECT_EQ(bar->objWinLabel()->getString(), UserMoney::ZERO.toString(true));
}

TEST_F(GameplayFeedbackTest, ATapAnywhereFinishesTheCountAndStillReachesItsButton) {
    openGameplay();
    forceNextGrid(TestGrids::kSmallWin);
    tapSpinButton();
    ASSERT_TRUE(runUntilCredited());
    ASSERT_TRUE(bar->isWinCountingUp());
    driver->tap(eng::Vec2(40, 300)); // beside the machine
    EXPECT_FALSE(bar->isWinCountingUp());
    EXPECT_EQ(bar->objWinLabel()->getString(), model->logic_lastWin.toString(true));

    forceNextGrid(TestGrids::kSmallWin);
    tapSpinButton();
    ASSERT_TRUE(runUntilCredited());
    ASSERT_TRUE(bar->isWinCountingUp());
    // Read after the second win is credited, so the next tap has to account for exactly one more
    // spin.
    int const spins = model->logic_spinsCount;
    // Set before the tap, since the same tap that ends the count also starts the spin.
    forceNextGrid(TestGrids::kNoWin);
    tapSpinButton();
    EXPECT_EQ(model->logic_spinsCount, spins + 1) << "the tap that ends the count spins as well";
}

TEST(GameplayFeedbackCountUp, LastsLongerForALargerWinWithinItsBounds) {
    struct Case {
        long long win, bet;
        float seconds;
    };
    // The values fit 0.6 s plus 0.12 s for each bet won, up to 2.4 s: a win of 100 on 1000 gives
    // 0.612, and 10000 on 1000 gives 1.8. A bet of zero gives the lower bound instead of a
    // division.
    Case const cases[] = {
        {100, 1000, 0.612f}, {1000, 1000, 0.72f}, {10000, 1000, 1.8f}, {1000000, 1000, 2.4f}, {500, 0, 0.6f},
    };
    for (Case const& c : cases) {
        EXPECT_NEAR(BottomBarInGameplayNode::winCountUpSeconds(UserMoney(c.win), UserMoney(c.bet)), c.seconds, 1e-4f)
            << c.win << " on " << c.bet;
    }
}

TEST_F(GameplayFeedbackTest, StakeButtonsAtTheirEndsLookDisabledAndTheirPlusNamesTheUnlockingLevel) {
    openGameplay();
    // A new player opens at the level's largest bet and line count.
    EXPECT_FALSE(bar->objBetIncButton()->isVisualEnabled());
    EXPECT_FALSE(bar->objLinesIncButton()->isVisualEnabled());
    EXPECT_TRUE(bar->objBetDecButton()->isVisualEnabled());
    EXPECT_TRUE(bar->objLinesDecButton()->isVisualEnabled());
    EXPECT_TRUE(bar->objMaxBetButton()->isVisualEnabled());

    UserMoney const bet = model->logic_betValue;
    // Taps the sprite itself: a plus button that looks disabled still takes the tap, leaves the
    // bet alone and answers with the hint.
    bar->objBetIncButton()->onSpriteClick();
    EXPECT_EQ(model->logic_betValue, bet);
    ASSERT_NE(bar->objLimitHint(), nullptr);
    EXPECT_EQ(bar->limitHintText(), "Bet $ 500 at level 5");
    EXPECT_EQ(clicks(), 0) << "nothing changed, so no click";
    bar->objLinesIncButton()->onSpriteClick();
    // The lines hint takes over at once, while the time of the bet hint has not yet run out.
    EXPECT_EQ(bar->limitHintText(), "15 lines at level 10");
    // The extra 0.6 s leaves room for the hint to disappear after its time is up.
    runFor(BottomBarInGameplayNode::kLimitHintSeconds + 0.6f);
    EXPECT_EQ(bar->objLimitHint(), nullptr) << "the hint goes by itself";

    // At the smallest bet and line count the minus buttons are the ones that look disabled.
    model->logic_betValue = model->betValue_getMin();
    model->logic_linesCount = model->linesCount_getMin();
    // The stake was written straight into the model, so the buttons have to be refreshed before
    // their look is checked.
    bar->updateVisualStates();
    EXPECT_FALSE(bar->objBetDecButton()->isVisualEnabled());
    EXPECT_FALSE(bar->objLinesDecButton()->isVisualEnabled());
    EXPECT_TRUE(bar->objBetIncButton()->isVisualEnabled());
    EXPECT_TRUE(bar->objLinesIncButton()->isVisualEnabled());
    // From the smallest bet there is room to go up, so the same tap now raises the bet and brings
    // no hint.
    bar->objBetIncButton()->onSpriteClick();
    EXPECT_EQ(bar->objLimitHint(), nullptr) << "a bet that can go up goes up";
}

TEST_F(GameplayFeedbackTest, TheHintNamesTheFirstLevelAboveWithMoreOrSaysThereIsNoMore) {
    openGameplay();
    struct Case {
        int level;
        char const* bet;
        char const* lines;
    };
    // Bets and lines unlock at different levels, so each hint looks ahead by itself: from level 5
    // the next bet comes at 15 but the next lines already at 10. At level 90 nothing larger
    // follows and a fixed text takes the place of a level.
    Case const cases[] = {
        {1, "Bet $ 500 at level 5", "15 lines at level 10"},
        {5, "Bet $ 1'000 at level 15", "15 lines at level 10"},
        {57, "Bet $ 25'000 at level 65", "40 lines at level 60"},
        {90, "Highest bet", "All lines in play"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.level);
        // Puts the stake at the maximum of the level under test, the state in which a plus button
        // has nothing left to raise. The player's own level stays as it is, because the hints take
        // the level as an argument.
        model->logic_betValue = model->betValue_getMaxAtLevel(c.level);
        model->logic_linesCount = model->linesCount_getMaxAtLevel(c.level);
        EXPECT_EQ(BottomBarInGameplayNode::betLimitHint(model, c.level), c.bet);
        EXPECT_EQ(BottomBarInGameplayNode::linesLimitHint(model, c.level), c.lines);
    }
}

TEST_F(GameplayFeedbackTest, AWinOfTenBetsGetsACoinShowerThatATapSkips) {
    openGameplay();
    smallStake();
    forceNextGrid(TestGrids::kSmallWin);
    tapSpinButton();
    ASSERT_TRUE(runUntilCredited());
    // The counterpart to the large win: the same small stake and a credited win, but below the
    // threshold.
    EXPECT_EQ(machine->objCoinShower(), nullptr) << "a small win has none";

    forceNextGrid(kTenBetsGrid);
    tapSpinButton();
    ASSERT_TRUE(runUntilCredited());
    // Guards the grid itself. If the paytable or the line count changed and the win fell below ten
    // bets, the test would fail here and not at the missing shower.
    ASSERT_GE(model->logic_lastSpin.totalWin.amount, 10 * model->getTotalBet().amount);
    EXPECT_TRUE(notifications().empty()) << "below the level's largest stake: no big-win announcement";
    CoinShowerNode* shower = machine->objCoinShower();
    ASSERT_NE(shower, nullptr);
    // The machine keeps track of the shower, but the node hangs in the scene, which is why it is
    // asked for through the machine and its parent is checked.
    EXPECT_EQ(shower->parent(), scene) << "over the whole screen, under the notifications";
    EXPECT_EQ(shower->localZOrder(), SlotMachineNode::kCoinShowerZOrder);
    runFor(0.5f);
    EXPECT_GT(shower->objParticles()->liveCount(), 100u);

    driver->tap(eng::Vec2(40, 300));
    // The tap only marks the shower as skipped. The coins still fade for kSkipFadeSeconds, and
    // after that the pointer held here must not be used.
    EXPECT_TRUE(shower->isSkipped());
    runFor(CoinShowerNode::kSkipFadeSeconds + 0.1f);
    EXPECT_EQ(machine->objCoinShower(), nullptr) << "gone once the coins have faded";
}

TEST_F(GameplayFeedbackTest, TheShowerEndsByItselfAndItsSeedDecidesTheScatter) {
    openGameplay();
    smallStake();
    // Returns the shower after a spin of the ten-bets grid, already `seconds` old. It uses EXPECT
    // because a fatal assertion cannot be used in a function that returns a value, so each caller
    // asserts the pointer.
    auto showerAfter = [&](float seconds) {
        forceNextGrid(kTenBetsGrid);
        tapSpinButton();
        EXPECT_TRUE(runUntilCredited());
        CoinShowerNode* shower = machine->objCoinShower();
        EXPECT_NE(shower, nullptr);
        runFor(seconds);
        return shower;
    };
    CoinShowerNode* first = showerAfter(0.3f);
    ASSERT_NE(first, nullptr);
    // The heights are copied out because the first shower is gone before the second one exists.
    std::vector<float> heights;
    for (auto const& p : first->objParticles()->particles()) {
        heights.push_back(p.position.y);
    }
    // Lets the shower finish before the next spin, so that the next one found is certainly the new
    // one.
    runFor(3.0f);
    EXPECT_EQ(machine->objCoinShower(), nullptr) << "a shower lasts a few seconds";

    // The seed comes from the spin: a different spin number scatters differently.
    CoinShowerNode* second = showerAfter(0.3f);
    ASSERT_NE(second, nullptr);
    std::vector<float> again;
    for (auto const& p : second->objParticles()->particles()) {
        again.push_back(p.position.y);
    }
    // Grid, stake and age are the same in both runs, so the difference has to come from the spin
    // number.
    EXPECT_NE(heights, again);
    runFor(3.0f);

    // And one seed always scatters the same way.
    auto scatterOf = [&](uint64_t seed) {
        // Built directly, without a spin, so that the seed is the only thing that varies. The
        // inner area leaves 126 units at each side and 80 above and below on a screen of 1136 by
        // 640.
        auto* shower = CoinShowerNode::create(eng::Rect(0, 0, 1136, 640), eng::Rect(126, 80, 884, 480), seed);
        topLayer()->addChild(shower, SlotMachineNode::kCoinShowerZOrder);
        runFor(0.3f);
        std::vector<float> places;
        for (auto const& p : shower->objParticles()->particles()) {
            places.push_back(p.position.x);
            places.push_back(p.position.y);
        }
        // Removed so that the next shower runs alone; only the copied positions are used from here
        // on.
        shower->removeFromParent();
        return places;
    };
    std::vector<float> const once = scatterOf(4242);
    // Two empty lists would be equal as well, so there must be coins before the equality below
    // means anything.
    EXPECT_FALSE(once.empty());
    EXPECT_EQ(scatterOf(4242), once);
    EXPECT_NE(scatterOf(4243), once);
}

TEST_F(GameplayFeedbackTest, TheShowerDrawsNothingFromTheGamesGenerator) {
    putStageOnScreen();
    srand48(777);
    // Records the first three draws after the seed. Seeding again with 777 rewinds the generator,
    // so a single draw made by the shower would shift the sequence and fail the comparison at the
    // end.
    long const expected[3] = {lrand48(), lrand48(), lrand48()};
    srand48(777);
    // Created after the second seeding, so its construction is covered as well as its running.
    auto* shower = CoinShowerNode::create(eng::Rect(0, 0, 1136, 640), eng::Rect(126, 80, 884, 480), 12345);
    topLayer()->addChild(shower, SlotMachineNode::kCoinShowerZOrder);
    // Reads as null once the node is destroyed, so the end can be checked without touching a dead
    // pointer.
    eng::WeakRef<CoinShowerNode> alive(shower);
    runFor(1.0f);
    // Skips the shower half-way, so the fade is also shown to leave the generator alone.
    driver->tap(eng::Vec2(500, 300));
    runFor(1.0f);
    EXPECT_EQ(alive.get(), nullptr) << "skipped and gone";
    for (long value : expected) {
        EXPECT_EQ(lrand48(), value);
    }
}

// Loads the real art in place of made-up frames, as the tests below depend on true sizes and
// symbols.
class GameplayFeedbackArtTest : public GameplayTest {
protected:
    bool usesBuiltArt() const override { return true; }
};

TEST_F(GameplayFeedbackArtTest, TheFreeSpinsPlateSitsInTheTopBarClearOfTheReelWindow) {
    // A checkout without built assets skips the test, since there would be nothing real to
    // measure.
    if (!builtArtLoaded) {
        GTEST_SKIP() << "the asset build is missing: " << SLOTGAME_ASSET_ROOT;
    }
    openGameplay();
    player()->incFreeSpinsCount(10);
    // Gives the top bar time to notice the new free spins and show the plate.
    runFor(0.4f);
    TopBarNode* topBar = scene->objTopBar();
    eng::Sprite* plate = topBar->freeSpinsPlate();
    ASSERT_NE(plate, nullptr);
    ASSERT_TRUE(plate->isVisible());
    eng::Size const size = plate->contentSize();
    // Plate, bar and machine have different parents, so their edges can be compared only after
    // conversion to world space.
    eng::Vec2 const low = plate->convertToWorldSpace(eng::Vec2(0, 0));
    eng::Vec2 const high = plate->convertToWorldSpace(eng::Vec2(size.width, size.height));
    eng::Vec2 const boxLow = topBar->convertToWorldSpace(eng::Vec2(0, 0));
    eng::Vec2 const boxHigh = topBar->convertToWorldSpace(eng::Vec2(0, topBar->contentSize().height));
    EXPECT_GE(low.y, boxLow.y) << "inside the top bar's box";
    EXPECT_LE(high.y, boxHigh.y);

    GameplayUI const& ui = GameplayUI::I();
    // The top edge of the reel window lies half its height above the machine's centre.
    eng::Vec2 const windowTop = machine->convertToWorldSpace(
        machine->getMachineCentre() + eng::Vec2(0, ui.reelWindowSize.height * 0.5f));
    EXPECT_LT(windowTop.y, low.y) << "the reel window's top row stays uncovered";

    // The count sits in the plate's own window.
    RewardAmountNode* figure = topBar->freeSpinsAmount();
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->drawnText(), "10");
    eng::Vec2 const centre = figure->convertToWorldSpace(eng::Vec2(0, 0));
    // The figure has to stand in the right half of the plate, and within 2 units of its middle
    // height.
    EXPECT_GT(centre.x, (low.x + high.x) * 0.5f);
    EXPECT_LT(centre.x, high.x);
    EXPECT_NEAR(centre.y, (low.y + high.y) * 0.5f, 2.0f);
}

TEST_F(GameplayFeedbackArtTest, AWinningSymbolPulsesOverABeatingGlow) {
    if (!builtArtLoaded) {
        GTEST_SKIP() << "the asset build is missing: " << SLOTGAME_ASSET_ROOT;
    }
    openGameplay();
    forceNextGrid(TestGrids::kSmallWin);
    tapSpinButton();
    // Waits for the state that shows the winning line, with 30 s as the limit, and not for the
    // credit, because the glows are looked up while the win is on display.
    ASSERT_TRUE(runUntil([this] { return machine->getState() == SlotMachineNode::ShowWinRule; }, 30.0f));
    std::vector<eng::Sprite*> glows;
    for (eng::Node* child : machine->objWinBacksLayer()->children()) {
        // Other kinds of node in this layer are passed over, so only sprites count as glows.
        if (auto* sprite = dynamic_cast<eng::Sprite*>(child)) {
            glows.push_back(sprite);
        }
    }
    ASSERT_EQ(glows.size(), 3u) << "one glow behind each of the three winning cells";
    // Both minimums start at the full value and can only fall, so a glow that never changes fails
    // the checks below.
    uint8_t dimmest = 255;
    float smallest = 1.0f;
    // Samples 40 frames and keeps the lowest values, so the test need not know at which point of
    // the beat it starts.
    for (int frame = 0; frame < 40; ++frame) {
        driver->step();
        dimmest = std::min(dimmest, glows.front()->opacity());
        smallest = std::min(smallest, glows.front()->scale());
    }
    EXPECT_LT(dimmest, 150) << "it beats";
    EXPECT_LT(smallest, 0.9f);
    // An action still running after those frames shows that the glow keeps beating and did not
    // just fade once.
    EXPECT_GT(glows.front()->numberOfRunningActions(), 0u);
}

} // namespace
