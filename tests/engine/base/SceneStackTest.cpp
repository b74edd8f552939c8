// The scene stack: what replace, push, pop and pop-to-root do to the stack
// and the order of the enter and leave notifications, with and without fades.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Actions.h"
#include "tests/engine/base/EngineFixture.h"
#include "tests/engine/base/RecordingRenderer.h"

using namespace eng;

namespace {

using Log = std::vector<std::string>;

// Each override lets the base do its work and then logs, so an entry means that this step of the
// scene is done. The log belongs to the fixture, and the scene holds a bare pointer to it.
struct ProbeScene : Scene {
    ProbeScene(std::string n, Log* l) : name(std::move(n)), log(l) {}
    void onEnter() override { Scene::onEnter(); log->push_back(name + ".enter"); }
    void onEnterTransitionDidFinish() override { Scene::onEnterTransitionDidFinish(); log->push_back(name + ".entered"); }
    void onExitTransitionDidStart() override { Scene::onExitTransitionDidStart(); log->push_back(name + ".leaving"); }
    void onExit() override { Scene::onExit(); log->push_back(name + ".exit"); }
    void cleanup() override { Scene::cleanup(); log->push_back(name + ".cleanup"); }
    std::string name;
    Log* log;
};

class SceneStackTest : public ::testing::Test {
protected:
    void SetUp() override { director().reset(); }
    // The director is a singleton that outlives the fixture, while its scenes point to `log`; this
    // reset comes before `log` is destroyed.
    void TearDown() override { director().reset(); }
    static Director& director() { return Director::instance(); }

    ProbeScene* scene(std::string const& name) { return make<ProbeScene>(name, &log); }
    // Runs `first` and forgets its notifications.
    ProbeScene* start(std::string const& name) {
        ProbeScene* s = scene(name);
        director().runWithScene(s);
        // A frame of length 0 settles the start without moving any action forward.
        director().mainLoop(0);
        log.clear();
        return s;
    }
    void frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i) director().mainLoop(dt);
    }

    Log log;
};

} // namespace

TEST_F(SceneStackTest, RunWithSceneEntersAtOnce) {
    ProbeScene* a = scene("A");
    director().runWithScene(a);
    EXPECT_EQ(log, (Log{"A.enter", "A.entered"}));
    EXPECT_TRUE(a->isRunning());
    EXPECT_EQ(director().runningScene(), a);
}

TEST_F(SceneStackTest, ReplaceSwitchesAtTheEndOfTheFrameOldLeavingFirst) {
    // A weak reference shows whether the stack let go of the scene without keeping it alive
    // itself.
    WeakRef<Scene> a = start("A");
    ProbeScene* b = scene("B");
    director().replaceScene(b);
    EXPECT_TRUE(log.empty()); // nothing happens until the frame
    frames(1);
    EXPECT_EQ(log, (Log{"A.leaving", "A.exit", "A.cleanup", "B.enter", "B.entered"}));
    EXPECT_EQ(director().sceneCount(), 1u);
    EXPECT_FALSE(a); // released
}

TEST_F(SceneStackTest, PushKeepsTheSceneBelowAndPopReturnsToIt) {
    ProbeScene* a = start("A");
    // 100 units in 1 s make 5 units per 0.05 s frame. Two frames and the push frame, which still
    // steps A before the switch at its end, give 15.
    a->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    frames(2); // 0.1 s
    director().pushScene(scene("B"));
    frames(1);
    EXPECT_EQ(log, (Log{"A.leaving", "A.exit", "B.enter", "B.entered"}));
    EXPECT_EQ(director().sceneCount(), 2u);
    frames(4); // A is off stage: its move waits
    EXPECT_NEAR(a->position().x, 15, 1e-3);

    log.clear();
    director().popScene();
    // The pop happens at the end of this frame, so A gets no step in it and stays at 15; the next
    // frame brings it to 20.
    frames(1);
    EXPECT_EQ(log, (Log{"B.leaving", "B.exit", "B.cleanup", "A.enter", "A.entered"}));
    EXPECT_EQ(director().runningScene(), a);
    EXPECT_NEAR(a->position().x, 15, 1e-3); // it goes on from where it was
    frames(1);
    EXPECT_NEAR(a->position().x, 20, 1e-3);
}

TEST_F(SceneStackTest, PopToRootCleansUpTheCoveredScenesUnseen) {
    start("A");
    director().pushScene(scene("B"));
    frames(1);
    director().pushScene(scene("C"));
    frames(1);
    log.clear();
    director().popToRootScene();
    frames(1);
    // B already left the stage when C covered it, so it gets just its cleanup. C is on stage and
    // goes through all three steps before A enters.
    EXPECT_EQ(log, (Log{"B.cleanup", "C.leaving", "C.exit", "C.cleanup", "A.enter", "A.entered"}));
    EXPECT_EQ(director().sceneCount(), 1u);
}

// The game's "replace": pop to the root, then replace it, in one frame.
TEST_F(SceneStackTest, PopToRootThenReplaceSwitchesOnceToTheNewScene) {
    start("A");
    director().pushScene(scene("B"));
    frames(1);
    log.clear();
    director().popToRootScene();
    director().replaceScene(scene("C"));
    frames(1);
    // The two requests merge into one switch: A, the root, is cleaned up without entering in
    // between, and C takes its place as the single scene.
    EXPECT_EQ(log, (Log{"A.cleanup", "B.leaving", "B.exit", "B.cleanup", "C.enter", "C.entered"}));
    EXPECT_EQ(director().sceneCount(), 1u);
    EXPECT_EQ(static_cast<ProbeScene*>(director().runningScene())->name, "C");
}

TEST_F(SceneStackTest, PoppingTheOnlySceneIsRefused) {
    ProbeScene* a = start("A");
    director().popScene();
    frames(1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(director().runningScene(), a);
}

TEST_F(SceneStackTest, FadeEntersTheNewSceneFirstAndFinishesAfterTheDuration) {
    WeakRef<Scene> a = start("A");
    // With a fade the order differs from a plain switch: B enters while A is still on stage, and
    // A's exit and B's "entered" wait for the end.
    director().replaceScene(scene("B"), FadeTransition{0.25f, Color3B::BLACK});
    frames(1);
    EXPECT_EQ(log, (Log{"A.leaving", "B.enter"}));
    EXPECT_TRUE(director().isInTransition());
    EXPECT_TRUE(a->isRunning()); // both scenes run during the fade
    frames(4); // 0.2 s into the fade, which starts counting with the next frame
    EXPECT_EQ(log.size(), 2u);
    frames(1); // 0.25 s
    EXPECT_EQ(log, (Log{"A.leaving", "B.enter", "A.exit", "A.cleanup", "B.entered"}));
    EXPECT_FALSE(director().isInTransition());
    EXPECT_FALSE(a);
}

TEST_F(SceneStackTest, FadedPushAndPop) {
    start("A");
    director().pushScene(scene("B"), FadeTransition{0.2f});
    // One frame starts the fade and four of 0.05 s run through its 0.2 s.
    frames(5);
    // A stays on the stack below B and so gets no cleanup; in the pop below, B is dropped and does
    // get one.
    EXPECT_EQ(log, (Log{"A.leaving", "B.enter", "A.exit", "B.entered"}));
    log.clear();
    director().popScene(FadeTransition{0.2f});
    frames(5);
    EXPECT_EQ(log, (Log{"B.leaving", "A.enter", "B.exit", "B.cleanup", "A.entered"}));
}

TEST_F(SceneStackTest, ChangeDuringAFadeWaitsForItsEnd) {
    start("A");
    director().replaceScene(scene("B"), FadeTransition{0.2f});
    frames(2); // 0.05 s into the fade
    director().pushScene(scene("C"));
    frames(2);
    EXPECT_EQ(log.size(), 2u);
    frames(1); // the fade ends, then the push takes effect in the same frame
    EXPECT_EQ(log, (Log{"A.leaving", "B.enter", "A.exit", "A.cleanup", "B.entered", "B.leaving", "B.exit", "C.enter",
                        "C.entered"}));
}

TEST_F(SceneStackTest, FadeDrawsTheOldSceneDarkeningThenTheNewOneBrightening) {
    RecordingRenderer renderer;
    director().setRenderer(&renderer);
    ProbeScene* a = start("A");
    a->addChild(LayerColor::create({255, 0, 0, 255}));
    ProbeScene* b = scene("B");
    b->addChild(LayerColor::create({0, 255, 0, 255}));
    director().replaceScene(b, FadeTransition{1.0f, Color3B{0, 0, 255}});
    // A frame of length 0 starts the fade at time 0, so the times in the loop count from here.
    frames(1, 0); // the fade starts
    struct Expect {
        float at;
        uint8_t sceneRed;
        uint8_t overlay;
    };
    float now = 0;
    // Half of the 1 s darkens and half brightens. At 0.25 s the overlay is halfway, 255 * 0.5 =
    // 127.5, rounded to 128; at 0.5 s it is opaque and the scene below is already B, with no red;
    // at 0.75 s it is back at 128.
    for (Expect e : {Expect{0.25f, 255, 128}, Expect{0.5f, 0, 255}, Expect{0.75f, 0, 128}}) {
        frames(1, e.at - now);
        now = e.at;
        // One quad is the scene's layer, the other the overlay, which comes last so that it covers
        // the scene.
        ASSERT_EQ(renderer.calls.size(), 2u) << "at " << e.at;
        EXPECT_EQ(renderer.calls[0].color.r, e.sceneRed) << "at " << e.at;
        EXPECT_EQ(renderer.calls[1].color, (Color4B{0, 0, 255, e.overlay})) << "at " << e.at;
        EXPECT_EQ(renderer.calls[1].size, director().frameSize());
    }
    // This reaches 1 s: the overlay is gone and B's green layer is drawn alone.
    frames(1, 0.25f);
    ASSERT_EQ(renderer.calls.size(), 1u);
    EXPECT_EQ(renderer.calls[0].color.g, 255);
}

TEST_F(SceneStackTest, TouchesAreIgnoredDuringAFade) {
    start("A");
    ProbeScene* b = scene("B");
    int began = 0;
    auto* listener = TouchListener::create();
    // The result is true on each call, so the listener counts the press and claims it.
    listener->onBegan = [&](Touch const&) { return ++began > 0; };
    b->addTouchListener(listener);
    director().replaceScene(b, FadeTransition{0.2f});
    // B has entered by now, so its listener is on stage and it is the fade that holds the press
    // back.
    frames(1);
    director().handlePress({10, 10}, PointerButton::Primary);
    EXPECT_EQ(began, 0);
    frames(4);
    director().handlePress({10, 10}, PointerButton::Primary);
    EXPECT_EQ(began, 1);
}

TEST_F(SceneStackTest, StoppedAnimationFreezesEverything) {
    ProbeScene* a = start("A");
    a->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    director().replaceScene(scene("B"));
    // Stopped before any frame has run, so the replacement is still pending; ten frames must
    // neither carry it out nor move A.
    director().stopAnimation();
    frames(10);
    EXPECT_TRUE(log.empty());
    EXPECT_FLOAT_EQ(a->position().x, 0);
    director().startAnimation();
    // The request was kept, not dropped: the first frame after the restart completes it.
    frames(1);
    EXPECT_EQ(log.back(), "B.entered");
}
