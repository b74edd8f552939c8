// The gameplay scene's headless test stage.
#include "tests/scenes/gameplay/GameplayTestSupport.h"

#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/graphics/SpriteBatchesManager.h"
#include "app/startup/Dim.h"
#include "core/GameClock.h"
#include "core/ModelLevel.h"
#include "core/SpinSequenceManager.h"
#include "engine/base/Director.h"
#include "engine/base/Scene.h"
#include "engine/sdl/FileUtils.h"
#include "scenes/gameplay/GameplayLaunch.h"
#include "scenes/gameplay/GameplayScene.h"
#include "slotmachine/SlotMachineNode.h"
#include "state/PlayerManager.h"
#include "state/SpinCycle.h"
#include "widgets/gameplaybar/BottomBarInGameplayNode.h"
#include "widgets/gameplaybar/SpinButtonNode.h"
#include "widgets/notification/RewardNotificationNode.h"
#include "tests/support/BuiltArt.h"

namespace {

// The asset build's folder, its sheets with the build's texture key, as the game loads them.
bool loadBuiltArt() {
    // The root, both search paths and the texture key are set before the loop, because the sheet
    // loads depend on them.
    eng::FileUtils& files = eng::FileUtils::instance();
    files.setAssetRoot(SLOTGAME_ASSET_ROOT);
    files.addSearchPath("slotgame");
    files.addSearchPath("main");
    useBuildTextureKey();
    bool loaded = true;
    for (char const* sheet : GameplayLaunch::kSpriteSheets) {
        // The load stands left of && so that every sheet is tried even after one has failed; the
        // other way round, the first failure would skip the rest.
        loaded = SpriteBatchesManager::manager()->loadSpriteBatch(sheet) && loaded;
    }
    return loaded;
}

} // namespace

// The text comes back through a pipe and the exit status says whether it is whole. Whatever play()
// changes in memory stays in the child, so all that the caller should compare has to be in the
// returned text.
std::string playInACopyOfThisProcess(std::function<std::string()> const& play) {
    int channel[2];
    if (pipe(channel) != 0) {
        ADD_FAILURE() << "no pipe to the copy";
        return "";
    }
    pid_t const child = fork();
    if (child < 0) {
        ADD_FAILURE() << "the process could not be copied";
        close(channel[0]);
        close(channel[1]);
        return "";
    }
    // The child leaves by _exit, which runs no exit handlers or static destructors and never
    // returns into the test runner. A short write gives status 1.
    if (child == 0) {
        close(channel[0]);
        std::string const text = play();
        ssize_t const written = write(channel[1], text.data(), text.size());
        _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    // The parent gives up its own write end first: read() reports the end only when no write end
    // is open, so the loop below would otherwise wait forever.
    close(channel[1]);
    std::string text;
    char buffer[4096];
    // Reading comes before waitpid(): a text larger than the pipe holds would block the child in
    // write() while the parent waited for it. 10000 bytes take at least three reads of up to 4096.
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<size_t>(n));
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal fails WIFEXITED; in both cases the text read so far is dropped.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "the copy of the process failed";
        return "";
    }
    return text;
}

void GameplayTest::SetUp() {
    HudTest::SetUp();
    // Clock and generator are pinned before the managers are set up, so each test starts from the
    // same time and seed.
    GameClock::setFixed(1700000000);
    srand48(20261223);
    SpinCycle::initCoreManagers();
    if (usesBuiltArt()) {
        builtArtLoaded = loadBuiltArt();
        return;
    }
    // The bars' art at its designed sizes, so the layout is the game's.
    addFrame("basic/topbar-back.png", 1280, 100);
    addFrame("basic/topbar-button-close.png", 48, 48);
    addFrame("basic/topbar-button-sounds-on.png", 48, 48);
    addFrame("basic/topbar-button-sounds-off.png", 48, 48);
    addFrame("panels/bottombar-back.png", 1280, 176);
    // Each name gives two frames: "bet-dec" adds bottombar-button-bet-dec.png and
    // bottombar-button-bet-dec-off.png.
    for (char const* button : {"bet-dec", "bet-inc", "lines-dec", "lines-inc"}) {
        addFrame(std::string("panels/bottombar-button-") + button + ".png", 80, 88);
        addFrame(std::string("panels/bottombar-button-") + button + "-off.png", 80, 88);
    }
    for (char const* button : {"totalbet-max", "win-double"}) {
        addFrame(std::string("panels/bottombar-button-") + button + ".png", 160, 88);
        addFrame(std::string("panels/bottombar-button-") + button + "-off.png", 160, 88);
    }
    addFrame("panels/bottombar-button-spin.png", 128, 100);
    addFrame("panels/bottombar-button-auto.png", 128, 100);
}

// The runners are process-wide and may hold lambdas that capture the fixture, so they are cleared
// before it goes away.
void GameplayTest::TearDown() {
    GameplayScene::setLeaveRunner(nullptr);
    BottomBarInGameplayNode::setDoubleGameRunner(nullptr);
    GameClock::setSource(nullptr);
    HudTest::TearDown();
}

// May be called again within a test; the four pointers then move to the new scene, so pointers
// taken from the earlier one must not be used. Passing false runs no extra second, for tests that
// look at the first moments after entry.
void GameplayTest::openGameplay(bool finishOpening) {
    eng::Scene* engineScene = GameplayScene::createScene();
    // The cast is unchecked: it relies on createScene() putting the GameplayScene first among the
    // children.
    scene = static_cast<GameplayScene*>(engineScene->children().front());
    runFirstScene(engineScene);
    model = scene->objModel();
    machine = scene->objSlotMachine();
    bar = static_cast<BottomBarInGameplayNode*>(scene->objBottomBar());
    if (finishOpening) {
        runFor(1.0f);
    }
}

// The condition is asked only after a step, so at least one frame passes even if it already holds.
// 10 seconds at 1/30 are about 300 frames; a maxSeconds below dt gives no frame and false.
bool GameplayTest::runUntil(std::function<bool()> const& done, float maxSeconds, float dt) {
    int const frames = static_cast<int>(maxSeconds / dt);
    for (int i = 0; i < frames; ++i) {
        driver->step(1, dt);
        if (done()) {
            return true;
        }
    }
    return false;
}

bool GameplayTest::runUntilCredited(float maxSeconds) {
    return runUntil([this] { return machine->getState() != SlotMachineNode::Spinning && machine->isWinCredited(); },
                    maxSeconds);
}

// Call it before the tap: the outcome can be read from the model right after the tap, while the
// reels still turn.
void GameplayTest::forceNextGrid(std::string const& grid) { SpinSequenceManager::manager().setNextVerboseSequence(grid); }

// Going through world space gives the right point however deep the button is nested in the bar.
eng::Vec2 GameplayTest::spinButtonPoint() {
    SpinButtonNode* button = bar->objSpinButton();
    eng::Vec2 const world = button->convertToWorldSpace(Dim::getSpriteCenter(button));
    return scene->convertToNodeSpace(world);
}

void GameplayTest::tapSpinButton() { driver->tap(spinButtonPoint()); }

// The point is taken once, so the release lands where the press did.
void GameplayTest::holdSpinButton(float seconds) {
    eng::Vec2 const point = spinButtonPoint();
    driver->touchDown(point);
    runFor(seconds);
    driver->touchUp(point);
}

std::vector<RewardNotificationNode*> GameplayTest::notifications() {
    std::vector<RewardNotificationNode*> found;
    for (eng::Node* child : scene->children()) {
        if (auto* notification = dynamic_cast<RewardNotificationNode*>(child)) {
            found.push_back(notification);
        }
    }
    return found;
}

// Answers the first match in child order, or null, so it also serves as a condition for
// runUntil().
RewardNotificationNode* GameplayTest::notificationOfType(int rewardType) {
    for (RewardNotificationNode* notification : notifications()) {
        if (notification->params().rewardType == rewardType) {
            return notification;
        }
    }
    return nullptr;
}

int64_t GameplayTest::coins() { return PlayerManager::manager()->getCoinsAmount().getAmount(); }

// Needs an open scene for its model, while coins() reads the process-wide player and works after a
// restart too.
int64_t GameplayTest::totalBet() { return model->getTotalBet().getAmount(); }
