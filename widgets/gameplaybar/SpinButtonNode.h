// The spin button of the gameplay bar: a tap spins once, a hold of 0.5 s
// spins with auto-spin on; held on to 1 s (or right-clicked) it opens the
// auto-spin panel. While auto-spin with options runs, the spins left show on
// the button (or "AUTO" when it runs until stopped), and "TURBO" under the
// count while turbo is on.
//
// While a spin is running the button does not start another one: a tap then
// lands the running reels at once and switches auto-spin off, a hold
// switches it on (the next spin starts when the presentation ends), and a
// line being shown is cut short. The game screen hands the desktop's Space
// key to pressBegan() and pressEnded(), so it works the button exactly like
// a finger; so does Enter while the keyboard focus is on the button
// (KeyboardFocus.h). Holds are timed in drawn frames, so a fast screen
// (turbo, reels landing) does not make a tap a hold.
#pragma once

#include <cstdint>

#include "engine/base/KeyboardFocus.h"
#include "engine/base/Scene.h"

class GameEventsProtocol;
class NodedSprite;

namespace eng {
class Label;
class Sprite;
} // namespace eng

class SpinButtonNode : public eng::Layer, public eng::FocusTarget {
public:
    static SpinButtonNode* create();

    void initialize(GameEventsProtocol* protocol);
    // The spin image while auto-spin is off, the auto image while it is on.
    void updateVisualStates();
    // Resolves a press: `dt` above 0 means the hold time has passed.
    void startSpinAction(float dt);

    // A press of the button (a touch down inside it, or the Space key) and its release.
    void pressBegan();
    void pressEnded();

    // The keyboard focus: always a button (what a press does depends on the machine, as for a finger).
    bool acceptsFocus() const override { return true; }
    void focusPressBegan() override { pressBegan(); }
    void focusPressEnded() override { pressEnded(); }
    void focusPressCancelled() override { pressEnded(); } // a release always resolves the press, as a finger's does

    bool isPressed() const { return pressed; }
    bool isHeld() const { return held; }
    eng::Label* objCountLabel() const { return countLabel; }
    eng::Label* objTurboLabel() const { return turboLabel; }
    NodedSprite* objImage() const { return image; }

    static constexpr float kHoldSeconds = 0.5f;
    static constexpr float kPanelHoldSeconds = 1.0f;
    static constexpr float kWidth = 128.0f;
    static constexpr float kHeight = 100.0f;

private:
    eng::Sprite* addBadge(eng::Vec2 centre, eng::Size size);
    // Every step while pressed: counts the hold once per drawn frame.
    void holdTick(float dt);

    GameEventsProtocol* protocol = nullptr;
    NodedSprite* image = nullptr;
    bool pressed = false;
    bool held = false; // down and not yet released (the panel's long press)
    double holdLeft = 0;      // seconds to the hold's auto-spin
    double panelHoldLeft = 0; // seconds to the panel
    uint64_t holdFrame = 0;   // the drawn frame the hold was last counted in
    eng::Label* countLabel = nullptr;
    eng::Label* turboLabel = nullptr;
    eng::Sprite* countBadge = nullptr;
    eng::Sprite* turboBadge = nullptr;
};
