// The director: scene stack, fade transitions and the frame loop.
#include "engine/base/Director.h"

#include <algorithm>

#include "engine/base/Action.h"
#include "engine/base/Log.h"
#include "engine/base/Renderer.h"
#include "engine/base/Scene.h"

namespace eng {

Director& Director::instance() {
    static Director* director = new Director(); // never destroyed: nodes may die at exit and ask for it
    return *director;
}

// --- Scene stack ---

Scene* Director::runningScene() const { return stack_.empty() ? nullptr : stack_.back().get(); }

// Compares by identity. The answer decides whether a scene going off the stage is cleaned up or
// keeps its state for its return.
bool Director::onStack(Scene* scene) const {
    return std::any_of(stack_.begin(), stack_.end(), [scene](RefPtr<Scene> const& s) { return s.get() == scene; });
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("DIRECTOR: runWithScene with a null scene");
        return;
    }
    if (!stack_.empty()) {
        log("DIRECTOR: runWithScene with a scene already running; replacing it");
        // Unlike a first scene, this one enters only when the next step applies the change.
        replaceScene(scene);
        return;
    }
    stack_.emplace_back(scene);
    // Set before the callbacks, so the next applySceneChange() finds the top already on the stage
    // and does not enter it twice.
    stage_ = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene, std::optional<FadeTransition> fade) {
    if (!scene) {
        log("DIRECTOR: replaceScene with a null scene");
        return;
    }
    // With nothing to fade from, the scene enters at once and the fade is dropped.
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    // Holds the old top while its slot is overwritten, since the stack may have been its last
    // owner.
    RefPtr<Scene> replaced = stack_.back();
    stack_.back() = scene;
    // A scene that never reached the stage leaves no trace.
    if (replaced != stage_ && !onStack(replaced.get())) replaced->cleanup();
    // The last change in a frame decides the look: a push with a fade followed by a replace
    // without one ends in a plain cut.
    pendingFade_ = fade;
}

void Director::pushScene(Scene* scene, std::optional<FadeTransition> fade) {
    if (!scene) {
        log("DIRECTOR: pushScene with a null scene");
        return;
    }
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    // The same scene twice would make one object both the covered scene and the one above it.
    if (onStack(scene)) {
        log("DIRECTOR: pushScene of a scene already on the stack");
        return;
    }
    stack_.emplace_back(scene);
    pendingFade_ = fade;
}

void Director::popScene(std::optional<FadeTransition> fade) {
    // The root scene is never popped, so a running game keeps a scene to show.
    if (stack_.size() <= 1) {
        log("DIRECTOR: popScene with no scene below the top; nothing popped");
        return;
    }
    RefPtr<Scene> popped = stack_.back();
    stack_.pop_back();
    // The scene on the stage must exit before its cleanup, so it is left to applySceneChange().
    // One pushed and popped within a frame never entered and is cleaned up here.
    if (popped != stage_) popped->cleanup();
    pendingFade_ = fade;
}

void Director::popToRootScene(std::optional<FadeTransition> fade) {
    while (stack_.size() > 1) {
        RefPtr<Scene> popped = stack_.back();
        stack_.pop_back();
        // With root, A and B stacked and B on the stage, A already exited when it was covered and
        // is cleaned up now; B waits for the switch.
        if (popped != stage_) popped->cleanup();
    }
    pendingFade_ = fade;
}

void Director::leave(Scene* scene, bool leftStack) {
    scene->onExit();
    if (leftStack) scene->cleanup();
}

void Director::applySceneChange() {
    if (fade_) return; // the change waits for the fade in progress
    Scene* top = runningScene();
    // Only the final top counts. Pushing a scene and popping it again before this point causes no
    // switch, and its fade must not linger for a later one.
    if (top == stage_.get()) {
        pendingFade_.reset();
        return;
    }
    // After a pop, stage_ can be the last owner of the outgoing scene, so both scenes are held
    // while their callbacks run.
    RefPtr<Scene> outgoing = stage_;
    RefPtr<Scene> incoming = top;
    std::optional<FadeTransition> fade = pendingFade_;
    pendingFade_.reset();
    // The stage and the pending fade are settled before any callback, so a scene change asked for
    // in onEnter() is kept for the next step.
    stage_ = incoming;
    events_.notePointerChange();

    bool outgoingLeftStack = outgoing && !onStack(outgoing.get());
    // A fade of zero length, or one with no outgoing scene, falls through to the plain cut. This
    // also keeps draw() from dividing by zero.
    if (fade && fade->duration > 0 && outgoing) {
        outgoing->onExitTransitionDidStart();
        if (incoming) incoming->onEnter();
        // step() advances the fade before it calls this method, so the elapsed time starts
        // counting with the next step.
        fade_ = Fade{*fade, outgoing, outgoingLeftStack};
        return;
    }
    if (outgoing) {
        outgoing->onExitTransitionDidStart();
        leave(outgoing.get(), outgoingLeftStack);
    }
    if (incoming) {
        incoming->onEnter();
        incoming->onEnterTransitionDidFinish();
    }
}

void Director::finishFade() {
    // Moved out first, so the callbacks below see no transition, while the local copy keeps the
    // outgoing scene alive to the end.
    Fade fade = std::move(*fade_);
    fade_.reset();
    events_.notePointerChange(); // the stage takes input again
    // The stack is checked again because the outgoing scene may have been pushed back during the
    // fade; it then exits but keeps its state.
    leave(fade.outgoing.get(), fade.outgoingLeftStack && !onStack(fade.outgoing.get()));
    if (stage_) stage_->onEnterTransitionDidFinish();
}

// --- Frame loop ---

void Director::mainLoop(float dt) {
    if (!animating_) return;
    if (renderer_ == nullptr) drawPendingFrame(); // this frame leaves the last drawn one in place
    ++frames_;
    int steps = 1;
    double const speed = speedSource_ ? speedSource_() : 1.0;
    if (speed > 1.0) {
        // The fraction carries over between frames. At speed 2.5 the first frame has credit 2.5,
        // runs 2 steps and keeps 0.5; the next has 3.0, runs 3 and keeps nothing.
        speedCredit_ += speed;
        steps = static_cast<int>(speedCredit_);
        speedCredit_ -= steps;
    } else {
        speedCredit_ = 0;
    }
    for (int i = 0; i < steps; ++i) {
        step(dt);
        // The fast part can end inside the frame (say the reels have landed): what
        // follows it waits for the next frame and its own speed.
        if (i + 1 < steps && (speedSource_ ? speedSource_() : 1.0) < speed) {
            // Steps cut short here are not owed to a later frame.
            speedCredit_ = 0;
            break;
        }
    }
    // Asked once after all steps and before drawing, so a changed hover look shows in this same
    // frame.
    if (events_.pointerNeedsRefresh()) events_.refreshPointer(inputRoot());
    if (drawOnDemand_) {
        // Only the renderer is remembered. A frame still waiting is simply replaced, and its
        // drawing never happens.
        pendingDraw_ = renderer_;
    } else if (renderer_) {
        draw(*renderer_);
    }
    // Drained once per frame, so a pooled object made in one step lasts through the remaining
    // steps of a fast frame.
    AutoreleasePool::drain();
}

void Director::setDrawOnDemand(bool onDemand) {
    // The waiting frame is drawn under the old mode before the switch.
    drawPendingFrame();
    drawOnDemand_ = onDemand;
}

void Director::drawPendingFrame() {
    if (Renderer* renderer = pendingDraw_) {
        // Cleared before drawing, so a nested call cannot draw the frame twice.
        pendingDraw_ = nullptr;
        draw(*renderer);
    }
}

void Director::step(float dt) {
    ++steps_;
    actions_.update(dt);
    scheduler_.update(dt);
    if (fade_) {
        fade_->elapsed += dt;
        // Summed frame times can land just short of the duration; the epsilon saves the fade from
        // running one step too long.
        if (fade_->elapsed >= fade_->look.duration - kActionTimeEpsilon) finishFade();
    }
    // Comes after finishFade(), so a change that waited for the fade starts in the same step.
    applySceneChange();
}

void Director::setSpeedSource(std::function<double()> source) {
    speedSource_ = std::move(source);
    speedCredit_ = 0;
}

void Director::draw(Renderer& renderer) {
    renderer.beginFrame();
    Node* shown = stage_.get();
    uint8_t overlay = 0;
    if (fade_) {
        // The scenes swap at the midpoint, where the overlay is opaque and hides the cut. For a
        // 0.5 second fade, the overlay is 128 over the outgoing scene at 0.125 and 128 over the
        // incoming one at 0.375.
        double half = fade_->look.duration / 2;
        double t = fade_->elapsed;
        if (t < half) {
            shown = fade_->outgoing.get();
            overlay = uint8_t(std::clamp(t / half, 0.0, 1.0) * 255 + 0.5);
        } else {
            overlay = uint8_t(std::clamp(1.0 - (t - half) / half, 0.0, 1.0) * 255 + 0.5);
        }
    }
    if (shown) shown->visit(renderer, AffineTransform::identity(), 255, Color3B::WHITE);
    if (fade_) {
        Color3B c = fade_->look.color;
        renderer.fillQuad(AffineTransform::identity(), frameSize_, {c.r, c.g, c.b, overlay});
    }
    // Drawn after the overlay, so a fade does not dim it.
    if (notification_) notification_->visit(renderer, AffineTransform::identity(), 255, Color3B::WHITE);
    if (Node* root = inputRoot()) focus_.drawRing(root, renderer);
    renderer.endFrame();
}

// --- Input ---

Node* Director::inputRoot() const {
    // Checked before the fade, so a modal dialog still takes input during a transition.
    if (notification_ && notificationTakesInput_) return notification_.get();
    return fade_ ? nullptr : stage_.get();
}

void Director::handlePress(Vec2 screenPoint, PointerButton button) {
    drawPendingFrame();
    // Done before the root is checked, so the ring hides even when nothing takes the press.
    focus_.pointerPressed(); // the mouse player sees no ring
    Node* root = inputRoot();
    if (root == nullptr) return;
    if (button == PointerButton::Primary) {
        // The flip to y up uses the frame height: at 640, the screen point (100, 40) becomes (100,
        // 600).
        events_.touchBegan(root, screenToWorld(screenPoint));
    } else {
        events_.secondaryClick(root, screenToWorld(screenPoint));
    }
}

void Director::handleTouchMoved(Vec2 screenPoint) {
    drawPendingFrame();
    // Needs no input root, so a touch begun before a fade can still be followed and ended during
    // it.
    events_.touchMoved(screenToWorld(screenPoint));
}

void Director::handleTouchEnded(Vec2 screenPoint) {
    drawPendingFrame();
    events_.touchEnded(screenToWorld(screenPoint));
}

void Director::handleTouchCancelled(Vec2 screenPoint) {
    drawPendingFrame();
    events_.touchCancelled(screenToWorld(screenPoint));
}

void Director::handleKeyPressed(KeyCode key) {
    drawPendingFrame();
    Node* root = inputRoot();
    // The root is tested first, so the focus never gets a key press without a tree.
    if (root == nullptr || focus_.keyPressed(root, key)) return;
    events_.keyPressed(root, key);
}

void Director::handleKeyReleased(KeyCode key) {
    drawPendingFrame();
    Node* root = inputRoot();
    // The focus hears every release, so a press it took ends even when nothing takes input now (a fade).
    if (focus_.keyReleased(root, key) || root == nullptr) return;
    events_.keyReleased(root, key);
}

void Director::handlePointerMoved(Vec2 screenPoint) {
    drawPendingFrame(); // the hover look may change
    // The root may be null here, during a fade for instance, and is passed on as it is.
    events_.pointerMoved(inputRoot(), screenToWorld(screenPoint));
}

void Director::handlePointerLeft() {
    drawPendingFrame();
    events_.pointerLeft();
}

void Director::handleWheel(Vec2 screenPoint, int steps) {
    drawPendingFrame();
    events_.wheel(inputRoot(), screenToWorld(screenPoint), steps);
}

void Director::setNotificationNodeTakesInput(bool takes) {
    if (takes != notificationTakesInput_) events_.notePointerChange();
    notificationTakesInput_ = takes;
}

// --- Notification node ---

void Director::setNotificationNode(Node* node) {
    // Setting the same node again changes nothing, not even whether it takes input.
    if (node == notification_.get()) return;
    RefPtr<Node> old = notification_;
    notification_ = node;
    if (notificationTakesInput_) events_.notePointerChange();
    // A new node starts without input, so setNotificationNodeTakesInput(true) has to come after
    // this call.
    notificationTakesInput_ = false;
    if (old && old->isRunning()) old->onExit();
    if (notification_) {
        notification_->onEnter();
        notification_->onEnterTransitionDidFinish();
    }
}

// --- Reset ---

void Director::reset() {
    // The outgoing scene goes first, because it may have left the stack and would then be missed
    // by the loop below.
    if (fade_) {
        Fade fade = std::move(*fade_);
        fade_.reset();
        if (fade.outgoing->isRunning()) fade.outgoing->onExit();
        fade.outgoing->cleanup();
    }
    // Only the scene on the stage is still entered; those covered below it exited earlier and just
    // need the cleanup.
    if (stage_ && stage_->isRunning()) stage_->onExit();
    for (auto& scene : stack_) scene->cleanup();
    setNotificationNode(nullptr);
    stack_.clear();
    stage_ = nullptr;
    pendingFade_.reset();
    events_.removeAll();
    focus_.reset();
    scheduler_.unscheduleEverything();
    // Drained after the scenes, listeners and callbacks are let go, so pooled objects go last.
    AutoreleasePool::drain();
    frameSize_ = Size(1136, 640);
    renderer_ = nullptr;
    drawOnDemand_ = false;
    pendingDraw_ = nullptr;
    animating_ = true;
    animationInterval_ = 1.0 / 60.0;
    frames_ = 0;
    steps_ = 0;
    speedSource_ = nullptr;
    speedCredit_ = 0;
}

} // namespace eng
