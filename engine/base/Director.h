// The director: the scene stack and the frame loop of the game.
//
// The frame loop. The platform layer (the SDL window, or a test or headless
// driver) calls mainLoop(dt) once per frame with the frame time in seconds.
// One frame is:
//   1. the actions of every running node step by dt (ActionManager);
//   2. the scheduled callbacks run (Scheduler);
//   3. a fade transition in progress advances;
//   4. a scene change asked for during the frame takes effect (below);
//   5. the scene on the stage (or the fade) is drawn through the renderer, if
//      one is set, the notification node over it, and the keyboard focus's ring
//      over both while it shows;
//   6. the end-of-frame pool releases the objects nobody retained.
// Between 4 and 5, when the frame changed what may be under a still mouse
// pointer (a scene change, a dialog, a button enabled or hidden), the pointer
// is asked again (EventDispatcher::refreshPointer); otherwise it costs nothing.
// stopAnimation() (the game entering the background) makes mainLoop do
// nothing at all until startAnimation(). Input arrives between frames through
// the handle…() functions, in screen points (origin top-left, y down); the
// listeners receive world coordinates (y up).
//
// The scene stack. runWithScene() puts the first scene on the stage at once.
// replaceScene, pushScene, popScene and popToRootScene change the stack at
// once, and the stage follows at step 4 of the frame: the scene on top enters
// and the one that was on the stage leaves (a scene that stays on the stack
// below keeps its state and re-enters when it is uncovered). Several changes in
// one frame end in one switch to the final top. Scenes that leave the stack
// are cleaned up and released.
//
// Notification order of a switch from scene A (outgoing) to B (incoming):
//   without a transition, all within step 4:
//     A.onExitTransitionDidStart, A.onExit, [A.cleanup if A left the stack],
//     B.onEnter, B.onEnterTransitionDidFinish
//   with a fade of duration d:
//     at the start:   A.onExitTransitionDidStart, B.onEnter
//     for d seconds, counted from the next frame: both scenes run; A is
//                     drawn fading to the colour over the first half, B
//                     fading in from it over the second; touches are ignored
//     at the end:     A.onExit, [A.cleanup if A left the stack],
//                     B.onEnterTransitionDidFinish
//   runWithScene(B): B.onEnter, B.onEnterTransitionDidFinish.
// A change asked for during a fade waits for the fade to end.
#pragma once

#include <functional>
#include <optional>

#include "engine/base/ActionManager.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Geometry.h"
#include "engine/base/KeyboardFocus.h"
#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"

namespace eng {

class Node;
class Renderer;
class Scene;

// The button of a press: the primary one (the left mouse button, a finger) begins a touch, the
// secondary one (the right mouse button) is one click that begins no touch.
enum class PointerButton { Primary, Secondary };

struct FadeTransition {
    float duration = 0.25f;
    Color3B color = Color3B::BLACK;
};

class Director {
public:
    static Director& instance();

    // --- The stage ---
    // The size of the frame in world units (pixels), default 1136 × 640.
    void setFrameSize(Size size) { frameSize_ = size; }
    Size frameSize() const { return frameSize_; }
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* renderer() const { return renderer_; }

    // --- Scene stack ---
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene, std::optional<FadeTransition> fade = std::nullopt);
    void pushScene(Scene* scene, std::optional<FadeTransition> fade = std::nullopt);
    void popScene(std::optional<FadeTransition> fade = std::nullopt);
    void popToRootScene(std::optional<FadeTransition> fade = std::nullopt);
    // The top of the stack: the scene on the stage, or the one entering it.
    Scene* runningScene() const;
    size_t sceneCount() const { return stack_.size(); }
    bool isInTransition() const { return fade_.has_value(); }

    // --- Frame loop ---
    void mainLoop(float dt);
    // Drawing on demand (the headless driver's frames, where only the frames
    // someone looks at need their pixels): a frame's drawing waits until
    // drawPendingFrame(), and is dropped when the next frame draws over it. It
    // is made before anything could change what it shows: before the next input,
    // and before a frame that runs with no renderer (which draws nothing).
    void setDrawOnDemand(bool onDemand);
    bool drawsOnDemand() const { return drawOnDemand_; }
    // Draws the last frame if its drawing is still waiting (on demand only).
    void drawPendingFrame();
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // The frame interval the platform layer paces the loop at.
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double animationInterval() const { return animationInterval_; }
    uint64_t frameCount() const { return frames_; }
    // Fast play (the game's turbo). The source, asked at the start of every
    // frame, answers how many times faster the game runs (1 or less: normal).
    // A fast frame runs steps 1 to 4 above several times with the same dt (on
    // average `speed` of them; 2.5 alternates 2 and 3) and draws once: the game
    // goes through exactly the steps it would at normal speed, only more of them
    // per drawn frame, so every timer, action and draw comes in the same order.
    // The source is asked again after each step of a fast frame: when it answers
    // less, the frame ends there and draws. Null (the default) is normal speed.
    void setSpeedSource(std::function<double()> source);
    // The steps run since the start (equal to frameCount() without fast play).
    uint64_t stepCount() const { return steps_; }

    // --- Services ---
    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actionManager() { return actions_; }
    EventDispatcher& eventDispatcher() { return events_; }
    // The keyboard focus (KeyboardFocus.h): keys reach it before the key listeners, a press hides its ring,
    // and its ring is drawn over the frame.
    KeyboardFocus& keyboardFocus() { return focus_; }

    // --- Input, in screen points ---
    // Presses and keys go to a notification node that takes input, else to the
    // scene on the stage; during a fade the scene gets none. Keys go to the
    // keyboard focus first, and no further when it takes them.
    void handlePress(Vec2 screenPoint, PointerButton button);
    void handleTouchMoved(Vec2 screenPoint);
    void handleTouchEnded(Vec2 screenPoint);
    void handleTouchCancelled(Vec2 screenPoint);
    void handleKeyPressed(KeyCode key);
    void handleKeyReleased(KeyCode key);
    // The mouse (not a finger) over the stage: motion, leaving the window and the wheel (`steps` whole
    // notches, up positive). What is under a still pointer is asked again after a frame that changed it.
    void handlePointerMoved(Vec2 screenPoint);
    void handlePointerLeft();
    void handleWheel(Vec2 screenPoint, int steps);
    Vec2 screenToWorld(Vec2 screenPoint) const { return {screenPoint.x, frameSize_.height - screenPoint.y}; }

    // --- Notification node ---
    // A node drawn over every scene (toasts, dialogs): it enters the stage when
    // set, keeps running through scene changes and is drawn after the scene and
    // any fade. While it takes input, touches and keys go to it instead of the
    // scene (a modal dialog); otherwise it sees no input. Null removes it.
    void setNotificationNode(Node* node);
    Node* notificationNode() const { return notification_.get(); }
    void setNotificationNodeTakesInput(bool takes);
    bool notificationNodeTakesInput() const { return notificationTakesInput_; }

    // Takes every scene off the stage and the stack, drops every callback,
    // listener and pooled object, and restores the defaults (tests, shutdown).
    void reset();

private:
    Director() = default;

    struct Fade {
        FadeTransition look;
        RefPtr<Scene> outgoing;
        bool outgoingLeftStack;
        double elapsed = 0;
    };

    // The tree presses and keys go to now, null for none.
    Node* inputRoot() const;
    void applySceneChange();
    void finishFade();
    void leave(Scene* scene, bool leftStack);
    void draw(Renderer& renderer);
    void step(float dt);
    bool onStack(Scene* scene) const;

    Size frameSize_{1136, 640};
    Renderer* renderer_ = nullptr;
    bool drawOnDemand_ = false;
    Renderer* pendingDraw_ = nullptr; // the renderer the waiting frame goes to
    std::vector<RefPtr<Scene>> stack_;
    RefPtr<Scene> stage_; // the scene that is on the stage (entered)
    std::optional<Fade> fade_;
    std::optional<FadeTransition> pendingFade_;
    bool animating_ = true;
    double animationInterval_ = 1.0 / 60.0;
    uint64_t frames_ = 0;
    uint64_t steps_ = 0;
    std::function<double()> speedSource_;
    double speedCredit_ = 0;

    RefPtr<Node> notification_;
    bool notificationTakesInput_ = false;

    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher events_;
    KeyboardFocus focus_;
};

} // namespace eng
