// The machine node: layout, reel lengths, the order in which reels stop, the
// end-of-spin check, long spins and the fx bounce.
#include "slotmachine/SlotMachineNode.h"

#include <cstdlib>

#include "core/GameplayUI.h"
#include "core/ModelLevel.h"
#include "core/SpinSequenceManager.h"
#include "engine/base/ClippingNode.h"
#include "engine/base/Director.h"
#include "engine/sdl/Sprite.h"
#include "slotmachine/SlotMachineIconNode.h"
#include "slotmachine/SlotMachineLineNode.h"
#include "state/PlayerManager.h"
#include "tests/slotmachine/support/MachineTestSupport.h"

namespace {

// Runs the whole machine and checks its geometry, the lengths it draws for its reels and the
// timing of complete spins. Length tests seed the random generator and ask for lengths without
// spinning, so two calls with one seed differ only by the setting under test. Timing tests start
// real spins and step frame by frame, noting when each reel stops and when the stage reports
// completion. A finished spin leaves a presentation behind, which has to be closed before the next
// one starts.
class SpinTest : public MachineTest {
protected:
    // The reel lengths of the grid in the model, drawn from this seed.
    std::vector<int> lengthsWithSeed(long seed) {
        // Reseeding before each call repeats the same rolls, which makes the results of two calls
        // comparable.
        srand48(seed);
        return stage->machine->computeReelLengths();
    }
    // Runs one spin to its end; answers the times (seconds after the start) at which each reel stopped.
    std::vector<float> spinAndRecordStops(float& completedAt) {
        SlotMachineNode* machine = stage->machine;
        size_t const reels = machine->objReels().size();
        // -1 marks a reel that has not stopped yet, so only its first still frame is recorded.
        std::vector<float> stops(reels, -1);
        // The stage's counter keeps growing from spin to spin, so completion is seen as a rise
        // above this value and not as a fixed number.
        int const completesBefore = stage->didCompletes;
        stage->spinActionStart(false);
        float const dt = 1.0f / 60.0f;
        completedAt = -1;
        // Gives up after 30 s. completedAt is then still -1, which callers must check before using
        // the times.
        for (float t = dt; t < 30 && completedAt < 0; t += dt) {
            // Time advances before the reels are looked at, so t is the moment just reached and a
            // stop is known to within one frame.
            driver->step(1, dt);
            for (size_t c = 0; c < reels; ++c) {
                if (stops[c] < 0 && !machine->objReels()[c]->getIsSpiningInProcess()) {
                    stops[c] = t;
                }
            }
            if (stage->didCompletes > completesBefore) {
                completedAt = t;
            }
        }
        return stops;
    }
};

TEST_F(SpinTest, LayoutCentresTheGridInTheWindow) {
    putStageOnScreen();
    SlotMachineNode* machine = stage->machine;
    EXPECT_EQ(machine->contentSize(), eng::Size(960, 640));
    ASSERT_EQ(machine->objReels().size(), 5u);
    // Reels 176 apart, the middle one centred: its bottom-left corner at (-80, -240) from the centre.
    EXPECT_EQ(SlotMachineNode::getLinePosition(stage->objModel(), 2), eng::Vec2(-80, -240));
    EXPECT_EQ(SlotMachineNode::getLinePosition(stage->objModel(), 0), eng::Vec2(-80 - 2 * 176, -240));
    for (int c = 0; c < 5; ++c) {
        // The offsets count from the machine's centre: column 0 lands at x = 480 - 432 = 48 and y
        // = 320 - 240 = 80.
        EXPECT_EQ(machine->objReel(c)->position(), eng::Vec2(480, 320) + SlotMachineNode::getLinePosition(stage->objModel(), c));
        EXPECT_EQ(machine->objReel(c)->parent(), machine->objReelWindow());
    }
    eng::Rect const window = machine->objReelWindow()->clipRect();
    // The clip rectangle is compared in world space, so the centre has to be converted first.
    eng::Vec2 const centre = machine->convertToWorldSpace(eng::Vec2(480, 320));
    EXPECT_NEAR(window.size.width, 884, 0.5f);
    // Three rows of 160: the window shows rows 0 to 2, and the fourth cell of each reel lies above
    // it.
    EXPECT_NEAR(window.size.height, 480, 0.5f);
    EXPECT_NEAR(window.origin.x + window.size.width * 0.5f, centre.x, 0.5f);
    EXPECT_NEAR(window.origin.y + window.size.height * 0.5f, centre.y, 0.5f);
    EXPECT_TRUE(stage->isAllowUserInteractWithSlotMachineUI());
    EXPECT_TRUE(reelsShowModel(machine, stage->objModel()));
}

TEST_F(SpinTest, DecorationsAreTaggedInOrderOfCreation) {
    addFrame("gameplay/deco-a.png", 40, 40);
    addFrame("gameplay/deco-b.png", 40, 40);
    GameplayUIDecoration a;
    a.frameName = "gameplay/deco-a.png";
    a.offset = UiPoint{10, 20};
    a.opacity = 100;
    a.duration = 1.0f;
    a.moveBy = UiPoint{0, 50};
    a.opacityChange = 200; // wraps to 44
    GameplayUIDecoration missing;
    missing.frameName = "gameplay/deco-missing.png";
    GameplayUIDecoration b;
    b.frameName = "gameplay/deco-b.png";
    // Built by hand instead of with putStageOnScreen, because the decorations have to be put into
    // GameplayUI through this callback.
    stage = MachineStage::create(1, [&] { GameplayUI::I().machineDecorations = {a, missing, b}; });
    eng::Director::instance().runWithScene(DummyScene::wrapInScene(stage));
    // A step of zero length brings the scene up without moving the decorations yet.
    driver->step(1, 0);
    SlotMachineNode* machine = stage->machine;
    ASSERT_NE(machine->getOverlayerSpriteByIndex(0), nullptr);
    // The decoration without a frame takes no index, so b follows a directly at 1 and index 2 is
    // empty.
    ASSERT_NE(machine->getOverlayerSpriteByIndex(1), nullptr);
    EXPECT_EQ(machine->getOverlayerSpriteByIndex(2), nullptr);
    EXPECT_EQ(machine->getOverlayerSpriteByIndex(0)->localZOrder(), 400);
    runFor(1.1f);
    // Centre (480, 320) plus offset (10, 20) plus the finished move (0, 50).
    EXPECT_EQ(machine->getOverlayerSpriteByIndex(0)->position(), eng::Vec2(490, 390));
    // 100 + 200 = 300, which in eight bits leaves 300 - 256 = 44.
    EXPECT_EQ(machine->getOverlayerSpriteByIndex(0)->opacity(), 44);
}

TEST_F(SpinTest, ReelLengthsNeverShrinkToTheRight) {
    putStageOnScreen();
    // Lengths are random, so the order is checked over many seeds. A shorter reel on the right
    // could stop before its left neighbour.
    for (long seed = 1; seed <= 300; ++seed) {
        std::vector<int> const lengths = lengthsWithSeed(seed);
        ASSERT_EQ(lengths.size(), 5u);
        // No long spin is due and the first reel draws nothing extra: 9 - 2 ... 15 + 2.
        EXPECT_GE(lengths[0], 7) << "seed " << seed;
        EXPECT_LE(lengths[0], 17) << "seed " << seed;
        for (size_t c = 1; c < lengths.size(); ++c) {
            EXPECT_GE(lengths[c], lengths[c - 1]) << "seed " << seed << " reel " << c;
            EXPECT_GE(lengths[c], 3);
        }
    }
}

TEST_F(SpinTest, AutoSpinsAreShorter) {
    putStageOnScreen();
    for (long seed = 1; seed <= 50; ++seed) {
        // Set again in every round, because the previous one ended with auto spin on.
        PlayerManager::manager()->setAutoSpinState(false);
        std::vector<int> const manual = lengthsWithSeed(seed);
        PlayerManager::manager()->setAutoSpinState(true);
        std::vector<int> const automatic = lengthsWithSeed(seed);
        // The product is cut, not rounded: a manual length of 10 gives 6.6 and so 6. The exact
        // factor is checked on the first reel only; the others just have to be shorter.
        EXPECT_EQ(automatic[0], static_cast<int>(static_cast<float>(manual[0]) * 0.66f)) << "seed " << seed;
        for (size_t c = 0; c < manual.size(); ++c) {
            EXPECT_LT(automatic[c], manual[c]) << "seed " << seed << " reel " << c;
        }
    }
}

TEST_F(SpinTest, VideoSymbolsLengthenOnlyTheLastReel) {
    putStageOnScreen();
    ModelLevel* model = stage->objModel();
    for (int r = 0; r < 3; ++r) {
        // Fills the last column with plain symbols first, so a video symbol from the starting grid
        // cannot lengthen the baseline.
        model->setSymbolIdAtPosition(4, r, std::string(1, "123"[r]));
    }
    std::vector<int> const plain = lengthsWithSeed(7);
    model->setSymbolIdAtPosition(4, 0, "V");
    model->setSymbolIdAtPosition(4, 2, "V");
    std::vector<int> const withVideo = lengthsWithSeed(7);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(withVideo[static_cast<size_t>(c)], plain[static_cast<size_t>(c)]);
    }
    // Two video symbols in the column add 24 cells together, while the equal seed keeps all other
    // rolls the same.
    EXPECT_EQ(withVideo[4], plain[4] + 24);
}

TEST_F(SpinTest, LongSpinAddsFiftyCellsToEveryReel) {
    putStageOnScreen();
    SpinSequenceManager& engine = SpinSequenceManager::manager();
    int longSpins = 0;
    int ordinary = 0;
    for (long seed = 1; seed <= 120; ++seed) {
        // A long spin is due; the 1-in-6 roll decides whether this one is it.
        engine.longSpinPending = true;
        // Both values are restored for every seed, because a long spin clears them and no later
        // seed would then have one due.
        engine.spinsSinceLongSpin = 30;
        std::vector<int> const lengths = lengthsWithSeed(seed);
        // The flag still being set means the roll failed; this spin must then stay within the
        // ordinary range.
        if (engine.longSpinPending) {
            ++ordinary;
            EXPECT_LE(lengths[0], 17) << "seed " << seed;
            continue;
        }
        ++longSpins;
        EXPECT_EQ(engine.spinsSinceLongSpin, 0);
        for (size_t c = 0; c < lengths.size(); ++c) {
            // The 50 extra cells go on top of the ordinary minimum of 7, giving 57, on every reel
            // and not just the first.
            EXPECT_GE(lengths[c], 50 + 7) << "seed " << seed << " reel " << c;
        }
        EXPECT_LE(lengths[0], 50 + 17) << "seed " << seed;
    }
    EXPECT_GT(longSpins, 0);
    // With a chance of 1 in 6, about 20 of the 120 seeds should be long, so ordinary spins must
    // outnumber them.
    EXPECT_GT(ordinary, longSpins);
}

TEST_F(SpinTest, ReelsStopLeftToRightAndShowTheModelsGrid) {
    putStageOnScreen();
    for (int spin = 0; spin < 6; ++spin) {
        float completedAt = 0;
        std::vector<float> const stops = spinAndRecordStops(completedAt);
        ASSERT_GT(completedAt, 0) << "spin " << spin << " never completed";
        // Equal times are allowed, since neighbouring reels may land in the same frame.
        for (size_t c = 1; c < stops.size(); ++c) {
            EXPECT_GE(stops[c], stops[c - 1]) << "spin " << spin << ": reel " << c << " stopped before reel " << c - 1;
        }
        EXPECT_TRUE(reelsShowModel(stage->machine, stage->objModel())) << "spin " << spin;
        // Leave the presentation (and any announcement) behind before the next spin.
        stage->machine->closeLastSpinAnimationIfRequired();
        PlayerManager::manager()->setAutoSpinState(false);
    }
    // The stage gathers this over all six spins, so one wrong grid at any stop fails the test.
    EXPECT_TRUE(stage->gridMatchedAtEveryStop);
}

TEST_F(SpinTest, EndOfSpinIsFoundByTheHalfSecondCheck) {
    putStageOnScreen();
    for (int spin = 0; spin < 4; ++spin) {
        float completedAt = 0;
        std::vector<float> const stops = spinAndRecordStops(completedAt);
        // The rightmost reel is never the first to stop, so its time stands for the end of all
        // movement.
        float const lastStop = stops.back();
        ASSERT_GT(completedAt, 0);
        EXPECT_GE(completedAt, lastStop);
        // One full check interval plus two frames of 1/60 s for the coarse time steps.
        EXPECT_LE(completedAt - lastStop, 0.5f + 1.0f / 30.0f);
        float const ticks = completedAt / 0.5f;
        // Completion at 3.5 s gives 7 ticks. The tolerance of 0.05 ticks is 25 ms, a little more
        // than one frame.
        EXPECT_NEAR(ticks, std::round(ticks), 0.05f) << "completion at " << completedAt << " s is not on a check";
        EXPECT_EQ(stage->machine->getState() == SlotMachineNode::Spinning, false);
        stage->machine->closeLastSpinAnimationIfRequired();
        PlayerManager::manager()->setAutoSpinState(false);
    }
}

TEST_F(SpinTest, SpinBlocksTheMachineUiAndResetsTheCycle) {
    putStageOnScreen();
    // No time is stepped after this call, so everything below must already hold when it returns.
    stage->spinActionStart(false);
    EXPECT_EQ(stage->machine->getState(), SlotMachineNode::Spinning);
    EXPECT_FALSE(stage->isAllowUserInteractWithSlotMachineUI());
    EXPECT_EQ(stage->machine->getShowCycle(), 1);
    EXPECT_FALSE(stage->machine->isWinCredited());
    EXPECT_EQ(audio.count("slot-spin-start"), 1);
    EXPECT_TRUE(stage->machine->isScheduled("fireCheckSpinAnimationComplete"));
}

TEST_F(SpinTest, FxBounceHonoursOnlyTheFirstRequest) {
    putStageOnScreen();
    SlotMachineNode* machine = stage->machine;
    machine->fxAnimation_playAnimationWithDelay(SlotMachineNode::kFxAnimationPushRightComplete, 0.25f);
    // Asks for no animation and with a shorter delay: if it were accepted, the pending bounce
    // would be lost.
    machine->fxAnimation_playAnimationWithDelay(SlotMachineNode::kFxAnimationNone, 0.05f);
    EXPECT_EQ(machine->getPendingFxAnimation(), SlotMachineNode::kFxAnimationPushRightComplete);
    runFor(0.2f, 0.05f);
    SlotMachineIconNode* first = machine->objReel(0)->getSlotIconAtRowIndex(0);
    SlotMachineIconNode* last = machine->objReel(4)->getSlotIconAtRowIndex(0);
    EXPECT_FLOAT_EQ(first->scale(), 1.0f);
    // 0.4 s in total: the bounce began at 0.25 s, and with its 0.4 s wait the last column would
    // only start at 0.65 s.
    runFor(0.2f, 0.05f);
    EXPECT_EQ(machine->getPendingFxAnimation(), SlotMachineNode::kFxAnimationNone);
    EXPECT_LT(first->scale(), 1.0f) << "the first column bounces at once";
    EXPECT_FLOAT_EQ(last->scale(), 1.0f) << "the last column waits 0.4 s";
    runFor(1.5f);
    EXPECT_FLOAT_EQ(first->scale(), 1.0f);
    EXPECT_FLOAT_EQ(last->scale(), 1.0f);
}

TEST_F(SpinTest, CancelledFxNeverPlays) {
    putStageOnScreen();
    SlotMachineNode* machine = stage->machine;
    machine->fxAnimation_playAnimationWithDelay(SlotMachineNode::kFxAnimationPushRightComplete, 0.25f);
    machine->fxAnimation_cancelLastAnimation();
    // Twice the requested delay, so a bounce that survived the cancel would have started by now.
    runFor(0.5f, 0.05f);
    EXPECT_FLOAT_EQ(machine->objReel(0)->getSlotIconAtRowIndex(0)->scale(), 1.0f);
    EXPECT_EQ(machine->getPendingFxAnimation(), SlotMachineNode::kFxAnimationNone);
}

} // namespace
