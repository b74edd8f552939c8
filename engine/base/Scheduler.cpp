// The scheduler: timers stepped once per frame.
#include "engine/base/Scheduler.h"

#include <algorithm>

#include "engine/base/Action.h"
#include "engine/base/Node.h"

namespace eng {

void Scheduler::schedule(Callback callback, Node* target, std::string const& key, float interval,
                         unsigned repeat, float delay) {
    // Keeps one timer per target and key, which lets unschedule stop at its first match.
    unschedule(target, key);
    auto timer = std::make_shared<Timer>();
    timer->callback = std::move(callback);
    timer->target = target;
    timer->key = key;
    timer->interval = std::max(0.0f, interval);
    timer->untilNext = delay > 0 ? double(delay) : timer->interval;
    // Counts the first call as well: repeat 2 gives 3 calls. The forever value is kept apart
    // because adding 1 would wrap it to 0.
    timer->callsLeft = repeat == kRepeatForever ? kRepeatForever : repeat + 1;
    // A node off the stage starts paused until resumeTarget; a timer without a target runs at
    // once.
    timer->paused = target && !target->isRunning();
    timers_.push_back(std::move(timer));
}

void Scheduler::scheduleOnce(Callback callback, Node* target, std::string const& key, float delay) {
    schedule(std::move(callback), target, key, 0, 0, delay);
}

void Scheduler::unschedule(Node* target, std::string const& key) {
    for (size_t i = 0; i < timers_.size(); ++i) {
        if (timers_[i]->target == target && timers_[i]->key == key) {
            // Erasing is not enough: update may still hold this timer in frame_, and the flag
            // makes it skip it.
            timers_[i]->cancelled = true;
            timers_.erase(timers_.begin() + long(i));
            return;
        }
    }
}

void Scheduler::unscheduleAll(Node* target) {
    std::erase_if(timers_, [target](std::shared_ptr<Timer> const& t) {
        if (t->target != target) return false;
        t->cancelled = true;
        return true;
    });
}

void Scheduler::unscheduleEverything() {
    for (auto& t : timers_) t->cancelled = true;
    timers_.clear();
}

bool Scheduler::isScheduled(Node* target, std::string const& key) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](std::shared_ptr<Timer> const& t) { return t->target == target && t->key == key; });
}

void Scheduler::pauseTarget(Node* target) {
    for (auto& t : timers_)
        if (t->target == target) t->paused = true;
}

void Scheduler::resumeTarget(Node* target) {
    for (auto& t : timers_)
        if (t->target == target) t->paused = false;
}

void Scheduler::update(float dt) {
    // The copy shares the timers, so one that is erased during its own callback stays alive, and
    // one added now waits for the next update.
    frame_ = timers_; // callbacks may change timers_ freely
    for (auto& timer : frame_) {
        if (timer->cancelled || timer->paused) continue;
        timer->sinceLast += dt;
        // With interval 0.5, a step of 0.6 leaves -0.1, and the next call is due in 0.4. A step of
        // 1.2 leaves -0.7, which is raised to 0: one call now and one on the next update.
        timer->untilNext -= dt;
        if (timer->untilNext > kActionTimeEpsilon) continue;

        // Keep the remainder so an interval does not drift, but never owe more than one call.
        timer->untilNext = std::max(timer->untilNext + timer->interval, 0.0);
        float sinceLast = float(timer->sinceLast);
        timer->sinceLast = 0;
        bool last = timer->callsLeft != kRepeatForever && --timer->callsLeft == 0;
        // Removed before the call, so that the callback can schedule the same key again without
        // losing the new timer.
        if (last) unschedule(timer->target, timer->key);

        // The callback may drop the last other reference to its node; this one holds it until the
        // call returns.
        RefPtr<Node> keepAlive(timer->target);
        timer->callback(sinceLast);
    }
    frame_.clear();
}

} // namespace eng
