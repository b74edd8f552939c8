// The director's notification node, over which the platform draws its screens.
#include <gtest/gtest.h>

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Renderer.h"
#include "engine/base/Scene.h"

namespace {

// Records the colour of every solid quad, in drawing order.
class QuadRecorder : public eng::Renderer {
public:
    // The tests draw plain colour layers, which arrive in fillQuad, so textures and clips can be
    // ignored.
    void drawTexture(eng::Texture const&, eng::Rect const&, eng::AffineTransform const&, eng::Size const&,
                     eng::Color4B, bool, bool) override {}
    void fillQuad(eng::AffineTransform const&, eng::Size const&, eng::Color4B color) override {
        quads.push_back(color);
    }
    std::vector<eng::Color4B> quads;

protected:
    void setClip(std::optional<eng::Rect> const&) override {}
};

// Each test starts with a reset director, a 960 by 640 frame and a running scene of one colour
// layer. The director is a single shared instance, so it is reset afterwards too. Colours serve as
// marks: red 10 is the first scene, red 30 its replacement and blue 20 the overlay.
class NotificationNodeTest : public testing::Test {
protected:
    void SetUp() override {
        director().reset();
        director().setFrameSize({960, 640});
        director().runWithScene(sceneWithColour({10, 0, 0, 255}));
    }
    void TearDown() override { director().reset(); }

    static eng::Director& director() { return eng::Director::instance(); }

    static eng::Scene* sceneWithColour(eng::Color4B colour) {
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(eng::LayerColor::create(colour, {960, 640}));
        return scene;
    }

    // A full-frame node with a touch and key listener that count what they get.
    eng::Node* makeOverlay(int& touches, int& keys) {
        eng::Node* overlay = eng::LayerColor::create({0, 0, 20, 255}, {960, 640});
        auto* touch = eng::TouchListener::create();
        // The counters are captured by reference, so they must be alive whenever input is handled.
        // Returning true claims the touch.
        touch->onBegan = [&touches](eng::Touch const&) {
            ++touches;
            return true;
        };
        overlay->addTouchListener(touch);
        auto* key = eng::KeyListener::create();
        key->onPressed = [&keys](eng::KeyCode) { ++keys; };
        overlay->addKeyListener(key);
        return overlay;
    }
};

TEST_F(NotificationNodeTest, IsDrawnAfterTheSceneAndThroughSceneChanges) {
    QuadRecorder recorder;
    director().setRenderer(&recorder);
    int touches = 0, keys = 0;
    director().setNotificationNode(makeOverlay(touches, keys));
    director().mainLoop(1.0f / 60);
    ASSERT_EQ(recorder.quads.size(), 2u);
    // The scene's quad comes first and the overlay's last, which puts the overlay on top.
    EXPECT_EQ(recorder.quads[0].r, 10);
    EXPECT_EQ(recorder.quads[1].b, 20);

    director().replaceScene(sceneWithColour({30, 0, 0, 255}));
    // Emptied so that the counts below belong to the next frame alone.
    recorder.quads.clear();
    director().mainLoop(1.0f / 60);
    ASSERT_EQ(recorder.quads.size(), 2u);
    EXPECT_EQ(recorder.quads[0].r, 30);
    EXPECT_EQ(recorder.quads[1].b, 20);
    EXPECT_TRUE(director().notificationNode()->isRunning());
}

TEST_F(NotificationNodeTest, RunsItsScheduledWork) {
    int touches = 0, keys = 0;
    eng::Node* overlay = makeOverlay(touches, keys);
    float ticked = 0;
    // With an interval of 0 the function runs in each frame, so 30 frames of 1/60 add up to 0.5.
    // The tolerance of 0.02 leaves room for one frame more or less, about 0.017.
    overlay->schedule([&ticked](float dt) { ticked += dt; }, 0.0f, "tick");
    director().setNotificationNode(overlay);
    for (int i = 0; i < 30; ++i) {
        director().mainLoop(1.0f / 60);
    }
    EXPECT_NEAR(ticked, 0.5f, 0.02f);
}

TEST_F(NotificationNodeTest, TakesInputOnlyWhileAskedAndThenTheSceneGetsNone) {
    int sceneTouches = 0, sceneKeys = 0;
    eng::Node* sceneNode = makeOverlay(sceneTouches, sceneKeys);
    director().runningScene()->addChild(sceneNode);
    int touches = 0, keys = 0;
    director().setNotificationNode(makeOverlay(touches, keys));
    director().mainLoop(1.0f / 60);

    // The overlay covers the whole frame, yet the scene gets this input, because taking input is
    // off until it is asked for.
    director().handlePress({100, 100}, eng::PointerButton::Primary);
    // Ends the first touch so that the press further down starts a new one.
    director().handleTouchEnded({100, 100});
    director().handleKeyPressed(eng::KeyCode::Enter);
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(keys, 0);
    EXPECT_EQ(sceneTouches, 1);
    EXPECT_EQ(sceneKeys, 1);

    // From here the overlay gets the input and the scene's counters have to stay at 1.
    director().setNotificationNodeTakesInput(true);
    director().handlePress({100, 100}, eng::PointerButton::Primary);
    director().handleTouchEnded({100, 100});
    director().handleKeyPressed(eng::KeyCode::Back);
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(keys, 1);
    EXPECT_EQ(sceneTouches, 1);
    EXPECT_EQ(sceneKeys, 1);
}

TEST_F(NotificationNodeTest, RemovingItStopsItAndResetDropsIt) {
    int touches = 0, keys = 0;
    eng::Node* overlay = makeOverlay(touches, keys);
    director().setNotificationNode(overlay);
    EXPECT_TRUE(overlay->isRunning());
    // Clearing the notification node makes the director let go of it, so the test holds a
    // reference of its own to inspect the node and set it again.
    overlay->retain();
    director().setNotificationNode(nullptr);
    EXPECT_FALSE(overlay->isRunning());
    EXPECT_EQ(director().notificationNode(), nullptr);
    director().setNotificationNode(overlay);
    // Gives the test's reference back while the director holds the node; the pointer is not used
    // after this.
    overlay->release();
    director().reset();
    EXPECT_EQ(director().notificationNode(), nullptr);
}

} // namespace
