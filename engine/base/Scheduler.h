// Timed callbacks on the main thread.
//
// A callback belongs to a target node (or to no node: always live) and has a
// key unique for that target; scheduling a key again replaces it. A node's
// callbacks are paused while it is not running and dropped when it is cleaned
// up or destroyed. A callback may unschedule itself or any other callback,
// and schedule new ones (they start with the next frame).
//
// Timing: the first call comes `delay` seconds after scheduling when the delay
// is above 0, else one interval later (every frame for interval 0); then every
// interval, carrying the remainder so calls do not drift; at most one call per
// callback per frame. Each call receives the time since its previous call.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Node;

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    // Calls `callback` 1 + `repeat` times (or for ever).
    void schedule(Callback callback, Node* target, std::string const& key, float interval,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(Callback callback, Node* target, std::string const& key, float delay);
    void unschedule(Node* target, std::string const& key);
    void unscheduleAll(Node* target);
    // Drops every callback of every target.
    void unscheduleEverything();
    bool isScheduled(Node* target, std::string const& key) const;
    size_t count() const { return timers_.size(); }

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // One frame.
    void update(float dt);

private:
    struct Timer {
        Callback callback;
        Node* target;
        std::string key;
        double interval;
        double untilNext;
        double sinceLast = 0;
        unsigned callsLeft; // kRepeatForever: no limit
        bool paused;
        bool cancelled = false;
    };

    std::vector<std::shared_ptr<Timer>> timers_;
    std::vector<std::shared_ptr<Timer>> frame_; // the timers of the frame being run
};

} // namespace eng
