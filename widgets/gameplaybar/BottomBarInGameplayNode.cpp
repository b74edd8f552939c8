// Gameplay bar: layout, refresh and the bet, lines, maximum and double-up buttons.
#include "widgets/gameplaybar/BottomBarInGameplayNode.h"

#include <vector>

#include "app/graphics/GraphicsExt.h"
#include "app/graphics/HelperLabel.h"
#include "app/sounds/SoundsManager.h"
#include "app/startup/Dim.h"
#include "core/ConsoleReports.h"
#include "core/GameplayUI.h"
#include "core/HelperLogic.h"
#include "core/ModelLevel.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Sprite.h"
#include "scenes/framework/GameEventsProtocol.h"
#include "slotmachine/SlotMachineNode.h"
#include "state/PlayerManager.h"
#include "widgets/buttons/NodedSprite.h"
#include "widgets/gameplaybar/SpinButtonNode.h"

namespace {

constexpr char kRefreshKey[] = "bottomBarRefresh";
// Labels sit over the button row, so they stay readable on the art.
constexpr int kLabelsZOrder = 10;

BottomBarInGameplayNode::DoubleGameRunner& doubleGameRunner() {
    static BottomBarInGameplayNode::DoubleGameRunner runner;
    return runner;
}

} // namespace

BottomBarInGameplayNode* BottomBarInGameplayNode::create() { return eng::make<BottomBarInGameplayNode>(); }

void BottomBarInGameplayNode::setDoubleGameRunner(DoubleGameRunner runner) { doubleGameRunner() = std::move(runner); }

std::string BottomBarInGameplayNode::levelText(int level, int levelExperience, int limitExperience) {
    int percent = 0;
    if (limitExperience > 0) {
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
    basePoint = Dim::getPointBySpriteAndAnchor(background, eng::Vec2(0.5f, 0.25f));

    float const scale = GameplayUI::I().barLabelScale;
    balanceLabel = addLabel(eng::Vec2(-385, 14), scale, "");
    levelLabel = addLabel(eng::Vec2(-385, -22), scale * 0.8f, "");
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
    spinButton->setPosition(basePoint + eng::Vec2(416 - SpinButtonNode::kWidth * 0.5f, -SpinButtonNode::kHeight * 0.5f));

    shownWin = UserMoney::ZERO;
    schedule([this](float dt) { updateVisualStatesByInterval(dt); }, kRefreshInterval, kRefreshKey);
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
    button->clickCallback = [this, handler] { (this->*handler)(); };
    return button;
}

void BottomBarInGameplayNode::updateVisualStatesByInterval(float) { updateVisualStates(); }

void BottomBarInGameplayNode::updateVisualStates() {
    if (protocol == nullptr || balanceLabel == nullptr) {
        return;
    }
    ModelLevel* model = protocol->objModel();
    PlayerManager* player = PlayerManager::manager();
    bool const interactive = protocol->isAllowUserInteractWithSlotMachineUI();

    if (model != nullptr && model->logic_lastWin != shownWin) {
        winLabel->setString(model->logic_lastWin.toString(true));
        if (model->logic_lastWin > UserMoney::ZERO) {
            float const scale = GameplayUI::I().barLabelScale;
            HelperLabel::scaleAnimated(winLabel, 0.5f, scale * 1.5f, scale);
        }
        shownWin = model->logic_lastWin;
    }
    spinButton->updateVisualStates();
    doubleWinButton->setVisualEnabledState(interactive && model != nullptr && model->logic_lastWinCredited);

    balanceLabel->setString(player->getCoinsAmount().toString(true));
    int const level = player->getLevel();
    levelLabel->setString(levelText(level, player->getLevelExperience(), player->getLimitExperienceForLevel(level)));
    if (model != nullptr) {
        linesLabel->setString(std::to_string(model->logic_linesCount));
        betLabel->setString(model->logic_betValue.toString(true));
        totalBetLabel->setString(model->getTotalBet().toString(true));
    }

    bool const stakeButtons = interactive && player->getFreeSpinsCount() < 1;
    for (NodedSprite* button : {betDecButton, betIncButton, maxBetButton, linesDecButton, linesIncButton}) {
        button->setVisualEnabledState(stakeButtons);
    }
}

bool BottomBarInGameplayNode::applyBet(UserMoney const& bet) {
    ModelLevel* model = protocol->objModel();
    if (bet == UserMoney::ZERO) {
        return false;
    }
    model->logic_betValue = bet;
    updateVisualStates();
    SoundsManager::fxPlaySlotButtonClick();
    return true;
}

bool BottomBarInGameplayNode::applyLines(int lines) {
    ModelLevel* model = protocol->objModel();
    if (lines == 0) {
        return false;
    }
    model->logic_linesCount = lines;
    updateVisualStates();
    SoundsManager::fxPlaySlotButtonClick();
    return true;
}

void BottomBarInGameplayNode::clickOnBetDec() {
    if (ModelLevel* model = doLogicUserClickOnButtonAndGetModelIfAllow()) {
        applyBet(model->betValue_getPrev(model->logic_betValue));
    }
}

void BottomBarInGameplayNode::clickOnBetInc() {
    if (ModelLevel* model = doLogicUserClickOnButtonAndGetModelIfAllow()) {
        applyBet(model->betValue_getNext(model->logic_betValue));
    }
}

void BottomBarInGameplayNode::clickOnLinesDec() {
    if (ModelLevel* model = doLogicUserClickOnButtonAndGetModelIfAllow()) {
        applyLines(model->linesCount_getPrev(0));
    }
}

void BottomBarInGameplayNode::clickOnLinesInc() {
    if (ModelLevel* model = doLogicUserClickOnButtonAndGetModelIfAllow()) {
        applyLines(model->linesCount_getNext(0));
    }
}

void BottomBarInGameplayNode::clickOnMaxBet() {
    if (ModelLevel* model = doLogicUserClickOnButtonAndGetModelIfAllow()) {
        HelperLogic::setMaxAllowBetAndLines(model);
        updateVisualStates();
        SoundsManager::fxPlaySlotButtonClick();
    }
}

void BottomBarInGameplayNode::clickOnDoubleWin() {
    ModelLevel* model = doLogicUserClickOnButtonAndGetModelIfAllow();
    if (model == nullptr || !model->logic_lastWinCredited) {
        return;
    }
    model->logic_lastWinCredited = false;
    if (SlotMachineNode* machine = protocol->objSlotMachine()) {
        machine->closeLastSpinAnimationIfRequired();
        machine->redrawCurrentIconsStates();
    }
    protocol->updateVisualStatesOfBars();
    SoundsManager::fxPlaySlotButtonRiskClick();
    if (doubleGameRunner()) {
        doubleGameRunner()(model);
    } else {
        WARNING("BottomBarInGameplayNode::clickOnDoubleWin()", "The double-up game is not installed.");
    }
}
