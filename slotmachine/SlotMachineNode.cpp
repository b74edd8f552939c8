// The machine node: layout, reel lengths and timing, the end-of-spin check, the quick stop and the fx bounce.
#include "slotmachine/SlotMachineNode.h"

#include <algorithm>

#include "app/graphics/GraphicsExt.h"
#include "app/sounds/SoundsManager.h"
#include "app/startup/Dim.h"
#include "core/GameplayUI.h"
#include "core/Helper.h"
#include "core/ModelLevel.h"
#include "core/SpinSequenceManager.h"
#include "engine/base/Actions.h"
#include "engine/base/ClippingNode.h"
#include "engine/base/Director.h"
#include "engine/base/Ease.h"
#include "engine/sdl/Sprite.h"
#include "scenes/framework/GameEventsProtocol.h"
#include "slotmachine/SMWinLineNodes.h"
#include "slotmachine/SlotMachineIconNode.h"
#include "slotmachine/SlotMachineLineNode.h"
#include "state/PlayerManager.h"

namespace {

constexpr float kMachineWidth = 960.0f;
constexpr float kMachineHeight = 640.0f;
// The reel window lies above the background at 0 and below the decorations.
constexpr int kReelWindowZ = 100;
constexpr int kDecorationZ = 400;
// Extra cells are paid for in time: at a length factor of 1 and 0.1 s per cell, 50 cells make a
// reel run 5 seconds longer.
constexpr int kLongSpinCells = 50;
constexpr int kVideoSymbolCells = 12;
constexpr char kSpinCheckKey[] = "fireCheckSpinAnimationComplete";
constexpr char kFxKey[] = "fxAnimation_playAnimation";

struct SpinTiming {
    float timePerCell;
    float delayPerReel;
};

// The delay is multiplied by the column index. Style 0 starts the reels together, while style 2
// starts column 4 after 4 * 0.33 = 1.32 s. Styles without a case of their own get 0.1 s for both
// values.
SpinTiming spinTimingForStyle(int style) {
    switch (style) {
    case 0:
        return {0.1f, 0.0f};
    case 2:
        return {0.1f, 0.33f};
    case 3:
        return {0.15f, 0.15f};
    default:
        return {0.1f, 0.1f};
    }
}

int randomInt(int from, int to) { return trevok::Helper::getRandInt(from, to); }

} // namespace

SlotMachineNode* SlotMachineNode::create() { return eng::make<SlotMachineNode>(); }

// Gives back the reference that initialize took on each reel with retain.
SlotMachineNode::~SlotMachineNode() {
    for (SlotMachineLineNode* reel : reels) {
        reel->release();
    }
}

ModelLevel* SlotMachineNode::model() const { return protocol != nullptr ? protocol->objModel() : nullptr; }

bool SlotMachineNode::isAutoSpin() const { return PlayerManager::manager()->isAutoSpinEnabled(); }

eng::Vec2 SlotMachineNode::getMachineCentre() const { return Dim::getSpriteCenter(this); }

// Gives null for a column outside the built reels, so callers must check the result.
SlotMachineLineNode* SlotMachineNode::objReel(int column) const {
    return column >= 0 && column < static_cast<int>(reels.size()) ? reels[static_cast<size_t>(column)] : nullptr;
}

// The delay runs as an action of this node, so the stopAllActions call in
// closeLastSpinAnimationIfRequired also drops callbacks that have not fired yet.
void SlotMachineNode::runAfter(float delay, std::function<void()> fn) {
    runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::Callback::create(std::move(fn))));
}

// Builds the background, the clipped reel window, one reel per model column and the decorations,
// all placed around the machine centre. Reels held from an earlier call are released first, so the
// list keeps one reference for each reel it contains. Without a model no reels are made.
void SlotMachineNode::initialize(GameEventsProtocol* protocol_) {
    protocol = protocol_;
    for (SlotMachineLineNode* reel : reels) {
        reel->release();
    }
    reels.clear();
    setContentSize(eng::Size(kMachineWidth, kMachineHeight));
    eng::Vec2 const centre = getMachineCentre();

    if (eng::Sprite* back = GraphicsExt::createSpriteSafely("gameplay/slot-back.png")) {
        back->setPosition(centre);
        addChild(back, 0);
    }

    // The window's stencil: the one-pixel image stretched over the window (a plain rectangle without it).
    UiSize const window = GameplayUI::I().reelWindowSize;
    eng::Node* stencil = winLinePixelSprite("pixel_b.png");
    if (stencil != nullptr) {
        stencil->setScale(window.width, window.height);
    } else {
        stencil = eng::make<eng::Node>();
        stencil->setContentSize(eng::Size(window.width, window.height));
        stencil->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    }
    stencil->setPosition(centre);
    reelWindow = eng::ClippingNode::create(stencil);
    reelWindow->setAlphaThreshold(0);
    addChild(reelWindow, kReelWindowZ);

    ModelLevel* machine = model();
    int const columns = machine != nullptr ? machine->logic_slotColsCount : 0;
    for (int c = 0; c < columns; ++c) {
        SlotMachineLineNode* reel = SlotMachineLineNode::create();
        reel->initialize(protocol, c);
        // The reel's origin is the bottom-left corner of its bottom cell, which is the point
        // getLinePosition gives relative to the centre.
        reel->setPosition(centre + getLinePosition(machine, c));
        reelWindow->addChild(reel);
        // The list keeps its own reference next to the parent's, so its pointers stay valid even
        // if a reel is taken out of the window.
        reel->retain();
        reels.push_back(reel);
    }

    addDecorations();
    winSoundId = 0;
    if (protocol != nullptr) {
        protocol->allowUserInteractWithSlotMachineUI();
    }
}

// Places the configured sprites over the reels and starts their single move and fade. A record
// whose delay and duration add up to zero stays still.
void SlotMachineNode::addDecorations() {
    eng::Vec2 const centre = getMachineCentre();
    decorationsCount = 0;
    for (GameplayUIDecoration const& record : GameplayUI::I().machineDecorations) {
        eng::Sprite* sprite = record.framesSpec.empty()
                                  ? GraphicsExt::createSpriteSafely(record.frameName, true)
                                  : GraphicsExt::createSpriteWithAnimation(record.frameName, record.framesSpec,
                                                                           record.frameDelay, true, 0);
        if (sprite == nullptr) {
            continue;
        }
        eng::Vec2 const at = centre + eng::Vec2(record.offset.x, record.offset.y);
        // Only sprites that were created are counted, so the tags have no gaps. After a record
        // fails to load, the index for getOverlayerSpriteByIndex is no longer the record's own
        // index.
        sprite->setTag(kOverlayerTagBase + decorationsCount);
        ++decorationsCount;
        sprite->setPosition(at);
        sprite->setRotation(record.rotation);
        sprite->setScale(record.scale);
        sprite->setOpacity(record.opacity);
        addChild(sprite, kDecorationZ, sprite->tag());
        if (record.delay + record.duration > 0) {
            // The target opacity keeps only the low eight bits: 255 with a change of -255 gives 0,
            // but 200 with a change of 100 gives 300 and wraps to 44.
            auto const to = static_cast<uint8_t>((record.opacity + record.opacityChange) & 0xff);
            sprite->runAction(eng::Sequence::create(
                eng::DelayTime::create(record.delay),
                eng::Spawn::create(
                    eng::MoveTo::create(record.duration, at + eng::Vec2(record.moveBy.x, record.moveBy.y)),
                    eng::FadeTo::create(record.duration, to))));
        }
    }
}

// Centres the grid of cells on the machine centre and answers a reel's bottom-left corner relative
// to it. With 5 columns, 3 rows, cells of 100 by 100 and spacings of 10, column 0 is at x = -2 *
// 110 - 50 = -270 and y = -110 - 50 = -160.
eng::Vec2 SlotMachineNode::getLinePosition(ModelLevel* model, int column) {
    GameplayUI const& ui = GameplayUI::I();
    float const w = ui.symbolCellSize.width;
    float const h = ui.symbolCellSize.height;
    float const columns = model != nullptr ? static_cast<float>(model->logic_slotColsCount) : 0.0f;
    float const rows = model != nullptr ? static_cast<float>(model->logic_slotRowsCount) : 0.0f;
    float const x = (static_cast<float>(column) - (columns - 1) * 0.5f) * (w + ui.reelSpacing) - w * 0.5f;
    float const y = -((rows - 1) * 0.5f) * (h + ui.rowSpacing) - h * 0.5f;
    return eng::Vec2(x, y);
}

eng::Sprite* SlotMachineNode::getOverlayerSpriteByIndex(int index) {
    return static_cast<eng::Sprite*>(getChildByTag(kOverlayerTagBase + index));
}

// Chooses how many cells each reel travels, and with it when each one stops. The symbols of the
// finished spin must already be in the model, because the last column is searched for
// rewarded-video symbols. Without a model the list is empty and startSpinAnimation, its caller,
// returns before using it or sets no reel moving.
std::vector<int> SlotMachineNode::computeReelLengths() {
    std::vector<int> lengths;
    ModelLevel* machine = model();
    if (machine == nullptr) {
        return lengths;
    }
    GameplayUI const& ui = GameplayUI::I();
    int const columns = machine->logic_slotColsCount;
    int const rows = machine->logic_slotRowsCount;
    bool const fresh = machine->logic_spinStepsCount == 1;
    SpinSequenceManager& engine = SpinSequenceManager::manager();

    // Other gameplay types leave both values at 0, so their reels differ only by the random base
    // and by what the column loop adds.
    int step = 0;
    int extra = 0;
    if (machine->logic_gameplayType == 1) {
        step = randomInt(3, 7);
        extra = engine.isShouldExecLongSpin() ? kLongSpinCells : 0;
    } else if (machine->logic_gameplayType == 2) {
        if (machine->isFixedSymbolStateExists()) {
            extra = randomInt(5, 10);
        } else if (engine.isShouldExecLongSpin()) {
            extra = kLongSpinCells;
        }
        step = randomInt(3, 7);
    }
    // Integer division gives a symmetric jitter of about a third of the step: a step of 5 gives -1
    // and 1, a step of 7 gives -2 and 2, and a step of 0 gives no jitter.
    int const lo = step / -3;
    int const hi = step / 3;
    float const factor = isAutoSpin() ? ui.autoSpinLengthFactor : ui.spinLengthFactor;

    int stepSum = 0;
    int previous = 0;
    for (int c = 0; c < columns; ++c) {
        int length = 0;
        if (ui.reelLengthMode == 2) {
            length = 12;
        } else if (ui.reelLengthMode == 3) {
            // With 5 columns and 3 rows the first step of a spin travels 5 + 6 - 1 = 10 cells, and
            // later steps travel just 3.
            length = fresh ? columns + 2 * rows - 1 : rows;
        } else {
            if (c > 2 && randomInt(0, 15) == 0) {
                // `extra` lives outside the loop, so a lengthening drawn for one column also
                // carries over to the columns after it.
                extra += randomInt(13, 20);
            }
            if (c == columns - 1 && !machine->logic_symbolRewardedVideo.empty()) {
                for (int r = 0; r < rows; ++r) {
                    if (machine->getSymbolIdAtPosition(c, r, false) == machine->logic_symbolRewardedVideo) {
                        // Each visible rewarded-video symbol in the last column lengthens that
                        // reel, so two of them add 24 cells before the factor is applied.
                        extra += kVideoSymbolCells;
                    }
                }
            }
            int const base = randomInt(9, 15);
            int const jitter = randomInt(lo, hi);
            // The sum is scaled and then cut to a whole number. A base of 10, a step sum of 10, a
            // jitter of 1 and no extra give 21, which a factor of 0.5 turns into 10.
            length = static_cast<int>(static_cast<float>(base + stepSum + jitter + extra) * factor);
            // A reel never gets a shorter length than the one before it: after 14, a computed 12
            // becomes 15. Equal lengths are left alone.
            if (length < previous) {
                length = previous + 1;
            }
            previous = length;
        }
        // doSpinWithLength needs at least this much travel to lay out every landing row.
        if (length < rows) {
            length = rows;
        }
        lengths.push_back(length);
        stepSum += step;
    }
    return lengths;
}

// Starts all reels and the repeated check that notices when they have stopped. A waiting bounce is
// cancelled first, so it cannot go off on cells of the new spin.
void SlotMachineNode::startSpinAnimation() {
    fxAnimation_cancelLastAnimation();
    ModelLevel* machine = model();
    if (machine == nullptr) {
        return;
    }
    GameplayUI const& ui = GameplayUI::I();
    bool const fresh = machine->logic_spinStepsCount == 1;
    SpinTiming const timing = spinTimingForStyle(ui.spinStartStyle);
    std::vector<int> const lengths = computeReelLengths();
    for (size_t c = 0; c < lengths.size() && c < reels.size(); ++c) {
        // Only the first five columns can be reversed by the settings; further ones run downward.
        bool const upward = c < 5 && ui.reelReversed[c] == 1;
        reels[c]->doSpinWithLength(lengths[c], upward, timing.timePerCell,
                                   timing.delayPerReel * static_cast<float>(c));
    }
    if (protocol != nullptr) {
        protocol->blockUserInteractWithSlotMachineUI();
    }
    state = Spinning;
    // Clears an earlier quick stop, so landReelsNow works out a new speed for this spin.
    landing = false;
    schedule([this](float dt) { fireCheckSpinAnimationComplete(dt); }, kSpinCheckInterval, kSpinCheckKey);
    SoundsManager::fxPlaySlotSpinStart(fresh);
    // The win presentation's counters start over with the spin, before
    // fireCheckSpinAnimationComplete can begin the next show.
    showCycle = 1;
    winCredited = false;
}

// Runs at a fixed interval and leaves while even one reel is moving. Reels that never started,
// because all their cells are held, already count as stopped.
void SlotMachineNode::fireCheckSpinAnimationComplete(float) {
    for (SlotMachineLineNode* reel : reels) {
        if (reel->getIsSpiningInProcess()) {
            return;
        }
    }
    // The check is removed and the state set to idle before the protocol is told, so code run from
    // that call finds a machine at rest, and a check it might schedule under the same key is not
    // removed here.
    unschedule(kSpinCheckKey);
    state = Idle;
    landing = false;
    if (protocol != nullptr) {
        protocol->spinActionDidComplete();
    }
    autoExecuteOnShowLastWinState_startToShow();
}

void SlotMachineNode::closeLastSpinAnimationIfRequired() {
    stopAllActions();
    // The show is ended while the state still names it; only afterwards does the machine become
    // idle.
    if (state == ShowWinSpecial || state == ShowWinRule) {
        autoExecuteOnShowLastWinState_endShow();
    }
    state = Idle;
    landing = false;
}

// Asks for a quick stop and answers whether a spin was there to hurry. The first call fixes the
// speed from the reel with the most time left; further calls during the same spin change nothing
// and still answer true.
bool SlotMachineNode::landReelsNow() {
    if (state != Spinning) {
        return false;
    }
    if (!landing) {
        double left = 0;
        for (SlotMachineLineNode* reel : reels) {
            left = std::max(left, reel->secondsToStop());
        }
        // The end-of-spin check comes at most one interval after the last stop.
        left += kSpinCheckInterval;
        // The speed is the factor that fits the remaining time into kLandingSeconds: twice that
        // time left gives 2. The limits win over the target, so a very long spin can take longer
        // to land than kLandingSeconds.
        landingSpeed_ = std::clamp(left / kLandingSeconds, kLandingMinSpeed, kLandingMaxSpeed);
        landing = true;
    }
    return true;
}

// The point is in this node's own coordinates, and the rectangle is the same one the stencil in
// initialize covers.
bool SlotMachineNode::isOnReelWindow(eng::Vec2 point) const {
    UiSize const window = GameplayUI::I().reelWindowSize;
    eng::Vec2 const centre = getMachineCentre();
    return eng::Rect(centre.x - window.width * 0.5f, centre.y - window.height * 0.5f, window.width, window.height)
        .containsPoint(point);
}

// Plays each of the two stop sounds at most once per drawn frame. Further reels landing in that
// frame get the stored id, so a second reel with a bonus symbol still sees a played sound and
// bounces its cell. A stored 0 is also handed on, without another try in that frame.
unsigned SlotMachineNode::playReelStopSound(bool bonus) {
    uint64_t const frame = eng::Director::instance().frameCount();
    if (!stopSounds.any || stopSounds.frame != frame) {
        stopSounds = StopSoundsOfFrame{};
        stopSounds.frame = frame;
        stopSounds.any = true;
    }
    bool& played = bonus ? stopSounds.bonusPlayed : stopSounds.stopPlayed;
    unsigned& id = bonus ? stopSounds.bonusId : stopSounds.stopId;
    if (!played) {
        played = true;
        id = bonus ? SoundsManager::fxPlaySlotSpinStopReelBonus() : SoundsManager::fxPlaySlotSpinStopReel();
    }
    return id;
}

void SlotMachineNode::redrawCurrentIconsStates() {
    for (SlotMachineLineNode* reel : reels) {
        reel->redrawCurrentIconsStates(true, true);
    }
}

void SlotMachineNode::disableAllLinesHighlights() {
    for (SlotMachineLineNode* reel : reels) {
        reel->disableHighlight();
    }
}

// The first request wins: while one is waiting, others are dropped, whatever their type or delay.
void SlotMachineNode::fxAnimation_playAnimationWithDelay(kFxAnimationType type, float delay) {
    if (pendingFxAnimation != kFxAnimationNone) {
        return;
    }
    pendingFxAnimation = type;
    scheduleOnce([this](float dt) { fxAnimation_playAnimation(dt); }, delay, kFxKey);
}

// Bounces the visible cells column by column, each column 0.1 s after the one to its left. Column
// 4 starts at 0.4 s and is back at its old scale at 0.4 + 0.15 + 0.6 = 1.15 s.
void SlotMachineNode::fxAnimation_playAnimation(float) {
    ModelLevel* machine = model();
    int const rows = machine != nullptr ? machine->logic_slotRowsCount : 0;
    if (pendingFxAnimation == kFxAnimationPushRightComplete) {
        for (SlotMachineLineNode* reel : reels) {
            float const delay = static_cast<float>(reel->getColumn()) * 0.1f;
            for (int r = 0; r < rows; ++r) {
                SlotMachineIconNode* cell = reel->getSlotIconAtRowIndex(r);
                if (cell == nullptr) {
                    continue;
                }
                float const s = cell->scale();
                cell->runAction(eng::Sequence::create(eng::DelayTime::create(delay),
                                                      eng::EaseOut::create(eng::ScaleTo::create(0.15f, s * 0.75f), 1.25f),
                                                      eng::EaseIn::create(eng::ScaleTo::create(0.6f, s), 1.5f)));
            }
        }
        SoundsManager::fxPlaySlotGP_PushRightOnWin_complete();
    }
    // Cleared for types without an animation too, as otherwise no later request would be accepted.
    pendingFxAnimation = kFxAnimationNone;
}

// Both steps are needed: without the unschedule the timer would still fire, and without the reset
// the waiting type would block new requests.
void SlotMachineNode::fxAnimation_cancelLastAnimation() {
    unschedule(kFxKey);
    pendingFxAnimation = kFxAnimationNone;
}
