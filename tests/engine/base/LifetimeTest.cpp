// Lifetimes: nodes removed (and freed) from inside their own callbacks, weak
// handles, and the end-of-frame pool. Worth running under the sanitizers.
#include <gtest/gtest.h>

#include "engine/base/Actions.h"
#include "tests/engine/base/EngineFixture.h"

using namespace eng;

namespace {

// A raw pointer from ownedNode() dangles once the scene lets go of the node, so checks past that
// point go through a WeakRef.
class LifetimeTest : public EngineTest {
protected:
    // A node owned by the scene alone (the pool's reference already drained).
    Node* ownedNode(Node* parent = nullptr) {
        auto* node = make<Node>();
        (parent ? parent : scene)->addChild(node);
        // A frame of no length empties the pool without advancing time. Without it the pool's
        // reference would still hold the node when a test removes it.
        step(0);
        return node;
    }
};

} // namespace

TEST_F(LifetimeTest, RemoveSelfEndsTheSequenceAndFreesTheNode) {
    Node* node = ownedNode();
    WeakRef<Node> weak(node);
    int after = 0;
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), Callback::create([&] { ++after; })));
    step(0.1f);
    EXPECT_FALSE(weak);
    EXPECT_EQ(after, 0); // removal with cleanup stops the rest
    // One more frame after the node is gone: an entry left behind in the action manager would be
    // stepped here.
    step(0.1f);
}

TEST_F(LifetimeTest, CallbackRemovingItsNodeInsideSpawnAndRepeat) {
    Node* node = ownedNode();
    WeakRef<Node> weak(node);
    // The callback is due at 0.05 s, before the 0.1 s rotation ends and the repeat starts another
    // round. The single 0.2 s step spans all of it, so the node goes while the enclosing actions
    // still have work ahead.
    node->runAction(RepeatForever::create(Spawn::create(RotateBy::create(0.1f, 5),
                                                        Sequence::create(DelayTime::create(0.05f), Callback::create([node] {
                                                                             node->removeFromParent();
                                                                         })))));
    step(0.2f);
    EXPECT_FALSE(weak);
}

TEST_F(LifetimeTest, CallbackRemovingItsParentFreesTheWholeBranch) {
    Node* parent = ownedNode();
    Node* child = ownedNode(parent);
    WeakRef<Node> weakParent(parent), weakChild(child);
    // The child's callback frees a parent that has a move of its own, so the action manager loses
    // two targets in one pass. The MoveBy queued behind the callback must not run on the freed
    // child.
    child->runAction(Sequence::create(Callback::create([parent] { parent->removeFromParent(); }),
                                      MoveBy::create(1.0f, Vec2(1, 0))));
    parent->runAction(MoveBy::create(1.0f, Vec2(1, 0)));
    step(0.1f);
    step(0.1f);
    EXPECT_FALSE(weakParent);
    EXPECT_FALSE(weakChild);
}

TEST_F(LifetimeTest, CallbackRemovingSiblingsWithActionsOfTheirOwn) {
    Node* a = ownedNode();
    Node* b = ownedNode();
    Node* c = ownedNode();
    WeakRef<Node> wa(a), wb(b), wc(c);
    // These moves have most of their second left when a's callback empties the scene, so entries
    // other than the one being stepped vanish as well.
    b->runAction(MoveBy::create(1.0f, Vec2(1, 0)));
    c->runAction(MoveBy::create(1.0f, Vec2(1, 0)));
    a->runAction(Callback::create([&] {
        scene->removeAllChildren();
    }));
    step(0.1f);
    step(0.1f);
    EXPECT_FALSE(wa);
    EXPECT_FALSE(wb);
    EXPECT_FALSE(wc);
}

TEST_F(LifetimeTest, DelayedCommitNodeStoppedAndRemovedFromOutside) {
    // The settings store's timer node: a plain node on the bound scene.
    Node* timer = ownedNode();
    WeakRef<Node> weak(timer);
    int commits = 0;
    timer->runAction(Sequence::create(DelayTime::create(1.0f), Callback::create([&] { ++commits; })));
    step(0.5f);
    timer->stopAllActions();
    timer->removeFromParent();
    // 0.5 s + 1.0 s passes the 1.0 s at which the commit was due, so a count of zero means
    // stopped, not merely late.
    step(1.0f);
    EXPECT_EQ(commits, 0);
    EXPECT_FALSE(weak);
}

TEST_F(LifetimeTest, SceneReplacedFromItsOwnCallback) {
    Node* node = ownedNode();
    WeakRef<Scene> oldScene(scene);
    node->runAction(Callback::create([] { Director::instance().replaceScene(Scene::create()); }));
    // Cleared first, so that the fixture does not go on naming a scene that the coming frames
    // free.
    scene = nullptr;
    step(0.1f);
    step(0.1f);
    EXPECT_FALSE(oldScene);
    EXPECT_NE(director().runningScene(), nullptr);
}

TEST_F(LifetimeTest, WeakRefOfAPendingReward) {
    Node* notification = ownedNode();
    WeakRef<Node> pending(notification);
    bool credited = false;
    // The timer belongs to the scene and outlives the notification, so it has to look the node up
    // through the WeakRef.
    scene->scheduleOnce(
        [&](float) {
            if (Node* n = pending.get()) credited = n->isRunning();
        },
        0.5f, "credit");
    notification->removeFromParent();
    step(0.5f);
    EXPECT_FALSE(credited);
}

TEST_F(LifetimeTest, RefPtrKeepsANodeOverFrames) {
    RefPtr<Node> held = make<Node>();
    WeakRef<Node> weak(held.get());
    step(0);
    step(0);
    EXPECT_TRUE(weak);
    EXPECT_EQ(held->referenceCount(), 1);
    // The count of 1 shows that held is the only owner left, so clearing it frees the node at
    // once, with no frame in between.
    held = nullptr;
    EXPECT_FALSE(weak);
}

TEST_F(LifetimeTest, DestroyedNodeLeavesNoCallbacksOrListeners) {
    Node* node = ownedNode();
    node->schedule([](float) {}, 0, "tick");
    node->addTouchListener(TouchListener::create());
    node->runAction(RepeatForever::create(RotateBy::create(1.0f, 1)));
    step(0.1f);
    node->removeFromParent();
    EXPECT_EQ(director().scheduler().count(), 0u);
    step(0.1f);
    EXPECT_EQ(director().actionManager().trackedCount(), 0u);
    // A press and a release after the removal: nothing is expected of them except that they reach
    // no listener of the dead node.
    director().handlePress({1, 1}, PointerButton::Primary);
    director().handleTouchEnded({1, 1});
}
