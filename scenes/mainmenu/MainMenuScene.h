// The hub of the game: PLAY, the paytable, the game's other pages, the bonuses and the way out.
//
// The loader opens it and every return from a game builds a new one. It
// shows the top bar with the jackpot, the main-menu bar, "PLAY" and
// "PAYTABLE"; 0.1 s after every entering transition it offers the daily
// bonus when one is due. Each menu but the first of the process shows an
// interstitial, except the one a player out of coins comes back to: that one
// says "Out of coins" and what can be collected now or when. Leaving goes through a native dialog that offers the wheel
// of fortune instead: "YES" plays it, "No" leaves (through the goodbye
// screen when an exit advertisement may be shown, else at once). The back
// key closes the rules book or a notification; with nothing open it does
// nothing here.
#pragma once

#include <functional>
#include <vector>

#include "scenes/framework/DummyScene.h"

class RulesbookBarNode;

namespace eng {
class MenuItemSprite;
class Sprite;
} // namespace eng

class MainMenuScene : public DummyScene {
public:
    static eng::Scene* createScene();

    void onCreate() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    void postponeProcessBonusActions();
    void clickOnStartGame();
    void clickOnPaytable();
    void clickOnExit();
    void clickOnExit_alertClickButton(int tag, int button);
    void clickOnExit_doShowWheelOfFortune();
    void clickOnExit_doAppExit();

    // How the process ends when the player leaves without an exit advertisement
    // (std::exit(0) when nothing is installed). The start-up code installs it.
    using Runner = std::function<void()>;
    static void setProcessExitRunner(Runner runner);

    // Main menus created in this process (the first one shows no interstitial).
    static int creationCount();
    static void resetCreationCountForTests();

    eng::Sprite* objBackground() const { return background_; }
    eng::MenuItemSprite* objPlayItem() const { return playItem_; }
    eng::MenuItemSprite* objPaytableItem() const { return paytableItem_; }
    // The buttons of the game's other pages (MainMenuPages), left to right.
    std::vector<eng::MenuItemSprite*> const& objPageItems() const { return pageItems_; }
    RulesbookBarNode* objRulesbook() const;

    static constexpr int kZOrderBackground = 0;
    static constexpr int kZOrderBottomBar = 3000;
    static constexpr int kZOrderTopBar = 8000;
    static constexpr int kZOrderRulesbook = 10000;
    static constexpr int kExitAlertTag = 1001;
    static constexpr float kBonusCheckDelay = 0.1f;
    static constexpr float kAlertAnswerDelay = 0.1f;
    // The page buttons: smaller than PLAY and PAYTABLE, in a row below them.
    static constexpr float kPageButtonScale = 0.72f;
    static constexpr float kPageRowPadding = 14.0f;
    static constexpr float kPageRowLift = 30.0f;
    static constexpr float kPageRowDrop = 100.0f;

private:
    eng::Sprite* background_ = nullptr;
    eng::MenuItemSprite* playItem_ = nullptr;
    eng::MenuItemSprite* paytableItem_ = nullptr;
    std::vector<eng::MenuItemSprite*> pageItems_;
    bool outOfCoins_ = false;
};
