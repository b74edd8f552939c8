// The mini-games' headless stage.
#include "tests/minigames/support/MiniGamesTestSupport.h"

#include "core/ModelBuilder.h"
#include "minigames/bonusgame/BonusGamePlayScene.h"
#include "minigames/bonusgame/BonusGameWheelOfFortuneNode.h"
#include "minigames/doubleup/DoubleGameCardGuessNode.h"
#include "minigames/doubleup/DoubleGameScene.h"
#include "scenes/SceneManager.h"
#include "state/PlayerManager.h"

// Sets up the stage for the mini-game tests and opens the mini-games over it. SetUp fills the
// model and puts a plain scene on screen; openDoubleGame and openBonusGame then push the real
// scene through SceneManager, check by a cast that it is on top and give it time to get ready. The
// pushed scenes receive the address of the fixture's own machine, so a test can read the last win
// from it after playing.
void MiniGamesTest::SetUp() {
    HudTest::SetUp();
    // The model is filled before the stage scene is given it below.
    ModelBuilder::initModelStatesAndGameplayUI(&machine);
    gameplay = putStageOnScreen();
    gameplay->useModel(&machine);
    // Comes after the base SetUp, which starts with a fresh player, and gives every test the same
    // balance to stake from.
    PlayerManager::manager()->setCoinsAmount(UserMoney(50000));
}

void MiniGamesTest::addTableFrames() {
    struct Frame {
        char const* name;
        int width;
        int height;
    };
    static Frame const frames[] = {
        {"riskgame/button-red.png", 300, 96},         {"riskgame/decor-2x.png", 120, 96},
        {"riskgame/button-black.png", 300, 96},       {"riskgame/button-red-hearts.png", 150, 96},
        {"riskgame/button-red-diamonds.png", 150, 96}, {"riskgame/button-black-spades.png", 150, 96},
        {"riskgame/button-black-clubs.png", 150, 96}, {"riskgame/decor-splitter.png", 24, 96},
        {"riskgame/decor-4x.png", 120, 96},           {"cards/backside.png", 240, 340},
        {"basic/button-big.png", 220, 250},           {"basic/button-std.png", 260, 80},
        {"wof/back.png", 440, 440},                   {"wof/button.png", 120, 120},
        {"wof/button-stop.png", 120, 120},            {"wof/pointer.png", 64, 84},
    };
    for (Frame const& frame : frames) {
        addFrame(frame.name, frame.width, frame.height);
    }
}

bool MiniGamesTest::runUntil(std::function<bool()> const& done, float seconds, float dt) {
    // The condition is asked before each step, so one that already holds costs no frame, and once
    // more after the loop, so one met by the last frame still counts.
    for (float t = 0; t < seconds; t += dt) {
        if (done()) {
            return true;
        }
        driver->step(1, dt);
    }
    return done();
}

DoubleGameScene* MiniGamesTest::openDoubleGame(UserMoney const& lastWin) {
    machine.logic_lastWin = lastWin;
    // The double-up takes its stake from a win already paid, hence the mark. The coins themselves
    // are not raised here.
    machine.logic_lastWinCredited = true;
    SceneManager::manager()->runSceneDoubleGame(&machine);
    driver->step();
    auto* scene = dynamic_cast<DoubleGameScene*>(topLayer());
    if (scene == nullptr) {
        // ADD_FAILURE records the failure but does not leave the function, so null is returned by
        // hand and callers have to expect it.
        ADD_FAILURE() << "the double-up scene is not on top";
        return nullptr;
    }
    runUntil([scene] {
        auto* game = dynamic_cast<DoubleGameCardGuessNode*>(scene->objGameNode());
        // Having no card game counts as ready; otherwise another game type would use up the full 3
        // seconds.
        return game == nullptr || game->isInputEnabled();
    }, 3.0f);
    return scene;
}

DoubleGameCardGuessNode* MiniGamesTest::cardGame() const {
    // Looked up anew on each call, so the answer turns null once the double-up is no longer the
    // top layer.
    auto* scene = dynamic_cast<DoubleGameScene*>(topLayer());
    return scene != nullptr ? dynamic_cast<DoubleGameCardGuessNode*>(scene->objGameNode()) : nullptr;
}

BonusGamePlayScene* MiniGamesTest::openBonusGame(int rounds) {
    SceneManager::manager()->runSceneBonusGamePlay(&machine, rounds);
    driver->step();
    auto* scene = dynamic_cast<BonusGamePlayScene*>(topLayer());
    if (scene == nullptr) {
        ADD_FAILURE() << "the bonus-game scene is not on top";
        return nullptr;
    }
    runFor(0.5f);
    return scene;
}
