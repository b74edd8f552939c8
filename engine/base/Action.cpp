// Action bases and the composite actions (sequence, spawn, repeat).
#include "engine/base/Action.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace eng {

// --- Action ---

void Action::start(Node* target) { target_ = target; }

// A null target_ doubles as the sign that the action was stopped. The composite loops below test
// it after running a child, since that child may have stopped them.
void Action::stop() { target_ = nullptr; }

// --- IntervalAction ---

IntervalAction::IntervalAction(float duration) : duration_(std::max(0.0, double(duration))) {}

void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
}

void IntervalAction::step(float dt) {
    elapsed_ += dt;
    // The call is virtual, so a composite that is stepped itself spreads the new time over its
    // children here.
    advanceTo(elapsed_);
}

bool IntervalAction::isDone() const { return elapsed_ >= duration_ - kActionTimeEpsilon; }

void IntervalAction::advanceTo(double time) {
    double t = 1;
    // Outside the last 1e-5 s t stays exactly 1, so the final update is never 0.9999. The test
    // also keeps a zero duration away from the division.
    if (time < duration_ - kActionTimeEpsilon) t = std::clamp(time / duration_, 0.0, 1.0);
    update(float(t));
}

// --- InstantAction ---

void InstantAction::start(Node* target) {
    IntervalAction::start(target);
    fired_ = false;
}

void InstantAction::update(float) {
    if (fired_) return;
    // Set before fire(), so an update() that arrives while fire() is running cannot fire again.
    fired_ = true;
    fire();
}

// --- ActionGroup ---

template <class Combined>
ActionGroup<Combined>::ActionGroup(std::vector<IntervalAction*> const& actions) : IntervalAction(0) {
    for (IntervalAction* a : actions) {
        // Dropping nulls here lets the loops over actions_ dereference every entry unchecked.
        if (a) actions_.emplace_back(a);
        else log("ACTION: a null action was left out of a sequence or spawn");
    }
}

// --- Sequence ---

Sequence::Sequence(std::vector<IntervalAction*> const& actions) : ActionGroup(actions) {
    double at = 0;
    for (auto& a : actions_) {
        // Durations 1, 0 and 2 give starts 0, 1, 1 and a total of 3. They are read once, so a
        // child's duration must not change afterwards.
        starts_.push_back(at);
        at += a->duration();
    }
    duration_ = at;
}

void Sequence::start(Node* target) {
    IntervalAction::start(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // Only the current child can be running: earlier ones were stopped on completion and later
    // ones have not been started.
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    IntervalAction::stop();
}

// One call may finish several children. With children of 0.3 s and 0.5 s, time 0.4 completes the
// first and puts the second at 0.1. current_ only moves forward, so an earlier time does not
// reopen a finished child.
void Sequence::advanceTo(double time) {
    while (current_ < actions_.size() && target_) {
        IntervalAction* action = actions_[current_].get();
        if (!currentStarted_) {
            action->start(target_);
            currentStarted_ = true;
        }
        double local = time - starts_[current_];
        if (local < action->duration() - kActionTimeEpsilon) {
            action->advanceTo(local);
            return;
        }
        action->advanceTo(action->duration());
        // stop() has already stopped this child and cleared currentStarted_. Going on would stop
        // it twice.
        if (!target_) return; // stopped from inside the child (a callback that stopped its node's actions)
        action->stop();
        currentStarted_ = false;
        ++current_;
    }
}

void Sequence::update(float t) { advanceTo(double(t) * duration_); }

// --- Spawn ---

Spawn::Spawn(std::vector<IntervalAction*> const& actions) : ActionGroup(actions) {
    for (auto& a : actions_) duration_ = std::max(duration_, a->duration());
}

void Spawn::start(Node* target) {
    IntervalAction::start(target);
    finished_.assign(actions_.size(), false);
    // All children start up front, unlike in Sequence, where each starts when its turn comes.
    for (auto& a : actions_) a->start(target);
}

void Spawn::stop() {
    // advanceTo() stops children as they finish, but update() marks none as finished, so after an
    // eased run all of them are stopped here.
    for (size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) actions_[i]->stop();
    IntervalAction::stop();
}

void Spawn::advanceTo(double time) {
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        IntervalAction* action = actions_[i].get();
        if (time < action->duration() - kActionTimeEpsilon) {
            action->advanceTo(time);
            continue;
        }
        action->advanceTo(action->duration());
        if (!target_) return;
        action->stop();
        finished_[i] = true;
    }
}

void Spawn::update(float t) {
    // Driven by an ease: every child follows the same curve over its own share of the time.
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        IntervalAction* action = actions_[i].get();
        double d = action->duration();
        if (d <= 0) {
            action->update(1);
        } else if (t >= 1) {
            action->update(t);
        } else {
            // In a 2 s spawn, a 0.5 s child at t = 0.1 gets 0.1 * 2 / 0.5 = 0.4, and stays at 1
            // from t = 0.25 on.
            action->update(float(std::min(1.0, double(t) * duration_ / d)));
        }
    }
}

// --- Repeat ---

Repeat::Repeat(IntervalAction* action, unsigned times) : IntervalAction(0), action_(action), times_(times) {
    duration_ = action ? action->duration() * double(times) : 0;
    if (!action) log("ACTION: Repeat of a null action does nothing");
}

void Repeat::start(Node* target) {
    IntervalAction::start(target);
    completed_ = 0;
    cycleStarted_ = false;
}

void Repeat::stop() {
    if (cycleStarted_ && action_) action_->stop();
    cycleStarted_ = false;
    IntervalAction::stop();
}

void Repeat::finishCycle() {
    action_->stop();
    cycleStarted_ = false;
    ++completed_;
}

void Repeat::advanceTo(double time) {
    if (!action_) return;
    double d = action_->duration();
    while (completed_ < times_ && target_) {
        if (!cycleStarted_) {
            action_->start(target_);
            cycleStarted_ = true;
        }
        // With d = 0.5 and two cycles completed, time 1.2 gives local 0.2. Multiplying by the
        // count avoids piling up rounding errors.
        double local = time - d * double(completed_);
        // When d is 0, all remaining cycles run in this one call unless the action is stopped.
        if (d > 0 && local < d - kActionTimeEpsilon) {
            action_->advanceTo(local);
            return;
        }
        action_->advanceTo(d);
        if (!target_) return;
        finishCycle();
    }
}

void Repeat::update(float t) { advanceTo(double(t) * duration_); }

// --- RepeatForever ---

RepeatForever::RepeatForever(IntervalAction* action) : action_(action) {
    if (!action) log("ACTION: RepeatForever of a null action does nothing");
}

void RepeatForever::start(Node* target) {
    Action::start(target);
    cycleTime_ = 0;
    cycleStarted_ = false;
}

void RepeatForever::stop() {
    if (cycleStarted_ && action_) action_->stop();
    cycleStarted_ = false;
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!action_) return;
    double d = action_->duration();
    // An action without duration runs one cycle per frame rather than spinning for ever.
    cycleTime_ = d > kActionTimeEpsilon ? cycleTime_ + dt : d;
    // A long frame can span cycles: with d = 0.5, a cycleTime_ of 1.1 completes two and leaves the
    // third at 0.1.
    while (target_) {
        if (!cycleStarted_) {
            action_->start(target_);
            cycleStarted_ = true;
        }
        if (cycleTime_ < d - kActionTimeEpsilon) {
            action_->advanceTo(cycleTime_);
            return;
        }
        action_->advanceTo(d);
        if (!target_) return; // stopped from inside the cycle
        action_->stop();
        cycleStarted_ = false;
        cycleTime_ -= d; // may end a hair below 0: the next cycle starts at its beginning
        if (d <= kActionTimeEpsilon) return;
    }
}

} // namespace eng
