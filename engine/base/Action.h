// Timed actions: the base classes and the ones that combine other actions.
//
// An action runs on one node (node->runAction(action)) and is stepped once per
// frame with the frame time while the node is running. Timing is exact on a
// stepped clock: composite actions place their children on one time line, so
// the time left over when a step finishes one child goes on into the next, a
// chain of durations ends exactly at their sum, and instant actions that
// follow run in the same step.
//
//  - IntervalAction: a finite duration and update(t) with t from 0 to 1. Every
//    timed action derives from it (subclasses implement start() and update()).
//  - InstantAction: duration 0, fire() runs once.
//  - Sequence, Spawn, Repeat combine interval actions; RepeatForever never ends.
//
// Create them with their create() functions (end-of-frame pooled like nodes).
// An action instance runs on one node at a time and belongs to one composite.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class Node;

// Steps this close to a boundary count as reaching it (float frame times).
inline constexpr double kActionTimeEpsilon = 1e-5;

class Action : public Ref {
public:
    virtual void start(Node* target);
    virtual void stop();
    // Advances by one frame of `dt` seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;

    Node* target() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }

protected:
    Node* target_ = nullptr; // null when not running
    int tag_ = -1;
};

class IntervalAction : public Action {
public:
    explicit IntervalAction(float duration);
    double duration() const { return duration_; }
    // The time run so far (from 0 to the duration).
    double elapsed() const { return elapsed_; }

    void start(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    // Puts the action `time` seconds after its start (composites drive their children so).
    virtual void advanceTo(double time);
    // Progress 0 … 1 (an elastic ease may pass slightly beyond).
    virtual void update(float t) = 0;

protected:
    double duration_;
    double elapsed_ = 0;
};

class InstantAction : public IntervalAction {
public:
    InstantAction() : IntervalAction(0) {}
    void start(Node* target) override;
    void update(float t) override;

protected:
    virtual void fire() = 0;

private:
    bool fired_ = false;
};

// What Sequence and Spawn share: the actions they combine (a null one is
// left out, with a log line) and their create() functions.
template <class Combined>
class ActionGroup : public IntervalAction {
public:
    template <class... A>
    static Combined* create(A*... actions) {
        return make<Combined>(std::vector<IntervalAction*>{actions...});
    }
    static Combined* create(std::vector<IntervalAction*> const& actions) { return make<Combined>(actions); }

protected:
    explicit ActionGroup(std::vector<IntervalAction*> const& actions);

    std::vector<RefPtr<IntervalAction>> actions_;
};

// Runs its actions one after the other.
class Sequence : public ActionGroup<Sequence> {
public:
    explicit Sequence(std::vector<IntervalAction*> const& actions);

    void start(Node* target) override;
    void stop() override;
    void advanceTo(double time) override;
    void update(float t) override;

private:
    std::vector<double> starts_;
    size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionGroup<Spawn> {
public:
    explicit Spawn(std::vector<IntervalAction*> const& actions);

    void start(Node* target) override;
    void stop() override;
    void advanceTo(double time) override;
    void update(float t) override;

private:
    std::vector<bool> finished_;
};

// Runs its action `times` times back to back.
class Repeat : public IntervalAction {
public:
    Repeat(IntervalAction* action, unsigned times);
    static Repeat* create(IntervalAction* action, unsigned times) { return make<Repeat>(action, times); }

    void start(Node* target) override;
    void stop() override;
    void advanceTo(double time) override;
    void update(float t) override;

private:
    void finishCycle();

    RefPtr<IntervalAction> action_;
    unsigned times_;
    unsigned completed_ = 0;
    bool cycleStarted_ = false;
};

// Runs its action again and again until stopped.
class RepeatForever : public Action {
public:
    explicit RepeatForever(IntervalAction* action);
    static RepeatForever* create(IntervalAction* action) { return make<RepeatForever>(action); }

    void start(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

private:
    RefPtr<IntervalAction> action_;
    double cycleTime_ = 0;
    bool cycleStarted_ = false;
};

} // namespace eng
