// The step runner: actions, waits with frame limits, taps at real node positions and screenshots.
#include "tools/tour/TourScript.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "core/GameClock.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Node.h"
#include "engine/base/Scene.h"
#include "engine/sdl/HeadlessDriver.h"

namespace tour {

TourScript::TourScript(eng::HeadlessDriver& driver, std::string folder) : driver_(driver), folder_(std::move(folder)) {}

void TourScript::add(std::string what, Action action, Condition done, float limitSeconds,
                     std::function<void()> eachFrame) {
    Step step;
    step.what = std::move(what);
    step.action = std::move(action);
    step.done = std::move(done);
    step.eachFrame = std::move(eachFrame);
    // Adding 0.5 rounds to the nearest frame, so a float quotient just under 1200 for 20 s does
    // not lose a frame to the cast.
    step.frameLimit = static_cast<int>(limitSeconds / kFrame + 0.5f);
    steps_.push_back(std::move(step));
}

void TourScript::waitUntil(std::string what, Condition done, float limitSeconds, std::function<void()> eachFrame) {
    add("wait for " + what, {}, std::move(done), limitSeconds, std::move(eachFrame));
}

void TourScript::idle(float seconds) {
    // Both lambdas need the same counter, hence the shared pointer. The action sets it when the
    // step starts: for 2 s it is 120, the condition says no 120 times with one frame after each,
    // and yes on the next test. The extra second on the limit keeps the wait from timing out
    // first.
    auto left = std::make_shared<int>(0);
    int const frames = static_cast<int>(seconds / kFrame + 0.5f);
    add("idle", [left, frames] { *left = frames; return true; }, [left] { return (*left)-- <= 0; }, seconds + 1.0f);
}

eng::Vec2 TourScript::scenePointOfWorld(eng::Vec2 world) {
    eng::Scene* scene = eng::Director::instance().runningScene();
    // With no running scene there is nothing to convert into, and the point goes back unchanged.
    return scene != nullptr ? scene->convertToNodeSpace(world) : world;
}

eng::Vec2 TourScript::scenePointOf(eng::Node* node) {
    eng::Size const size = node->contentSize();
    return scenePointOfWorld(node->convertToWorldSpace(eng::Vec2(size.width * 0.5f, size.height * 0.5f)));
}

namespace {

// A node is on screen when it and every parent are visible and it is in the running scene.
bool isShown(eng::Node* node) {
    eng::Scene* scene = eng::Director::instance().runningScene();
    // The walk must arrive at the running scene: a detached node, or one in another scene, runs
    // out of parents and counts as not shown. Visibility is tested before the comparison, so a
    // hidden scene hides its nodes too.
    for (eng::Node* at = node; at != nullptr; at = at->parent()) {
        if (!at->isVisible()) {
            return false;
        }
        if (at == scene) {
            return true;
        }
    }
    return false;
}

} // namespace

void TourScript::tapNode(std::string what, NodeFinder find) {
    // The finder is called when the step runs, not when the list is built, so it can look for a
    // node that earlier steps bring up.
    add("tap " + what,
        [this, find = std::move(find)] {
            eng::Node* node = find();
            if (node == nullptr || !isShown(node)) {
                return false;
            }
            driver_.tap(scenePointOf(node));
            return true;
        },
        {}, 0.0f);
}

void TourScript::tapPoint(std::string what, PointFinder find) {
    add("tap " + what,
        [this, find = std::move(find)] {
            eng::Vec2 const world = find();
            // The sign is tested on the world point, before the conversion; 0 is still a valid
            // coordinate.
            if (world.x < 0 || world.y < 0) {
                return false;
            }
            driver_.tap(scenePointOfWorld(world));
            return true;
        },
        {}, 0.0f);
}

void TourScript::pressKey(std::string what, eng::KeyCode key) {
    add("press " + what, [this, key] { driver_.pressKey(key); return true; }, {}, 0.0f);
}

void TourScript::act(std::string what, Action action) { add(std::move(what), std::move(action), {}, 0.0f); }

void TourScript::shot(std::string name) {
    add("screenshot " + name, [this, name] { return shotNow(name); }, {}, 0.0f);
}

bool TourScript::shotNow(std::string const& name) {
    char prefix[16];
    // The counter goes up before use, so the first file starts with "01-", and a shot that fails
    // to save still uses up its number.
    std::snprintf(prefix, sizeof prefix, "%02d-", ++shots_);
    std::string const path = (std::filesystem::path(folder_) / (prefix + name + ".png")).string();
    // Waiting frames are not drawn, so one drawn frame is needed to make the picture current. It
    // also moves the game on by one frame.
    drawnFrame();
    if (!driver_.saveScreenshot(path)) {
        eng::log("TOUR: cannot save %s", path.c_str());
        // An eachFrame callback may ignore the false returned here; the flag still makes run()
        // fail at the end.
        failedShots_ = true;
        return false;
    }
    saved_.push_back(path);
    return true;
}

void TourScript::clockForward(std::string what, int64_t seconds) {
    add("move the clock on: " + what, [seconds] { GameClock::advance(seconds); return true; }, {}, 0.0f);
}

void TourScript::saveFailureShot() {
    drawnFrame();
    driver_.saveScreenshot((std::filesystem::path(folder_) / "failed-step.png").string());
}

void TourScript::tapWorldNow(eng::Vec2 world) { driver_.tap(scenePointOfWorld(world)); }

void TourScript::frame() {
    // Drawing is most of a frame's cost: the frames between two shots only update.
    eng::Director& director = eng::Director::instance();
    eng::Renderer* renderer = director.renderer();
    // The renderer is taken away for this one step only and must be put back, since drawnFrame()
    // relies on it.
    director.setRenderer(nullptr);
    driver_.step(1, kFrame);
    director.setRenderer(renderer);
    tickClock();
}

void TourScript::drawnFrame() {
    driver_.step(1, kFrame);
    tickClock();
}

void TourScript::tickClock() {
    // Drawn and undrawn frames share this count, so the clock moves on frames 60, 120 and so on,
    // whichever kind they are.
    if (++frames_ % 60 == 0) {
        GameClock::advance(1);
    }
}

bool TourScript::run() {
    for (size_t i = 0; i < steps_.size(); ++i) {
        Step const& step = steps_[i];
        // The action runs once, and a refusal ends the script before any frame is stepped.
        if (step.action && !step.action()) {
            failure_ = "step " + std::to_string(i + 1) + " (" + step.what + ") could not be done";
            eng::log("TOUR: %s", failure_.c_str());
            return false;
        }
        if (!step.done) {
            frame(); // let the tap or the key reach the game
            continue;
        }
        int waited = 0;
        // The condition is tested before the first frame, so one that already holds costs no time.
        // With a limit of 1200 it is tested up to 1201 times, the last time after frame 1200.
        while (!step.done()) {
            if (waited++ >= step.frameLimit) {
                failure_ = "step " + std::to_string(i + 1) + " (" + step.what + ") not met within " +
                           std::to_string(step.frameLimit) + " frames";
                eng::log("TOUR: %s", failure_.c_str());
                saveFailureShot();
                return false;
            }
            if (step.eachFrame) {
                // This runs before the frame, so a tap made here is handled in the frame that
                // follows. Frames it steps itself, as shotNow() does, do not count towards the
                // limit.
                step.eachFrame();
            }
            frame();
        }
    }
    if (failedShots_) {
        failure_ = "a screenshot could not be saved";
        return false;
    }
    eng::log("TOUR: %zu steps done, %zu screenshots, %d frames", steps_.size(), saved_.size(), frames_);
    return true;
}

} // namespace tour
