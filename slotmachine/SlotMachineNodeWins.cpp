// The machine node's win presentation: specials with their announcements,
// the single credit, the lines cell by cell, cycling, and the push-right and
// cascade continuations.
#include "slotmachine/SlotMachineNode.h"

#include <algorithm>

#include "app/graphics/GraphicsExt.h"
#include "app/sounds/SoundsManager.h"
#include "app/startup/Dim.h"
#include "core/ConsoleReports.h"
#include "core/GameplayUI.h"
#include "core/ModelLevel.h"
#include "engine/base/Actions.h"
#include "engine/base/Ease.h"
#include "engine/base/Scene.h"
#include "engine/sdl/Sprite.h"
#include "scenes/framework/GameEventsProtocol.h"
#include "slotmachine/CoinShowerNode.h"
#include "slotmachine/SMWinLineNodes.h"
#include "slotmachine/SlotMachineHooks.h"
#include "slotmachine/SlotMachineIconNode.h"
#include "slotmachine/SlotMachineLineNode.h"
#include "state/SpinCycle.h"

namespace {

// Stacking order of one win step, low to high: the dim layer, the connecting line, then the glows
// and cell backs, the animated symbol copies and the frames. The copies' layer must stay between
// the backs (300) and the frames (302), so that a glow shines from behind a symbol and its frame
// is drawn over it.
constexpr int kDimLayerZ = 90;
constexpr int kConnectorZ = 200;
constexpr int kBacksZ = 300;
constexpr int kIconsZ = 301;
constexpr int kFramesZ = 302;
constexpr int kValueBoxZ = 12345;
constexpr float kRestyleSeconds = 0.33f;
constexpr float kPushRightMoveSeconds = 0.5f;
constexpr float kPushRightDropSeconds = 0.25f;
// Longer than kPushRightMoveSeconds, because the continuation redraws every icon from the model. A
// redraw during the 0.5 s slide would cut the movement short.
constexpr float kPushRightContinueDelay = 0.75f;
constexpr float kCascadeDropSeconds = 0.15f;
constexpr float kCascadeFallDelay = 0.3f;
constexpr float kCascadeFallSeconds = 0.25f;
// Equals kCascadeFallDelay plus kCascadeFallSeconds (0.3 + 0.25), so the redraw comes just as the
// falling symbols arrive. Change the three together.
constexpr float kCascadeContinueDelay = 0.55f;
constexpr float kPushRightBounceDelay = 0.25f;
constexpr int kCoinShowerInMachineZ = 500; // above the decorations
// The glow behind a winning symbol beats between these.
constexpr float kWinGlowLargest = 1.0f;
constexpr float kWinGlowSmallest = 0.75f;
constexpr uint8_t kWinGlowDimmest = 80;
constexpr float kWinGlowShortestBeat = 0.3f;

// True for the push-right (2) and cascade (3) machines, whose spin goes on after a winning step.
bool continuesSpins(ModelLevel const* model) { return model->logic_gameplayType == 2 || model->logic_gameplayType == 3; }

} // namespace

// --- Step entry ---

void SlotMachineNode::autoExecuteOnShowLastWinState_startToShow() {
    // Every step of the presentation comes back through here: show one win, wait, remove it from
    // its queue, enter again. The state returns to Idle first, and a step that puts something on
    // screen sets its own state afterwards.
    state = Idle;
    ModelLevel* machine = model();
    if (machine == nullptr) {
        return;
    }
    LastSpinEventParamsStruct& spin = machine->logic_lastSpin;
    // While a special is queued nothing below runs, so the credit and the lines wait until the
    // last special has been closed and erased.
    if (!spin.specialWins.empty() && autoExecuteOnShowLastWinState_startToShow_winSpecial(machine)) {
        return;
    }

    // The credit, once per spin; a continued spin only on its last step.
    if (machine->logic_gameplayType == 1 || spin.winLines.empty()) {
        // A type 1 machine is credited before its lines are shown. The continuing types get here
        // only with a step that has no winning lines: if steps one and two win and step three does
        // not, the credit for all of them comes on step three.
        protocol->allowUserInteractWithSlotMachineUI();
        // This method runs again for each line and each repeat of the cycle; the flag is what
        // keeps the credit to one per spin.
        if (!winCredited) {
            if (spinCycle != nullptr) {
                spinCycle->creditTotalWin();
            } else {
                WARNING("SlotMachineNode::autoExecuteOnShowLastWinState_startToShow()",
                        "No spin cycle is set; the win is not credited.");
            }
            winCredited = true;
            celebrateCreditedWin(machine);
        }
    }
    protocol->updateVisualStatesOfBars();
    disableAllLinesHighlights();

    // winLinesToShow is the queue that endShow() empties from the front, while winLines keeps the
    // full list of the step. The continuations below are reached only when the queue is empty, so
    // a grid never moves while one of its lines is still being shown.
    if (!spin.winLinesToShow.empty() && autoExecuteOnShowLastWinState_startToShow_winRule(machine)) {
        return;
    }
    if (machine->logic_gameplayType == 2 &&
        autoExecuteOnShowLastWinState_postLogic_forSlotMachinePushRightOnWinType(machine)) {
        return;
    }
    if (machine->logic_gameplayType == 3 && autoExecuteOnShowLastWinState_postLogic_forSlotMachineGonzoType(machine)) {
        return;
    }
    // Auto-spin goes straight to the next spin, which is why its lines are shown once and never
    // cycle.
    if (isAutoSpin()) {
        protocol->spinActionStart(false);
        return;
    }
    if (spin.winLines.empty()) {
        return;
    }
    // Refill the queue from the untouched full list, so that the next entry starts the same lines
    // over.
    spin.winLinesToShow = spin.winLines;
    // The closing sound belongs to the pass in which the counter is 1. The increment below keeps
    // later passes silent, and winIconStartWinAnimation() uses the same counter for the line
    // sounds.
    if (showCycle == 1) {
        SoundsManager::fxPlaySlotWinLinesShowFinished();
    }
    ++showCycle;
    runAfter(kNextCycleDelay, [this]() { autoExecuteOnShowLastWinState_startToShow(); });
}

// --- Big-win celebration ---

void SlotMachineNode::celebrateCreditedWin(ModelLevel* machine) {
    // Called right after the credit, so it runs once per spin. Whether the win is large enough is
    // judged against the total bet.
    UserMoney const win = machine->logic_lastSpin.totalWin;
    if (!CoinShowerNode::isShowerWin(win, machine->getTotalBet())) {
        return;
    }
    // Only one shower is tracked, so one that is still playing is skipped before its reference is
    // replaced.
    if (CoinShowerNode* playing = objCoinShower()) {
        playing->skip();
    }
    // Over the whole screen when the machine sits in a scene, else over the machine.
    eng::Node* host = parent() != nullptr ? parent() : this;
    // The screen rectangle must be in the host's own coordinates, since the shower becomes the
    // host's child: the machine's content size if it hosts the shower itself, else the work area.
    eng::Rect const screen = host == this ? eng::Rect(eng::Vec2(), contentSize())
                                          : eng::Rect(eng::Vec2(), Dim::getWorkareaSize());
    GameplayUI const& ui = GameplayUI::I();
    eng::Vec2 const centre = getMachineCentre();
    eng::Vec2 const half(ui.reelWindowSize.width * 0.5f, ui.reelWindowSize.height * 0.5f);
    eng::Vec2 low = centre - half;
    eng::Vec2 high = centre + half;
    // The window corners were computed in the machine's space. They go through world space into
    // the host's, so the rectangle still matches the reels if the machine is moved or scaled in
    // its parent.
    if (host != this) {
        low = host->convertToNodeSpace(convertToWorldSpace(low));
        high = host->convertToNodeSpace(convertToWorldSpace(high));
    }
    eng::Rect const window(low, eng::Size(high.x - low.x, high.y - low.y));
    // Seeded by the spin itself: the same spin plays the same shower, and the game's generator is not touched.
    uint64_t const seed = static_cast<uint64_t>(win.amount) * 0x9E3779B97F4A7C15ULL ^
                          static_cast<uint64_t>(static_cast<uint32_t>(machine->logic_spinsCount));
    CoinShowerNode* shower = CoinShowerNode::create(screen, window, seed);
    host->addChild(shower, host == this ? kCoinShowerInMachineZ : kCoinShowerZOrder);
    coinShower = shower;
}

// The unchecked cast relies on coinShower being given nothing but a CoinShowerNode, as
// celebrateCreditedWin() does.
CoinShowerNode* SlotMachineNode::objCoinShower() const { return static_cast<CoinShowerNode*>(coinShower.get()); }

// --- Special wins ---

bool SlotMachineNode::autoExecuteOnShowLastWinState_startToShow_winSpecial(ModelLevel* machine) {
    if (machine->logic_lastSpin.specialWins.empty()) {
        return false;
    }
    // The special stays at the front of the queue while it is shown. endShow() reads it again to
    // find the same cells and erases it only then.
    SlotWinSpecialStruct const special = machine->logic_lastSpin.specialWins.front();
    std::vector<SlotMachineIconNode*> const cells = getSlotIconsListBySpecialRule(special);
    autoExecuteOnShowLastWinState_helpNodesPrepare(machine, cells);
    // The step lasts as long as its longest cell animation. With no cells the wait stays 0 and the
    // announcement follows without a pause.
    float wait = 0;
    for (SlotMachineIconNode* cell : cells) {
        wait = std::max(wait, winIconStartWinAnimation(machine, special.winAmount, cell, special.animation, 1,
                                                       isAutoSpin()));
    }
    state = ShowWinSpecial;
    runAfter(wait, [this]() { autoExecuteOnShowLastWinState_execSpecialLogic(); });
    return true;
}

// Second half of a special's step, run when its symbols have finished animating. The spin cycle
// decides what to announce and passes it back to presentSpecialNotification().
void SlotMachineNode::autoExecuteOnShowLastWinState_execSpecialLogic() {
    // Without a cycle the special is still ended and erased. Returning without that would leave it
    // at the front of the queue and stop the presentation.
    if (spinCycle == nullptr) {
        WARNING("SlotMachineNode::autoExecuteOnShowLastWinState_execSpecialLogic()",
                "No spin cycle is set; the special win is skipped.");
        autoExecuteOnShowLastWinState_endShow_andRunNextOne();
        return;
    }
    spinCycle->announceNextSpecial([this](SpinNotification const& notification) {
        presentSpecialNotification(notification);
    });
}

// The presentation pauses here until the notification closes. Each close handler schedules
// endShow_andRunNextOne(); a new kind of notification needs a handler that does so too, or the
// remaining wins and the credit would never come.
void SlotMachineNode::presentSpecialNotification(SpinNotification const& notification) {
    RewardParamsStruct params;
    params.rewardType = notification.rewardType;
    params.coins = notification.coins;
    params.times = notification.times;
    params.hasCloseButton = true;
    params.closeButtonTitle = notification.closeButtonTitle;
    // The notification may outlive the machine (the scene closing): answer only a machine that still exists.
    eng::WeakRef<SlotMachineNode> self(this);
    using Handler = bool (SlotMachineNode::*)(RewardNotificationNode*, RewardResultStruct const&);
    // Binds one of the member handlers to the weak reference, giving a callback that looks the
    // machine up at the moment of closing. If the machine is gone it answers true and does nothing
    // else.
    auto closeWith = [self](Handler handler) {
        return [self, handler](RewardNotificationNode* node, RewardResultStruct const& result) {
            if (SlotMachineNode* machine = self.get()) {
                return (machine->*handler)(node, result);
            }
            return true;
        };
    };
    switch (notification.rewardType) {
    case SpinNotification::kFreeSpins:
        params.showInterstitial = false;
        params.closeCallback = closeWith(&SlotMachineNode::specialActionFreeSpinsDidComplete);
        break;
    case SpinNotification::kBonusGame:
        params.showInterstitial = false;
        params.closeCallback = closeWith(&SlotMachineNode::specialActionBonusGamesNeedToStartGame);
        break;
    default:
        params.closeCallback = closeWith(&SlotMachineNode::specialActionMegaWinAutoCloseAction);
        break;
    }
    protocol->presentRewardNotification(params);
}

// The accepted number of spins goes to the cycle at once, before the delayed endShow() takes the
// special off the queue.
bool SlotMachineNode::specialActionFreeSpinsDidComplete(RewardNotificationNode*, RewardResultStruct const& result) {
    if (spinCycle != nullptr) {
        spinCycle->acceptCurrentSpecial(result.times);
    }
    runAfter(kSpecialClosedDelay, [this]() { autoExecuteOnShowLastWinState_endShow_andRunNextOne(); });
    return true;
}

bool SlotMachineNode::specialActionBonusGamesNeedToStartGame(RewardNotificationNode*,
                                                             RewardResultStruct const& result) {
    SlotMachineHooks::runSceneBonusGamePlay(model(), result.times);
    // Runs once the gameplay scene is back on the stage (the node's actions pause while it is covered).
    runAfter(kSpecialClosedDelay, [this]() { autoExecuteOnShowLastWinState_endShow_andRunNextOne(); });
    return true;
}

// Only resumes the sequence: no coins are moved here, because the credit is made in startToShow()
// after the last special.
bool SlotMachineNode::specialActionMegaWinAutoCloseAction(RewardNotificationNode*, RewardResultStruct const&) {
    runAfter(kSpecialClosedDelay, [this]() { autoExecuteOnShowLastWinState_endShow_andRunNextOne(); });
    return true;
}

// --- Lines ---

bool SlotMachineNode::autoExecuteOnShowLastWinState_startToShow_winRule(ModelLevel* machine) {
    if (machine->logic_lastSpin.winLinesToShow.empty()) {
        return false;
    }
    SlotWinLineStruct const line = machine->logic_lastSpin.winLinesToShow.front();
    std::vector<SlotMachineIconNode*> const cells = getSlotIconsListByWinLine(line);
    autoExecuteOnShowLastWinState_helpNodesPrepare(machine, cells);
    float wait = 0;
    bool first = true;
    for (SlotMachineIconNode* cell : cells) {
        // The line's amount goes to its first cell only. A three-cell line that wins 500 passes
        // 500, 0 and 0, and since a zero amount gets no value box, the win is printed once.
        UserMoney const amount = first ? line.winAmount : UserMoney::ZERO;
        first = false;
        wait = std::max(wait,
                        winIconStartWinAnimation(machine, amount, cell, line.animation, line.lineNumber, isAutoSpin()));
    }
    eng::Vec2 const centre = getMachineCentre();
    // The connector runs through every column for which the line has a row, including those whose
    // symbol did not count towards the win. The cells animated above are only the matching ones.
    for (int c = 0; c < machine->logic_slotColsCount && c < static_cast<int>(line.rows.size()); ++c) {
        int const r = line.rows[static_cast<size_t>(c)];
        // Reel corner plus icon position inside the reel, moved to the machine's centre. This is
        // the machine's own space, which fits because the connector sits at (0, 0) in it.
        eng::Vec2 const point =
            centre + getLinePosition(machine, c) + SlotMachineLineNode::getIconPosition(machine, c, r, false);
        winConnector->addPoint(point, r);
    }
    winConnector->drawConnection(line.lineNumber);
    state = ShowWinRule;
    runAfter(wait, [this]() {
        ModelLevel* current = model();
        // Continuing machines must move on even after a single line, since their next step starts
        // from startToShow(). Two or more lines move on to cycle, and auto-spin moves on to reach
        // the next spin. Otherwise no timer is set and the state stays ShowWinRule.
        if (continuesSpins(current) || current->logic_lastSpin.winLines.size() >= 2 || isAutoSpin()) {
            autoExecuteOnShowLastWinState_endShow_andRunNextOne();
        } else {
            // A single line of a classic machine in manual play stays on screen until the player acts.
            SoundsManager::fxPlaySlotWinLinesShowFinished();
        }
    });
    return true;
}

void SlotMachineNode::autoExecuteOnShowLastWinState_endShow() {
    ModelLevel* machine = model();
    if (machine == nullptr) {
        return;
    }
    LastSpinEventParamsStruct& spin = machine->logic_lastSpin;
    // Tests the queues in the same order as startToShow(), specials first, so the entry removed is
    // the one that was on screen. A special's cells are found again by symbol in the current grid,
    // so the grid must not change between showing and ending it.
    if (!spin.specialWins.empty()) {
        winIconStopWinAnimation(machine, getSlotIconsListBySpecialRule(spin.specialWins.front()));
        spin.specialWins.erase(spin.specialWins.begin());
    } else if (!spin.winLinesToShow.empty()) {
        winIconStopWinAnimation(machine, getSlotIconsListByWinLine(spin.winLinesToShow.front()));
        spin.winLinesToShow.erase(spin.winLinesToShow.begin());
    }
    // Comes last because the animated copies live in winIconsLayer: they are stopped and unlinked
    // from their cells before the layer is taken away.
    autoExecuteOnShowLastWinState_helpNodesRelease(machine);
}

// The link between steps. Each call takes one entry off a queue before startToShow() looks again,
// so the specials and then the lines run out.
void SlotMachineNode::autoExecuteOnShowLastWinState_endShow_andRunNextOne() {
    autoExecuteOnShowLastWinState_endShow();
    runAfter(kNextStepDelay, [this]() { autoExecuteOnShowLastWinState_startToShow(); });
}

// --- Presentation layers ---

bool SlotMachineNode::othersAreRestyled() const {
    // Full opacity (255) and scale 1 mean that the losing symbols keep their look. Prepare and
    // release both ask this, so cells are reset only under settings that could have changed them.
    GameplayUI const& ui = GameplayUI::I();
    return ui.winOthersOpacity != 255 || ui.winOthersScale != 1.0f;
}

std::vector<SlotMachineIconNode*> SlotMachineNode::visibleCells() const {
    std::vector<SlotMachineIconNode*> cells;
    ModelLevel* machine = model();
    // Without a model the row count is 0 and the list comes out empty. Only rows 0 to rows - 1 are
    // taken; the extra row that the grid shifting also handles is left out.
    int const rows = machine != nullptr ? machine->logic_slotRowsCount : 0;
    for (SlotMachineLineNode* reel : reels) {
        for (int r = 0; r < rows; ++r) {
            if (SlotMachineIconNode* cell = reel->getSlotIconAtRowIndex(r)) {
                cells.push_back(cell);
            }
        }
    }
    return cells;
}

void SlotMachineNode::autoExecuteOnShowLastWinState_helpNodesPrepare(ModelLevel* machine,
                                                                     std::vector<SlotMachineIconNode*> const& cells) {
    // The connector is created in every preparation, unlike the dim layer, so it tells whether an
    // earlier set is still up. That set must go first: the pointers are overwritten below, and the
    // old nodes would stay on screen.
    if (winConnector != nullptr) {
        autoExecuteOnShowLastWinState_helpNodesRelease(machine);
    }
    GameplayUI const& ui = GameplayUI::I();
    eng::Vec2 const centre = getMachineCentre();
    // A dim size of 0 by 0 turns the dimming off and leaves winDimLayer null. Otherwise the layer
    // starts fully transparent and fades to the configured alpha.
    if (ui.winDimSize.width != 0 || ui.winDimSize.height != 0) {
        UiColor4B const colour = ui.winDimColor;
        winDimLayer = eng::LayerColor::create(eng::Color4B{colour.r, colour.g, colour.b, 0},
                                              eng::Size(ui.winDimSize.width, ui.winDimSize.height));
        winDimLayer->setAnchorPoint(eng::Vec2(0, 0));
        winDimLayer->setPosition(centre - eng::Vec2(ui.winDimSize.width * 0.5f, ui.winDimSize.height * 0.5f));
        addChild(winDimLayer, kDimLayerZ);
        winDimLayer->runAction(eng::FadeTo::create(kRestyleSeconds, colour.a));
    }
    if (othersAreRestyled()) {
        for (SlotMachineIconNode* cell : visibleCells()) {
            // The winning cells keep their look; only the others are faded or shrunk.
            if (std::find(cells.begin(), cells.end(), cell) != cells.end()) {
                continue;
            }
            if (ui.winOthersOpacity != 255) {
                cell->fadeTo(kRestyleSeconds, ui.winOthersOpacity);
            }
            if (ui.winOthersScale != 1.0f) {
                cell->runAction(eng::ScaleTo::create(kRestyleSeconds, ui.winOthersScale));
            }
        }
    }
    winConnector = SMWinLineConnectorNode::create();
    winConnector->setModel(machine);
    winConnector->setPosition(0, 0);
    addChild(winConnector, kConnectorZ);
    winBacksLayer = eng::make<eng::Node>();
    addChild(winBacksLayer, kBacksZ);
    winFramesLayer = eng::make<eng::Node>();
    addChild(winFramesLayer, kFramesZ);
    winIconsLayer = eng::make<eng::Node>();
    addChild(winIconsLayer, kIconsZ);
}

void SlotMachineNode::autoExecuteOnShowLastWinState_helpNodesRelease(ModelLevel*) {
    for (eng::Node* node : std::initializer_list<eng::Node*>{winDimLayer, winFramesLayer, winBacksLayer, winConnector,
                                                             winIconsLayer}) {
        if (node != nullptr) {
            node->removeFromParent();
        }
    }
    // The nulls matter later: winIconStartWinAnimation() refuses to work without an icons layer,
    // and helpNodesPrepare() reads winConnector to see whether it must clean up.
    winDimLayer = nullptr;
    winFramesLayer = nullptr;
    winBacksLayer = nullptr;
    winConnector = nullptr;
    winIconsLayer = nullptr;
    // All visible cells are reset at once, not only the losing ones, so this needs no record of
    // which cells were winning.
    if (othersAreRestyled()) {
        for (SlotMachineIconNode* cell : visibleCells()) {
            cell->fadeTo(0, 255);
            cell->setScale(1.0f);
        }
    }
}

// --- Cells ---

float SlotMachineNode::winIconStartWinAnimation(ModelLevel* machine, UserMoney const& amount, SlotMachineIconNode* cell,
                                                SymbolAnimation const& animation, int lineNumber, bool autoSpin) {
    if (cell == nullptr || winIconsLayer == nullptr) {
        return 0;
    }
    // A cell's position is relative to its reel, while the copy goes into a layer in the machine's
    // space, so the centre and the reel's corner are added.
    eng::Vec2 const pos = getMachineCentre() + getLinePosition(machine, cell->getColIndex()) + cell->position();
    // The real cell is hidden and a copy animates in its place, in a layer above the dimming and
    // the connecting line. winCopy links the two, so that winIconStopWinAnimation() can stop the
    // copy and show the cell again.
    cell->setVisible(false);
    SlotMachineIconNode* copy = SlotMachineIconNode::create();
    copy->initialize(protocol, cell->getSymbolId(), cell->getColIndex(), cell->getRowIndex(), false, true);
    copy->setPosition(pos);
    winIconsLayer->addChild(copy);
    cell->winCopy = copy;

    // A wild symbol moves with its own animation, unless that animation's type is 999, in which
    // case it uses the one passed in. Only the copy's movement is affected: the glow's beat and
    // the win sound below still come from the passed animation.
    bool const wild = !machine->logic_symbolWild.empty() && cell->getSymbolId() == machine->logic_symbolWild &&
                      machine->logic_wildSymbolAnimation.animationType != 999;
    float const length = copy->startWinAnimation(wild ? machine->logic_wildSymbolAnimation : animation, autoSpin);

    SMWinLineBorderFrameNode* frame = SMWinLineBorderFrameNode::create();
    frame->initialize(machine, lineNumber);
    frame->setPosition(pos);
    winFramesLayer->addChild(frame);
    if (amount > UserMoney::ZERO) {
        SMWinLineWinValueNode* value = SMWinLineWinValueNode::create();
        value->initialize(machine, lineNumber, amount);
        // The box is a child of the frame and leaves with it. It sits 0.45 of a cell height under
        // the centre: 45 units down for a cell 100 high, near the lower edge.
        value->setPosition(0, -GameplayUI::I().symbolCellSize.height * 0.45f);
        frame->addChild(value, kValueBoxZ);
    }
    SMWinLineBorderBackNode* back = SMWinLineBorderBackNode::create();
    back->initialize(machine, lineNumber);
    back->setPosition(pos);
    winBacksLayer->addChild(back);
    addWinGlow(pos, animation.duration);

    // The first cell of a line starts the sound and the others find the id already set. Stopping
    // the line clears the id, so the next line sounds too, as long as the counter is still 1.
    if (showCycle == 1 && winSoundId == 0) {
        winSoundId = SoundsManager::fxPlaySlotWinLine(animation.winSoundName, animation.winSoundVolume);
    }
    return length;
}

void SlotMachineNode::addWinGlow(eng::Vec2 position, float beatSeconds) {
    // A light behind the symbol beating with its pulse: brightest while the symbol is at full size.
    eng::Sprite* glow = GraphicsExt::createSpriteSafely("gameplay/slot-winglow.png", true);
    // A missing picture costs only the glow; the rest of the win is shown as usual.
    if (glow == nullptr) {
        return;
    }
    // Half a beat shrinks and dims the glow, the other half brings it back. A duration of 1 s
    // gives 0.5 s each way; one of 0 is raised to 0.3 s, so 0.15 s each way, which keeps the
    // endless sequence from having no length.
    float const half = std::max(beatSeconds, kWinGlowShortestBeat) * 0.5f;
    glow->setPosition(position);
    glow->setScale(kWinGlowLargest);
    glow->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::Spawn::create(eng::EaseInOut::create(eng::ScaleTo::create(half, kWinGlowSmallest), 2.0f),
                           eng::FadeTo::create(half, kWinGlowDimmest)),
        eng::Spawn::create(eng::EaseInOut::create(eng::ScaleTo::create(half, kWinGlowLargest), 2.0f),
                           eng::FadeTo::create(half, 255)))));
    // Nothing stops the endless beat by itself: it ends when helpNodesRelease() removes the backs
    // layer.
    winBacksLayer->addChild(glow);
}

void SlotMachineNode::winIconStopWinAnimation(ModelLevel*, SlotMachineIconNode* cell) {
    if (cell == nullptr) {
        return;
    }
    // Clearing the link makes a second stop harmless: it only shows the cell again.
    if (cell->winCopy != nullptr) {
        cell->winCopy->stopWinAnimation();
        cell->winCopy = nullptr;
    }
    cell->setVisible(true);
}

void SlotMachineNode::winIconStopWinAnimation(ModelLevel* machine, std::vector<SlotMachineIconNode*> const& cells) {
    for (SlotMachineIconNode* cell : cells) {
        winIconStopWinAnimation(machine, cell);
    }
    // The sound belongs to the whole line, so it is stopped once, after all the cells. An id of 0
    // means that none was started.
    if (winSoundId != 0) {
        SoundsManager::stopEffect(winSoundId);
    }
    winSoundId = 0;
}

std::vector<SlotMachineIconNode*> SlotMachineNode::getSlotIconsListByWinLine(SlotWinLineStruct const& line) {
    std::vector<SlotMachineIconNode*> cells;
    ModelLevel* machine = model();
    if (machine == nullptr) {
        return cells;
    }
    for (int c = 0; c < machine->logic_slotColsCount; ++c) {
        auto const column = static_cast<size_t>(c);
        // Columns whose pattern entry is the any symbol take no part in the win. With a pattern of
        // A, A, A, any, any the result is the cells of columns 0 to 2.
        if (column >= line.patternSymbols.size() || line.patternSymbols[column] == machine->logic_symbolAny) {
            continue;
        }
        SlotMachineLineNode* reel = objReel(c);
        SlotMachineIconNode* cell =
            reel != nullptr && column < line.rows.size() ? reel->getSlotIconAtRowIndex(line.rows[column]) : nullptr;
        // All or nothing: if one matching cell cannot be found the list is empty, so a line is
        // never highlighted in part.
        if (cell == nullptr) {
            return {};
        }
        cells.push_back(cell);
    }
    return cells;
}

std::vector<SlotMachineIconNode*> SlotMachineNode::getSlotIconsListBySpecialRule(SlotWinSpecialStruct const& special) {
    std::vector<SlotMachineIconNode*> cells;
    ModelLevel* machine = model();
    if (machine == nullptr) {
        return cells;
    }
    for (int c = 0; c < machine->logic_slotColsCount; ++c) {
        SlotMachineLineNode* reel = objReel(c);
        if (reel == nullptr) {
            continue;
        }
        for (int r = 0; r < machine->logic_slotRowsCount; ++r) {
            // A special counts by symbol wherever it lies, so the whole visible grid is searched
            // instead of a line's rows.
            if (machine->getSymbolIdAtPosition(c, r, false) != special.symbolId) {
                continue;
            }
            if (SlotMachineIconNode* cell = reel->getSlotIconAtRowIndex(r)) {
                cells.push_back(cell);
            }
        }
    }
    return cells;
}

// --- Continuations ---

bool SlotMachineNode::autoExecuteOnShowLastWinState_postLogic_forSlotMachinePushRightOnWinType(ModelLevel* machine) {
    // A step without winning lines ends the spin: the held symbols are released, and the closing
    // animation plays only if there was more than one step. Answering false lets startToShow() go
    // on to auto-spin or stop.
    if (machine->logic_lastSpin.winLines.empty()) {
        machine->releaseAllFixedSymbols();
        redrawCurrentIconsStates();
        if (machine->logic_spinStepsCount > 1) {
            fxAnimation_playAnimationWithDelay(kFxAnimationPushRightComplete, kPushRightBounceDelay);
        }
        return false;
    }
    GameplayUI const& ui = GameplayUI::I();
    eng::Vec2 const reelStep(ui.symbolCellSize.width + ui.reelSpacing, 0);
    // Each reel slides one column to the right and the last one, having no neighbour, drops out.
    // With five reels, 0 to 3 slide and 4 drops.
    for (size_t c = 0; c < reels.size(); ++c) {
        if (c + 1 < reels.size()) {
            reels[c]->playActionMoveForAllIcons(reelStep, kPushRightMoveSeconds, 0);
        } else {
            reels[c]->playActionDropForAllIcons(kPushRightDropSeconds, 0);
        }
    }
    // The model changes at once while the icons are still moving. The delayed redraw then puts the
    // icons where the model already has them, before the spin continues.
    shiftGridRightForPushRight(machine);
    runAfter(kPushRightContinueDelay, [this]() {
        redrawCurrentIconsStates();
        protocol->spinActionContinue();
    });
    SoundsManager::fxPlaySlotGP_PushRightOnWin_pushRight();
    return true;
}

void SlotMachineNode::shiftGridRightForPushRight(ModelLevel* machine) {
    // Old holds are cleared first, so that after the loop exactly the shifted columns are held and
    // column 0 is left open for new symbols.
    machine->releaseAllFixedSymbols();
    int const rows = machine->logic_slotRowsCount;
    // Must run from right to left, so that each column is read before it is overwritten: A, B, C
    // becomes any, A, B. From left to right, column 0 would be copied into all of them. The rows
    // include index rows, one past the visible ones.
    for (int c = machine->logic_slotColsCount - 1; c >= 1; --c) {
        for (int r = 0; r <= rows; ++r) {
            machine->setSymbolIdAtPosition(c, r, machine->getSymbolIdAtPosition(c - 1, r, false));
            machine->setFixedSymbolState(c, r);
        }
    }
    for (int r = 0; r <= rows; ++r) {
        machine->setSymbolIdAtPosition(0, r, machine->logic_symbolAny);
    }
}

bool SlotMachineNode::autoExecuteOnShowLastWinState_postLogic_forSlotMachineGonzoType(ModelLevel* machine) {
    LastSpinEventParamsStruct const& spin = machine->logic_lastSpin;
    // Same ending as the push-right machine: release the holds, redraw, and play the closing sound
    // only if the spin had several steps.
    if (spin.winLines.empty()) {
        machine->releaseAllFixedSymbols();
        redrawCurrentIconsStates();
        if (machine->logic_spinStepsCount > 1) {
            SoundsManager::fxPlaySlotGP_Gonzo_onComplete();
        }
        return false;
    }
    GameplayUI const& ui = GameplayUI::I();
    float const rowStep = ui.symbolCellSize.height + ui.rowSpacing;
    std::string const any = machine->logic_symbolAny;
    int const rows = machine->logic_slotRowsCount;
    for (int c = 0; c < machine->logic_slotColsCount; ++c) {
        SlotMachineLineNode* reel = objReel(c);
        if (reel == nullptr) {
            continue;
        }
        auto const column = static_cast<size_t>(c);
        // k is the next row to be filled, counted from row 0, and advances only past symbols that
        // stay. With three rows and a win in row 0, row 1 moves to 0 and row 2 to 1, leaving row 2
        // open; a win in row 1 moves only row 2.
        int k = 0;
        for (int r = 0; r < rows; ++r) {
            // Winners are read from the lines and not from the grid, which this loop is changing.
            // A cell shared by several lines is still dropped only once.
            bool const winning = std::any_of(spin.winLines.begin(), spin.winLines.end(), [&](SlotWinLineStruct const& l) {
                return column < l.rows.size() && l.rows[column] == r && column < l.patternSymbols.size() &&
                       l.patternSymbols[column] != any;
            });
            if (winning) {
                machine->setSymbolIdAtPosition(c, r, any);
                reel->playActionDropForIcon(r, kCascadeDropSeconds, 0);
                continue;
            }
            // The test is needed for more than speed: with r equal to k, the second assignment
            // would wipe the symbol that stays. For a real move k - r is negative, so the icon
            // travels towards row 0 by that many row steps.
            if (r != k) {
                machine->setSymbolIdAtPosition(c, k, machine->getSymbolIdAtPosition(c, r, false));
                machine->setSymbolIdAtPosition(c, r, any);
                reel->playActionMoveForIcon(r, eng::Vec2(0, static_cast<float>(k - r) * rowStep), kCascadeFallSeconds,
                                            kCascadeFallDelay);
            }
            ++k;
        }
    }
    // Holds belong to positions and not to symbols, so they are set anew once everything has
    // moved. Each position that still has a symbol is held, and those marked any stay open for the
    // continued spin.
    machine->releaseAllFixedSymbols();
    for (int c = 0; c < machine->logic_slotColsCount; ++c) {
        for (int r = 0; r <= rows; ++r) {
            if (machine->getSymbolIdAtPosition(c, r, false) != any) {
                machine->setFixedSymbolState(c, r);
            }
        }
    }
    runAfter(kCascadeContinueDelay, [this]() {
        redrawCurrentIconsStates();
        protocol->spinActionContinue();
    });
    SoundsManager::fxPlaySlotGP_Gonzo_onRemoveIteration();
    return true;
}
