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
    // Runs frames until `done` holds or `seconds` pass; answers whether it held.
    bool runUntil(std::function<bool()> const& done, float seconds, float dt = 1.0f / 60.0f);

    // Stakes `lastWin` (credited) and pushes the double-up game; runs the fade and the opening deal.
    DoubleGameScene* openDoubleGame(UserMoney const& lastWin);
    DoubleGameCardGuessNode* cardGame() const;
    // Pushes a bonus game of `rounds` wheels and waits until the first wheel is built.
    BonusGamePlayScene* openBonusGame(int rounds);

    ModelLevel machine;
    StageScene* gameplay = nullptr; // stands in for the gameplay scene below the mini-games
};
