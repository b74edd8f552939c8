// The quick stop played headless: a tap on the spin button, Space, Enter or a tap on the reels
// while they run lands them at once, with the same outcome, the same draws and a normal landing's look.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/ModelLevel.h"
#include "core/SpinSequenceManager.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Renderer.h"
#include "engine/base/Scene.h"
#include "engine/sdl/Label.h"
#include "scenes/gameplay/GameplayScene.h"
#include "slotmachine/SlotMachineIconNode.h"
#include "slotmachine/SlotMachineLineNode.h"
#include "slotmachine/SlotMachineNode.h"
#include "state/PlaySettings.h"
#include "state/PlayerManager.h"
#include "tests/scenes/gameplay/GameplayTestSupport.h"
#include "widgets/gameplaybar/AutoSpinPanelNode.h"
#include "widgets/gameplaybar/BottomBarInGameplayNode.h"
#include "widgets/gameplaybar/SpinButtonNode.h"
#include "widgets/notification/RewardNotificationNode.h"
#include "widgets/rulesbook/RulesbookBarNode.h"

namespace {

// The generator's 48-bit state as text, read without drawing a number.
std::string generatorStateText() {
    unsigned short scratch[3] = {0, 0, 0};
    unsigned short* previous = seed48(scratch);
    unsigned short state[3] = {previous[0], previous[1], previous[2]};
    seed48(state);
    char text[16];
    std::snprintf(text, sizeof text, "%04x%04x%04x", state[2], state[1], state[0]);
    return text;
}

bool autoSpinRuns() { return PlayerManager::manager()->isAutoSpinEnabled(); }

enum class LandBy { SpinButton, Space, Enter, Reels };

char const* landByName(LandBy way) {
    switch (way) {
    case LandBy::SpinButton: return "a tap on the spin button";
    case LandBy::Space: return "Space";
    case LandBy::Enter: return "Enter";
    case LandBy::Reels: return "a tap on the reels";
    }
    return "";
}

// A seed whose session (below) reaches no bonus wheel; it wins now and then, big in the free spins.
constexpr long kQuickStopSeed = 1;

class GameplayQuickStopTest : public GameplayTest {
protected:
    // The middle of the reel window, in the scene's points.
    eng::Vec2 reelsPoint() {
        return scene->convertToNodeSpace(machine->convertToWorldSpace(machine->getMachineCentre()));
    }

    void land(LandBy way) {
        switch (way) {
        case LandBy::SpinButton: tapSpinButton(); break;
        case LandBy::Space: driver->pressKey(eng::KeyCode::Space); break;
        case LandBy::Enter: driver->pressKey(eng::KeyCode::Enter); break;
        case LandBy::Reels: driver->tap(reelsPoint()); break;
        }
    }

    // Runs 1/60 s frames until the reels have stopped and the machine has left its spin (or, with
    // auto-spin, started the next one at once); answers the frames.
    int framesToLand() {
        int frames = 0;
        int const spin = model->logic_spinsCount;
        while (machine->getState() == SlotMachineNode::Spinning && model->logic_spinsCount == spin && frames < 60 * 30) {
            driver->step(1, 1.0f / 60.0f);
            ++frames;
        }
        return frames;
    }

    // Every reel at rest: its strip home, no cell of the run left (the blurred ones, untagged), the
    // model's symbol in every visible row at its resting place.
    void expectReelsAtRest() {
        for (int c = 0; c < model->logic_slotColsCount; ++c) {
            SCOPED_TRACE(testing::Message() << "reel " << c);
            SlotMachineLineNode* reel = machine->objReel(c);
            EXPECT_FALSE(reel->getIsSpiningInProcess());
            EXPECT_EQ(reel->objIconsLayer()->position(), eng::Vec2(0, 0));
            for (eng::Node* child : reel->objIconsLayer()->children()) {
                EXPECT_NE(child->tag(), eng::Node::kInvalidTag) << "a cell of the run was left";
            }
            for (int r = 0; r < model->logic_slotRowsCount; ++r) {
                SlotMachineIconNode* cell = reel->getSlotIconAtRowIndex(r);
                ASSERT_NE(cell, nullptr) << "row " << r;
                EXPECT_EQ(cell->getSymbolId(), model->getSymbolIdAtPosition(c, r, false)) << "row " << r;
                EXPECT_EQ(cell->position(), SlotMachineLineNode::getIconPosition(model, c, r, true)) << "row " << r;
            }
        }
    }

    // Tap to spin, then (when `landAfterFrames` >= 0) land that many frames into the run by `way`;
    // answers the frames from the spin's start until the machine left its spin.
    int spinAndLand(LandBy way, int landAfterFrames) {
        tapSpinButton();
        EXPECT_EQ(machine->getState(), SlotMachineNode::Spinning);
        if (landAfterFrames < 0) {
            return framesToLand();
        }
        driver->step(landAfterFrames, 1.0f / 60.0f);
        land(way);
        return landAfterFrames + framesToLand();
    }

    // What a seeded session of the game did, spin by spin: the grid, the balance, the win, the
    // generator's state and the step when each spin's reels had landed, then how it ended.
    struct Session {
        std::vector<std::string> spins;
        std::string end;
        int started = 0;
        int landings = 0;
        int freeSpins = 0;
        uint64_t frames = 0;
    };

    std::string spinRecord() {
        std::string grid;
        for (int r = 0; r < model->logic_slotRowsCount; ++r) {
            for (int c = 0; c < model->logic_slotColsCount; ++c) {
                grid += model->getSymbolIdAtPosition(c, r, false);
            }
        }
        return grid + " balance " + std::to_string(coins()) + " win " +
               std::to_string(model->logic_lastSpin.totalWin.getAmount()) + " free " +
               std::to_string(PlayerManager::manager()->getFreeSpinsCount()) + " generator " + generatorStateText() +
               " step " + std::to_string(eng::Director::instance().stepCount());
    }

    // Eight paid spins started by Space, the fifth one forced to ten free spins, which play by
    // themselves; announcements are closed half a second after they come. With `quick`, every spin
    // is landed a tenth of a second into its run: by a tap on the reels while auto-spin plays the
    // free spins (it keeps their auto-spin), otherwise by Space or the spin button in turn. Nothing
    // is drawn, for speed.
    Session playSession(bool quick) {
        SpinSequenceManager::manager().fixUserDiWinFreeSpins();
        PlayerManager::manager()->setExperienceForLevelCallback([](int) { return 1 << 30; });
        openGameplay();
        srand48(kQuickStopSeed);
        eng::Renderer* renderer = eng::Director::instance().renderer();
        eng::Director::instance().setRenderer(nullptr);
        Session session;
        uint64_t const start = eng::Director::instance().frameCount();
        int paidLeft = 8;
        int seen = model->logic_spinsCount;
        int spinFrames = 0;
        int waitFrames = 0;
        bool spinning = false;
        for (int frame = 0; frame < 60 * 900; ++frame) {
            driver->step(1, 1.0f / 60.0f);
            if (eng::Director::instance().runningScene() != scene->parent()) {
                ADD_FAILURE() << "the session left the game screen (a bonus wheel?) at spin " << seen;
                break;
            }
            bool const nowSpinning = machine->getState() == SlotMachineNode::Spinning;
            if (spinning && !nowSpinning) {
                session.spins.push_back("landed " + spinRecord());
            }
            if (model->logic_spinsCount != seen) {
                seen = model->logic_spinsCount;
                spinFrames = 0;
                ++session.started;
                session.freeSpins += PlayerManager::manager()->getFreeSpinsCount() > 0 ? 1 : 0;
                session.spins.push_back("started " + spinRecord());
            }
            spinning = nowSpinning;
            if (spinning) {
                if (++spinFrames == 6 && quick) {
                    bool const freeSpin = autoSpinRuns();
                    land(freeSpin ? LandBy::Reels : (paidLeft % 2 == 0 ? LandBy::Space : LandBy::SpinButton));
                    session.landings += machine->isLandingNow() ? 1 : 0;
                }
                continue;
            }
            if (std::vector<RewardNotificationNode*> const shown = notifications(); !shown.empty()) {
                if (++waitFrames >= 30) {
                    shown.front()->clickOnClose();
                    waitFrames = 0;
                }
                continue;
            }
            if (autoSpinRuns() || !scene->isAllowUserInteractWithSlotMachineUI() || ++waitFrames < 30) {
                continue;
            }
            waitFrames = 0;
            // (An announcement in a free-spins series ends its auto-spin: the series is then played by Space.)
            if (PlayerManager::manager()->getFreeSpinsCount() == 0) {
                if (paidLeft == 0) {
                    break;
                }
                if (paidLeft == 4) {
                    forceNextGrid(TestGrids::kThreeScatters);
                }
                --paidLeft;
            }
            driver->pressKey(eng::KeyCode::Space);
        }
        EXPECT_EQ(paidLeft, 0) << "the session did not play its spins";
        session.end = "balance " + std::to_string(coins()) + " generator " + generatorStateText() + " step " +
                      std::to_string(eng::Director::instance().stepCount());
        session.frames = eng::Director::instance().frameCount() - start;
        eng::Director::instance().setRenderer(renderer);
        return session;
    }
};

// --- Landing ---

TEST_F(GameplayQuickStopTest, EveryWayLandsTheRunningReelsAtOnceAndStartsNothingElse) {
    openGameplay();
    int const normalFrames = [&] {
        forceNextGrid(TestGrids::kSmallWin);
        int const frames = spinAndLand(LandBy::Space, -1);
        EXPECT_TRUE(runUntilCredited());
        return frames;
    }();
    for (LandBy way : {LandBy::SpinButton, LandBy::Space, LandBy::Enter, LandBy::Reels}) {
        SCOPED_TRACE(landByName(way));
        runFor(0.5f);
        forceNextGrid(TestGrids::kSmallWin);
        int const spins = model->logic_spinsCount + 1;
        int64_t const afterBet = coins() - totalBet();
        int const frames = spinAndLand(way, 6);
        // The rest of the run in about 0.3 s (18 frames), however long it would have taken.
        EXPECT_LE(frames, 6 + 19) << "a full run takes " << normalFrames;
        EXPECT_LT(frames, normalFrames / 4);
        expectReelsAtRest();
        EXPECT_EQ(model->logic_spinsCount, spins);
        EXPECT_FALSE(machine->isLandingNow());
        EXPECT_EQ(scene->playSpeed(), 1.0) << "the presentation plays at its own speed";
        uint64_t const steps = eng::Director::instance().stepCount();
        driver->step(10, 1.0f / 60.0f);
        EXPECT_EQ(eng::Director::instance().stepCount(), steps + 10);

        ASSERT_TRUE(runUntilCredited());
        ASSERT_GT(model->logic_lastSpin.totalWin.getAmount(), 0);
        EXPECT_EQ(coins(), afterBet + model->logic_lastSpin.totalWin.getAmount()) << "one bet and one credit";
        runFor(3.0f);
        EXPECT_EQ(model->logic_spinsCount, spins) << "the tap started no other spin";
        EXPECT_FALSE(autoSpinRuns());
        EXPECT_EQ(AutoSpinPanelNode::find(scene), nullptr);
    }
}

TEST_F(GameplayQuickStopTest, ATapAtRestOrOutsideTheReelsLandsNothing) {
    openGameplay();
    EXPECT_FALSE(machine->landReelsNow()) << "nothing runs yet";
    EXPECT_FALSE(machine->isLandingNow());
    forceNextGrid(TestGrids::kNoWin);
    tapSpinButton();
    driver->step(6, 1.0f / 60.0f);
    // The background beside the machine and a swipe that began off the reels land nothing.
    driver->tap(eng::Vec2(20, 320));
    driver->swipe(eng::Vec2(20, 420), eng::Vec2(20, 220));
    EXPECT_FALSE(machine->isLandingNow());
    EXPECT_EQ(scene->playSpeed(), 1.0);
    EXPECT_GT(framesToLand(), 60) << "the reels ran their whole way";
}

// During auto-spin the spin button and its keys end auto-spin and land the reels; a tap on the reels
// only lands them and auto-spin goes on.
TEST_F(GameplayQuickStopTest, DuringAutoSpinTheButtonEndsItAndLandsATapOnTheReelsOnlyLands) {
    struct Case {
        LandBy way;
        bool autoSpinGoesOn;
    };
    openGameplay();
    for (Case const c : {Case{LandBy::SpinButton, false}, Case{LandBy::Space, false}, Case{LandBy::Reels, true}}) {
        SCOPED_TRACE(landByName(c.way));
        forceNextGrid(TestGrids::kNoWin);
        holdSpinButton(0.6f);
        ASSERT_TRUE(autoSpinRuns());
        ASSERT_EQ(machine->getState(), SlotMachineNode::Spinning);
        int const spins = model->logic_spinsCount;
        forceNextGrid(TestGrids::kNoWin); // for the spin after this one
        land(c.way);
        EXPECT_TRUE(machine->isLandingNow());
        EXPECT_EQ(autoSpinRuns(), c.autoSpinGoesOn);
        EXPECT_LE(framesToLand(), 19);
        if (!c.autoSpinGoesOn) {
            expectReelsAtRest(); // (auto-spin starts a spin that wins nothing at once)
        }
        bool const next = runUntil(
            [&] {
                if (machine->getState() == SlotMachineNode::Spinning) {
                    forceNextGrid(TestGrids::kNoWin);
                }
                return model->logic_spinsCount > spins;
            },
            8.0f);
        EXPECT_EQ(next, c.autoSpinGoesOn);
        if (autoSpinRuns()) {
            land(LandBy::SpinButton);
            EXPECT_FALSE(autoSpinRuns());
        }
        ASSERT_TRUE(runUntilCredited());
        runFor(0.5f);
    }
}

// A hold is timed in drawn frames: a second tap while the reels land fast (or a short press while
// turbo runs) is no hold, and a hold once they are at rest starts auto-spin as ever.
TEST_F(GameplayQuickStopTest, HoldsCountThePlayersTimeNotTheFastSteps) {
    openGameplay();
    forceNextGrid(TestGrids::kNoWin);
    tapSpinButton();
    driver->step(2, 1.0f / 60.0f);
    tapSpinButton();
    ASSERT_TRUE(machine->isLandingNow());
    ASSERT_GE(scene->playSpeed(), SlotMachineNode::kLandingMinSpeed);
    int const spins = model->logic_spinsCount;
    // Down for 10 frames (1/6 s) while the screen runs ten and more steps a frame (well over a second of them).
    eng::Vec2 const button = spinButtonPoint();
    driver->touchDown(button);
    driver->step(10, 1.0f / 60.0f);
    ASSERT_TRUE(machine->isLandingNow());
    EXPECT_FALSE(autoSpinRuns()) << "a short press became a hold";
    EXPECT_EQ(AutoSpinPanelNode::find(scene), nullptr) << "a short press opened the panel";
    driver->touchUp(button);
    ASSERT_TRUE(runUntilCredited());
    EXPECT_EQ(model->logic_spinsCount, spins);
    runFor(1.0f);

    // At rest a hold of Space starts auto-spin as ever.
    forceNextGrid(TestGrids::kNoWin);
    eng::Director::instance().handleKeyPressed(eng::KeyCode::Space);
    runFor(0.6f);
    eng::Director::instance().handleKeyReleased(eng::KeyCode::Space);
    EXPECT_TRUE(autoSpinRuns());
    EXPECT_EQ(model->logic_spinsCount, spins + 1);
    land(LandBy::SpinButton);
    ASSERT_TRUE(runUntilCredited());
    runFor(1.0f);

    // Turbo runs the reels 2.5 times as fast: while they run 0.3 s of press is a tap (it lands them), 0.6 s a
    // hold (auto-spin on for the next spin).
    PlaySettings::setTurbo(true);
    struct Case {
        float seconds;
        bool hold;
    };
    for (Case const c : {Case{0.3f, false}, Case{0.6f, true}}) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s under turbo");
        forceNextGrid(TestGrids::kNoWin);
        tapSpinButton();
        ASSERT_EQ(scene->playSpeed(), PlaySettings::kTurboSpeed);
        holdSpinButton(c.seconds);
        EXPECT_EQ(autoSpinRuns(), c.hold);
        EXPECT_EQ(machine->isLandingNow(), !c.hold);
        if (autoSpinRuns()) {
            land(LandBy::SpinButton);
        }
        ASSERT_TRUE(runUntilCredited());
        runFor(1.0f);
    }
    PlaySettings::setTurbo(false);
}

// Reels that land in one drawn frame sound once: a quick landing of a long spin (its reels land
// fastest) gives one stop sound per frame a reel landed in, where a normal run gives one per reel.
TEST_F(GameplayQuickStopTest, ReelsLandingInOneFrameSoundOnce) {
    openGameplay();
    for (bool quick : {false, true}) {
        SCOPED_TRACE(quick ? "landed" : "full run");
        runFor(0.5f);
        forceNextGrid(TestGrids::kNoWin);
        tapSpinButton();
        if (quick) {
            // A long spin (its last reel runs more than 6 s) is due; the 1-in-6 roll decides which spin it is.
            SpinSequenceManager& engine = SpinSequenceManager::manager();
            auto const lastReel = [&] { return machine->objReel(model->logic_slotColsCount - 1); };
            for (int tries = 0; tries < 40 && lastReel()->secondsToStop() < 6.0; ++tries) {
                ASSERT_TRUE(runUntilCredited());
                runFor(0.5f);
                engine.longSpinPending = true;
                engine.spinsSinceLongSpin = 30;
                forceNextGrid(TestGrids::kNoWin);
                tapSpinButton();
            }
            ASSERT_GE(lastReel()->secondsToStop(), 6.0) << "no long spin came";
            tapSpinButton();
            ASSERT_GT(machine->landingSpeed(), 20.0);
        }
        int const columns = model->logic_slotColsCount;
        std::vector<bool> stopped(static_cast<size_t>(columns), false);
        int stopsBefore = audio.count("slot-spin-stop-reel");
        int framesWithLandings = 0;
        int mostInOneFrame = 0;
        for (int frame = 0; machine->getState() == SlotMachineNode::Spinning && frame < 60 * 30; ++frame) {
            driver->step(1, 1.0f / 60.0f);
            int landed = 0;
            for (int c = 0; c < columns; ++c) {
                if (!stopped[c] && !machine->objReel(c)->getIsSpiningInProcess()) {
                    stopped[c] = true;
                    ++landed;
                }
            }
            int const stops = audio.count("slot-spin-stop-reel");
            EXPECT_EQ(stops - stopsBefore, landed > 0 ? 1 : 0) << landed << " reels landed in one frame";
            stopsBefore = stops;
            framesWithLandings += landed > 0 ? 1 : 0;
            mostInOneFrame = std::max(mostInOneFrame, landed);
        }
        if (quick) {
            EXPECT_GE(mostInOneFrame, 2) << "the landing put no two reels in one frame";
        } else {
            EXPECT_EQ(framesWithLandings, columns);
        }
        ASSERT_TRUE(runUntilCredited());
    }
}

// --- The same game ---

// One seeded session landed on every spin, paid and free, and one played without a tap: every spin
// ends on the same grid, balance, win, generator state and step, and the session on the same balance.
TEST_F(GameplayQuickStopTest, LandingEverySpinPlaysTheSameSeededSessionInFewerFrames) {
    std::string const text = playInACopyOfThisProcess([this] {
        Session const normal = playSession(false);
        std::string played = std::to_string(normal.frames) + "\n" + normal.end + "\n";
        for (std::string const& spin : normal.spins) {
            played += spin + "\n";
        }
        return played;
    });
    ASSERT_FALSE(text.empty()) << "the session without taps failed";
    std::istringstream lines(text);
    Session normal;
    lines >> normal.frames;
    lines.ignore();
    std::getline(lines, normal.end);
    for (std::string line; std::getline(lines, line);) {
        normal.spins.push_back(line);
    }

    Session const quick = playSession(true);
    EXPECT_GE(quick.freeSpins, 10) << "the session plays its free spins";
    // Each spin's start is recorded, and its landing unless auto-spin started the next one in that step.
    ASSERT_GT(quick.spins.size(), static_cast<size_t>(quick.started));
    EXPECT_EQ(quick.landings, quick.started) << "every spin was landed";
    EXPECT_EQ(quick.spins, normal.spins) << "landing changed a grid, a balance or a draw";
    EXPECT_EQ(quick.end, normal.end);
    EXPECT_LT(quick.frames, normal.frames * 8 / 10) << "landed " << quick.frames << " frames, normal " << normal.frames;
}

// --- The look ---

class GameplayQuickStopArtTest : public GameplayQuickStopTest {
protected:
    bool usesBuiltArt() const override { return true; }

    // A seeded spin of a small win, landed or not, drawn at the frame its reels are seen landed. Every
    // frame is drawn, as on a screen (the renderer's copies depend on the frames drawn before).
    eng::RgbaImage landedFrame(bool quick) {
        srand48(kQuickStopSeed);
        eng::Director::instance().setDrawOnDemand(false);
        openGameplay();
        forceNextGrid(TestGrids::kSmallWin);
        spinAndLand(LandBy::Space, quick ? 6 : -1);
        return driver->capture();
    }
};

// The landed reels look exactly as after a full run: the frame they are seen landed in is the same
// picture, pixel for pixel (build/screenshots/quick-stop-landed.png).
TEST_F(GameplayQuickStopArtTest, TheLandedReelsLookExactlyAsAfterAFullRun) {
    if (!builtArtLoaded) {
        GTEST_SKIP() << "the asset build is missing: " << SLOTGAME_ASSET_ROOT;
    }
    std::string const normal = playInACopyOfThisProcess([this] {
        eng::RgbaImage const image = landedFrame(false);
        return std::string(image.pixels.begin(), image.pixels.end());
    });
    eng::RgbaImage const quick = landedFrame(true);
    expectReelsAtRest();
    std::filesystem::create_directories(SLOTGAME_SCREENSHOT_DIR);
    EXPECT_TRUE(driver->saveScreenshot(std::string(SLOTGAME_SCREENSHOT_DIR) + "/quick-stop-landed.png"));
    ASSERT_EQ(normal.size(), quick.pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < normal.size(); ++i) {
        differing += static_cast<uint8_t>(normal[i]) != quick.pixels[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u) << "bytes of the landed frame differ from a full run's";
}

// The rules book's key list names the quick stop, and all its lines stay on the screen under the
// last page, placed as the main menu places the book (build/screenshots/menus/menus-07-rulesbook-page3.png).
TEST_F(GameplayQuickStopArtTest, TheRulesBookKeysNameTheQuickStopAndStayOnTheScreen) {
    if (!builtArtLoaded) {
        GTEST_SKIP() << "the asset build is missing: " << SLOTGAME_ASSET_ROOT;
    }
    openGameplay();
    RulesbookBarNode* book = RulesbookBarNode::create();
    book->initialize(scene, 1);
    book->setPosition(568, 320 - 40);
    scene->addChild(book, 10000);
    book->showPage(book->pagesCount());
    eng::Label* keys = book->keysLabel();
    ASSERT_NE(keys, nullptr);
    EXPECT_NE(keys->getString().find("land the running reels"), std::string::npos);
    float const bottom = keys->convertToWorldSpace(eng::Vec2(0, 0)).y;
    float const top = keys->convertToWorldSpace(eng::Vec2(0, keys->contentSize().height)).y;
    EXPECT_GE(bottom, 0.0f) << "the last line runs past the screen's edge";
    EXPECT_LE(top, book->convertToWorldSpace(eng::Vec2(0, -230)).y) << "the keys cover the page";
    EXPECT_GT(top - bottom, 30.0f) << "drawn too small to read";
}

} // namespace
