// The control panel under the slot machine.
//
// Shows the balance with the level progress, the bet per line, the total bet,
// the number of lines and the last win; offers bet and lines up and down, the
// maximum bet, the double-up of a credited win and the spin button. It reads
// everything from the model and the player profile and refreshes once a
// second and whenever the scene refreshes its bars. Every button press ends
// auto-spin; the buttons act only while the player may interact with the
// machine (a button that merely looks disabled still reaches its handler).
// The mouse wheel over the bet box (its value and its - and + buttons) or
// the lines box is a tap on that box's + (up) or - (down), once a notch.
#pragma once

#include <functional>

#include "core/UserMoney.h"
#include "scenes/framework/BottomBarNode.h"

class NodedSprite;
class SpinButtonNode;

namespace eng {
class Label;
class Sprite;
} // namespace eng

class BottomBarInGameplayNode : public BottomBarNode {
public:
    static BottomBarInGameplayNode* create();

    using BottomBarNode::initialize;
    void initialize(GameEventsProtocol* protocol, kBottomBarType type) override;
    void updateVisualStates() override;
    void updateVisualStatesByInterval(float dt);

    void clickOnBetDec();
    void clickOnBetInc();
    void clickOnLinesDec();
    void clickOnLinesInc();
    void clickOnMaxBet();
    void clickOnDoubleWin();

    // The bet and lines boxes the wheel works on, in the bar's space.
    eng::Rect betBoxRect() const;
    eng::Rect linesBoxRect() const;
    // The wheel at a world point: true when it was over a box (and worked it).
    bool wheelOnStakeBoxes(eng::Vec2 world, int steps);

    eng::Rect getBarItemTotalBetRect() override { return totalBetRect; }
    eng::Rect getBarItemWinRect() override { return winRect; }

    // The level label's text: "Level 3:  (41%)".
    static std::string levelText(int level, int levelExperience, int limitExperience);

    // The win the DOUBLE box stands for: none while the reels run or until the spin's win is credited.
    UserMoney winToShow() const;
    // How long the box counts a win up: longer for a larger win against the stake.
    static float winCountUpSeconds(UserMoney const& win, UserMoney const& totalBet);
    bool isWinCountingUp() const { return winCount_.active; }
    // Ends a running count-up on the win at once.
    void finishWinCountUp();

    // What a tap on Bet + or Lines + at the end says: the level that unlocks
    // more ("Bet $ 500 at level 5", "15 lines at level 10"), or that there is no more.
    static std::string betLimitHint(ModelLevel* model, int level);
    static std::string linesLimitHint(ModelLevel* model, int level);
    // The hint shown over the bar, or null.
    eng::Node* objLimitHint() const { return limitHint_; }
    std::string const& limitHintText() const { return limitHintText_; }

    // Opens the double-up game for the model (installed by the gameplay scene).
    using DoubleGameRunner = std::function<void(ModelLevel* model)>;
    static void setDoubleGameRunner(DoubleGameRunner runner);

    eng::Label* objBalanceLabel() const { return balanceLabel; }
    eng::Label* objLevelLabel() const { return levelLabel; }
    eng::Label* objLinesLabel() const { return linesLabel; }
    eng::Label* objBetLabel() const { return betLabel; }
    eng::Label* objTotalBetLabel() const { return totalBetLabel; }
    eng::Label* objWinLabel() const { return winLabel; }
    SpinButtonNode* objSpinButton() const { return spinButton; }
    NodedSprite* objBetDecButton() const { return betDecButton; }
    NodedSprite* objBetIncButton() const { return betIncButton; }
    NodedSprite* objMaxBetButton() const { return maxBetButton; }
    NodedSprite* objLinesDecButton() const { return linesDecButton; }
    NodedSprite* objLinesIncButton() const { return linesIncButton; }
    NodedSprite* objDoubleWinButton() const { return doubleWinButton; }
    eng::Vec2 getBasePoint() const { return basePoint; }

    static constexpr float kRefreshInterval = 1.0f;
    static constexpr float kLimitHintSeconds = 1.8f;
    // Where the level label's left edge sits, from the bar's centre.
    static constexpr float kLevelLabelLeft = -446.0f;

private:
    eng::Label* addLabel(eng::Vec2 offset, float scale, std::string const& text);
    eng::Rect stakeBox(NodedSprite* dec, NodedSprite* inc, eng::Label* value) const;
    NodedSprite* makeButton(std::string const& frame, std::string const& disabledFrame, void (BottomBarInGameplayNode::*handler)());
    // Stores a new bet when the navigation found one (not zero); true on a change.
    bool applyBet(UserMoney const& bet);
    bool applyLines(int lines);
    void startWinCountUp(UserMoney const& from, UserMoney const& to);
    void stepWinCountUp(float dt);
    void showWin(UserMoney const& win);
    void showLimitHint(eng::Node* button, std::string const& text);

    eng::Sprite* background = nullptr;
    eng::Vec2 basePoint;
    eng::Label* balanceLabel = nullptr;
    eng::Label* levelLabel = nullptr;
    eng::Label* linesLabel = nullptr;
    eng::Label* betLabel = nullptr;
    eng::Label* totalBetLabel = nullptr;
    eng::Label* winLabel = nullptr;
    SpinButtonNode* spinButton = nullptr;
    NodedSprite* linesDecButton = nullptr;
    NodedSprite* linesIncButton = nullptr;
    NodedSprite* betDecButton = nullptr;
    NodedSprite* betIncButton = nullptr;
    NodedSprite* maxBetButton = nullptr;
    NodedSprite* doubleWinButton = nullptr;
    eng::Rect totalBetRect;
    eng::Rect winRect;
    UserMoney shownWin = UserMoney::ZERO;

    struct WinCountUp {
        UserMoney from;
        UserMoney to;
        float elapsed = 0;
        float seconds = 0;
        bool active = false;
    };
    WinCountUp winCount_;
    eng::Node* limitHint_ = nullptr;
    std::string limitHintText_;
};
