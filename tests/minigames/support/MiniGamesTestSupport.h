// A headless stage for the mini-game tests and pictures.
//
// On the HUD stage (stepped clock, fresh store and player, recorded sounds) a
// plain scene with the basic machine's model stands in for the gameplay
// scene; the mini-games are pushed over it through SceneManager and played
// with injected taps on their real buttons.
#pragma once

#include <functional>

#include "core/ModelLevel.h"
#include "tests/widgets/support/HudTestSupport.h"

class BonusGamePlayScene;
class DoubleGameCardGuessNode;
class DoubleGameScene;
class RewardNotificationNode;

namespace eng {
class Node;
}

class MiniGamesTest : public HudTest {
protected:
    void SetUp() override;

    // Registers plain frames of the mini-games' button and table art at their real sizes.
    void addTableFrames();
    // The layer of the scene on top of the stack.
    eng::Node* topLayer() const;
    // A tap at the centre of a node's content rectangle.
    void tapNode(eng::Node* node);
    // Runs frames until `done` holds or `seconds` pass; answers whether it held.
    bool runUntil(std::function<bool()> const& done, float seconds, float dt = 1.0f / 60.0f);
    // The reward notification over the top scene, or null.
    RewardNotificationNode* shownNotification() const;
    // Waits for its buttons and taps the shown notification's close button.
    void closeShownNotification();

    // Stakes `lastWin` (credited) and pushes the double-up game; runs the fade and the opening deal.
    DoubleGameScene* openDoubleGame(UserMoney const& lastWin);
    DoubleGameCardGuessNode* cardGame() const;
    // Pushes a bonus game of `rounds` wheels and waits until the first wheel is built.
    BonusGamePlayScene* openBonusGame(int rounds);

    long long balance() const;

    ModelLevel machine;
    StageScene* gameplay = nullptr; // stands in for the gameplay scene below the mini-games
};
