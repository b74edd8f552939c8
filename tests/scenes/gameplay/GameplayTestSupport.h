// The real gameplay scene on the headless stage, with helpers to play it.
//
// Each test opens a fresh gameplay scene (fresh store and player, a seeded
// generator, a fixed clock) with art of the designed sizes for the bars, and
// plays it with taps, holds, swipes and keys on a stepped clock. Grids can be
// forced for the next generation step.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/widgets/support/HudTestSupport.h"

class BottomBarInGameplayNode;
class GameplayScene;
class ModelLevel;
class RewardNotificationNode;
class SlotMachineNode;

// Grids for setNextVerboseSequence: row 0 (bottom) first, five symbols a row.
namespace TestGrids {
// No two of a kind from the left on any line, no specials.
inline constexpr char kNoWin[] = "147122583436956";
// Five "A" along the bottom row; nothing else pays. Big enough for a mega win.
inline constexpr char kBottomRowOfA[] = "AAAAA2468135792";
// Three "1" from the left along the bottom row; nothing else pays. A small win.
inline constexpr char kSmallWin[] = "111234564578934";
// The small win and three scatters in the middle row: ten free spins.
inline constexpr char kSmallWinAndScatters[] = "11123S4S5S78934";
// Three scatters on the bottom row and no line win: ten free spins.
inline constexpr char kThreeScatters[] = "S3S8S1469225713";
} // namespace TestGrids

// Runs `play` in a copy of this process made right here and answers the text it returned. The
// process-wide rules keep state between screens, so of two sessions to compare one is played so:
// both start from exactly the same state. A copy that failed is a failed expectation and answers "".
std::string playInACopyOfThisProcess(std::function<std::string()> const& play);

class GameplayTest : public HudTest {
protected:
    // Tests that draw the game's own art (built by the asset generator) answer true.
    virtual bool usesBuiltArt() const { return false; }
    // Whether the asset build's art could be loaded (only for usesBuiltArt()).
    bool builtArtLoaded = false;

    void SetUp() override;
    void TearDown() override;

    // Opens the gameplay scene as the first scene and lets the opening zoom finish.
    void openGameplay(bool finishOpening = true);

    // Runs frames until `done` holds (checked after every frame); false after `maxSeconds`.
    bool runUntil(std::function<bool()> const& done, float maxSeconds, float dt = 1.0f / 30.0f);
    // Runs until the current spin has stopped and its win is credited.
    bool runUntilCredited(float maxSeconds = 30.0f);

    void forceNextGrid(std::string const& grid);
    void tapSpinButton();
    void holdSpinButton(float seconds);
    // The point of the spin button's centre, in work-area points.
    eng::Vec2 spinButtonPoint();

    // Reward notifications currently over the scene, oldest first.
    std::vector<RewardNotificationNode*> notifications();
    RewardNotificationNode* notificationOfType(int rewardType);

    int64_t coins();
    int64_t totalBet();

    GameplayScene* scene = nullptr;
    ModelLevel* model = nullptr;
    SlotMachineNode* machine = nullptr;
    BottomBarInGameplayNode* bar = nullptr;
};
