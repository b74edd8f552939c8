// The node tree: transforms under rotated and scaled parents, hit tests,
// bounding boxes, z-order, tags, the opacity and colour cascades, running state.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/ClippingNode.h"
#include "tests/engine/base/EngineFixture.h"
#include "tests/engine/base/RecordingRenderer.h"

using namespace eng;

namespace {

// Compares to within 0.001, because rotations go through sines and cosines that rarely give exact
// zeros.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
}

// A node that draws one solid quad so drawing order and colours can be read back.
struct Marker : Node {
    // Ids have to fit in one byte, since draw() narrows them: 256 would read back as 0.
    explicit Marker(int id) : id(id) { setContentSize({10, 10}); }
    void draw(Renderer& r, DrawState const& s) override {
        Color4B c = s.color;
        c.r = uint8_t(id); // the id travels in red; tints are tested through green and blue
        r.fillQuad(s.transform, contentSize(), c);
    }
    int id;
};

class NodeTest : public EngineTest {
protected:
    // Reads the red channel of the recorded quads in drawing order, so the result means something
    // only while markers alone are drawing.
    std::vector<int> drawnIds() {
        std::vector<int> ids;
        for (auto const& c : renderer.calls) ids.push_back(c.color.r);
        return ids;
    }
    // Draws one frame of no length. Tests that call this twice index the calls from zero again, so
    // they rely on the recorder starting afresh with each frame.
    void drawFrame() {
        director().setRenderer(&renderer);
        step(0);
    }
    // The director is handed this object's address, so it has to live as long as frames are drawn.
    RecordingRenderer renderer;
};

} // namespace

TEST_F(NodeTest, AnchorPointIsWhereThePositionIs) {
    Node* node = addNode();
    node->setContentSize({100, 50});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(200, 100);
    // The anchor's share of the size is 0.5 × (100, 50) = (50, 25); taken from the position (200,
    // 100) it puts the local origin at (150, 75).
    expectNear(node->convertToWorldSpace({0, 0}), {150, 75});
    expectNear(node->convertToWorldSpace({50, 25}), {200, 100});
    EXPECT_EQ(node->boundingBox(), Rect(150, 75, 100, 50));
}

TEST_F(NodeTest, PositiveRotationTurnsClockwise) {
    Node* node = addNode();
    node->setRotation(90);
    // The node's +x axis points down the screen (−y in world) after a clockwise quarter turn.
    expectNear(node->convertToWorldSpace({10, 0}), {0, -10});
    // The second axis rules out a mirrored transform, which could also send +x down but would then
    // send +y to −x.
    expectNear(node->convertToWorldSpace({0, 10}), {10, 0});
}

TEST_F(NodeTest, TransformsComposeFromParentToChild) {
    Node* parent = addNode();
    parent->setPosition(100, 100);
    parent->setRotation(90);
    parent->setScale(2);
    auto* child = make<Node>();
    child->setPosition(10, 0);
    child->setScale(0.5f, 3);
    parent->addChild(child);
    // child (1, 1) → child's parent space (10.5, 3) → scaled (21, 6) → turned (6, −21) → moved.
    Vec2 world = child->convertToWorldSpace({1, 1});
    // The last move adds the parent's position: (6, −21) + (100, 100) = (106, 79). The child's
    // uneven scale comes before its own position: 1 × 0.5 + 10 = 10.5 and 1 × 3 = 3.
    expectNear(world, {106, 79});
    expectNear(child->convertToNodeSpace(world), {1, 1});
}

// The last point checked, (530, 310), lies (30, 10) from the parent. Turned back by 45 degrees
// that is about (14.1, 28.3), and halved (7.1, 14.1), which is above the button's height of 10.
TEST_F(NodeTest, HitTestUnderARotatedScaledParent) {
    Node* parent = addNode();
    parent->setPosition(500, 300);
    parent->setRotation(45);
    parent->setScale(2);
    auto* button = make<Node>();
    button->setContentSize({20, 10});
    parent->addChild(button);
    // The points are chosen in the button's own space and sent out to the world, so hitTest() has
    // to undo the parent's turn and scale. (19, 9) is inside 20 x 10, (21, 5) is past the right
    // edge and (10, −1) under the bottom one.
    EXPECT_TRUE(button->hitTest(button->convertToWorldSpace({19, 9})));
    EXPECT_TRUE(button->hitTest(button->convertToWorldSpace({0.5f, 0.5f})));
    EXPECT_FALSE(button->hitTest(button->convertToWorldSpace({21, 5})));
    EXPECT_FALSE(button->hitTest(button->convertToWorldSpace({10, -1})));
    // The naive unrotated rectangle from the parent's position would contain this point; the turned one does not.
    EXPECT_FALSE(button->hitTest({530, 310}));
}

TEST_F(NodeTest, BoundingBoxOfARotatedNodeHoldsAllCorners) {
    Node* node = addNode();
    node->setContentSize({10, 20});
    node->setRotation(90);
    // The quarter turn sends corner (10, 0) to (0, −10), (0, 20) to (20, 0) and (10, 20) to (20,
    // −10), so the box runs from 0 to 20 across and from −10 to 0 upwards. Width and height change
    // places.
    Rect box = node->boundingBox();
    EXPECT_NEAR(box.minX(), 0, 1e-4);
    EXPECT_NEAR(box.maxX(), 20, 1e-4);
    EXPECT_NEAR(box.minY(), -10, 1e-4);
    EXPECT_NEAR(box.maxY(), 0, 1e-4);
}

TEST_F(NodeTest, ZeroScaleDoesNotBreakConversions) {
    Node* node = addNode();
    node->setContentSize({10, 10});
    node->setScale(0);
    // A scale of zero has no inverse, and dividing by it would give infinity or NaN. The test asks
    // only for a finite answer, not for a particular point.
    Vec2 p = node->convertToNodeSpace({5, 5});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_FALSE(node->hitTest({0, 0})); // a node shrunk to nothing covers nothing
}

TEST_F(NodeTest, DrawOrderFollowsZThenInsertion) {
    auto* parent = make<Marker>(1);
    scene->addChild(parent);
    parent->addChild(make<Marker>(2), 5);
    parent->addChild(make<Marker>(3), -1);
    parent->addChild(make<Marker>(4), 5);
    parent->addChild(make<Marker>(5), 0);
    drawFrame();
    // The child with negative z comes before the parent itself, the rest after it: 3 (z −1), the
    // parent 1, 5 (z 0), then 2 and 4, which share z 5 and keep the order in which they were
    // added.
    EXPECT_EQ(drawnIds(), (std::vector<int>{3, 1, 5, 2, 4}));
}

TEST_F(NodeTest, ReorderMovesBehindEqualZSiblings) {
    auto* a = make<Marker>(1);
    auto* b = make<Marker>(2);
    scene->addChild(a, 1);
    scene->addChild(b, 1);
    a->setLocalZOrder(1); // re-setting the same z puts it last among equals
    drawFrame();
    EXPECT_EQ(drawnIds(), (std::vector<int>{2, 1}));
}

TEST_F(NodeTest, InvisibleSubtreesAreNotDrawn) {
    auto* hidden = make<Marker>(1);
    scene->addChild(hidden);
    hidden->addChild(make<Marker>(2));
    scene->addChild(make<Marker>(3));
    // Only the parent is hidden. Marker 2 is never told, so its absence from the frame shows that
    // the whole branch is skipped.
    hidden->setVisible(false);
    drawFrame();
    EXPECT_EQ(drawnIds(), (std::vector<int>{3}));
}

TEST_F(NodeTest, OpacityCascadesUnlessTurnedOff) {
    auto* parent = make<Marker>(1);
    auto* child = make<Marker>(2);
    auto* grandchild = make<Marker>(3);
    scene->addChild(parent);
    parent->addChild(child);
    child->addChild(grandchild);
    parent->setOpacity(128);
    child->setOpacity(128);
    drawFrame();
    ASSERT_EQ(renderer.calls.size(), 3u);
    // The calls come as parent, child, grandchild. The child shows 128 × 128 / 255, about 64, and
    // the grandchild, opaque itself, takes that 64 over unchanged.
    EXPECT_EQ(renderer.calls[0].color.a, 128);
    EXPECT_EQ(renderer.calls[1].color.a, 64);
    EXPECT_EQ(renderer.calls[2].color.a, 64);
    EXPECT_EQ(grandchild->displayedOpacity(), 64);

    // The flag belongs to the node that hands opacity down, not to the one that receives it: set
    // on the child, it returns the grandchild to its own 255.
    child->setCascadeOpacityEnabled(false);
    drawFrame();
    EXPECT_EQ(renderer.calls[2].color.a, 255);
    EXPECT_EQ(grandchild->displayedOpacity(), 255);
}

TEST_F(NodeTest, ColourCascadesOnlyWhenAsked) {
    auto* parent = make<Marker>(1);
    auto* child = make<Marker>(2);
    scene->addChild(parent);
    parent->addChild(child);
    parent->setColor({255, 128, 0});
    drawFrame();
    EXPECT_EQ(renderer.calls[0].color.g, 128);
    // Without the cascade the child keeps its own white, so its green stays at 255 under a parent
    // with 128.
    EXPECT_EQ(renderer.calls[1].color.g, 255);
    parent->setCascadeColorEnabled(true);
    drawFrame();
    EXPECT_EQ(renderer.calls[1].color.g, 128);
    EXPECT_EQ(renderer.calls[1].color.b, 0);
    // The full colour is read from the node, because the drawn red carries the marker's id and
    // cannot show the tint.
    EXPECT_EQ(child->displayedColor(), (Color3B{255, 128, 0}));
}

TEST_F(NodeTest, TagsFindChildren) {
    Node* parent = addNode();
    auto* a = make<Node>();
    auto* b = make<Node>();
    parent->addChild(a, 0, 5000203);
    parent->addChild(b, 0, 7);
    EXPECT_EQ(parent->getChildByTag(5000203), a);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    parent->addChild(make<Node>()); // untagged, like the cells added during a spin
    // An untagged child is present, yet searching for the "no tag" value must find nothing;
    // otherwise such a search would return some arbitrary untagged node.
    EXPECT_EQ(parent->getChildByTag(Node::kInvalidTag), nullptr);
    parent->removeChildByTag(7);
    // Three children less the one tagged 7: a and the untagged node remain.
    EXPECT_EQ(parent->children().size(), 2u);
}

TEST_F(NodeTest, RunningStateFollowsTheStage) {
    // Writes each stage event down after the base class has handled it. The log pointer refers to
    // a vector local to the test, so the probe has to leave the stage before the test ends.
    struct Probe : Node {
        std::vector<std::string>* log;
        explicit Probe(std::vector<std::string>* l) : log(l) {}
        void onEnter() override { Node::onEnter(); log->push_back("enter"); }
        void onEnterTransitionDidFinish() override { Node::onEnterTransitionDidFinish(); log->push_back("entered"); }
        void onExitTransitionDidStart() override { Node::onExitTransitionDidStart(); log->push_back("leaving"); }
        void onExit() override { Node::onExit(); log->push_back("exit"); }
    };
    std::vector<std::string> log;
    auto* holder = make<Node>();
    auto* probe = make<Probe>(&log);
    // The probe joins its holder while both are off stage, so the events have to reach it through
    // the holder. The log must hold nothing from this call.
    holder->addChild(probe);
    EXPECT_FALSE(probe->isRunning());
    scene->addChild(holder);
    EXPECT_TRUE(probe->isRunning());
    holder->removeFromParent();
    EXPECT_FALSE(probe->isRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "entered", "leaving", "exit"}));
}

TEST_F(NodeTest, ANodeCannotHaveTwoParentsNorBeItsOwnAncestor) {
    Node* a = addNode();
    Node* b = addNode();
    auto* child = make<Node>();
    a->addChild(child);
#ifdef NDEBUG
    // This branch is built only with NDEBUG, when standard asserts are compiled out. The second
    // addChild() must then leave the tree as it was, with child still under a.
    b->addChild(child);
    EXPECT_EQ(child->parent(), a);
    EXPECT_TRUE(b->children().empty());
    // Holds a through its removal. Without this reference the scene's would be the last, and a
    // could go, taking child with it, before the cycle is tried.
    RefPtr<Node> keep(a);
    a->removeFromParent(false);
    child->addChild(a); // a cycle: refused
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_TRUE(child->children().empty());
#else
    (void)b;
#endif
}

TEST_F(NodeTest, UnownedNodesAreReleasedAtTheEndOfTheFrame) {
    // Only the pool owns this node, so it lasts until the end of the frame; kept has the scene as
    // a second owner.
    WeakRef<Node> loose(make<Node>());
    Node* kept = addNode();
    WeakRef<Node> owned(kept);
    EXPECT_TRUE(loose);
    step(0);
    EXPECT_FALSE(loose);
    EXPECT_TRUE(owned);
    // The step above drained the pool's reference, so the scene's is the last one and the node is
    // freed right here, without another frame.
    kept->removeFromParent();
    EXPECT_FALSE(owned);
}

TEST_F(NodeTest, ClippingNodeClipsToTheStencilsWorldRectangle) {
    Node* holder = addNode();
    holder->setPosition(100, 50);
    holder->setScale(2);
    auto* stencil = make<Node>();
    stencil->setContentSize({100, 100});
    stencil->setScale(4.42f, 2.4f); // the reel window: a scaled unit square would do the same
    auto* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.05f);
    holder->addChild(clip);
    clip->addChild(make<Marker>(1));
    auto* inner = ClippingNode::create(make<Node>());
    // Sized after create(), so the clip rectangle has to be worked out when drawing. It is
    // narrower than the outer window but much taller, which makes the intersection differ from
    // both.
    inner->stencil()->setContentSize({50, 1000});
    clip->addChild(inner);
    inner->addChild(make<Marker>(2));
    scene->addChild(make<Marker>(3));
    drawFrame();

    // Stencil size × its scale × the holder's scale: 100 × 4.42 × 2 = 884 across and 100 × 2.4 × 2
    // = 480 up. The inner stencil comes to 100 x 2000 and is cut to 100 x 480 by this one.
    Rect expected(100, 50, 884, 480);
    EXPECT_EQ(clip->clipRect(), expected);
    ASSERT_EQ(renderer.calls.size(), 3u);
    EXPECT_EQ(renderer.calls[0].clip, expected);
    EXPECT_EQ(renderer.calls[1].clip, Rect(100, 50, 100, 480)); // nested clips intersect
    EXPECT_EQ(renderer.calls[2].clip, std::nullopt);            // and are popped
    EXPECT_FLOAT_EQ(clip->alphaThreshold(), 0.05f);
    EXPECT_TRUE(stencil->isRunning()); // the stencil is on stage with its clipping node
    // Keeps the clipping node, and the stencil with it, alive after the removal, so that the
    // stencil's running state can still be read.
    RefPtr<Node> keepClip(clip);
    clip->removeFromParent(false);
    EXPECT_FALSE(stencil->isRunning());
}
