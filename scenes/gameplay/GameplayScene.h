// The screen on which the slot machine is played.
//
// It owns the spin cycle (and through it the machine model), lays out the
// background, the top bar, the gameplay bar and the machine, and is the spin
// side of GameEventsProtocol: starting a spin (bet check and debit,
// generation, experience), continuing a cascade, settling free spins when
// the reels stop and switching auto-spin off. The coins are touched only by
// the SpinCycle, the code the trace tool and the simulator run too; the
// scene adds the reels, the notifications and the screens in between.
//
// Input: a swipe of at least 80 units straight down spins like the button;
// a tap on the running reels lands them at once (as a tap of the button
// does, which also ends auto-spin); Space and Enter work the spin button; Up/Down change the bet, Left/Right
// the lines, M is the maximum bet, D the double-up, A opens the auto-spin
// panel, T switches turbo, H opens the history page. The Escape (back) key closes the
// front-most popup; with none up it asks "Leave the game?" ("Stay", or
// Escape again, stays; "Leave" leaves like the top bar's close button).
#pragma once

#include <functional>
#include <memory>

#include "engine/base/Geometry.h"
#include "scenes/framework/DummyScene.h"

class GameDialogNode;
struct AutoSpinOptions;
class SlotMachineNode;
class SpinButtonNode;
class SpinCycle;
struct SpinNotification;

namespace eng {
enum class KeyCode;
class Scene;
class Sprite;
} // namespace eng

class GameplayScene : public DummyScene {
public:
    static eng::Scene* createScene();

    void onCreate() override;
    void onCreateGameplay();
    void onEnter() override;
    void onExit() override;

    void spinActionStart(bool autoSpin) override;
    void spinActionContinue() override;
    void spinActionDidComplete() override;
    void disableAutoSpinIfRequired() override;
    void announcementShown(eng::Node* announcement) override;
    void openAutoSpinPanel() override;
    // Auto-spin with options from now (the panel's Start).
    void startAutoSpin(AutoSpinOptions const& options);
    // With auto-spin options on, an announcement closes itself after this long.
    static constexpr float kAnnouncementAutoCloseSeconds = 2.0f;
    // Whether auto-spin with options is running, and so plays on through the announcements: the one
    // answer the spin cycle's keeper, the announcements' closing and the next auto-spin all ask.
    static bool playsThroughAnnouncements();
    DummyScene* objScene() override { return this; }
    SlotMachineNode* objSlotMachine() override { return slotMachine; }

    void playSound_Background() {}
    void stopSound_Background() {}

    // The top bar's close button and the back key: the way out of the game screen.
    void leaveGameplay();
    // Escape with no popup up: the leave question.
    bool onBackKey() override;
    // The keyboard focus on the game screen: Tab moves it (starting on the spin button); the arrows stay
    // the bet and line keys and Space the spin key; Enter presses the focused button while the ring shows.
    bool arrowsMoveFocus() const override { return false; }
    bool spacePressesFocus() const override { return false; }
    eng::Node* preferredFocus() const override;
    void askToLeave();
    GameDialogNode* objLeaveDialog() const;
    // Where leaving goes (the main menu once it exists); installed by the start-up code.
    using LeaveRunner = std::function<void()>;
    static void setLeaveRunner(LeaveRunner runner);
    // Whether the last game screen was left because the smallest stake could not be
    // paid; reading it clears it (the next main menu tells the player what to do).
    static bool takeLeftOutOfCoins();
    // What the H key opens (the history page); nothing when not installed.
    static void setHistoryRunner(LeaveRunner runner);
    // A key of the keyboard pressed over the game screen.
    void onGameKeyPressed(eng::KeyCode key);
    // Turbo is on and the machine is busy (reels, presentation or auto-spin): the screen runs fast.
    bool isTurboRunning() const;
    // How many times faster than normal the screen runs now: turbo, or the reels landing.
    double playSpeed() const;

    SpinCycle& objSpinCycle() { return *spinCycle; }
    eng::Sprite* objBackground() const { return background; }
    float getIntroScale() const { return introScale; }
    // A swipe from `from` to `to` (scene coordinates, y up) that starts a spin.
    static bool isSpinSwipe(eng::Vec2 from, eng::Vec2 to);

    static constexpr float kSwipeMinDistance = 80.0f;
    static constexpr int kZOrderBackground = 0;
    static constexpr int kZOrderSlotMachine = 2000;
    static constexpr int kZOrderBottomBar = 3000;
    static constexpr int kZOrderTopBar = 8000;

    GameplayScene();

protected:
    ~GameplayScene() override;

private:
    void attachInput();
    void placeSlotMachine();
    void startOpeningZoom();
    // Owed bonus wheels and a free-spins series kept in the save go on.
    void resumeWhatTheSaveOwes();
    void presentSpinNotification(SpinNotification const& notification);
    SpinButtonNode* spinButton() const;

    std::unique_ptr<SpinCycle> spinCycle;
    SlotMachineNode* slotMachine = nullptr;
    eng::Sprite* background = nullptr;
    float introScale = 0;
    eng::Vec2 touchStart;
    bool touchOnReels = false; // the current touch began on the reel window
};
