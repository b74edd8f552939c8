// Gameplay bar: layout, refresh and the bet, lines, maximum and double-up buttons.
#include "widgets/gameplaybar/BottomBarInGameplayNode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/graphics/GraphicsExt.h"
#include "app/graphics/HelperLabel.h"
#include "app/sounds/SoundsManager.h"
#include "app/startup/Dim.h"
#include "core/ConsoleReports.h"
#include "core/GameplayUI.h"
#include "core/HelperLogic.h"
#include "core/ModelLevel.h"
#include "engine/base/Actions.h"
#include "engine/base/Ease.h"
#include "engine/base/EventDispatcher.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Sprite.h"
#include "scenes/framework/GameEventsProtocol.h"
#include "slotmachine/SlotMachineNode.h"
#include "state/PlayerManager.h"
#include "widgets/buttons/NodedSprite.h"
#include "widgets/gameplaybar/SpinButtonNode.h"

namespace {

// Shows the balance, level, stake and win, and turns taps and wheel notches into changes of the
// model's bet and lines. initialize() builds the parts and starts a repeating refresh.
// updateVisualStates() copies the model and the player into the labels and button states, both on
// that refresh and right after an accepted change. Click handlers first ask for the model and stop
// when they get null. A rising win is counted up by a second schedule working on winCount_, while
// shownWin keeps the target so that the next refresh does not start it again.
constexpr char kRefreshKey[] = "bottomBarRefresh";
// A key of its own lets finishWinCountUp() stop the counting without stopping the refresh.
constexpr char kWinCountKey[] = "bottomBarWinCount";
// Labels sit over the button row, so they stay readable on the art.
constexpr int kLabelsZOrder = 10;
// The limit hint stands above the buttons, over the machine's lower edge.
constexpr int kHintZOrder = 20;
constexpr float kHintGap = 6.0f;
constexpr float kHintPopSeconds = 0.18f;
constexpr float kHintFadeSeconds = 0.3f;
constexpr float kHintTextWidth = 262.0f;
constexpr float kHintTextScale = 0.55f;
// The highest level the unlock search looks at (every limit is reached by then).
constexpr int kHighestUnlockLevel = 100;
// A count-up lasts from this long for a small win ...
constexpr float kWinCountMinSeconds = 0.6f;
// ... growing with the win over the stake, up to this long.
constexpr float kWinCountMaxSeconds = 2.4f;
constexpr float kWinCountSecondsPerBet = 0.12f;

BottomBarInGameplayNode::DoubleGameRunner& doubleGameRunner() {
    // One runner is shared by all bars. It is created empty on first use and stays empty until
    // setDoubleGameRunner() is called.
    static BottomBarInGameplayNode::DoubleGameRunner runner;
    return runner;
}

// Where the next of `choices` after `chosen` is unlocked: `unlocked(limit, level)` for the first level
// above `level` whose limit (`limitAt(level)`) reaches it; `atTheTop` when nothing comes after
// `chosen` or no level up to kHighestUnlockLevel unlocks it.
template <class Value, class LimitAt, class Unlocked>
std::string unlockHint(std::vector<Value> const& choices, Value const& chosen, int level, LimitAt limitAt,
                       Unlocked unlocked, char const* atTheTop) {
    auto const current = std::find(choices.begin(), choices.end(), chosen);
    // A chosen value that is not on the list is treated like the last one.
    if (current == choices.end() || current + 1 == choices.end()) {
        return atTheTop;
    }
    Value const next = *(current + 1);
    // With choices 1, 5, 10, the value 5 chosen and level 3, the search wants a limit of at least
    // 10. If level 4 allows 5 and level 5 allows 10, the hint names level 5.
    for (int unlock = level + 1; unlock <= kHighestUnlockLevel; ++unlock) {
        Value const limit = limitAt(unlock);
        // A level may raise the limit past the next choice, so the text is given the limit
        // actually reached.
        if (limit >= next) {
            return unlocked(limit, unlock);
        }
    }
    return atTheTop;
}

} // namespace

BottomBarInGameplayNode* BottomBarInGameplayNode::create() { return eng::make<BottomBarInGameplayNode>(); }

void BottomBarInGameplayNode::setDoubleGameRunner(DoubleGameRunner runner) { doubleGameRunner() = std::move(runner); }

std::string BottomBarInGameplayNode::levelText(int level, int levelExperience, int limitExperience) {
    int percent = 0;
    // A limit of zero or less shows 0% instead of dividing by it.
    if (limitExperience > 0) {
        // The cast cuts off the fraction, so 199 of 200 reads 99% and 100% is not shown early.
        percent = static_cast<int>(static_cast<float>(levelExperience) / static_cast<float>(limitExperience) * 100.0f);
    }
    return "Level " + std::to_string(level) + ":  (" + std::to_string(percent) + "%)";
}

void BottomBarInGameplayNode::initialize(GameEventsProtocol* eventsProtocol, kBottomBarType) {
    DummyBarNode::initialize(eventsProtocol);

    background = GraphicsExt::createSpriteSafely("panels/bottombar-back.png");
    background->setPosition(Dim::getSpriteCenter(background));
    GraphicsExt::spanBarAcross(background, Dim::getWorkareaSize().width);
    addChild(background);
    eng::Size const backSize = background->contentSize();
    // The upper half of the art stands above the bar's own area.
    setContentSize(eng::Size(backSize.width, backSize.height * 0.5f));
    // A quarter of the art's height is the middle of its lower half, which is the bar's own area.
    // The labels and buttons are placed from this point.
    basePoint = Dim::getPointBySpriteAndAnchor(background, eng::Vec2(0.5f, 0.25f));

    float const scale = GameplayUI::I().barLabelScale;
    balanceLabel = addLabel(eng::Vec2(-385, 14), scale, "");
    // The level starts just right of the bar art's star (centred at x -463, 9 points wide), so the
    // gap stays the same whatever the level and percentage.
    levelLabel = addLabel(eng::Vec2(kLevelLabelLeft, -22), scale * 0.8f, "");
    levelLabel->setAnchorPoint(eng::Vec2(0, 0.5f));
    betLabel = addLabel(eng::Vec2(-210, 14), scale, "");
    totalBetLabel = addLabel(eng::Vec2(-50, 14), scale, "");
    linesLabel = addLabel(eng::Vec2(110, 14), scale, "");
    winLabel = addLabel(eng::Vec2(270, 14), scale, "0");

    betDecButton = makeButton("panels/bottombar-button-bet-dec.png", "panels/bottombar-button-bet-dec-off.png",
                              &BottomBarInGameplayNode::clickOnBetDec);
    betIncButton = makeButton("panels/bottombar-button-bet-inc.png", "panels/bottombar-button-bet-inc-off.png",
                              &BottomBarInGameplayNode::clickOnBetInc);
    maxBetButton = makeButton("panels/bottombar-button-totalbet-max.png",
                              "panels/bottombar-button-totalbet-max-off.png", &BottomBarInGameplayNode::clickOnMaxBet);
    linesDecButton = makeButton("panels/bottombar-button-lines-dec.png", "panels/bottombar-button-lines-dec-off.png",
                                &BottomBarInGameplayNode::clickOnLinesDec);
    linesIncButton = makeButton("panels/bottombar-button-lines-inc.png", "panels/bottombar-button-lines-inc-off.png",
                                &BottomBarInGameplayNode::clickOnLinesInc);
    doubleWinButton = makeButton("panels/bottombar-button-win-double.png",
                                 "panels/bottombar-button-win-double-off.png", &BottomBarInGameplayNode::clickOnDoubleWin);
    std::vector<eng::Node*> const row{betDecButton, betIncButton, maxBetButton,
                                      linesDecButton, linesIncButton, doubleWinButton};
    GraphicsExt::alignNodesList(row, this, basePoint + eng::Vec2(30, 0), 0);

    spinButton = SpinButtonNode::create();
    addChild(spinButton);
    spinButton->initialize(eventsProtocol);
    // Half the button's size is taken off so that its centre, not its corner, lies 416 points to
    // the right of basePoint.
    spinButton->setPosition(basePoint + eng::Vec2(416 - SpinButtonNode::kWidth * 0.5f, -SpinButtonNode::kHeight * 0.5f));

    // Has to be set before the first refresh below. A win already waiting in the model is then
    // counted up from zero.
    shownWin = UserMoney::ZERO;
    // A tap anywhere finishes a running count-up; the tap goes on to whatever it was meant for.
    auto* skip = eng::TouchListener::create();
    skip->swallowTouches = false;
    skip->onBegan = [this](eng::Touch const&) {
        finishWinCountUp();
        return false;
    };
    skip->onWheel = [this](eng::Vec2 world, int steps) { return wheelOnStakeBoxes(world, steps); };
    addTouchListener(skip);
    // The model and the player also change without a tap on this bar, and the repeated refresh is
    // what picks those changes up.
    schedule([this](float dt) { updateVisualStatesByInterval(dt); }, kRefreshInterval, kRefreshKey);
    // Fills the empty labels at once instead of leaving them blank until the first interval has
    // passed.
    updateVisualStates();
    totalBetRect = eng::Rect(0, -50, 160, 100);
    winRect = eng::Rect(160, -50, 160, 100);
}

eng::Label* BottomBarInGameplayNode::addLabel(eng::Vec2 offset, float scale, std::string const& text) {
    eng::Label* label = HelperLabel::create(text, GameplayUI::I().fontName, scale);
    label->setPosition(basePoint + offset);
    addChild(label, kLabelsZOrder);
    return label;
}

NodedSprite* BottomBarInGameplayNode::makeButton(std::string const& frame, std::string const& disabledFrame,
                                                 void (BottomBarInGameplayNode::*handler)()) {
    NodedSprite* button = NodedSprite::create(GraphicsExt::createSpriteSafely(frame),
                                              GraphicsExt::createSpriteSafely(disabledFrame), true);
    // Taking the handler as a member pointer lets one builder serve all six buttons. NodedSprite
    // runs it even when the button looks disabled, so each handler checks for itself whether it
    // may act.
    button->clickCallback = [this, handler] { (this->*handler)(); };
    button->focusWhenOff = false; // off is disabled here: the keyboard focus passes it by
    return button;
}

void BottomBarInGameplayNode::updateVisualStatesByInterval(float) { updateVisualStates(); }

void BottomBarInGameplayNode::updateVisualStates() {
    // Nothing can be drawn before initialize() has made the labels, so an early call returns here.
    if (protocol == nullptr || balanceLabel == nullptr) {
        return;
    }
    ModelLevel* model = protocol->objModel();
    PlayerManager* player = PlayerManager::manager();
    bool const interactive = protocol->isAllowUserInteractWithSlotMachineUI();

    UserMoney const win = winToShow();
    // Without a model winToShow() gives zero, and that zero must not clear the box.
    if (model != nullptr && win != shownWin) {
        // A rise is a newly paid win and gets the pop and the count-up. A fall, such as the reset
        // when a spin starts, is shown at once.
        if (win > shownWin) {
            float const scale = GameplayUI::I().barLabelScale;
            HelperLabel::scaleAnimated(winLabel, 0.5f, scale * 1.5f, scale);
            // Starts from the previous target, so a rise during a running count goes on from that
            // count's final amount.
            startWinCountUp(shownWin, win);
        } else {
            // The running count is stopped first, or its next step would write the old win over
            // the new amount.
            finishWinCountUp();
            showWin(win);
        }
        // Holds the target and not the digits on show, so refreshes during the count see no
        // change.
        shownWin = win;
    }
    spinButton->updateVisualStates();
    // Doubling depends on the credited flag and not on free spins, unlike the stake buttons below.
    doubleWinButton->setVisualEnabledState(interactive && model != nullptr && model->logic_lastWinCredited);

    balanceLabel->setString(player->getCoinsAmount().toString(true));
    int const level = player->getLevel();
    levelLabel->setString(levelText(level, player->getLevelExperience(), player->getLimitExperienceForLevel(level)));
    if (model != nullptr) {
        linesLabel->setString(std::to_string(model->logic_linesCount));
        betLabel->setString(model->logic_betValue.toString(true));
        totalBetLabel->setString(model->getTotalBet().toString(true));
    }

    // The stake cannot be changed while free spins are left, so all five stake buttons look
    // disabled then.
    bool const stakeButtons = interactive && player->getFreeSpinsCount() < 1;
    maxBetButton->setVisualEnabledState(stakeButtons);
    // A step button that cannot go further in its direction looks disabled too.
    bool const betDown = model != nullptr && model->betValue_getPrev(model->logic_betValue) != UserMoney::ZERO;
    // Zero from a step getter means there is no further step, the same reading applyBet() and
    // applyLines() use.
    bool const betUp = model != nullptr && model->betValue_getNext(model->logic_betValue) != UserMoney::ZERO;
    bool const linesDown = model != nullptr && model->linesCount_getPrev(0) != 0;
    bool const linesUp = model != nullptr && model->linesCount_getNext(0) != 0;
    betDecButton->setVisualEnabledState(stakeButtons && betDown);
    betIncButton->setVisualEnabledState(stakeButtons && betUp);
    linesDecButton->setVisualEnabledState(stakeButtons && linesDown);
    linesIncButton->setVisualEnabledState(stakeButtons && linesUp);
}

UserMoney BottomBarInGameplayNode::winToShow() const {
    ModelLevel* model = protocol != nullptr ? protocol->objModel() : nullptr;
    if (model == nullptr) {
        return UserMoney::ZERO;
    }
    SlotMachineNode* machine = protocol->objSlotMachine();
    // Returning zero until the win is credited makes the box fall when a spin starts and rise when
    // it is paid, and that rise is what starts the count-up. Without a machine the model's last
    // win is shown directly.
    if (machine != nullptr && (machine->getState() == SlotMachineNode::Spinning || !machine->isWinCredited())) {
        return UserMoney::ZERO; // the last spin's win has left the box; this spin's is not paid yet
    }
    return model->logic_lastWin;
}

float BottomBarInGameplayNode::winCountUpSeconds(UserMoney const& win, UserMoney const& totalBet) {
    // Without a stake the win counts as zero bets, which gives the shortest time and avoids a
    // division by zero.
    double const bets = totalBet.amount > 0 ? static_cast<double>(win.amount) / static_cast<double>(totalBet.amount) : 0.0;
    // A win of 5 bets counts for 0.6 + 0.12 x 5 = 1.2 seconds. From 15 bets upwards the time stays
    // at 2.4 seconds.
    double const seconds = kWinCountMinSeconds + kWinCountSecondsPerBet * bets;
    return static_cast<float>(std::clamp(seconds, static_cast<double>(kWinCountMinSeconds),
                                         static_cast<double>(kWinCountMaxSeconds)));
}

void BottomBarInGameplayNode::showWin(UserMoney const& win) { winLabel->setString(win.toString(true)); }

void BottomBarInGameplayNode::startWinCountUp(UserMoney const& from, UserMoney const& to) {
    ModelLevel* model = protocol->objModel();
    winCount_.from = from;
    winCount_.to = to;
    winCount_.elapsed = 0;
    // The time follows the amount being added, not the whole win, so a small addition to a large
    // win still counts quickly.
    winCount_.seconds = winCountUpSeconds(to - from, model != nullptr ? model->getTotalBet() : UserMoney::ZERO);
    winCount_.active = true;
    // Puts the starting amount in the box now, before the first step of the schedule.
    showWin(from);
    schedule([this](float dt) { stepWinCountUp(dt); }, 0, kWinCountKey);
}

void BottomBarInGameplayNode::stepWinCountUp(float dt) {
    if (!winCount_.active) {
        return;
    }
    winCount_.elapsed += dt;
    // The end goes through finishWinCountUp(), which shows the exact target whatever the rounding
    // of the steps. Below this point the elapsed share is less than 1.
    if (winCount_.elapsed >= winCount_.seconds) {
        finishWinCountUp();
        return;
    }
    // Fast at first, settling on the amount: the last digits are the ones the player reads.
    double const t = static_cast<double>(winCount_.elapsed / winCount_.seconds);
    // Halfway through the time this gives 1 - 0.125 = 0.875, so a count from 0 to 1000 already
    // shows 875.
    double const eased = 1.0 - std::pow(1.0 - t, 3.0);
    UserMoney shown = winCount_.to;
    shown.amount = winCount_.from.amount +
                   static_cast<int64_t>(static_cast<double>(winCount_.to.amount - winCount_.from.amount) * eased);
    showWin(shown);
}

void BottomBarInGameplayNode::finishWinCountUp() {
    // The tap listener calls this on any touch. Without the test, a touch after the count has
    // ended would write an old target into the box.
    if (!winCount_.active) {
        return;
    }
    winCount_.active = false;
    unschedule(kWinCountKey);
    showWin(winCount_.to);
}

std::string BottomBarInGameplayNode::betLimitHint(ModelLevel* model, int level) {
    // The model must not be null. The caller passes the one its click handler has just checked.
    return unlockHint(
        model->logic_betsList, model->logic_betValue, level,
        [model](int unlock) { return model->betValue_getMaxAtLevel(unlock); },
        [](UserMoney const& limit, int unlock) {
            return "Bet " + limit.toString(true) + " at level " + std::to_string(unlock);
        },
        "Highest bet");
}

std::string BottomBarInGameplayNode::linesLimitHint(ModelLevel* model, int level) {
    return unlockHint(
        model->logic_linesCountsList, model->logic_linesCount, level,
        [model](int unlock) { return model->linesCount_getMaxAtLevel(unlock); },
        [](int limit, int unlock) { return std::to_string(limit) + " lines at level " + std::to_string(unlock); },
        "All lines in play");
}

void BottomBarInGameplayNode::showLimitHint(eng::Node* button, std::string const& text) {
    // Only one hint is up at a time. Removing the old one here also covers repeated taps while it
    // is still showing.
    if (limitHint_ != nullptr) {
        limitHint_->removeFromParent();
    }
    limitHintText_ = text;
    eng::Node* hint = eng::make<eng::Node>();
    eng::Sprite* bubble = GraphicsExt::createSpriteSafely("panels/bottombar-hint.png");
    eng::Size const size = bubble->contentSize();
    hint->setContentSize(size);
    // Anchored at the bottom centre, so the bubble grows upwards from the button as it pops open.
    hint->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
    bubble->setPosition(size.width * 0.5f, size.height * 0.5f);
    hint->addChild(bubble);
    eng::Label* label = HelperLabel::create(text, GameplayUI::I().fontName, 1.0f);
    float const width = label->contentSize().width;
    // Long texts shrink to the bubble: 600 units wide gives 262 / 600, about 0.44, while 400 units
    // keeps 0.55. The width test avoids a division by zero for an empty label.
    label->setScale(width > 0 ? std::min(kHintTextScale, kHintTextWidth / width) : kHintTextScale);
    // The text sits in the bubble's body, above its tail.
    label->setPosition(size.width * 0.5f, size.height * 0.58f);
    hint->addChild(label);

    // The bounding box is in the button's parent space and the hint is added to the bar, so the
    // two agree only for a button that sits directly in the bar.
    eng::Rect const box = button->boundingBox();
    hint->setPosition(box.origin.x + box.size.width * 0.5f, box.origin.y + box.size.height + kHintGap);
    hint->setScale(0.2f);
    hint->runAction(eng::Sequence::create(
        eng::EaseOut::create(eng::ScaleTo::create(kHintPopSeconds, 1.0f), 2.0f), eng::DelayTime::create(kLimitHintSeconds),
        eng::FadeOut::create(kHintFadeSeconds), eng::Callback::create([this](eng::Node* shown) {
            // Clears the pointer only if it still means this hint, so a newer one is not
            // forgotten. Left set, it would make the next showLimitHint() remove a node that has
            // already gone.
            if (limitHint_ == shown) {
                limitHint_ = nullptr;
            }
            shown->removeFromParent();
        })));
    addChild(hint, kHintZOrder);
    limitHint_ = hint;
}

bool BottomBarInGameplayNode::applyBet(UserMoney const& bet) {
    ModelLevel* model = protocol->objModel();
    // Zero stands for no further step. The model stays as it was and no sound plays, and the false
    // result lets the plus button show its hint.
    if (bet == UserMoney::ZERO) {
        return false;
    }
    model->logic_betValue = bet;
    // Refreshes now, so the labels and step buttons follow the tap without waiting for the
    // interval.
    updateVisualStates();
    SoundsManager::fxPlaySlotButtonClick();
    return true;
}

bool BottomBarInGameplayNode::applyLines(int lines) {
    ModelLevel* model = protocol->objModel();
    // Works as in applyBet(): zero lines means there is no step to take.
    if (lines == 0) {
        return false;
    }
    model->logic_linesCount = lines;
    updateVisualStates();
    SoundsManager::fxPlaySlotButtonClick();
    return true;
}

eng::Rect BottomBarInGameplayNode::stakeBox(NodedSprite* dec, NodedSprite* inc, eng::Label* value) const {
    // The box's value stands over its - and + buttons: from the left of - to the right of +, from under
    // the buttons to over the value.
    constexpr float kValueHalfHeight = 24.0f;
    eng::Rect const left = dec->boundingBox();
    eng::Rect const right = inc->boundingBox();
    // Both buttons are compared on each side, so the box is right whichever of them stands on the
    // left.
    float const minX = std::min(left.minX(), right.minX());
    float const maxX = std::max(left.maxX(), right.maxX());
    float const minY = std::min(left.minY(), right.minY());
    float const maxY = std::max({left.maxY(), right.maxY(), value->position().y + kValueHalfHeight});
    return eng::Rect(minX, minY, maxX - minX, maxY - minY);
}

eng::Rect BottomBarInGameplayNode::betBoxRect() const { return stakeBox(betDecButton, betIncButton, betLabel); }

eng::Rect BottomBarInGameplayNode::linesBoxRect() const {
    return stakeBox(linesDecButton, linesIncButton, linesLabel);
}

bool BottomBarInGameplayNode::wheelOnStakeBoxes(eng::Vec2 world, int steps) {
    // The stake boxes are built from the children's bounding boxes, which are in the bar's own
    // space, so the wheel position is converted first.
    eng::Vec2 const local = convertToNodeSpace(world);
    void (BottomBarInGameplayNode::*step)() = nullptr;
    if (betBoxRect().containsPoint(local)) {
        // The sign picks the direction and the size gives the number of taps: -3 over the bet box
        // lowers the bet three times. With 0 steps nothing is tapped, but the result is still
        // true.
        step = steps > 0 ? &BottomBarInGameplayNode::clickOnBetInc : &BottomBarInGameplayNode::clickOnBetDec;
    } else if (linesBoxRect().containsPoint(local)) {
        step = steps > 0 ? &BottomBarInGameplayNode::clickOnLinesInc : &BottomBarInGameplayNode::clickOnLinesDec;
    } else {
        return false;
    }
    // Each notch is a tap on the box's + or -, with its rules (a limit's hint, auto-spin ending).
    for (int i = 0; i < std::abs(steps); ++i) {
        (this->*step)();
    }
    return true;
}

void BottomBarInGameplayNode::clickOnBetDec() {
    if (ModelLevel* model = doLogicUserClickOnButtonAndGetModelIfAllow()) {
        // At the lowest bet the getter gives zero and applyBet() ignores it. The result is not
        // used, because only the way up has a limit to explain.
        applyBet(model->betValue_getPrev(model->logic_betValue));
    }
}

void BottomBarInGameplayNode::clickOnBetInc() {
    if (ModelLevel* model = doLogicUserClickOnButtonAndGetModelIfAllow()) {
        // A refused step means the highest bet allowed now is in use, so the hint tells which
        // level raises it.
        if (!applyBet(model->betValue_getNext(model->logic_betValue))) {
            showLimitHint(betIncButton, betLimitHint(model, PlayerManager::manager()->getLevel()));
        }
    }
}

void BottomBarInGameplayNode::clickOnLinesDec() {
    if (ModelLevel* model = doLogicUserClickOnButtonAndGetModelIfAllow()) {
        applyLines(model->linesCount_getPrev(0));
    }
}

void BottomBarInGameplayNode::clickOnLinesInc() {
    if (ModelLevel* model = doLogicUserClickOnButtonAndGetModelIfAllow()) {
        // The same pattern as for the bet, with the hint standing over the lines button.
        if (!applyLines(model->linesCount_getNext(0))) {
            showLimitHint(linesIncButton, linesLimitHint(model, PlayerManager::manager()->getLevel()));
        }
    }
}

void BottomBarInGameplayNode::clickOnMaxBet() {
    if (ModelLevel* model = doLogicUserClickOnButtonAndGetModelIfAllow()) {
        // This writes to the model without going through applyBet() or applyLines(), so the
        // refresh and the sound follow here.
        HelperLogic::setMaxAllowBetAndLines(model);
        updateVisualStates();
        SoundsManager::fxPlaySlotButtonClick();
    }
}

void BottomBarInGameplayNode::clickOnDoubleWin() {
    ModelLevel* model = doLogicUserClickOnButtonAndGetModelIfAllow();
    // The button takes taps even while it looks disabled, so the credited flag is checked again
    // here.
    if (model == nullptr || !model->logic_lastWinCredited) {
        return;
    }
    // Cleared before the double-up game starts, so a second tap cannot play the same win twice.
    model->logic_lastWinCredited = false;
    if (SlotMachineNode* machine = protocol->objSlotMachine()) {
        // Ends the last spin's animation and redraws the icons before the double-up game takes
        // over.
        machine->closeLastSpinAnimationIfRequired();
        machine->redrawCurrentIconsStates();
    }
    // Goes through the protocol instead of this bar's own refresh, so that the other bars follow
    // the cleared flag as well.
    protocol->updateVisualStatesOfBars();
    SoundsManager::fxPlaySlotButtonRiskClick();
    // The runner is optional: when none has been set, the tap ends in a warning.
    if (doubleGameRunner()) {
        doubleGameRunner()(model);
    } else {
        WARNING("BottomBarInGameplayNode::clickOnDoubleWin()", "The double-up game is not installed.");
    }
}
