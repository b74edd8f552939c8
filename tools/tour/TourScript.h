// A headless script over the real game: a list of steps run one after another
// on the stepped clock of a HeadlessDriver.
//
// A step may act once (a tap on a node found by its real position, a key, a
// forced grid, a screenshot) and then waits, frame by frame, until its
// condition holds; when the condition is not met within the step's frame
// limit, or the node to tap is not there, the script stops, names the step and
// saves what the screen showed as failed-step.png.
// Only the frame before a screenshot is drawn. Every 60 frames the game clock moves on one second, so the reward timers
// run with the frames.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/EventDispatcher.h"
#include "engine/base/Geometry.h"

namespace eng {
class HeadlessDriver;
class Node;
} // namespace eng

namespace tour {

class TourScript {
public:
    using Condition = std::function<bool()>;
    using Action = std::function<bool()>; // false: the step cannot be done
    using NodeFinder = std::function<eng::Node*()>;
    using PointFinder = std::function<eng::Vec2()>; // a world point; x < 0 when there is none

    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr float kDefaultLimitSeconds = 20.0f;

    TourScript(eng::HeadlessDriver& driver, std::string folder);

    // --- Building the list ---
    // Waits until `done` holds, at most `limitSeconds`; `eachFrame` (when given)
    // runs before every frame of the wait, e.g. to close what pops up meanwhile.
    void waitUntil(std::string what, Condition done, float limitSeconds = kDefaultLimitSeconds,
                   std::function<void()> eachFrame = {});
    // Lets the game run for a while (animations settle).
    void idle(float seconds);
    // Taps the middle of the node `find` answers; fails when it answers null or an invisible node.
    void tapNode(std::string what, NodeFinder find);
    // Taps a world point (the platform's own screens report theirs).
    void tapPoint(std::string what, PointFinder find);
    void pressKey(std::string what, eng::KeyCode key);
    // Runs game code once (forcing a grid, reading a value).
    void act(std::string what, Action action);
    // Saves "NN-name.png" into the folder.
    void shot(std::string name);
    // Moves the game clock on at once (the two-hour bonus, the next day).
    void clockForward(std::string what, int64_t seconds);

    // --- Running ---
    // Runs every step; false at the first one that fails (see failure()).
    bool run();
    std::string const& failure() const { return failure_; }
    std::vector<std::string> const& savedFiles() const { return saved_; }
    size_t stepCount() const { return steps_.size(); }

    // A screenshot right now (inside a wait's eachFrame); false when it cannot be saved.
    bool shotNow(std::string const& name);
    // A tap at a world point right now (inside a wait's eachFrame).
    void tapWorldNow(eng::Vec2 world);
    // One frame on the stepped clock, updated but not drawn.
    void frame();
    // One frame drawn too, for a screenshot.
    void drawnFrame();
    // The middle of a node in the running scene's points, for the driver's taps.
    static eng::Vec2 scenePointOf(eng::Node* node);
    static eng::Vec2 scenePointOfWorld(eng::Vec2 world);

private:
    struct Step {
        std::string what;
        Action action;  // may be empty
        Condition done; // may be empty: done after the action
        std::function<void()> eachFrame;
        int frameLimit = 0;
    };
    void tickClock();
    // What the screen showed when a wait ran out, as failed-step.png (not counted as a shot).
    void saveFailureShot();
    void add(std::string what, Action action, Condition done, float limitSeconds, std::function<void()> eachFrame = {});

    eng::HeadlessDriver& driver_;
    std::string folder_;
    std::vector<Step> steps_;
    std::vector<std::string> saved_;
    std::string failure_;
    int frames_ = 0;
    int shots_ = 0;
    bool failedShots_ = false;
};

} // namespace tour
