// The mouse pointer: what it finds (front-most first, covers, buttons), the
// hover look and the cursor, what a still pointer notices after a frame (a
// dialog, a scene change, a hidden or removed button), the wheel's routing and
// the gathering of a trackpad's fractions into whole notches.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Scene.h"
#include "tests/engine/base/EngineFixture.h"
#include "tests/engine/base/RecordingRenderer.h"

using namespace eng;

namespace {

class PointerTest : public EngineTest {
protected:
    // A 100 x 100 node at (x, y) whose listener answers `hit` over its rectangle and counts the questions.
    Node* target(std::string const& name, float x, float y, int z, PointerHit hit, Node* parent = nullptr) {
        auto* node = make<Node>();
        node->setContentSize({100, 100});
        node->setPosition(x, y);
        (parent ? parent : scene)->addChild(node, z);
        auto* listener = TouchListener::create();
        // The count goes up before the hit test, so a question is noted even when the point
        // misses. A miss gives the default answer, which lets the search go on to what lies
        // behind. A cover names no node, so it ends the search with nothing to light up.
        listener->onPointer = [this, node, hit](Vec2 at) -> PointerAnswer {
            ++questions;
            if (!node->hitTest(at)) return {};
            return {hit, hit == PointerHit::Button ? node : nullptr};
        };
        listener->onWheel = [this, node, name](Vec2 at, int steps) {
            // Returning false passes the wheel on to whatever is behind; returning true ends its
            // way here.
            if (!wheelTakers || !node->hitTest(at)) return false;
            wheels.push_back(name + ":" + std::to_string(steps));
            return true;
        };
        node->addTouchListener(listener);
        return node;
    }
    // Screen points (y down) over the scene's 640-high frame.
    void moveTo(Vec2 world) { director().handlePointerMoved({world.x, 640 - world.y}); }
    // The flip turns world (50, 50) into screen (50, 590), the point that the touch test writes
    // out directly.
    void wheelAt(Vec2 world, int steps) { director().handleWheel({world.x, 640 - world.y}, steps); }
    Cursor cursor() const { return director().eventDispatcher().cursor(); }
    Node* hovered() const { return director().eventDispatcher().hoveredNode(); }

    // Calls to onPointer on nodes made by target(), hit or miss. If it stands still over a frame,
    // none of them was asked.
    int questions = 0;
    // When false, the nodes made by target() decline the wheel, covers included.
    bool wheelTakers = true;
    // One "name:steps" entry for each wheel event taken, in order.
    std::vector<std::string> wheels;
};

using Wheels = std::vector<std::string>;

} // namespace

TEST_F(PointerTest, TheFrontMostAnswerDecidesTheHoverTheLookAndTheCursor) {
    Node* back = target("back", 0, 0, 0, PointerHit::Button);
    Node* front = target("front", 50, 0, 10, PointerHit::Button);
    Node* cover = target("cover", 300, 0, 20, PointerHit::Cover);
    target("under-cover", 300, 0, 5, PointerHit::Button);
    struct Case {
        Vec2 at;
        Node* lit; // null: none
        Cursor cursor;
    };
    // back spans x from 0 to 100, front 50 to 150 and the cover 300 to 400, so 20 meets back
    // alone, 70 both and 120 front alone. One pointer goes through the cases in order, so each
    // also checks that the look left by the one before is put back.
    Case const cases[] = {
        {{20, 50}, back, Cursor::Hand},    // only the back one there
        {{70, 50}, front, Cursor::Hand},   // both: the front one
        {{320, 50}, nullptr, Cursor::Arrow}, // a cover hides the button under it
        {{700, 50}, nullptr, Cursor::Arrow}, // nothing there
        {{120, 50}, front, Cursor::Hand},
    };
    for (Case const& c : cases) {
        moveTo(c.at);
        EXPECT_EQ(hovered(), c.lit) << c.at.x;
        EXPECT_EQ(cursor(), c.cursor) << c.at.x;
        // All three are checked each time, because a node that is not lit has to be at exactly 1
        // again, not merely smaller than the lit one.
        for (Node* node : {back, front, cover}) {
            if (node == c.lit) EXPECT_GT(node->lookScale(), 1.0f) << c.at.x;
            else EXPECT_EQ(node->lookScale(), 1.0f) << c.at.x;
        }
    }
    director().handlePointerLeft();
    EXPECT_EQ(hovered(), nullptr);
    EXPECT_EQ(front->lookScale(), 1.0f) << "leaving the window puts the look back";
    EXPECT_EQ(cursor(), Cursor::Arrow);
}

TEST_F(PointerTest, HiddenNodesAndDisabledListenersAreNotAsked) {
    Node* hidden = target("hidden", 0, 0, 30, PointerHit::Button);
    hidden->setVisible(false);
    auto* off = make<Node>();
    scene->addChild(off, 20);
    auto* stray = TouchListener::create();
    stray->enabled = false;
    // Answers without a hit test, so if this listener were asked at all, the cover would win
    // everywhere and hovered() would be null.
    stray->onPointer = [](Vec2) -> PointerAnswer { return {PointerHit::Cover, nullptr}; };
    off->addTouchListener(stray);
    Node* visible = target("visible", 0, 0, 0, PointerHit::Button);
    moveTo({50, 50});
    EXPECT_EQ(hovered(), visible) << "past the hidden node and the disabled cover";
    hidden->setVisible(true);
    // Showing the node involves no pointer motion; it is the frame that has to repeat the search
    // and move the hover from z 0 to z 30.
    step(0.016f);
    EXPECT_EQ(hovered(), hidden) << "shown again under the still pointer: found after a frame";
    EXPECT_EQ(visible->lookScale(), 1.0f);
}

TEST_F(PointerTest, AStillPointerNoticesWhatAFrameChangedUnderIt) {
    struct Case {
        char const* change;
        std::function<void(Node* button)> apply;
    };
    Case const cases[] = {
        {"a dialog's cover put over it",
         [this](Node*) { target("dialog", 0, 0, 100, PointerHit::Cover); }},
        {"the button hidden", [](Node* button) { button->setVisible(false); }},
        {"the button removed", [](Node* button) { button->removeFromParent(); }},
        {"the scene replaced", [this](Node*) { director().replaceScene(Scene::create()); }},
        {"a scene pushed over it", [this](Node*) { director().pushScene(Scene::create()); }},
        {"a fade to the next scene", [this](Node*) { director().replaceScene(Scene::create(), FadeTransition{}); }},
        {"a notification that takes input", [this](Node*) {
             // A plain node without a listener: the takes-input flag, not an answer from the node,
             // has to shut the button off.
             director().setNotificationNode(make<Node>());
             director().setNotificationNodeTakesInput(true);
         }},
    };
    for (Case const& c : cases) {
        // Sets the stage up again for each case, since the changes replace or cover the scene and
        // would otherwise carry over into the next one.
        SetUp();
        Node* button = target("button", 0, 0, 0, PointerHit::Button);
        // Some cases remove the button or drop its scene; this reference keeps it alive so that
        // its look can be read afterwards.
        RefPtr<Node> const keep(button);
        moveTo({50, 50});
        // The button has to be lit first, or the null expected after the change would prove
        // nothing.
        ASSERT_EQ(hovered(), button) << c.change;
        c.apply(button);
        step(0.016f);
        EXPECT_EQ(hovered(), nullptr) << c.change;
        EXPECT_EQ(button->lookScale(), 1.0f) << c.change;
        EXPECT_EQ(cursor(), Cursor::Arrow) << c.change;
    }
}

TEST_F(PointerTest, ANewButtonUnderAStillPointerLightsUpAfterAFrame) {
    // The pointer arrives before the button exists, so no motion ever reports it. Only the frame
    // can find it.
    moveTo({50, 50});
    EXPECT_EQ(cursor(), Cursor::Arrow);
    Node* button = target("late", 0, 0, 0, PointerHit::Button);
    step(0.016f);
    EXPECT_EQ(hovered(), button);
    EXPECT_EQ(cursor(), Cursor::Hand);
}

TEST_F(PointerTest, NothingIsAskedInFramesThatChangeNothing) {
    target("a", 0, 0, 0, PointerHit::Button);
    target("b", 200, 0, 0, PointerHit::Button);
    Node* moving = addNode();
    // Lets a frame pass after the targets are added, so that their arrival is not taken for a
    // change during the counted frames.
    step(0.016f);
    moveTo({50, 50});
    int const asked = questions;
    EXPECT_GT(asked, 0);
    // A needless search would give the same hover, so only the count can reveal it. The moving
    // node has no listener and therefore cannot alter the answer.
    for (int i = 0; i < 30; ++i) {
        moving->setPosition(float(i), 0); // frames with things moving that take no input
        step(0.016f);
    }
    EXPECT_EQ(questions, asked);
    moveTo({250, 50});
    EXPECT_GT(questions, asked) << "a motion asks again";
}

TEST_F(PointerTest, TouchesNeitherMoveNorLightThePointer) {
    Node* button = target("button", 0, 0, 0, PointerHit::Button);
    // Screen (50, 590) is world (50, 50), in the middle of the button, so the touch really lands
    // on it and still must not count as a pointer.
    director().handlePress({50, 590}, PointerButton::Primary);
    director().handleTouchMoved({60, 590});
    director().handleTouchEnded({60, 590});
    step(0.016f);
    EXPECT_EQ(hovered(), nullptr);
    EXPECT_EQ(button->lookScale(), 1.0f);
    EXPECT_FALSE(director().eventDispatcher().isPointerInside());
    EXPECT_EQ(questions, 0);
}

TEST_F(PointerTest, TheWheelGoesToTheFrontMostTakerAndStopsAtACover) {
    target("back", 0, 0, 0, PointerHit::Button);
    target("front", 0, 0, 10, PointerHit::Button);
    target("cover", 300, 0, 20, PointerHit::Cover);
    target("under-cover", 300, 0, 5, PointerHit::Button);
    // front and back overlap here; front takes the two steps and back never hears of them. The
    // last wheel, at x = 700, meets no node and adds no entry.
    wheelAt({50, 50}, 2);
    wheelAt({350, 50}, -1);
    wheelAt({700, 50}, 1);
    EXPECT_EQ(wheels, (Wheels{"front:2", "cover:-1"})) << "the cover takes it itself; nothing takes it elsewhere";

    wheels.clear();
    // Now the targets decline, and a catcher behind everything takes the wheel at any point. Over
    // the buttons it gets through to the catcher, but the cover stops it even though the cover's
    // own onWheel returned false.
    wheelTakers = false;
    Node* behind = make<Node>();
    scene->addChild(behind, -5);
    auto* catcher = TouchListener::create();
    catcher->onWheel = [this](Vec2, int steps) {
        wheels.push_back("catcher:" + std::to_string(steps));
        return true;
    };
    behind->addTouchListener(catcher);
    wheelAt({50, 50}, 1);  // past buttons that decline it
    wheelAt({350, 50}, 1); // not past the cover
    EXPECT_EQ(wheels, (Wheels{"catcher:1"}));
    EXPECT_EQ(hovered(), nullptr) << "the wheel moved the pointer to the cover";
}

TEST(WheelSteps, GathersFractionsIntoWholeNotches) {
    struct Case {
        char const* name;
        std::vector<float> notches;
        std::vector<int> steps;
    };
    // add() returns the whole notches reached and keeps the rest: 1.5 gives 1 and leaves 0.5, so
    // another 0.5 gives 1 again. On a change of direction the rest is dropped: 0.5 is forgotten at
    // −0.6, and −0.6 − 0.5 = −1.1 gives −1, where a running sum of −0.6 would give 0. Tenths and
    // thirds are inexact as floats, yet the last of them still has to complete the notch.
    Case const cases[] = {
        {"a mouse's notches", {1, 1, -1}, {1, 1, -1}},
        {"a fast flick", {3}, {3}},
        {"a trackpad's tenths", {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"thirds, down", {-1 / 3.0f, -1 / 3.0f, -1 / 3.0f}, {0, 0, -1}},
        {"a turn back drops the half gathered", {0.5f, -0.6f, -0.5f}, {0, 0, -1}},
        {"one and a half, then a half", {1.5f, 0.5f}, {1, 1}},
        {"nothing", {0}, {0}},
    };
    for (Case const& c : cases) {
        // A fresh gatherer for each case, so that no fraction is carried over from the one before.
        WheelSteps wheel;
        std::vector<int> got;
        for (float n : c.notches) got.push_back(wheel.add(n));
        EXPECT_EQ(got, c.steps) << c.name;
    }
}

TEST(HoverScale, GrowsAButtonByAboutTenPixelsWithinBounds) {
    struct Case {
        Size drawn;
        float least, most;
    };
    // The growth is 10 pixels over the width, held between 1.04 and 1.08. 10 / 200 gives 1.05; 10
    // / 36 would be about 1.28 and is cut to 1.08; 10 / 600 would be about 1.017 and is raised to
    // 1.04. An empty size must not divide by zero and gets the most.
    Case const cases[] = {
        {{36, 36}, 1.08f, 1.08f},   // small: the most
        {{200, 60}, 1.049f, 1.051f}, // a text button: 10 px across
        {{600, 300}, 1.04f, 1.04f}, // large: the least
        {{0, 0}, 1.08f, 1.08f},
    };
    for (Case const& c : cases) {
        float const s = EventDispatcher::hoverScaleFor(c.drawn);
        EXPECT_GE(s, c.least - 1e-4f) << c.drawn.width;
        EXPECT_LE(s, c.most + 1e-4f) << c.drawn.width;
    }
}

namespace {

// Writes down when additive drawing goes on and off.
class AddingRenderer : public RecordingRenderer {
public:
    std::vector<bool> switches;

protected:
    // Only notes the switch and does not call the base class.
    void applyAdditive(bool on) override { switches.push_back(on); }
};

} // namespace

TEST_F(PointerTest, TheLookGlowDrawsTheSubtreeOnceMoreAdditively) {
    AddingRenderer renderer;
    director().setRenderer(&renderer);
    auto* button = LayerColor::create(Color4B{200, 100, 50, 255}, Size(100, 50));
    button->setOpacity(128);
    button->addChild(LayerColor::create(Color4B{10, 20, 30, 255}, Size(10, 10)));
    scene->addChild(button);
    step(0.016f);
    EXPECT_EQ(renderer.calls.size(), 2u);
    EXPECT_TRUE(renderer.switches.empty());
    // The first two calls are the usual drawing, the next two the glow: 64 × 128 / 255 is about
    // 32. A single true and false pair means the additive mode is switched around the whole
    // subtree, not for each quad.
    button->setLookGlow(64);
    step(0.016f);
    ASSERT_EQ(renderer.calls.size(), 4u) << "the button and its child, twice";
    EXPECT_EQ(renderer.calls[2].color.a, 32) << "the glow at its opacity times the button's";
    EXPECT_EQ(renderer.calls[3].color.a, 32) << "the child cascades it";
    EXPECT_EQ(renderer.switches, (std::vector<bool>{true, false}));
    // The renderer is local to the test, so the director must let go of its address before the
    // test returns.
    director().setRenderer(nullptr);
}

TEST_F(PointerTest, TheLookScaleChangesTheDrawingOnly) {
    RecordingRenderer renderer;
    director().setRenderer(&renderer);
    auto* button = LayerColor::create(Color4B{200, 100, 50, 255}, Size(100, 50));
    button->setPosition(100, 100);
    scene->addChild(button);
    // Taken before the look scale is set, to compare with the box afterwards.
    Rect const box = button->boundingBox();
    button->setLookScale(1.1f);
    step(0.016f);
    ASSERT_FALSE(renderer.calls.empty());
    AffineTransform const t = renderer.calls.back().transform;
    // Drawn 10 % larger about its centre (150, 125).
    EXPECT_NEAR(t.apply({0, 0}).x, 95.0f, 1e-3f);
    // Half the size grows from (50, 25) to (55, 27.5), so about the centre the drawing runs from
    // (95, 97.5) to (205, 152.5).
    EXPECT_NEAR(t.apply({0, 0}).y, 97.5f, 1e-3f);
    EXPECT_NEAR(t.apply({100, 50}).x, 205.0f, 1e-3f);
    EXPECT_NEAR(t.apply({100, 50}).y, 152.5f, 1e-3f);
    EXPECT_EQ(button->boundingBox(), box);
    // (97, 99) is inside the enlarged drawing, which starts at (95, 97.5), but outside the node's
    // own box, which starts at (100, 100).
    EXPECT_FALSE(button->hitTest({97, 99})) << "the hit area stays the node's own";
    EXPECT_TRUE(button->hitTest({101, 101}));
    director().setRenderer(nullptr);
}
