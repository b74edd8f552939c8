// The reel: cells from the model, the strip animation, held cells and the stop.
#include "slotmachine/SlotMachineLineNode.h"

#include <algorithm>
#include <vector>

#include "app/sounds/SoundsManager.h"
#include "core/GameplayUI.h"
#include "core/ModelLevel.h"
#include "slotmachine/SlotMachineIconNode.h"
#include "slotmachine/SlotMachineNode.h"
#include "tests/slotmachine/support/MachineTestSupport.h"

namespace {

// Spins single reels of a staged machine and compares strip position, cells and sounds with times
// and distances worked out by hand. The model is the source of truth: tests write symbols or held
// states into it, start a spin and expect the landed reel to show it. Resting cells carry a tag
// made from column and row, while travelling cells have none, and several checks tell them apart
// by that. Time moves only through runFor and runUntil, mostly in steps of 0.05 s so that phase
// ends fall on a step.
class ReelTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        putStageOnScreen();
        model = stage->objModel();
    }
    // Writes column `c` (rows 0 to R, bottom first) and redraws its reel.
    void setColumn(int c, std::string const& symbols) {
        // One character is one symbol and index 0 is the bottom row. Rows beyond the end of the
        // string keep what they had.
        for (size_t r = 0; r < symbols.size(); ++r) {
            model->setSymbolIdAtPosition(c, static_cast<int>(r), std::string(1, symbols[r]));
        }
        // Writing to the model does not change the drawn cells; without this redraw the reel would
        // go on showing the old column.
        stage->machine->objReel(c)->redrawCurrentIconsStates(true, true);
    }
    // Counts fillers and incoming results, which stay untagged while they travel. A reel at rest
    // gives 0.
    int blurredCells(SlotMachineLineNode* reel) const {
        int untagged = 0;
        for (eng::Node* child : reel->objIconsLayer()->children()) {
            untagged += child->tag() == eng::Node::kInvalidTag ? 1 : 0;
        }
        return untagged;
    }
    ModelLevel* model = nullptr;
};

TEST_F(ReelTest, CellsAreTaggedByColumnAndRow) {
    SlotMachineLineNode* reel = stage->machine->objReel(2);
    // Column 2, row 3 gives 5000203. Two digits are kept for the row, so columns do not collide.
    EXPECT_EQ(reel->getIconTagAtRowIndex(3), 5000000 + 2 * 100 + 3);
    setColumn(2, "1234");
    for (int r = 0; r <= 3; ++r) {
        SlotMachineIconNode* cell = reel->getSlotIconAtRowIndex(r);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getSymbolId(), std::string(1, "1234"[r]));
        // Positions are cell centres: half of 160, then one cell per row, so row 3 sits at y =
        // 560.
        EXPECT_EQ(cell->position(), eng::Vec2(80, 80 + 160 * r));
    }
    setColumn(2, "1-34");
    EXPECT_EQ(reel->getSlotIconAtRowIndex(1), nullptr) << "an empty position has no cell";
}

TEST_F(ReelTest, ZeroStateColumnSitsHalfACellLower) {
    model->setSlotMachineColumnInZeroState(1, true);
    // Row 2 rests at 80 + 320 = 400 and drops to 320 in zero state. The shift needs both the flag
    // on that column and the last argument; the next two checks each remove one of them.
    EXPECT_EQ(SlotMachineLineNode::getIconPosition(model, 1, 2, true), eng::Vec2(80, 80 + 320 - 80));
    EXPECT_EQ(SlotMachineLineNode::getIconPosition(model, 1, 2, false), eng::Vec2(80, 80 + 320));
    EXPECT_EQ(SlotMachineLineNode::getIconPosition(model, 0, 2, true), eng::Vec2(80, 80 + 320));
}

TEST_F(ReelTest, DownwardSpinFollowsItsTimeline) {
    // Cells of 160, no row spacing, mode 0: 0.2 s wait, 1.2 s down by 12 x 160 + 80, 0.25 s back up 80.
    SlotMachineLineNode* reel = stage->machine->objReel(2);
    eng::Node* strip = reel->objIconsLayer();
    reel->doSpinWithLength(12, false, 0.1f, 0.2f);
    EXPECT_TRUE(reel->getIsSpiningInProcess());
    EXPECT_EQ(blurredCells(reel), 12 - 3 + 4) << "fillers for rows 3 to 11 and the result rows 0 to 3";
    // 0.2 s wait + 12 cells x 0.1 s + 0.25 s settle = 1.65 s.
    EXPECT_NEAR(reel->secondsToStop(), 1.65, 1e-4);

    float const dt = 0.05f;
    runFor(0.2f, dt);
    EXPECT_NEAR(strip->position().y, 0, 0.5f);
    EXPECT_NEAR(reel->secondsToStop(), 1.45, 1e-4);
    runFor(1.2f, dt);
    // 12 x 160 = 1920 plus the overshoot of 80. The reel still counts as spinning here, because
    // the settle has yet to bring the strip back.
    EXPECT_NEAR(strip->position().y, -2000, 0.5f);
    EXPECT_TRUE(reel->getIsSpiningInProcess());
    runFor(0.2f, dt);
    EXPECT_TRUE(reel->getIsSpiningInProcess()) << "still settling at 1.6 s";
    runFor(0.1f, dt);
    EXPECT_FALSE(reel->getIsSpiningInProcess()) << "done by 1.7 s";
    // The strip returns to its origin and tagged cells replace the travelling ones, so the next
    // spin starts from the same layout.
    EXPECT_EQ(strip->position(), eng::Vec2(0, 0));
    EXPECT_EQ(blurredCells(reel), 0);
    EXPECT_TRUE(reelsShowModel(stage->machine, model));
    EXPECT_EQ(reel->secondsToStop(), 0);
}

TEST_F(ReelTest, ResultCellsArriveExactlyOnTheirRows) {
    // Checked at the end of the main move, before the settle: each result cell then sits 80 below its row.
    SlotMachineLineNode* reel = stage->machine->objReel(0);
    setColumn(0, "1234");
    // Changed without a redraw, so the reel spins from the old column 1234 to 9874. The top row
    // keeps its 4.
    model->setSymbolIdAtPosition(0, 0, "9");
    model->setSymbolIdAtPosition(0, 1, "8");
    model->setSymbolIdAtPosition(0, 2, "7");
    reel->doSpinWithLength(5, false, 0.1f, 0);
    // 5 cells x 0.1 s: exactly the end of the main move.
    runFor(0.5f, 0.05f);
    eng::Node* strip = reel->objIconsLayer();
    int found = 0;
    for (eng::Node* child : strip->children()) {
        auto* cell = static_cast<SlotMachineIconNode*>(child);
        // Skips the old tagged cells and the fillers. Result cells are numbered from the spin
        // length upwards, so with length 5 the result for row 0 has row index 5.
        if (cell->tag() != eng::Node::kInvalidTag || cell->getRowIndex() < 5) {
            continue;
        }
        int const row = cell->getRowIndex() - 5;
        // For row 0 the strip is at -(5 x 160 + 80) = -880 and the cell at 80 + 5 x 160 = 880,
        // which adds up to 0, or 80 below its resting place.
        EXPECT_NEAR(strip->position().y + cell->position().y, 80 + 160 * row - 80, 0.5f) << "row " << row;
        EXPECT_EQ(cell->getSymbolId(), model->getSymbolIdAtPosition(0, row, false));
        ++found;
    }
    // Without this count the loop would also pass if no result cell had been found.
    EXPECT_EQ(found, 4);
}

TEST_F(ReelTest, UpwardReelMirrorsTheTravel) {
    SlotMachineLineNode* reel = stage->machine->objReel(1);
    reel->doSpinWithLength(6, true, 0.1f, 0);
    runFor(0.6f, 0.05f);
    // The same distance as a downward spin with the sign turned: 960 + 80 = 1040.
    EXPECT_NEAR(reel->objIconsLayer()->position().y, 6 * 160 + 80, 0.5f);
    runFor(0.3f, 0.05f);
    EXPECT_FALSE(reel->getIsSpiningInProcess());
    EXPECT_TRUE(reelsShowModel(stage->machine, model));
}

TEST_F(ReelTest, FullyHeldReelDoesNotMove) {
    SlotMachineLineNode* reel = stage->machine->objReel(3);
    // Holding rows 0 to 2 is enough to keep the reel still, although a cell for row 3 is drawn as
    // well.
    for (int r = 0; r < 3; ++r) {
        model->setFixedSymbolState(3, r);
    }
    reel->doSpinWithLength(20, false, 0.1f, 0);
    EXPECT_FALSE(reel->getIsSpiningInProcess());
    EXPECT_EQ(reel->objIconsLayer()->numberOfRunningActions(), 0u);
    EXPECT_EQ(reel->objFixedIconsLayer()->children().size(), 3u);
    EXPECT_EQ(blurredCells(reel), 0);
}

TEST_F(ReelTest, HeldCellsStayWhileTheOthersTravel) {
    SlotMachineLineNode* reel = stage->machine->objReel(1);
    setColumn(1, "1234");
    model->setFixedSymbolState(1, 1);
    reel->doSpinWithLength(10, false, 0.1f, 0);
    SlotMachineIconNode* held = reel->getSlotIconAtRowIndex(1);
    ASSERT_NE(held, nullptr);
    // A held cell is moved to a layer of its own, which stays put while the strip travels. Looking
    // it up by row works in either layer.
    EXPECT_EQ(held->parent(), reel->objFixedIconsLayer());
    runFor(0.5f);
    EXPECT_EQ(reel->objFixedIconsLayer()->position(), eng::Vec2(0, 0));
    EXPECT_LT(reel->objIconsLayer()->position().y, -100);
    // 1.5 s in total, past the 10 x 0.1 s of travel and the 0.25 s settle.
    runFor(1.0f);
    ASSERT_FALSE(reel->getIsSpiningInProcess());
    ASSERT_NE(reel->getSlotIconAtRowIndex(1), nullptr);
    EXPECT_EQ(reel->getSlotIconAtRowIndex(1)->parent(), reel->objFixedIconsLayer());
    EXPECT_EQ(reel->getSlotIconAtRowIndex(1)->getSymbolId(), "2");
}

TEST_F(ReelTest, CascadeStyleDropsResultsWithoutFillers) {
    // Must be set before the spin starts, since the fillers and the kind of move are checked
    // straight from this mode.
    GameplayUI::I().reelLengthMode = 3;
    SlotMachineLineNode* reel = stage->machine->objReel(0);
    reel->doSpinWithLength(3, false, 0.15f, 0);
    EXPECT_EQ(blurredCells(reel), 4) << "only the result rows 0 to 3, no fillers";
    // 3 x 0.15 s and nothing more; an ordinary reel would need another 0.25 s to settle.
    runFor(0.45f, 0.05f);
    EXPECT_FALSE(reel->getIsSpiningInProcess()) << "a linear move without a settle";
    EXPECT_TRUE(reelsShowModel(stage->machine, model));
}

TEST_F(ReelTest, OnlyTheLowerBonusBouncesAndOnlyWithItsSound) {
    SlotMachineLineNode* reel = stage->machine->objReel(4);
    // Bonus symbols in rows 0 and 2, so the test can tell which of the two bounces.
    setColumn(4, "B2B5");
    audio.played.clear();
    reel->doSpinWithLength(3, false, 0.1f, 0);
    // Travel, settle and one spare step: late enough to have landed, early enough to catch the
    // bounce below full scale.
    runFor(0.3f + 0.25f + 0.05f, 0.05f);
    ASSERT_FALSE(reel->getIsSpiningInProcess());
    EXPECT_EQ(audio.count("slot-spin-stop-reel-bonus"), 1);
    EXPECT_EQ(audio.count("slot-spin-stop-reel"), 0) << "the bonus sound replaces the ordinary stop";
    EXPECT_LT(reel->getSlotIconAtRowIndex(0)->scale(), 1.0f);
    EXPECT_FLOAT_EQ(reel->getSlotIconAtRowIndex(2)->scale(), 1.0f);
    runFor(0.5f);
    EXPECT_FLOAT_EQ(reel->getSlotIconAtRowIndex(0)->scale(), 1.0f);

    SoundsManager::setIsSoundsEnabled(false);
    // The model still holds the same column, so the bonus lands again and only the sound setting
    // differs.
    reel->doSpinWithLength(3, false, 0.1f, 0);
    runFor(0.6f, 0.05f);
    ASSERT_FALSE(reel->getIsSpiningInProcess());
    EXPECT_FLOAT_EQ(reel->getSlotIconAtRowIndex(0)->scale(), 1.0f) << "no bonus sound, no bounce";
    // The setting is static and would otherwise stay off for the tests that follow.
    SoundsManager::setIsSoundsEnabled(true);
}

// Reels that land in the same drawn frame sound once: one ordinary stop, and one bonus stop when
// bonus symbols landed (each of their reels still bounces its bonus).
TEST_F(ReelTest, ReelsLandingInOneFrameSoundOnce) {
    struct Case {
        char const* name;
        std::vector<float> delays;  // each reel's start delay (frames of 0.05 s)
        std::vector<int> bonusReels;
        int stops;
        int bonusStops;
    };
    // In the last case reels 0 and 1 land together (one ordinary stop), then bonus reel 2 with
    // ordinary reel 3 (one of each), then bonus reel 4 alone (bonus only): two ordinary and two
    // bonus stops.
    std::vector<Case> const cases = {
        {"all in one frame", {0, 0, 0, 0, 0}, {}, 1, 0},
        {"each in its own frame", {0, 0.1f, 0.2f, 0.3f, 0.4f}, {}, 5, 0},
        {"in two frames", {0, 0, 0, 0.2f, 0.2f}, {}, 2, 0},
        {"two bonus reels among them", {0, 0, 0, 0, 0}, {1, 3}, 1, 1},
        {"bonus reels in frames of their own", {0, 0, 0.2f, 0.2f, 0.4f}, {2, 4}, 2, 2},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        for (int column = 0; column < 5; ++column) {
            bool const bonus = std::find(c.bonusReels.begin(), c.bonusReels.end(), column) != c.bonusReels.end();
            setColumn(column, bonus ? "B234" : "1234");
        }
        audio.played.clear();
        for (int column = 0; column < 5; ++column) {
            stage->machine->objReel(column)->doSpinWithLength(3, false, 0.1f, c.delays[static_cast<size_t>(column)]);
        }
        // A bounce can be over before the last reel lands, so the lowest scale seen is recorded at
        // every step instead of being read once at the end.
        std::vector<float> smallestBonusScale(c.bonusReels.size(), 1.0f);
        ASSERT_TRUE(runUntil(
            [&] {
                for (size_t i = 0; i < c.bonusReels.size(); ++i) {
                    SlotMachineIconNode* cell = stage->machine->objReel(c.bonusReels[i])->getSlotIconAtRowIndex(0);
                    smallestBonusScale[i] = std::min(smallestBonusScale[i], cell->scale());
                }
                bool moving = false;
                for (int column = 0; column < 5; ++column) {
                    moving = moving || stage->machine->objReel(column)->getIsSpiningInProcess();
                }
                return !moving;
            },
            2.0f, 0.05f));
        // Two more steps let the bounce of a reel that landed last become visible.
        runFor(0.1f, 0.05f);
        for (size_t i = 0; i < c.bonusReels.size(); ++i) {
            SlotMachineIconNode* cell = stage->machine->objReel(c.bonusReels[i])->getSlotIconAtRowIndex(0);
            EXPECT_LT(std::min(smallestBonusScale[i], cell->scale()), 1.0f) << "reel " << c.bonusReels[i]
                                                                            << " bounces its bonus";
        }
        EXPECT_EQ(audio.count("slot-spin-stop-reel"), c.stops);
        EXPECT_EQ(audio.count("slot-spin-stop-reel-bonus"), c.bonusStops);
        // Lets the bounces finish before the next case redraws the columns.
        runFor(0.5f, 0.05f);
    }
}

TEST_F(ReelTest, MovesAndDropsOfCells) {
    SlotMachineLineNode* reel = stage->machine->objReel(0);
    setColumn(0, "1234");
    // The delay is the last argument: the cell waits 0.3 s at y = 240, then needs 0.25 s to reach
    // 80, so it is there by 0.55 s.
    reel->playActionMoveForIcon(1, eng::Vec2(0, -160), 0.25f, 0.3f);
    reel->playActionDropForIcon(0, 0.15f, 0);
    SlotMachineIconNode* moving = reel->getSlotIconAtRowIndex(1);
    runFor(0.3f, 0.05f);
    EXPECT_NEAR(moving->position().y, 240, 0.5f);
    runFor(0.3f, 0.05f);
    EXPECT_NEAR(moving->position().y, 80, 0.5f);
    // The moved cell now stands where row 0 was, yet a lookup for row 0 finds nothing: moving a
    // cell does not change the row it answers to.
    EXPECT_EQ(reel->getSlotIconAtRowIndex(0), nullptr) << "a dropped cell leaves its holder";
}

} // namespace
