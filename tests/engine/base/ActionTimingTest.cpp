// Action timing on a stepped clock: chains end at the sum of their durations,
// leftover time carries into the next step, composites nest, eases follow
// their curves.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/Actions.h"
#include "engine/base/Ease.h"
#include "tests/engine/base/EngineFixture.h"

using namespace eng;

namespace {

// Runs actions on nodes of a live scene and advances the director by hand, so the state after each
// step can be worked out on paper. A test starts an action, steps a chosen time and reads the
// node's position, rotation, opacity or running action count. Chains are checked at several frame
// rates, because a step rarely ends exactly where an action does and the remainder must not be
// lost. The easing functions are also called directly, without a node, at points with known
// results.
struct Stepping {
    float dt;
    int framesTo165; // the frame on which 1.65 s is reached
};

class ReelChainTest : public EngineTest, public ::testing::WithParamInterface<Stepping> {};

} // namespace

// A reel's spin: wait 0.2 s, ease-out move down 2000 in 1.2 s, spring back 80 in 0.25 s, then call back.
TEST_P(ReelChainTest, EndCallbackComesOnTheFrameThatReachesTheSum) {
    Stepping s = GetParam();
    Node* reel = addNode();
    int calledOnFrame = -1;
    int frame = 0;
    reel->runAction(Sequence::create(DelayTime::create(0.2f),
                                     EaseOut::create(MoveBy::create(1.2f, Vec2(0, -2000)), 1.25f),
                                     EaseOut::create(MoveBy::create(0.25f, Vec2(0, 80)), 1.5f),
                                     Callback::create([&] { calledOnFrame = frame; })));
    // The callback reads the loop's own counter by reference. The five extra frames expose a late
    // call, and a repeated one as well, since it would overwrite the recorded frame.
    for (frame = 1; frame <= s.framesTo165 + 5; ++frame) step(s.dt);
    EXPECT_EQ(calledOnFrame, s.framesTo165);
    // Relative moves add up: -2000 + 80 = -1920, whatever the frame rate.
    EXPECT_FLOAT_EQ(reel->position().y, -1920);
    EXPECT_EQ(reel->numberOfRunningActions(), 0u);
}

// The frame count is 1.65 divided by the step, rounded up: at 1/30 s it is 49.5, so frame 50; at
// 0.7 s two frames reach only 1.4, so frame 3.
INSTANTIATE_TEST_SUITE_P(FrameRates, ReelChainTest,
                         ::testing::Values(Stepping{1.0f / 60, 99}, Stepping{1.0f / 30, 50}, Stepping{0.05f, 33},
                                           Stepping{0.01f, 165}, Stepping{0.7f, 3}));

class ActionTest : public EngineTest {};

TEST_F(ActionTest, LeftoverTimeOfAStepGoesIntoTheNextAction) {
    Node* node = addNode();
    node->runAction(Sequence::create(DelayTime::create(0.3f), MoveBy::create(0.2f, Vec2(100, 0))));
    step(0.2f);
    EXPECT_FLOAT_EQ(node->position().x, 0);
    step(0.2f); // 0.1 s into the move
    EXPECT_NEAR(node->position().x, 50, 1e-3);
    // The move needs only 0.1 s of this step, and the rest must not carry the node past 100.
    step(0.2f);
    EXPECT_FLOAT_EQ(node->position().x, 100);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, OneLongStepRunsAWholeChain) {
    Node* node = addNode();
    std::vector<int> calls;
    node->runAction(Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), Callback::create([&] { calls.push_back(1); }),
                                     MoveBy::create(0.5f, Vec2(0, 10)), Callback::create([&] { calls.push_back(2); })));
    // The chain lasts 1 s, so 4 s are left over; they must neither repeat a callback nor overshoot
    // a move.
    step(5.0f);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(node->position(), Vec2(10, 10));
}

TEST_F(ActionTest, InstantActionsAfterADelayRunInTheSameStep) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(Sequence::create(DelayTime::create(0.5f), Callback::create([&] { ++calls; }), Hide::create(),
                                     Callback::create([&] { ++calls; })));
    step(0.25f);
    EXPECT_EQ(calls, 0);
    // The delay ends exactly here with no time left, yet the three instant actions behind it must
    // not wait for another frame.
    step(0.25f);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(node->isVisible());
}

TEST_F(ActionTest, MoveToStartsFromWhereTheNodeIsWhenTheSequenceReachesIt) {
    Node* node = addNode();
    // MoveTo has to take its start when its turn comes, at x = 100. Taken at runAction the start
    // would be 0, the same as the target, and the node would not travel back.
    node->runAction(Sequence::create(MoveBy::create(1.0f, Vec2(100, 0)), MoveTo::create(1.0f, Vec2(0, 0))));
    step(1.5f); // halfway back from 100
    EXPECT_NEAR(node->position().x, 50, 1e-3);
}

TEST_F(ActionTest, SequenceInsideRepeatRestartsEachCycleWithLeftover) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(Repeat::create(Sequence::create(MoveBy::create(0.1f, Vec2(1, 0)), Callback::create([&] { ++calls; })), 3));
    // 0.25 s covers two cycles of 0.1 s and half of the third: two calls and x = 2.5. The next
    // step needs only 0.05 s to finish the last cycle.
    step(0.25f);
    EXPECT_EQ(calls, 2);
    EXPECT_NEAR(node->position().x, 2.5f, 1e-4);
    step(0.25f);
    EXPECT_EQ(calls, 3);
    EXPECT_FLOAT_EQ(node->position().x, 3);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverKeepsExactPace) {
    Node* node = addNode();
    node->runAction(RepeatForever::create(RotateBy::create(1.0f, 10)));
    // The pace is 10 degrees a second. Two cycle ends fall within these frames, and time dropped
    // at either would leave the node short of 25.
    step(1.0f / 60, 150); // 2.5 s
    EXPECT_NEAR(node->rotation(), 25, 1e-3);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

TEST_F(ActionTest, RepeatForeverOfASequenceTicksOncePerCycle) {
    // The wheel's pointer: up 18 in 0.35 s, down 18 in 0.35 s, then a tick sound.
    Node* pointer = addNode();
    int ticks = 0;
    pointer->runAction(RepeatForever::create(Sequence::create(EaseOut::create(MoveBy::create(0.35f, Vec2(0, 18)), 2),
                                                              EaseIn::create(MoveBy::create(0.35f, Vec2(0, -18)), 2),
                                                              Callback::create([&] { ++ticks; }))));
    step(1.0f / 60, 126); // 2.1 s: three whole cycles
    EXPECT_EQ(ticks, 3);
    EXPECT_NEAR(pointer->position().y, 0, 0.05); // a hair into the next rise, whose ease-out starts steeply
    step(1.0f / 60, 21); // 0.35 s more: at the top
    EXPECT_NEAR(pointer->position().y, 18, 1e-3);
}

TEST_F(ActionTest, RepeatForeverOfAnInstantRunsOncePerFrame) {
    Node* node = addNode();
    int calls = 0;
    // The action has no duration, so repeating it until the step's time is used up would never
    // end; one run per frame is the rule.
    node->runAction(RepeatForever::create(Callback::create([&] { ++calls; })));
    step(0.1f, 4);
    EXPECT_EQ(calls, 4);
}

TEST_F(ActionTest, HugeRepeatCountTurnsSteadily) {
    Node* node = addNode();
    // The whole repeat would last about 1.5 billion seconds. In 3.5 s it makes two and a third
    // turns of -10 degrees, about -23.33.
    node->runAction(Repeat::create(RotateBy::create(1.5f, -10), 999999999u));
    step(1.0f / 60, 210); // 3.5 s
    EXPECT_NEAR(node->rotation(), -10 * 3.5f / 1.5f, 1e-3);
}

TEST_F(ActionTest, SpawnLastsAsLongAsItsLongestAndFiresInstantsOnce) {
    Node* node = addNode();
    int calls = 0;
    // The parts share one start: the callback fires in the first step, the fade is done after 0.5
    // s, and the move keeps the spawn running until 1 s.
    node->runAction(Spawn::create(MoveTo::create(1.0f, Vec2(100, 0)), FadeTo::create(0.5f, 0),
                                  Callback::create([&] { ++calls; })));
    step(0.25f);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(node->opacity(), 128, 1);
    step(0.5f);
    EXPECT_EQ(node->opacity(), 0);
    EXPECT_NEAR(node->position().x, 75, 1e-3);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    step(0.25f);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(node->position().x, 100);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ToActionsEndOnTheirTargets) {
    Node* node = addNode();
    node->setRotation(350);
    node->runAction(Spawn::create(ScaleTo::create(0.3f, 2.0f, 0.5f), RotateTo::create(0.3f, 10),
                                  TintTo::create(0.3f, Color3B{10, 20, 30}), FadeOut::create(0.3f)));
    step(0.15f);
    EXPECT_NEAR(node->rotation(), 360, 1e-3); // the short way: through 360, not back through 180
    step(0.15f);
    EXPECT_FLOAT_EQ(node->scaleX(), 2.0f);
    EXPECT_FLOAT_EQ(node->scaleY(), 0.5f);
    // The angle is not wrapped: the short way from 350 to 10 adds 20 and ends at 370.
    EXPECT_NEAR(node->rotation(), 370, 1e-3);
    EXPECT_EQ(node->color(), (Color3B{10, 20, 30}));
    EXPECT_EQ(node->opacity(), 0);
}

TEST_F(ActionTest, StopByTagAndStopAll) {
    Node* node = addNode();
    Action* move = node->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    move->setTag(7);
    node->runAction(RotateBy::create(1.0f, 90));
    EXPECT_EQ(node->numberOfRunningActions(), 2u);
    EXPECT_EQ(node->getActionByTag(7), move);
    node->stopActionByTag(7);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    // The move was stopped before its first frame, so x stays 0 while the untagged rotation goes
    // on to half of 90.
    step(0.5f);
    EXPECT_FLOAT_EQ(node->position().x, 0);
    EXPECT_NEAR(node->rotation(), 45, 1e-3);
    node->stopAllActions();
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    step(0.5f);
    EXPECT_NEAR(node->rotation(), 45, 1e-3);
}

// The settings store's delayed commit: every change restarts a one-second wait.
TEST_F(ActionTest, RestartedDelayFiresOnceAfterTheLastRestart) {
    Node* timer = addNode();
    int commits = 0;
    auto restart = [&] {
        timer->stopAllActions();
        timer->runAction(Sequence::create(DelayTime::create(1.0f), Callback::create([&] { ++commits; })));
    };
    restart();
    step(0.1f, 5);
    restart();
    // By now 1.4 s have passed since the first start, so a timer that survived the restart would
    // already have fired.
    step(0.1f, 9);
    EXPECT_EQ(commits, 0);
    step(0.1f);
    EXPECT_EQ(commits, 1);
    step(0.1f, 20);
    EXPECT_EQ(commits, 1);
}

TEST_F(ActionTest, CallbackMayStopTheActionsOfItsOwnNode) {
    Node* node = addNode();
    int after = 0;
    // The first callback empties the node's action list while its own sequence is running, and the
    // second one must not follow, even within the same step.
    node->runAction(Sequence::create(Callback::create([&] { node->stopAllActions(); }),
                                     Callback::create([&] { ++after; })));
    node->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
    step(0.1f);
    step(0.1f);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ActionsWaitWhileTheNodeIsOffStage) {
    // With no parent to hold the node, this reference keeps it alive, here and while it is off the
    // stage again later.
    RefPtr<Node> node = make<Node>();
    node->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    step(0.5f);
    EXPECT_FLOAT_EQ(node->position().x, 0);
    scene->addChild(node.get());
    step(0.5f);
    EXPECT_NEAR(node->position().x, 50, 1e-3);
    node->removeFromParent(false); // kept, not cleaned up: the move pauses
    step(0.25f);
    EXPECT_NEAR(node->position().x, 50, 1e-3);
    // The move resumes with its remaining 0.5 s; the 0.25 s spent off the stage do not count.
    scene->addChild(node.get());
    step(0.5f);
    EXPECT_FLOAT_EQ(node->position().x, 100);
}

// --- Easing curves ---

struct CurvePoint {
    const char* name;
    // Takes the progress first and the curve's parameter second.
    float (*curve)(float, float);
    // The exponent for in, out and inOut; the period for elasticOut.
    float parameter;
    float t;
    float expected;
};

class EaseCurveTest : public ::testing::TestWithParam<CurvePoint> {};

TEST_P(EaseCurveTest, KnownPoints) {
    CurvePoint p = GetParam();
    EXPECT_NEAR(p.curve(p.t, p.parameter), p.expected, 1e-5) << p.name << " at " << p.t;
}

INSTANTIATE_TEST_SUITE_P(
    Curves, EaseCurveTest,
    ::testing::Values(CurvePoint{"in", ease::in, 2, 0.5f, 0.25f}, CurvePoint{"in", ease::in, 3, 0.5f, 0.125f},
                      CurvePoint{"out", ease::out, 2, 0.25f, 0.5f}, CurvePoint{"out", ease::out, 1.25f, 1, 1},
                      CurvePoint{"inOut", ease::inOut, 2, 0.25f, 0.125f},
                      CurvePoint{"inOut", ease::inOut, 2, 0.5f, 0.5f},
                      CurvePoint{"inOut", ease::inOut, 2, 0.75f, 0.875f},
                      CurvePoint{"elasticOut", ease::elasticOut, 0.3f, 0, 0},
                      CurvePoint{"elasticOut", ease::elasticOut, 0.3f, 1, 1},
                      // at a quarter period the sine is 0; at half a period 2^-1.5 above 1
                      CurvePoint{"elasticOut", ease::elasticOut, 0.3f, 0.075f, 1},
                      CurvePoint{"elasticOut", ease::elasticOut, 0.3f, 0.15f, 1.0f + 0.35355339f}));

TEST_F(ActionTest, EasedMoveFollowsItsCurveAndEndsExactly) {
    Node* node = addNode();
    node->runAction(EaseIn::create(MoveTo::create(1.0f, Vec2(100, 0)), 2));
    step(0.5f);
    EXPECT_NEAR(node->position().x, 25, 1e-3);
    step(0.5f);
    EXPECT_FLOAT_EQ(node->position().x, 100);
}

TEST_F(ActionTest, ElasticScaleOvershootsThenSettles) {
    Node* node = addNode();
    node->setScale(0.0001f);
    // With a period of 0.33 the first peak comes near t = 0.165, roughly 0.3 above the target, so
    // the 1.05 limit leaves ample room for sampling by frames.
    node->runAction(EaseElasticOut::create(ScaleTo::create(1.0f, 1.0f), 0.33f));
    float highest = 0;
    for (int i = 0; i < 60; ++i) {
        step(1.0f / 60);
        highest = std::max(highest, node->scale());
    }
    EXPECT_GT(highest, 1.05f);
    EXPECT_FLOAT_EQ(node->scale(), 1.0f);
}

TEST_F(ActionTest, EaseOverASpawnMovesAllItsParts) {
    Node* node = addNode();
    // The ease bends the progress of the spawn as a whole: half the time with exponent 2 gives the
    // square root of 0.5, so y is about 138.6.
    node->runAction(EaseOut::create(Spawn::create(MoveTo::create(0.66f, Vec2(0, 196)), ScaleTo::create(0.66f, 0.5f)), 2));
    step(0.33f);
    EXPECT_NEAR(node->position().y, 196 * std::sqrt(0.5f), 1e-2);
    step(0.33f);
    EXPECT_FLOAT_EQ(node->position().y, 196);
    EXPECT_FLOAT_EQ(node->scale(), 0.5f);
}
