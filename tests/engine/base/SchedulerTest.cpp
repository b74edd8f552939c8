// Scheduled callbacks: intervals, delays, repeat counts, unscheduling from
// inside callbacks, and pausing while the target node is off stage.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Scheduler.h"
#include "tests/engine/base/EngineFixture.h"

using namespace eng;

namespace {

// `frame` goes up before the step, so a call in the first step is recorded as 1. calls[i] and
// dts[i] belong to the same call. The recorder holds a pointer to the fixture and fills both.
class SchedulerTest : public EngineTest {
protected:
    // Steps 1/60 s frames and records the frame numbers of the calls.
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            step(1.0f / 60);
        }
    }
    std::function<void(float)> recorder() {
        return [this](float dt) {
            calls.push_back(frame);
            dts.push_back(dt);
        };
    }

    int frame = 0;
    std::vector<int> calls;
    std::vector<float> dts;
};

} // namespace

TEST_F(SchedulerTest, IntervalCallsEveryIntervalWithoutDrift) {
    Node* node = addNode();
    node->schedule(recorder(), 0.5f, "check");
    // 0.5 s is 30 frames of 1/60 s. Sixtieths do not add up exactly in floating point, so 30, 60,
    // 90 also shows that rounding does not push a call into the next frame.
    run(91);
    EXPECT_EQ(calls, (std::vector<int>{30, 60, 90}));
    // The callback gets the time since its last call, not the length of the frame.
    EXPECT_NEAR(dts[0], 0.5f, 1e-4);
}

TEST_F(SchedulerTest, EveryFrameWithIntervalZero) {
    Node* node = addNode();
    node->schedule(recorder(), 0, "wheel");
    run(3);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
}

TEST_F(SchedulerTest, UpdateCallsTheVirtualEveryFrame) {
    struct Ticker : Node {
        int ticks = 0;
        void update(float) override { ++ticks; }
    };
    auto* ticker = make<Ticker>();
    scene->addChild(ticker);
    ticker->scheduleUpdate();
    run(4);
    ticker->unscheduleUpdate();
    run(4);
    EXPECT_EQ(ticker->ticks, 4);
}

TEST_F(SchedulerTest, RepeatCountAndFirstDelay) {
    Node* node = addNode();
    node->schedule(recorder(), 0.25f, 2, 1.0f, "stars"); // 1 + 2 calls, the first after 1 s
    run(200);
    // 1 s is 60 frames and 0.25 s is 15, hence 60, 75 and 90. A fourth call would come at 105,
    // well within the 200 frames.
    EXPECT_EQ(calls, (std::vector<int>{60, 75, 90}));
    EXPECT_FALSE(node->isScheduled("stars"));
}

TEST_F(SchedulerTest, OnceAfterADelay) {
    Node* node = addNode();
    node->scheduleOnce(recorder(), 0.1f, "later");
    EXPECT_TRUE(node->isScheduled("later"));
    run(30);
    // 0.1 s is 6 frames; the other 24 would show a repeat.
    EXPECT_EQ(calls, (std::vector<int>{6}));
    EXPECT_FALSE(node->isScheduled("later"));
}

TEST_F(SchedulerTest, ReschedulingAKeyReplacesIt) {
    Node* node = addNode();
    node->schedule(recorder(), 0.1f, "k");
    node->schedule(recorder(), 0.5f, "k");
    // The first timer would have called at frames 6, 12 and so on; a single call at 30 shows that
    // the key holds just the second one.
    run(31);
    EXPECT_EQ(calls, (std::vector<int>{30}));
}

TEST_F(SchedulerTest, CallbackUnschedulesItselfAndAnother) {
    Node* node = addNode();
    int selfCalls = 0, otherCalls = 0;
    // Scheduled first so that it runs first within the frame: it gets its one call before "self"
    // removes it.
    node->schedule([&](float) { ++otherCalls; }, 0, "other");
    node->schedule(
        [&](float) {
            ++selfCalls;
            node->unschedule("self");
            node->unschedule("other");
        },
        0, "self");
    run(5);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 1); // it ran before "self" in the first frame, then never again
}

TEST_F(SchedulerTest, CallbackScheduledFromACallbackStartsNextFrame) {
    Node* node = addNode();
    // The adder runs in frame 1. What it adds must not be called in the same pass, so the first
    // recorded call is in frame 2.
    node->scheduleOnce([&](float) { node->schedule(recorder(), 0, "added"); }, 0, "adder");
    run(3);
    EXPECT_EQ(calls, (std::vector<int>{2, 3}));
}

TEST_F(SchedulerTest, PausedWhileTheNodeIsOffStage) {
    // The node has no parent at first and again after its removal, so this reference is what keeps
    // it alive.
    RefPtr<Node> node = make<Node>();
    node->schedule(recorder(), 0, "tick");
    run(3);
    EXPECT_TRUE(calls.empty());
    scene->addChild(node.get());
    run(2);
    // With false the callback stays scheduled and merely pauses; the plain call drops it, as the
    // next test shows. Frames 1 to 3 and 6 to 7 pass off stage, so the calls fall on 4, 5 and 8.
    node->removeFromParent(false);
    run(2);
    EXPECT_EQ(calls, (std::vector<int>{4, 5}));
    scene->addChild(node.get());
    run(1);
    EXPECT_EQ(calls, (std::vector<int>{4, 5, 8}));
}

TEST_F(SchedulerTest, CleanupAndDestructionDropCallbacks) {
    Node* node = addNode();
    WeakRef<Node> weak(node);
    node->schedule(recorder(), 0, "tick");
    node->removeFromParent(); // cleans up
    run(3);
    EXPECT_TRUE(calls.empty());
    // The scene was the node's owner, so removal destroys it, and the scheduler must hold neither
    // the node nor an entry for it.
    EXPECT_FALSE(weak);
    EXPECT_EQ(director().scheduler().count(), 0u);
}

TEST_F(SchedulerTest, CallbackThatRemovesItsNodeIsSafe) {
    Node* node = addNode();
    WeakRef<Node> weak(node);
    int calls = 0;
    node->schedule(
        [&](float) {
            ++calls;
            // This drops the node's owner and its callbacks while one of them is still running.
            node->removeFromParent();
            node->setPosition(1, 1); // still alive until the callback returns
        },
        0, "bye");
    run(3);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(weak);
}

TEST_F(SchedulerTest, NodelessCallbacksAlwaysRun) {
    Scheduler& scheduler = director().scheduler();
    // No target node, interval 0 and one repeat: 1 + 1 calls, in frames 1 and 2.
    scheduler.schedule(recorder(), nullptr, "global", 0, 1);
    run(4);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST_F(SchedulerTest, NothingRunsWhileTheAnimationIsStopped) {
    Node* node = addNode();
    node->schedule(recorder(), 0, "tick");
    director().stopAnimation();
    run(3);
    director().startAnimation();
    run(1);
    // The fixture counts the three stopped frames too, but their calls are not made up for later.
    EXPECT_EQ(calls, (std::vector<int>{4}));
}

// Fast play: a frame runs whole steps of the same dt, so the callbacks come at the same steps as at normal speed.
TEST_F(SchedulerTest, AFastFrameRunsWholeStepsAndTheCallbacksComeAtTheSameSteps) {
    auto stepsOfCalls = [this](double speed, int& frames) {
        // Both runs start from a reset director and a new scene, so that their step counts can be
        // compared.
        director().reset();
        scene = eng::Scene::create();
        director().runWithScene(scene);
        std::vector<uint64_t> steps;
        Node* node = addNode();
        // Records step counts, not frame numbers, because the steps are what must match between
        // the two speeds.
        node->schedule([&steps](float) { steps.push_back(Director::instance().stepCount()); }, 0.25f, "tick");
        director().setSpeedSource([speed] { return speed; });
        frames = 0;
        while (steps.size() < 8) {
            step(1.0f / 60);
            ++frames;
        }
        return steps;
    };
    int normalFrames = 0;
    int fastFrames = 0;
    std::vector<uint64_t> const normal = stepsOfCalls(1.0, normalFrames);
    std::vector<uint64_t> const fast = stepsOfCalls(2.5, fastFrames);
    EXPECT_EQ(fast, normal);
    EXPECT_EQ(director().frameCount(), static_cast<uint64_t>(fastFrames));
    // Eight calls 0.25 s apart take 2 s, about 120 steps: some 120 frames at normal speed and 48
    // at 2.5. The tolerance covers the frames at either end.
    EXPECT_NEAR(fastFrames, normalFrames / 2.5, 2.0) << "2.5 steps a frame on average";
    director().setSpeedSource(nullptr);
    uint64_t const before = director().stepCount();
    step(1.0f / 60, 3);
    EXPECT_EQ(director().stepCount(), before + 3) << "without a source, one step a frame";
}

// A fast frame whose source slows down after one of its steps ends with that step and draws; the
// next frame runs at the new speed.
TEST_F(SchedulerTest, AFastFrameEndsAtTheStepAfterWhichItsSourceSlowsDown) {
    // With {10, 2.5, 3, 3, 2} the first frame ends at step 3 instead of 10, and the next runs the
    // 2 whole steps in 2.5. With {10, 1, 12, 10, 2} the first frame runs in full and the slowdown
    // after step 12 ends the second at its second step. With {10, 10, 4, 10, 10} the speed stays
    // the same, so no frame is cut short.
    struct Case {
        double fast;
        double after;
        uint64_t slowAfterStep; // counted from the first step of the case
        uint64_t firstFrame;    // steps of the first and the second frame
        uint64_t secondFrame;
    };
    for (Case const c : {Case{10, 1, 4, 4, 1}, Case{10, 2.5, 3, 3, 2}, Case{10, 10, 4, 10, 10}, Case{10, 1, 12, 10, 2},
                         Case{10, 1, 10, 10, 1}}) {
        SCOPED_TRACE(testing::Message() << c.fast << " -> " << c.after << " after step " << c.slowAfterStep);
        director().setSpeedSource(nullptr);
        uint64_t const start = director().stepCount();
        bool slow = false;
        Node* node = addNode();
        node->schedule(
            [&](float) {
                // The count includes the step that is running, so the first step gives 1.
                if (Director::instance().stepCount() - start == c.slowAfterStep) {
                    slow = true;
                }
            },
            0, "speed");
        director().setSpeedSource([&] { return slow ? c.after : c.fast; });
        step(1.0f / 60);
        EXPECT_EQ(director().stepCount() - start, c.firstFrame);
        uint64_t const second = director().stepCount();
        step(1.0f / 60);
        EXPECT_EQ(director().stepCount() - second, c.secondFrame);
        // The source and the callback refer to locals of this round, so both must go before the
        // round ends.
        director().setSpeedSource(nullptr);
        node->removeFromParent();
    }
}
