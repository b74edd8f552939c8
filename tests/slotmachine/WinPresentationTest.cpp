// The win presentation: specials first with their announcements, the single
// credit, lines cell by cell, cycling or one pass under auto-spin, and the
// push-right and cascade continuations.
#include "slotmachine/SlotMachineNode.h"

#include "core/LinesManager.h"
#include "engine/base/Director.h"
#include "engine/base/Scene.h"
#include "core/ModelLevel.h"
#include "core/SpinSequenceManager.h"
#include "engine/sdl/Sprite.h"
#include "slotmachine/SMWinLineNodes.h"
#include "slotmachine/SlotMachineHooks.h"
#include "slotmachine/SlotMachineIconNode.h"
#include "slotmachine/SlotMachineLineNode.h"
#include "state/PlayerManager.h"
#include "tests/slotmachine/support/MachineTestSupport.h"

namespace {

// Grids row 0 (bottom) first. Line 1 is the middle row, line 2 the top row.
constexpr char kOneLine[] = "23456" "11123" "45678";            // line 1: "111--", 2 x bet
constexpr char kTwoLines[] = "23456" "11123" "44423";           // and line 2: "444--", 10 x bet; line 3 nothing
constexpr char kFreeSpinsAndLine[] = "S2S45" "11123" "4S678";   // three scatters: 10 free spins
constexpr char kBonusAndFreeSpins[] = "SBSB5" "11B23" "45S78";  // three bonus, three scatters, no line
constexpr char kNothing[] = "12345" "23456" "34567";

// Plays whole spins on a real stage with a forced first grid and watches the machine frame by
// frame. Times are simulated seconds, so a long limit costs only frames.
class PresentationTest : public MachineTest {
protected:
    // The bonus runner is a global hook, and one test installs a lambda that refers to its own
    // local vector. Clearing it here also covers a test that an ASSERT ended early.
    void TearDown() override {
        SlotMachineHooks::setBonusGameRunner(nullptr);
        MachineTest::TearDown();
    }
    // The number of lines is set after the stage exists and before the spin. With one line only
    // the middle row counts; kTwoLines needs three so that the top row can win too.
    MachineStage* stageWithLines(int gameplayType, int lines) {
        putStageOnScreen(gameplayType);
        stage->objModel()->logic_linesCount = lines;
        return stage;
    }
    UserMoney coins() const { return PlayerManager::manager()->getCoinsAmount(); }
    UserMoney bet() const { return stage->objModel()->getTotalBet(); }
    SlotMachineNode* machine() const { return stage->machine; }
    // The front of the queue is the line on show, and a finished line leaves it. The check for an
    // empty queue has to come before front() is read.
    bool showingLine(int lineNumber) const {
        auto const& queue = stage->objModel()->logic_lastSpin.winLinesToShow;
        // Between two lines the state stays until the next step begins; the connector is there only while shown.
        return machine()->getState() == SlotMachineNode::ShowWinRule && machine()->objWinConnector() != nullptr &&
               !queue.empty() && queue.front().lineNumber == lineNumber;
    }
    // The win layers are null while nothing is shown, and a null layer counts as 0. A result of 0
    // therefore does not tell a missing layer from an empty one.
    size_t childCount(eng::Node* node) const { return node != nullptr ? node->children().size() : 0; }
};

TEST_F(PresentationTest, WinIsCreditedOnceAfterTheFreeSpinsAnnouncement) {
    stageWithLines(1, 1);
    UserMoney const start = coins();
    UserMoney const stake = bet();
    // The grid must be forced before the start, because the outcome is settled inside
    // spinActionStart. That is why the win can be read below before any frame has run.
    forceNextGrid(kFreeSpinsAndLine);
    stage->spinActionStart(false);
    UserMoney const win = stage->objModel()->logic_lastSpin.totalWin;
    ASSERT_EQ(win, stage->objModel()->logic_betValue * 2.0f);

    ASSERT_TRUE(runUntil([&] { return !presented.empty(); }, 20));
    EXPECT_EQ(presented[0].rewardType, kRewardTypeFreeSpins);
    EXPECT_EQ(presented[0].times, 10);
    EXPECT_EQ(presented[0].closeButtonTitle, "Free Spins Go!");
    EXPECT_FALSE(presented[0].showInterstitial);
    EXPECT_EQ(machine()->getState(), SlotMachineNode::ShowWinSpecial);
    EXPECT_EQ(childCount(machine()->objWinIconsLayer()), 3u) << "the three scatters animate";
    // Three seconds pass with the announcement open, to show that only closing it moves the
    // presentation on, not the passing of time.
    runFor(3.0f);
    EXPECT_EQ(coins(), start - stake) << "nothing is credited while the announcement is open";
    EXPECT_FALSE(stage->objModel()->logic_lastWinCredited);
    EXPECT_FALSE(stage->isAllowUserInteractWithSlotMachineUI());

    // Runs the close callback directly. The free spins and the auto-spin flag are checked without
    // a frame in between, so the callback itself has to set them.
    closeNotification();
    EXPECT_EQ(PlayerManager::manager()->getFreeSpinsCount(), 10);
    EXPECT_TRUE(PlayerManager::manager()->isAutoSpinEnabled()) << "free spins run as auto-spins";
    ASSERT_TRUE(runUntil([&] { return machine()->isWinCredited(); }, 1.0f));
    EXPECT_EQ(coins(), start - stake + win);
    EXPECT_TRUE(stage->objModel()->logic_lastWinCredited);
    EXPECT_TRUE(stage->isAllowUserInteractWithSlotMachineUI());
    EXPECT_EQ(SpinSequenceManager::manager().consecutiveWins, 1);

    // The line is shown once, then the first free spin starts: no second credit, no debit.
    ASSERT_TRUE(runUntil([&] { return stage->spinStarts == 2; }, 10));
    // The balance is the same as after the credit, which rules out both a second payment and a
    // stake taken for the free spin.
    EXPECT_EQ(coins(), start - stake + win);
}

TEST_F(PresentationTest, SpecialsComeInRuleOrderEachWithItsAnnouncement) {
    stageWithLines(1, 1);
    std::vector<int> bonusGames;
    // Takes the place of the bonus game and only notes how often it is to be played. It returns at
    // once and leaves the stage running, so the presentation can go on.
    SlotMachineHooks::setBonusGameRunner([&](ModelLevel*, int times) { bonusGames.push_back(times); });
    UserMoney const start = coins();
    UserMoney const stake = bet();
    forceNextGrid(kBonusAndFreeSpins);
    stage->spinActionStart(false);

    // On a timeout the message prints the grid and the number of specials found, which tells a
    // wrong grid from a presentation that got stuck.
    ASSERT_TRUE(runUntil([&] { return presented.size() == 1; }, 20)) << gridText(stage->objModel()) << " "
                                                                      << stage->objModel()->logic_lastSpin.specialWins.size();
    EXPECT_EQ(presented[0].rewardType, kRewardTypeBonusGame);
    EXPECT_EQ(presented[0].times, 1);
    EXPECT_EQ(presented[0].closeButtonTitle, "Play Bonus");
    EXPECT_FALSE(presented[0].showInterstitial);
    closeNotification();
    // One entry with the value 1: the callback started the bonus game exactly once, and three
    // bonus symbols are worth one game.
    EXPECT_EQ(bonusGames, std::vector<int>{1});
    runFor(0.3f);
    EXPECT_EQ(presented.size(), 1u) << "the next special waits for its own animation";

    ASSERT_TRUE(runUntil([&] { return presented.size() == 2; }, 5));
    EXPECT_EQ(presented[1].rewardType, kRewardTypeFreeSpins);
    EXPECT_FALSE(machine()->isWinCredited()) << "the credit comes after every special";
    closeNotification();
    // Free spins run as auto-spins: the (empty) credit, then straight into the first free spin.
    ASSERT_TRUE(runUntil([&] { return stage->spinStarts == 2; }, 1.0f));
    EXPECT_EQ(coins(), start - stake) << "nothing won, and a free spin costs nothing";
    // Specials do not count as a win, so this spin is a loss. The second spin has only just begun
    // and has not been reported yet, hence 1 and not 2.
    EXPECT_EQ(SpinSequenceManager::manager().consecutiveLosses, 1);
}

TEST_F(PresentationTest, AfterTheBonusGameThePresentationGoesOnOnlyBackOnStage) {
    stageWithLines(1, 1);
    // Pushes an empty scene over the stage, as a real bonus game would. The machine still exists
    // but is no longer in the running scene.
    SlotMachineHooks::setBonusGameRunner([](ModelLevel*, int) { eng::Director::instance().pushScene(eng::Scene::create()); });
    forceNextGrid(kBonusAndFreeSpins);
    stage->spinActionStart(false);
    ASSERT_TRUE(runUntil([&] { return presented.size() == 1; }, 20));
    closeNotification();
    // The free spins announcement is still due. The same length of time is enough for it to appear
    // once the scene has been popped, so its absence here means the machine is waiting.
    runFor(3.0f);
    EXPECT_EQ(presented.size(), 1u) << "the machine waits while the bonus game covers it";
    EXPECT_EQ(machine()->getState(), SlotMachineNode::ShowWinSpecial);
    eng::Director::instance().popScene();
    ASSERT_TRUE(runUntil([&] { return presented.size() == 2; }, 3));
    EXPECT_EQ(presented[1].rewardType, kRewardTypeFreeSpins);
}

TEST_F(PresentationTest, NoWinStillReportsTheSpinOnce) {
    stageWithLines(1, 1);
    UserMoney const start = coins();
    UserMoney const stake = bet();
    forceNextGrid(kNothing);
    stage->spinActionStart(false);
    // isWinCredited says that the credit step has run, even with nothing to pay.
    // logic_lastWinCredited below stays false because no money was added.
    ASSERT_TRUE(runUntil([&] { return machine()->isWinCredited(); }, 20));
    // Leaves time for a second report, which would raise the count of losses to 2.
    runFor(3.0f);
    EXPECT_EQ(coins(), start - stake);
    EXPECT_FALSE(stage->objModel()->logic_lastWinCredited);
    EXPECT_EQ(SpinSequenceManager::manager().consecutiveLosses, 1);
    EXPECT_EQ(machine()->getState(), SlotMachineNode::Idle);
    EXPECT_EQ(machine()->objWinConnector(), nullptr);
    EXPECT_TRUE(presented.empty());
}

TEST_F(PresentationTest, LinesAreShownCellByCellWithFramesValueAndConnector) {
    stageWithLines(1, 3);
    forceNextGrid(kTwoLines);
    stage->spinActionStart(false);
    ASSERT_TRUE(runUntil([&] { return showingLine(1); }, 20));
    ModelLevel* model = stage->objModel();
    // A copy, because the queue loses its front entry once the line has been shown.
    SlotWinLineStruct const line = model->logic_lastSpin.winLinesToShow.front();

    // Three copies over the three winning cells, the reel cells hidden under them.
    ASSERT_EQ(childCount(machine()->objWinIconsLayer()), 3u);
    ASSERT_EQ(childCount(machine()->objWinFramesLayer()), 3u);
    ASSERT_EQ(childCount(machine()->objWinBacksLayer()), 3u);
    for (int c = 0; c < 3; ++c) {
        SlotMachineIconNode* cell = machine()->objReel(c)->getSlotIconAtRowIndex(1);
        ASSERT_NE(cell->winCopy, nullptr);
        EXPECT_FALSE(cell->isVisible());
        // A cell's position is relative to its reel, while the copies lie on a layer of the
        // machine. The machine centre and the reel's offset have to be added for a copy to cover
        // its cell exactly.
        eng::Vec2 const pos = machine()->getMachineCentre() + SlotMachineNode::getLinePosition(model, c) + cell->position();
        EXPECT_EQ(cell->winCopy->position(), pos);
        EXPECT_EQ(machine()->objWinFramesLayer()->children()[static_cast<size_t>(c)]->position(), pos);
    }
    // Column 3 lies on the line but not in the win, so its cell must not be hidden.
    EXPECT_TRUE(machine()->objReel(3)->getSlotIconAtRowIndex(1)->isVisible());

    // Only the first cell carries the value box, under its frame.
    LineColor const colour = LinesManager::getColorByLineNumber(1);
    int valueBoxes = 0;
    for (size_t i = 0; i < 3; ++i) {
        for (eng::Node* child : machine()->objWinFramesLayer()->children()[i]->children()) {
            // A frame node holds its coloured image and, in the first cell, the value box as well.
            // The cast tells them apart, and whatever is not a value box must have the line's
            // colour.
            if (auto* value = dynamic_cast<SMWinLineWinValueNode*>(child)) {
                ++valueBoxes;
                EXPECT_EQ(i, 0u);
                // That is 72 below the centre of the frame.
                EXPECT_EQ(value->position(), eng::Vec2(0, -160 * 0.45f));
                EXPECT_EQ(value->localZOrder(), 12345);
                EXPECT_EQ(value->objOuterBox()->color(), (eng::Color3B{colour.r, colour.g, colour.b}));
            } else {
                EXPECT_EQ(child->color(), (eng::Color3B{colour.r, colour.g, colour.b})) << "the frame";
            }
        }
    }
    EXPECT_EQ(valueBoxes, 1);

    // The connector runs through the centres of the line's cells on every reel, in the line's colour.
    SMWinLineConnectorNode* connector = machine()->objWinConnector();
    ASSERT_NE(connector, nullptr);
    ASSERT_EQ(connector->getPoints().size(), 5u);
    for (int c = 0; c < 5; ++c) {
        eng::Vec2 const centre = machine()->getMachineCentre() + SlotMachineNode::getLinePosition(model, c) +
                                 SlotMachineLineNode::getIconPosition(model, c, line.rows[static_cast<size_t>(c)], false);
        EXPECT_EQ(connector->getPoints()[static_cast<size_t>(c)].point, centre);
        EXPECT_EQ(connector->getPoints()[static_cast<size_t>(c)].row, 1);
    }
    ASSERT_EQ(childCount(connector), 1u);
    EXPECT_EQ(childCount(connector->children()[0]), 6u) << "two caps and four segments";
    for (eng::Node* piece : connector->children()[0]->children()) {
        EXPECT_EQ(piece->color(), (eng::Color3B{colour.r, colour.g, colour.b}));
    }

    // After the line's animation (a pulse of 0.5 s, twice) and a 0.1 s gap, the second line.
    runFor(0.9f);
    EXPECT_TRUE(showingLine(1));
    ASSERT_TRUE(runUntil([&] { return showingLine(2); }, 0.4f));
    EXPECT_TRUE(machine()->objReel(0)->getSlotIconAtRowIndex(1)->isVisible()) << "the first line's cells are back";
    EXPECT_EQ(machine()->objWinConnector()->getPoints()[0].row, 2);
}

TEST_F(PresentationTest, ManualPlayCyclesTheLinesWithSoundOnlyTheFirstTime) {
    stageWithLines(1, 3);
    forceNextGrid(kTwoLines);
    stage->spinActionStart(false);
    ASSERT_TRUE(runUntil([&] { return showingLine(2); }, 20));
    ASSERT_TRUE(runUntil([&] { return !showingLine(2); }, 2));
    runFor(0.15f);
    EXPECT_EQ(machine()->getShowCycle(), 2);
    EXPECT_EQ(audio.count("slot-winlines-show-finished"), 1);
    EXPECT_EQ(audio.count("slot-winline"), 2) << "one sound per line";

    // A pause of 2 s (plus the 0.1 s gap) before the lines start over.
    runFor(1.8f);
    EXPECT_EQ(machine()->getState(), SlotMachineNode::Idle);
    ASSERT_TRUE(runUntil([&] { return showingLine(1); }, 0.3f));
    ASSERT_TRUE(runUntil([&] { return showingLine(2); }, 2));
    ASSERT_TRUE(runUntil([&] { return showingLine(1); }, 4));
    EXPECT_EQ(audio.count("slot-winline"), 2) << "later cycles are silent";
    EXPECT_EQ(audio.count("slot-winlines-show-finished"), 1);
    // Cycling replays the same result and does not start a spin.
    EXPECT_EQ(stage->spinStarts, 1);
}

TEST_F(PresentationTest, SingleLineStaysUntilTheNextSpin) {
    stageWithLines(1, 1);
    forceNextGrid(kOneLine);
    stage->spinActionStart(false);
    ASSERT_TRUE(runUntil([&] { return showingLine(1); }, 20));
    // Far longer than the animation and the pause between cycles together, so a line that was
    // taken down or restarted would have had time to do so.
    runFor(5.0f);
    EXPECT_TRUE(showingLine(1));
    EXPECT_EQ(audio.count("slot-winlines-show-finished"), 1);
    EXPECT_EQ(childCount(machine()->objWinIconsLayer()), 3u);

    forceNextGrid(kNothing);
    // No frame runs between this call and the checks. The old win has to be cleared within the
    // call itself, with its layers gone and the hidden cells visible again, before the reels turn.
    stage->spinActionStart(false);
    EXPECT_EQ(machine()->objWinConnector(), nullptr);
    EXPECT_EQ(machine()->objWinIconsLayer(), nullptr);
    EXPECT_EQ(machine()->getState(), SlotMachineNode::Spinning);
    for (int c = 0; c < 3; ++c) {
        EXPECT_TRUE(machine()->objReel(c)->getSlotIconAtRowIndex(1)->isVisible());
    }
}

TEST_F(PresentationTest, AutoSpinShowsEachLineOnceThenSpins) {
    stageWithLines(1, 3);
    forceNextGrid(kTwoLines);
    stage->spinActionStart(true);
    std::vector<int> shown;
    int current = 0;
    ASSERT_TRUE(runUntil(
        [&] {
            auto const& queue = stage->objModel()->logic_lastSpin.winLinesToShow;
            // Reads the state and the queue without asking for the connector, unlike showingLine.
            // The short gap between two lines therefore does not count as an interruption.
            int const now = machine()->getState() == SlotMachineNode::ShowWinRule && !queue.empty()
                                ? queue.front().lineNumber
                                : 0;
            // The lambda runs once per frame, so a line is noted only when its number changes. A
            // line that came back after another would be noted again, as 1, 2, 1, and fail the
            // comparison.
            if (now != 0 && now != current) {
                shown.push_back(now);
            }
            current = now;
            return stage->spinStarts == 2;
        },
        30));
    EXPECT_EQ(shown, (std::vector<int>{1, 2}));
    // This sound belongs to manual play; under auto-spin the next spin follows instead.
    EXPECT_EQ(audio.count("slot-winlines-show-finished"), 0);
}

TEST_F(PresentationTest, CascadeCreditsTheWholeSpinOnceAtTheEnd) {
    stageWithLines(3, 1);
    UserMoney const start = coins();
    UserMoney const stake = bet();
    forceNextGrid(kOneLine);
    stage->spinActionStart(false);
    // Each flag is combined with its old value in every frame, so a single bad frame before the
    // credit leaves it false for good.
    bool blockedUntilCredit = true;
    bool untouchedUntilCredit = true;
    ASSERT_TRUE(runUntil(
        [&] {
            if (!machine()->isWinCredited()) {
                blockedUntilCredit = blockedUntilCredit && !stage->isAllowUserInteractWithSlotMachineUI();
                untouchedUntilCredit = untouchedUntilCredit && coins() == start - stake;
            }
            return machine()->isWinCredited();
        },
        120));
    EXPECT_TRUE(blockedUntilCredit);
    EXPECT_TRUE(untouchedUntilCredit);
    ASSERT_GE(stage->continues, 1);

    // The first step: the three winning cells went, the cells above them fell, every remaining cell is held.
    EXPECT_EQ(stage->gridsAtContinue[0], "23456|45623|---78");
    // The grid began as 23456, 11123, 45678. The 1s went, 4, 5 and 6 dropped into row 1 to give
    // 45623, and the top row kept only 78. Its three empty cells are the ones not held. The fourth
    // group is the extra row that heldText adds above the visible ones.
    EXPECT_EQ(stage->heldAtContinue[0], "FFFFF|FFFFF|...FF|FFFFF");

    UserMoney const total = stage->objModel()->logic_lastSpin.totalWin;
    // Only the first grid is forced, so later steps may add further wins. The first one, 2 x bet,
    // is the least the total can be.
    EXPECT_GE(total, stage->objModel()->logic_betValue * 2.0f);
    EXPECT_EQ(coins(), start - stake + total);
    EXPECT_TRUE(stage->objModel()->logic_lastWinCredited);
    EXPECT_FALSE(stage->objModel()->isFixedSymbolStateExists());
    // The opening spin counts as a step of its own, and each continuation adds one.
    EXPECT_EQ(stage->objModel()->logic_spinStepsCount, stage->continues + 1);
    runFor(4.0f);
    EXPECT_EQ(coins(), start - stake + total) << "credited once";
    EXPECT_TRUE(reelsShowModel(machine(), stage->objModel()));
}

TEST_F(PresentationTest, PushRightShiftsTheGridAndCreditsOnceAtTheEnd) {
    stageWithLines(2, 1);
    UserMoney const start = coins();
    UserMoney const stake = bet();
    forceNextGrid(kOneLine);
    stage->spinActionStart(false);
    bool untouchedUntilCredit = true;
    ASSERT_TRUE(runUntil(
        [&] {
            if (!machine()->isWinCredited()) {
                untouchedUntilCredit = untouchedUntilCredit && coins() == start - stake &&
                                       !stage->isAllowUserInteractWithSlotMachineUI();
            }
            return machine()->isWinCredited();
        },
        120));
    EXPECT_TRUE(untouchedUntilCredit);
    ASSERT_GE(stage->continues, 1);
    // Every row moves one column to the right and loses its last symbol: 23456 becomes -2345.
    // Column 0 is left empty, and only that column is not held.
    EXPECT_EQ(stage->gridsAtContinue[0], "-2345|-1112|-4567");
    EXPECT_EQ(stage->heldAtContinue[0], ".FFFF|.FFFF|.FFFF|.FFFF");
    // The continuation refilled only column 0.
    ASSERT_GE(stage->gridsAtComplete.size(), 2u);
    // Entry 0 is the grid of the opening spin, entry 1 the one after the first continuation. A row
    // takes five characters and a bar, so column 1 of row r is at 6r + 1, which gives 1, 7 and 13.
    std::string const next = stage->gridsAtComplete[1];
    EXPECT_EQ(next.substr(1, 4), "2345");
    EXPECT_EQ(next.substr(7, 4), "1112");
    EXPECT_EQ(next.substr(13, 4), "4567");
    EXPECT_NE(next[0], '-');

    UserMoney const total = stage->objModel()->logic_lastSpin.totalWin;
    EXPECT_EQ(coins(), start - stake + total);
    EXPECT_FALSE(stage->objModel()->isFixedSymbolStateExists()) << "the last step releases every held symbol";
    EXPECT_EQ(machine()->getPendingFxAnimation(), SlotMachineNode::kFxAnimationPushRightComplete);
    // The marker set by the last step is still pending right after the credit and has to clear by
    // itself shortly afterwards.
    runFor(0.3f);
    EXPECT_EQ(machine()->getPendingFxAnimation(), SlotMachineNode::kFxAnimationNone);
    runFor(4.0f);
    EXPECT_EQ(coins(), start - stake + total) << "credited once";
    EXPECT_TRUE(reelsShowModel(machine(), stage->objModel()));
}

TEST_F(PresentationTest, LineWithAMissingCellShowsOnlyItsConnectorAndMovesOn) {
    stageWithLines(1, 3);
    ModelLevel* model = stage->objModel();
    SlotWinLineStruct line;
    // The two lines are written into the model by hand, without a spin, so that the queue can
    // refer to a cell the reel does not have.
    line.lineNumber = 1;
    line.rows = {1, 1, 1, 1, 1};
    line.patternSymbols = {"1", "1", "1", "-", "-"};
    line.winAmount = UserMoney(20);
    SlotWinLineStruct other = line;
    other.lineNumber = 2;
    other.rows = {2, 2, 2, 2, 2};
    model->logic_lastSpin.winLines = {line, other};
    model->logic_lastSpin.winLinesToShow = {line, other};
    machine()->objReel(1)->objIconsLayer()->removeChildByTag(machine()->objReel(1)->getIconTagAtRowIndex(1));

    // Called directly to start the front line. It returns true although no cell can be animated,
    // since the connector is still shown.
    ASSERT_TRUE(machine()->autoExecuteOnShowLastWinState_startToShow_winRule(model));
    // One missing cell drops the copies and frames of the whole line, including the two cells that
    // exist. That is also why the cell in reel 0 stays visible.
    EXPECT_EQ(childCount(machine()->objWinIconsLayer()), 0u);
    EXPECT_EQ(childCount(machine()->objWinFramesLayer()), 0u);
    ASSERT_NE(machine()->objWinConnector(), nullptr);
    EXPECT_EQ(machine()->objWinConnector()->getPoints().size(), 5u);
    EXPECT_TRUE(machine()->objReel(0)->getSlotIconAtRowIndex(1)->isVisible());
    // With no animation to wait for, two frames are enough for the line to leave the queue, which
    // goes from two entries to one.
    runFor(2.0f / 60.0f);
    EXPECT_EQ(model->logic_lastSpin.winLinesToShow.size(), 1u) << "nothing to wait for";
}

TEST_F(PresentationTest, ClosingDuringALineEndsItAndRestoresTheCells) {
    stageWithLines(1, 1);
    forceNextGrid(kOneLine);
    stage->spinActionStart(false);
    ASSERT_TRUE(runUntil([&] { return showingLine(1); }, 20));
    // Cuts the line off in the middle of its animation. Everything checked up to the wait must
    // hold at once, without another frame.
    machine()->closeLastSpinAnimationIfRequired();
    EXPECT_EQ(machine()->getState(), SlotMachineNode::Idle);
    EXPECT_TRUE(stage->objModel()->logic_lastSpin.winLinesToShow.empty());
    EXPECT_EQ(machine()->objWinFramesLayer(), nullptr);
    for (int c = 0; c < 3; ++c) {
        SlotMachineIconNode* cell = machine()->objReel(c)->getSlotIconAtRowIndex(1);
        EXPECT_TRUE(cell->isVisible());
        // The copies went with their layer, so a cell must not keep a pointer to one.
        EXPECT_EQ(cell->winCopy, nullptr);
    }
    // Long enough for the rest of the animation and the pause, so a callback left over from the
    // closed line would show.
    runFor(3.0f);
    EXPECT_EQ(machine()->getState(), SlotMachineNode::Idle) << "nothing pending restarts the lines";
}

} // namespace
