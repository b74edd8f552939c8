// Gameplay scene: creation and layout, the spin cycle's screen side, swipe and keys.
#include "scenes/gameplay/GameplayScene.h"

#include <algorithm>

#include "app/bridges/BellwickGateway.h"
#include "app/sounds/SoundsManager.h"
#include "app/startup/Dim.h"
#include "core/ConsoleReports.h"
#include "core/GameplayUI.h"
#include "core/ModelLevel.h"
#include "engine/base/Action.h"
#include "engine/base/Actions.h"
#include "engine/base/Director.h"
#include "engine/base/Ease.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Scene.h"
#include "engine/sdl/Sprite.h"
#include "scenes/SceneManager.h"
#include "scenes/framework/SceneHooks.h"
#include "scenes/settings/TopBarMenu.h"
#include "scenes/statistics/PlayWatch.h"
#include "slotmachine/SlotMachineHooks.h"
#include "slotmachine/SlotMachineNode.h"
#include "state/CoinKeeper.h"
#include "core/ModelRecords.h"
#include "state/AutoSpinPlan.h"
#include "state/PlaySettings.h"
#include "state/PlayerManager.h"
#include "state/SpinCycle.h"
#include "widgets/gameplaybar/AutoSpinPanelNode.h"
#include "widgets/gameplaybar/BottomBarInGameplayNode.h"
#include "widgets/gameplaybar/SpinButtonNode.h"
#include "widgets/dialog/GameDialogNode.h"
#include "widgets/notification/RewardNotificationNode.h"
#include "widgets/topbar/TopBarNode.h"

namespace {

// Joins the spin cycle, which decides what a spin does, to the machine node and bars that show it.
// Creation takes the model from the cycle, builds the bars, fits the machine between them and
// starts the opening zoom. Buttons, swipes and auto-spin then meet in spinActionStart(), which
// asks the cycle first and starts the reels when it reports a spin; spinActionDidComplete() later
// lets the cycle and the auto-spin plan judge the result. The plan and the player's auto-spin
// state are shared outside the scene, and both must be on for play to run through announcements.
constexpr float kIntroSeconds = 0.8f;
constexpr float kBackgroundIntroZoom = 1.1f;
constexpr float kMachineIntroZoom = 0.8f;
// After the owed wheels (if any) the series waits a moment before its next spin.
constexpr float kResumeSeriesDelay = 0.5f;

// Kept outside the scene so that it can still be read after the scene has gone;
// takeLeftOutOfCoins() hands it over once.
bool leftOutOfCoins = false;

GameplayScene::LeaveRunner& historyRunner() {
    static GameplayScene::LeaveRunner runner;
    return runner;
}

GameplayScene::LeaveRunner& leaveRunner() {
    static GameplayScene::LeaveRunner runner;
    return runner;
}

// What the scene needs from the layers it sits on, installed once.
void installSceneHooks() {
    // Called for its side effect: creating the manager installs the top bar, notification and
    // level-up hooks that the scene relies on.
    SceneManager::manager();
    SceneHooks::setBottomBarFactory(kBottomBarTypeGameplay, [] { return BottomBarInGameplayNode::create(); });
    SlotMachineHooks::setRewardedVideoRunner(
        [](std::function<void(bool)> const& done) { SceneManager::manager()->runSceneRewardedVideoPlayer(done); });
    SlotMachineHooks::setRewardSceneRunner(
        [](RewardParamsStruct const& reward) { SceneManager::manager()->runSceneReward(reward); });
    SlotMachineHooks::setBonusGameRunner(
        [](ModelLevel* model, int times) { SceneManager::manager()->runSceneBonusGamePlay(model, times); });
    BottomBarInGameplayNode::setDoubleGameRunner(
        [](ModelLevel* model) { SceneManager::manager()->runSceneDoubleGame(model); });
    GameplayScene::setHistoryRunner([] { SceneManager::manager()->runSceneHistory(); });
}

} // namespace

GameplayScene::GameplayScene() : spinCycle(std::make_unique<SpinCycle>()) {}

// The machine holds a plain pointer to the cycle, and the cycle, a member here, is destroyed
// before the base class lets go of its children. Clearing the pointer first keeps the machine from
// reaching a dead cycle.
GameplayScene::~GameplayScene() {
    if (slotMachine != nullptr) {
        slotMachine->setSpinCycle(nullptr);
    }
    model = nullptr;
}

eng::Scene* GameplayScene::createScene() {
    // Hooks go in before the screen is made, because its creation already asks for the gameplay
    // bottom bar.
    installSceneHooks();
    return SceneManager::createScreen<GameplayScene>();
}

void GameplayScene::setLeaveRunner(LeaveRunner runner) { leaveRunner() = std::move(runner); }

// Reading clears the flag, so a second call returns false until the player runs out of coins
// again.
bool GameplayScene::takeLeftOutOfCoins() {
    bool const was = leftOutOfCoins;
    leftOutOfCoins = false;
    return was;
}
void GameplayScene::setHistoryRunner(LeaveRunner runner) { historyRunner() = std::move(runner); }

void GameplayScene::onCreate() {
    DummyScene::onCreate();
    // Defaults, model, built-in machine, largest stake, fresh free spins and generator.
    spinCycle->createGameplay();
    // The model is borrowed from the cycle and exists for the scene after createGameplay(). It
    // must be set before onCreateGameplay(), since the bars and machine made there reach it
    // through this protocol.
    model = spinCycle->model();
    spinCycle->setNotificationHook([this](SpinNotification const& notification) {
        presentSpinNotification(notification);
    });
    // Auto-spin with options plays on through the announcements (announcementShown closes them).
    spinCycle->setAutoSpinKeeper([] { return playsThroughAnnouncements(); });
    onCreateGameplay();
}

void GameplayScene::onCreateGameplay() {
    attachInput();
    background = createBackground(this, kZOrderBackground, "back-gameplay.jpg", eng::Size(0, 0));

    createTopBar(this, this, kZOrderTopBar);
    createBottomBar(kBottomBarTypeGameplay, this, this, kZOrderBottomBar);
    if (TopBarNode* bar = objTopBar()) {
        bar->showFreeSpinsBar();
        bar->closeButton_show([this] {
            SoundsManager::fxPlayButtonClick();
            leaveGameplay();
        });
    }
    TopBarMenu::attach(this);
    PlayWatch::attach(this);

    // The order matters here: placement measures the strip left by the bars made above, and the
    // zoom needs the machine and its final scale.
    placeSlotMachine();
    startOpeningZoom();
    resumeWhatTheSaveOwes();

    playSound_Background();
    updateVisualStatesOfBars();
    SoundsManager::fxPlayGameStart();
}

void GameplayScene::resumeWhatTheSaveOwes() {
    if (!CoinKeeper::isEnabled()) {
        return;
    }
    // After the opening zoom: first the wheels still owed, then (once the wheels
    // are done and the scene is back) a free-spins series goes on by itself.
    runAction(eng::Sequence::create(eng::DelayTime::create(kIntroSeconds), eng::Callback::create([this] {
        int const wheels = CoinKeeper::bonusWheelsOwed();
        if (wheels > 0) {
            SceneManager::manager()->runSceneBonusGamePlay(model, wheels);
        }
    }), eng::DelayTime::create(kResumeSeriesDelay), eng::Callback::create([this] {
        PlayerManager* player = PlayerManager::manager();
        // At normal speed this runs 1.3 seconds after creation (0.8 + 0.5). The interaction test
        // leaves things alone if the player has already started a spin in that time.
        if (player->getFreeSpinsCount() > 0 && slotMachine != nullptr && isAllowUserInteractWithSlotMachineUI()) {
            // Auto-spin is switched on without starting a plan, so the options of AutoSpinPlan are
            // not what carries this series on.
            player->setAutoSpinState(true);
            spinActionStart(false);
        }
    })));
}

void GameplayScene::attachInput() {
    auto* touches = eng::TouchListener::create();
    touches->swallowTouches = false;
    touches->onBegan = [this](eng::Touch const& touch) {
        // The start point is kept in scene coordinates for the swipe test, while the reel test
        // uses the machine's own coordinates, because the machine may be scaled and moved.
        touchStart = convertTouchToNodeSpace(touch);
        touchOnReels = slotMachine != nullptr && slotMachine->isOnReelWindow(slotMachine->convertTouchToNodeSpace(touch));
        return true;
    };
    auto const ended = [this](eng::Touch const& touch) {
        // A touch on the running reels lands them (auto-spin goes on); it starts nothing else.
        if (touchOnReels && slotMachine->landReelsNow()) {
            touchOnReels = false;
            return;
        }
        touchOnReels = false;
        if (isSpinSwipe(touchStart, convertTouchToNodeSpace(touch)) && isAllowUserInteractWithSlotMachineUI()) {
            spinActionStart(false);
        }
    };
    touches->onEnded = ended;
    // A cancelled touch is treated as a finished one, so it can land the reels or count as a swipe
    // too.
    touches->onCancelled = ended;
    addTouchListener(touches);

    // The keyboard (Escape, the back key, is the scene base's). While a notification or a
    // dialog covers the screen its backdrop takes every tap, so the keys wait too.
    auto* keys = eng::KeyListener::create();
    keys->onPressed = [this](eng::KeyCode key) { onGameKeyPressed(key); };
    // Releases are passed on without the popup test that presses go through. A popup may open
    // while the key is down, and the button still has to learn that its press has ended.
    keys->onReleased = [this](eng::KeyCode key) {
        if (key == eng::KeyCode::Space || key == eng::KeyCode::Enter) {
            if (SpinButtonNode* button = spinButton()) {
                button->pressEnded();
            }
        }
    };
    addKeyListener(keys);
}

void GameplayScene::onGameKeyPressed(eng::KeyCode key) {
    if (isModalPopupShown()) {
        return;
    }
    // The cast gives null when there is no bottom bar or it is of another kind. T, A and H work
    // without it, so the null test waits until after the first switch.
    auto* bar = dynamic_cast<BottomBarInGameplayNode*>(objBottomBar());
    switch (key) {
    case eng::KeyCode::Space:
    case eng::KeyCode::Enter:
        if (SpinButtonNode* button = spinButton()) {
            button->pressBegan();
        }
        return;
    case eng::KeyCode::T:
        PlaySettings::toggleTurbo();
        SoundsManager::fxPlayButtonClick();
        updateVisualStatesOfBars();
        return;
    case eng::KeyCode::A:
        openAutoSpinPanel();
        return;
    case eng::KeyCode::H:
        if (historyRunner()) {
            // Auto-spin stops before the history screen opens, and is left running when no history
            // runner is installed.
            disableAutoSpinIfRequired();
            historyRunner()();
        }
        return;
    default:
        break;
    }
    if (bar == nullptr) {
        return;
    }
    switch (key) {
    case eng::KeyCode::Up: bar->clickOnBetInc(); break;
    case eng::KeyCode::Down: bar->clickOnBetDec(); break;
    case eng::KeyCode::Left: bar->clickOnLinesDec(); break;
    case eng::KeyCode::Right: bar->clickOnLinesInc(); break;
    case eng::KeyCode::M: bar->clickOnMaxBet(); break;
    case eng::KeyCode::D: bar->clickOnDoubleWin(); break;
    default: break;
    }
}

double GameplayScene::playSpeed() const {
    double const speed = isTurboRunning() ? PlaySettings::kTurboSpeed : 1.0;
    if (slotMachine != nullptr && slotMachine->isLandingNow()) {
        // The faster of the two speeds wins, so landing the reels cannot slow turbo down. With
        // turbo off and a landing speed of 3, max(1, 3) gives 3.
        return std::max(speed, slotMachine->landingSpeed());
    }
    return speed;
}

// The turbo setting alone is not enough: the machine must be busy or auto-spin on. An idle screen
// therefore keeps normal speed, while the pauses between auto-spins stay fast.
bool GameplayScene::isTurboRunning() const {
    if (!PlaySettings::turbo() || slotMachine == nullptr) {
        return false;
    }
    return slotMachine->getState() != SlotMachineNode::Idle || PlayerManager::manager()->isAutoSpinEnabled();
}

SpinButtonNode* GameplayScene::spinButton() const {
    auto* bar = dynamic_cast<BottomBarInGameplayNode*>(objBottomBar());
    return bar != nullptr ? bar->objSpinButton() : nullptr;
}

bool GameplayScene::onBackKey() {
    askToLeave();
    return true;
}

eng::Node* GameplayScene::preferredFocus() const { return spinButton(); }

// Looks through the direct children and returns the first game dialog of whatever purpose, so
// another dialog on the scene also holds back the leave question.
GameDialogNode* GameplayScene::objLeaveDialog() const {
    for (eng::Node* child : children()) {
        if (auto* dialog = dynamic_cast<GameDialogNode*>(child)) {
            return dialog;
        }
    }
    return nullptr;
}

void GameplayScene::askToLeave() {
    if (objLeaveDialog() != nullptr) {
        return;
    }
    // Nothing spins on under the question.
    disableAutoSpinIfRequired();
    // The answer may come after the scene has been destroyed, so the callback holds a weak
    // reference and does nothing once it is empty.
    eng::WeakRef<GameplayScene> self(this);
    GameDialogNode::present(this, "Leave the game?", "Your coins and your level are kept.",
                            {{"Stay", nullptr}, {"Leave", [self] {
                                  if (GameplayScene* scene = self.get()) {
                                      scene->leaveGameplay();
                                  }
                              }}},
                            0);
}

// Y grows upwards, so a negative dy is a downward swipe. From (200, 500) to (215, 380), dx is 15
// and dy is -120: mostly vertical, and accepted if kSwipeMinDistance is 120 or less. An exact
// diagonal is refused.
bool GameplayScene::isSpinSwipe(eng::Vec2 from, eng::Vec2 to) {
    float const dx = to.x - from.x;
    float const dy = to.y - from.y;
    return std::abs(dy) > std::abs(dx) && dy < 0 && -dy >= kSwipeMinDistance;
}

void GameplayScene::placeSlotMachine() {
    eng::Size const area = Dim::getWorkareaSize();
    // The free strip between the two bars.
    eng::Rect const free = getInnerWorkArea(true);
    float const freeHeight = free.size.height;
    // The strip's own origin is added to reach scene coordinates: a strip 600 high starting at y
    // 100 has its centre at 400.
    float const centreY = freeHeight * 0.5f + free.origin.y;

    GameplayUI const& ui = GameplayUI::I();
    slotMachine = SlotMachineNode::create();
    slotMachine->setSpinCycle(spinCycle.get());
    slotMachine->initialize(this);
    slotMachine->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    // Only ever shrunk to fit, never enlarged.
    float const scale = std::min(std::min(1.0f, area.width / ui.machineSize.width),
                                 std::min(1.0f, freeHeight / ui.machineSize.height));
    // One factor serves both directions to keep the proportions. A 1000 x 800 machine in an area
    // 900 wide with a strip 600 high gives 0.9 and 0.75, so 0.75 is used. The offset added below
    // is not scaled.
    slotMachine->setScale(scale);
    slotMachine->setPosition(area.width * 0.5f + ui.machineOffset.x, centreY + ui.machineOffset.y);
    addChild(slotMachine, kZOrderSlotMachine);
}

void GameplayScene::startOpeningZoom() {
    if (background != nullptr) {
        float const scale = background->scale();
        uint8_t const opacity = background->opacity();
        background->setScale(scale * kBackgroundIntroZoom);
        background->setOpacity(0);
        background->runAction(eng::EaseIn::create(
            eng::Spawn::create(eng::ScaleTo::create(kIntroSeconds, scale), eng::FadeTo::create(kIntroSeconds, opacity)),
            2.0f));
    }
    // Remembers the resting scale and, by being non-zero, marks that the first spin has yet to
    // restore it. A machine resting at 0.75 starts the zoom at 0.6.
    introScale = slotMachine->scale();
    slotMachine->setScale(introScale * kMachineIntroZoom);
    slotMachine->runAction(eng::EaseIn::create(eng::ScaleTo::create(kIntroSeconds, introScale), 2.5f));
}

void GameplayScene::onEnter() {
    DummyScene::onEnter();
    BellwickGateway::gateway()->logAppView("PlaySlot");
    playSound_Background();
    // Turbo (while the reels run, the lines show or auto-spin plays) and reels landing: the screen runs faster.
    eng::WeakRef<GameplayScene> self(this);
    // The director is shared by all screens, so the source is set each time this one enters and
    // removed in onExit(). It is asked repeatedly, which lets a change of turbo or landing take
    // effect at once.
    eng::Director::instance().setSpeedSource([self] {
        GameplayScene* scene = self.get();
        return scene != nullptr ? scene->playSpeed() : 1.0;
    });
}

void GameplayScene::onExit() {
    DummyScene::onExit();
    eng::Director::instance().setSpeedSource(nullptr);
    stopSound_Background();
}

void GameplayScene::spinActionStart(bool autoSpin) {
    AutoSpinPlan& plan = AutoSpinPlan::current();
    // The plan is consulted just for auto-spin with options; manual spins and plain auto-spin go
    // straight on. It receives whether free spins remain and the current balance.
    if (playsThroughAnnouncements() &&
        !plan.mayStartSpin(PlayerManager::manager()->getFreeSpinsCount() > 0,
                           PlayerManager::manager()->getCoinsAmount().getAmount())) {
        // The plan has ended: its last spin stays on screen.
        disableAutoSpinIfRequired();
        return;
    }
    // Ends a running presentation (and the opening zoom) and returns the machine to idle.
    slotMachine->closeLastSpinAnimationIfRequired();
    // A spin may cut the zoom short at some in-between size, so the resting scale is put back
    // directly. Zero then makes later spins skip this step.
    if (introScale != 0) {
        slotMachine->setScale(introScale);
        introScale = 0;
    }

    switch (spinCycle->spinActionStart(autoSpin)) {
    case SpinCycle::Start::AutoSpinStopped:
        updateVisualStatesOfBars();
        return;
    case SpinCycle::Start::BackToMainMenu:
        updateVisualStatesOfBars();
        // Set before leaving, because the leave runner or the screen it opens may ask for the
        // reason.
        leftOutOfCoins = true;
        leaveGameplay();
        return;
    case SpinCycle::Start::Spun:
        break;
    }
    updateVisualStatesOfBars();
    if (spinCycle->isLevelUpPending()) {
        // The cycle has switched auto-spin off already; the level-up scene shows the rewards.
        disableAutoSpinIfRequired();
        SceneManager::manager()->runSceneRewardLevelUp(model);
    }
    // Reached after a level-up too: the cycle has already made the spin, so its reels must still
    // be shown.
    slotMachine->startSpinAnimation();
    updateVisualStatesOfBars();
}

// Continues a sequence already under way, so the plan check and the level-up and out-of-coins
// branches of spinActionStart() do not apply.
void GameplayScene::spinActionContinue() {
    spinCycle->spinActionContinue();
    slotMachine->startSpinAnimation();
    updateVisualStatesOfBars();
}

void GameplayScene::spinActionDidComplete() {
    // Last win, free-spins count and its "Continue" total, the lines queue.
    spinCycle->spinActionDidComplete();
    AutoSpinPlan& plan = AutoSpinPlan::current();
    if (plan.active()) {
        bool feature = false;
        for (SlotWinSpecialStruct const& special : model->logic_lastSpin.specialWins) {
            feature = feature || special.action == kSpecialWinActionFreeSpins ||
                      special.action == kSpecialWinActionBonusGame;
        }
        // The plan weighs three things: whether free spins or a bonus game came up, the total win,
        // and the total bet. False ends the series before the bars are refreshed below.
        if (!plan.afterSpin(feature, model->logic_lastSpin.totalWin.getAmount(), model->getTotalBet().getAmount())) {
            // Stopped right here: the feature or the win is presented as without auto-spin.
            disableAutoSpinIfRequired();
        }
    }
    updateVisualStatesOfBars();
}

void GameplayScene::startAutoSpin(AutoSpinOptions const& options) {
    // Must come before the new plan starts, since it stops whichever plan is current. Called
    // later, it would end the series being set up.
    disableAutoSpinIfRequired();
    if (model == nullptr) {
        return;
    }
    // The balance at this moment is handed over as the plan's starting point. The auto-spin state
    // follows, and with both on, playsThroughAnnouncements() becomes true.
    AutoSpinPlan::current().start(options, PlayerManager::manager()->getCoinsAmount().getAmount());
    PlayerManager::manager()->setAutoSpinState(true);
    if (isAllowUserInteractWithSlotMachineUI()) {
        spinActionStart(true);
    }
    // Otherwise a spin is running: the plan's first spin starts when its presentation ends.
    updateVisualStatesOfBars();
}

void GameplayScene::openAutoSpinPanel() {
    // The panel is looked for separately from modal popups, so pressing A twice does not stack two
    // panels.
    if (isModalPopupShown() || AutoSpinPanelNode::find(this) != nullptr) {
        return;
    }
    disableAutoSpinIfRequired();
    eng::WeakRef<GameplayScene> self(this);
    AutoSpinPanelNode::present(this, model != nullptr ? model->getTotalBet().getAmount() : 0,
                               [self](AutoSpinOptions const& options) {
                                   if (GameplayScene* scene = self.get()) {
                                       scene->startAutoSpin(options);
                                   }
                               });
}

// Both conditions count: auto-spin can run without a plan, as when a saved free-spins series
// resumes, and it then stops at announcements.
bool GameplayScene::playsThroughAnnouncements() {
    return AutoSpinPlan::current().active() && PlayerManager::manager()->isAutoSpinEnabled();
}

void GameplayScene::announcementShown(eng::Node* announcement) {
    if (!playsThroughAnnouncements()) {
        disableAutoSpinIfRequired();
        return;
    }
    // Auto-spin with options: the announcement closes itself and play goes on.
    eng::WeakRef<eng::Node> node(announcement);
    announcement->runAction(eng::Sequence::create(eng::DelayTime::create(kAnnouncementAutoCloseSeconds),
                                                  eng::Callback::create([node] {
                                                      // The player may have closed the announcement before
                                                      // the delay ends, which leaves the weak reference
                                                      // empty. The cast also skips announcements of other
                                                      // kinds, which stay up.
                                                      if (auto* shown = dynamic_cast<RewardNotificationNode*>(node.get())) {
                                                          shown->clickOnClose();
                                                      }
                                                  })));
}

void GameplayScene::disableAutoSpinIfRequired() {
    // The plan is stopped even when auto-spin is already off, so no old plan can attach itself to
    // a later series. The cycle and bars are touched just when the state was on, which makes
    // repeated calls cheap.
    AutoSpinPlan::current().stop();
    if (PlayerManager::manager()->isAutoSpinEnabled()) {
        spinCycle->disableAutoSpinIfRequired();
        updateVisualStatesOfBars();
    }
}

void GameplayScene::leaveGameplay() {
    // Whatever the round on screen owes is paid before the screen goes; a free-spins
    // series and any wheel still owed wait in the save for the next game.
    if (CoinKeeper::isEnabled()) {
        // Settling comes before the leave runner, which may replace the screen or quit the
        // application.
        CoinKeeper::settle();
        updateVisualStatesOfBars();
    }
    if (leaveRunner()) {
        leaveRunner()();
    } else {
        WARNING("GameplayScene::leaveGameplay()", "There is no screen to go back to.");
    }
}

// Translates the cycle's notification into the widget's parameters field by field. Coins and
// autoAddCoins pass through unchanged, so the cycle decides them and the scene adds no payment of
// its own.
void GameplayScene::presentSpinNotification(SpinNotification const& notification) {
    RewardParamsStruct params;
    params.rewardType = notification.rewardType;
    params.coins = notification.coins;
    params.autoAddCoins = notification.autoAddCoins;
    params.times = notification.times;
    params.number = notification.number;
    params.closeButtonTitle = notification.closeButtonTitle;
    params.closeCallback = [](RewardNotificationNode*, RewardResultStruct const&) { return true; };
    presentRewardNotification(params);
}
