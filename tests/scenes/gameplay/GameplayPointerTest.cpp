// The mouse on the game screen: the bar's buttons light up under the pointer
// (never a disabled-looking one, never under a dialog), the hand cursor over
// what can be clicked, and the wheel over the bet and lines boxes working them
// as their - and + do (the level's limit hint included). The look in the
// game's art is kept in build/screenshots/pointer/.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup/Dim.h"
#include "core/ModelLevel.h"
#include "engine/base/Director.h"
#include "engine/sdl/Menu.h"
#include "scenes/gameplay/GameplayScene.h"
#include "slotmachine/SlotMachineNode.h"
#include "tests/scenes/gameplay/GameplayTestSupport.h"
#include "tests/support/FramePixels.h"
#include "widgets/buttons/NodedSprite.h"
#include "widgets/dialog/GameDialogNode.h"
#include "widgets/gameplaybar/BottomBarInGameplayNode.h"
#include "widgets/gameplaybar/SpinButtonNode.h"
#include "widgets/topbar/TopBarNode.h"

namespace {

// The middle of the reels, in work-area points: nothing to click there.
const eng::Vec2 kOverTheReels(568, 330);

// Test coordinates pass through the scene's own space here, because the driver's mouse calls take
// work-area points while nodes and the bar's rectangles are in their own spaces. The points are
// computed at the time of the call, so a node that moves afterwards needs a new one.
class GameplayPointerTest : public GameplayTest {
protected:
    // The work-area point of a node's centre.
    eng::Vec2 pointOf(eng::Node* node) const {
        eng::Vec2 const world = node->convertToWorldSpace(Dim::getSpriteCenter(node));
        return scene->convertToNodeSpace(world);
    }
    // The work-area point of a spot of the bar's own space.
    eng::Vec2 barPoint(eng::Vec2 local) const { return scene->convertToNodeSpace(bar->convertToWorldSpace(local)); }
    // The rectangle is in the bar's space: origin (10, 20) and size (100, 40) give (60, 40), which
    // is then converted to a work-area point.
    eng::Vec2 centreOf(eng::Rect const& r) const {
        return barPoint({r.origin.x + r.size.width * 0.5f, r.origin.y + r.size.height * 0.5f});
    }
    // Null when the pointer is over nothing that takes it.
    eng::Node* hovered() const { return eng::Director::instance().eventDispatcher().hoveredNode(); }
    // Lighting up is read from the look's scale, so a node at exactly 1.0 counts as dark.
    bool lit(eng::Node* node) const { return node->lookScale() > 1.0f; }
    // Looks only at the scene's direct children and answers the first dialog, or null when none is
    // open.
    GameDialogNode* dialog() const {
        for (eng::Node* child : scene->children()) {
            if (auto* found = dynamic_cast<GameDialogNode*>(child)) {
                return found;
            }
        }
        return nullptr;
    }
};

TEST_F(GameplayPointerTest, TheBarsEnabledButtonsLightUpUnderThePointerWithTheHandCursor) {
    openGameplay();
    // A new player opens at the level's largest bet and lines: their + buttons look disabled.
    ASSERT_FALSE(bar->objBetIncButton()->isVisualEnabled());
    struct Case {
        char const* name;
        // Null stands for the point over the reels, which has no node to check.
        eng::Node* at;
        bool lights;
    };
    Case const cases[] = {
        {"bet -", bar->objBetDecButton(), true},
        {"bet + (disabled look)", bar->objBetIncButton(), false},
        {"max bet", bar->objMaxBetButton(), true},
        {"lines -", bar->objLinesDecButton(), true},
        {"lines + (disabled look)", bar->objLinesIncButton(), false},
        {"double (nothing to double)", bar->objDoubleWinButton(), false},
        {"spin", bar->objSpinButton(), true},
        {"reels", nullptr, false},
    };
    for (Case const& c : cases) {
        driver->moveMouse(c.at != nullptr ? pointOf(c.at) : kOverTheReels);
        // The reels row skips the lit check and is judged by the hovered node and the cursor
        // alone.
        if (c.at != nullptr) {
            EXPECT_EQ(lit(c.at), c.lights) << c.name;
        }
        // A button that looks disabled must not even become the hovered node; being dark is not
        // enough.
        EXPECT_EQ(hovered(), c.lights ? c.at : nullptr) << c.name;
        EXPECT_EQ(driver->cursor(), c.lights ? eng::Cursor::Hand : eng::Cursor::Arrow) << c.name;
    }
    // The last row left the pointer over the reels, so it first returns to a button that lights
    // up; otherwise there would be nothing for the leave to clear.
    driver->moveMouse(pointOf(bar->objBetDecButton()));
    driver->mouseLeaves();
    EXPECT_FALSE(lit(bar->objBetDecButton())) << "the pointer left the window";
    EXPECT_EQ(driver->cursor(), eng::Cursor::Arrow);
}

TEST_F(GameplayPointerTest, AButtonDisabledUnderTheStillPointerGoesDarkAndComesBack) {
    openGameplay();
    driver->moveMouse(pointOf(bar->objMaxBetButton()));
    ASSERT_TRUE(lit(bar->objMaxBetButton()));
    // The grid is set before the tap because the tap starts the spin that uses it.
    forceNextGrid(TestGrids::kNoWin);
    tapSpinButton();
    runFor(0.2f);
    // Asserted first, since a dark button proves nothing here unless the spin has disabled it.
    ASSERT_FALSE(bar->objMaxBetButton()->isVisualEnabled()) << "no stake changes while the reels run";
    EXPECT_FALSE(lit(bar->objMaxBetButton()));
    EXPECT_EQ(driver->cursor(), eng::Cursor::Arrow);
    ASSERT_TRUE(runUntilCredited());
    // The credit comes before the bar is expected to be enabled again, so the test gives it 1.2 s
    // more.
    runFor(1.2f);
    ASSERT_TRUE(bar->objMaxBetButton()->isVisualEnabled());
    EXPECT_TRUE(lit(bar->objMaxBetButton())) << "lit again under the pointer that never moved";
    EXPECT_EQ(driver->cursor(), eng::Cursor::Hand);
}

TEST_F(GameplayPointerTest, ADialogCoversTheBarForThePointerAndTheWheel) {
    openGameplay();
    UserMoney const bet = model->logic_betValue;
    eng::Vec2 const betBox = centreOf(bar->betBoxRect());
    driver->moveMouse(pointOf(bar->objBetDecButton()));
    ASSERT_TRUE(lit(bar->objBetDecButton()));
    driver->pressKey(eng::KeyCode::Back); // "Leave the game?"
    driver->step();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_FALSE(lit(bar->objBetDecButton())) << "covered by the dialog's backdrop";
    EXPECT_EQ(driver->cursor(), eng::Cursor::Arrow);
    // Without the dialog this same notch would lower the bet by one.
    driver->wheel(betBox, -1);
    EXPECT_EQ(model->logic_betValue, bet) << "the wheel does not reach under the dialog";

    runFor(0.4f);
    // The index from backButton() picks the item here and is also what press() takes below. The
    // item is not used after that press, which closes the dialog.
    eng::MenuItemSprite* stay = dialog()->buttonItems().at(dialog()->backButton());
    driver->moveMouse(pointOf(stay));
    EXPECT_TRUE(lit(stay)) << "the dialog's own buttons light up";
    EXPECT_EQ(driver->cursor(), eng::Cursor::Hand);
    dialog()->press(dialog()->backButton());
    driver->moveMouse(pointOf(bar->objBetDecButton()));
    EXPECT_TRUE(lit(bar->objBetDecButton())) << "the dialog gone, the bar is reachable again";
}

TEST_F(GameplayPointerTest, TheWheelOverTheBetAndLinesBoxesWorksThemLikeTheirButtons) {
    openGameplay();
    UserMoney const top = model->logic_betValue; // a new player's: the level's largest
    int const lines = model->logic_linesCount;
    eng::Vec2 const betBox = centreOf(bar->betBoxRect());
    eng::Vec2 const linesBox = centreOf(bar->linesBoxRect());
    struct Case {
        char const* name;
        eng::Vec2 at;
        int steps;
        UserMoney bet;
        int lines;
        char const* hint; // null: none shown
    };
    UserMoney const oneDown = model->betValue_getPrev(top);
    // Two steps below oneDown, so three below the top bet: where one notch and then two more must
    // end.
    UserMoney const threeDown = model->betValue_getPrev(model->betValue_getPrev(oneDown));
    // The rows run in order on one game, and each expects the state left by the ones before: the
    // bet goes top, one down, three down, top, one down, and then stays there while the lines
    // change. Moving or adding a row changes what later rows must expect. The bets come from the
    // model, but the hint texts are literals tied to the level data.
    Case const cases[] = {
        {"up at the level's top bet: the hint", betBox, 1, top, lines, "Bet $ 500 at level 5"},
        {"down a notch", betBox, -1, oneDown, lines, nullptr},
        {"down two at once", betBox, -2, threeDown, lines, nullptr},
        {"back up three", betBox, 3, top, lines, nullptr},
        {"over the bet's - button", pointOf(bar->objBetDecButton()), -1, oneDown, lines, nullptr},
        {"up at all the level's lines", linesBox, 1, oneDown, lines, "15 lines at level 10"},
        {"lines down", linesBox, -1, oneDown, model->linesCount_getPrev(lines), nullptr},
        {"over the reels: nothing", kOverTheReels, -1, oneDown, model->linesCount_getPrev(lines), nullptr},
        {"over the total bet: nothing", pointOf(bar->objMaxBetButton()), 1, oneDown, model->linesCount_getPrev(lines),
         nullptr},
    };
    for (Case const& c : cases) {
        // A hint still showing from the previous row would fail the rows that expect none.
        runFor(BottomBarInGameplayNode::kLimitHintSeconds + 0.6f, 0.1f); // the last hint gone
        ASSERT_EQ(bar->objLimitHint(), nullptr) << c.name;
        driver->wheel(c.at, c.steps);
        EXPECT_EQ(model->logic_betValue, c.bet) << c.name;
        EXPECT_EQ(model->logic_linesCount, c.lines) << c.name;
        if (c.hint != nullptr) {
            ASSERT_NE(bar->objLimitHint(), nullptr) << c.name;
            EXPECT_EQ(bar->limitHintText(), c.hint) << c.name;
        } else {
            EXPECT_EQ(bar->objLimitHint(), nullptr) << c.name;
        }
        // The label must follow the model after every row, including those where the wheel changes
        // nothing.
        EXPECT_EQ(bar->objBetLabel()->getString(), model->logic_betValue.toString(true)) << c.name;
    }

    // Writing the model's field goes past the bar, so its visual states are brought up to date
    // before the wheel is used.
    model->logic_betValue = model->betValue_getMin();
    bar->updateVisualStates();
    driver->wheel(betBox, -1);
    EXPECT_EQ(model->logic_betValue, model->betValue_getMin()) << "no lower than the lowest bet";
}

TEST_F(GameplayPointerTest, ThePointerAndTheWheelDrawNoRandomNumber) {
    // The same frames from the same seed, once with the mouse moving over everything and wheeling
    // where nothing takes it: the generator must be where it would be without the mouse.
    std::vector<long> next;
    // The pass without the mouse fills next[0], the one with it next[1].
    for (bool mouse : {false, true}) {
        // The framework has already called SetUp once and will call TearDown after the test, so
        // tearing down first keeps the calls paired and gives each pass a new game.
        TearDown();
        SetUp();
        openGameplay();
        // Gathered in each pass after the screen opens, because the buttons of the previous pass
        // went with its game.
        std::vector<eng::Node*> const over{bar->objBetDecButton(), bar->objSpinButton(), bar->objMaxBetButton(),
                                           bar->objDoubleWinButton(), bar->objLinesDecButton()};
        for (eng::Node* node : over) {
            if (mouse) {
                driver->moveMouse(pointOf(node));
                driver->wheel(kOverTheReels, 1);
            }
            // Stepped outside the condition so both passes run the same 15 frames; a different
            // frame count could shift the draws by itself.
            driver->step(3);
        }
        // Drawing the next number compares the generators: one extra draw in either pass would put
        // it at a different place in the sequence.
        next.push_back(lrand48());
    }
    EXPECT_EQ(next[0], next[1]);
}

class GameplayPointerArtTest : public GameplayPointerTest {
protected:
    bool usesBuiltArt() const override { return true; }
};

// build/screenshots/pointer/gameplay-*.png: the look under the pointer in the game's art.
TEST_F(GameplayPointerArtTest, TheHoverLookInTheGamesArt) {
    // Missing art skips the test instead of failing it, so the suite still runs without an asset
    // build.
    if (!builtArtLoaded) {
        GTEST_SKIP() << "the asset build is missing: " << SLOTGAME_ASSET_ROOT;
    }
    // The path is joined by the compiler, so the macro has to be a string literal.
    std::string const folder = SLOTGAME_SCREENSHOT_DIR "/pointer";
    std::filesystem::create_directories(folder);
    openGameplay();
    runFor(0.5f);
    struct Shot {
        char const* name;
        eng::Node* at;
    };
    Shot const shots[] = {
        {"gameplay-max-bet", bar->objMaxBetButton()},
        {"gameplay-spin", bar->objSpinButton()},
        {"gameplay-bet-minus", bar->objBetDecButton()},
    };
    for (Shot const& shot : shots) {
        // The unlit picture is taken with the pointer outside the window, so no earlier hover can
        // be part of it.
        driver->mouseLeaves();
        settleDrawnFrames(*driver);
        std::vector<uint8_t> const plain = pixelsAround(*driver, shot.at);
        driver->moveMouse(pointOf(shot.at));
        // The picture is read only after the drawn frames settle, here and after the pointer
        // leaves.
        settleDrawnFrames(*driver);
        EXPECT_TRUE(lit(shot.at)) << shot.name;
        // One differing byte is enough to pass; how the look should appear is left to the saved
        // screenshot.
        EXPECT_NE(pixelsAround(*driver, shot.at), plain) << shot.name << ": the look shows";
        EXPECT_TRUE(driver->saveScreenshot(folder + "/" + shot.name + ".png"));
        driver->mouseLeaves();
        settleDrawnFrames(*driver);
        // Compared byte for byte, so anything else changing around the button between the two
        // readings would fail this too.
        EXPECT_EQ(pixelsAround(*driver, shot.at), plain) << shot.name << ": left, it looks as it did";
    }
}

} // namespace
