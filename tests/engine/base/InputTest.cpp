// Touch routing (front-most first, claiming, swallowing, skipped listeners,
// screen to world points), key listeners, and where the director routes
// presses of either button and keys (notification node, fade).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/base/EngineFixture.h"

using namespace eng;

namespace {

// Feeds presses, moves, releases and keys to the director and compares the recorded event names
// with the expected order. Most tests build nodes through a helper whose listeners write to one
// shared list, so the list shows who was asked, in which order, and who was left out. A press is
// offered from front to back, and later events go only to listeners that claimed it. Other tests
// remove nodes from inside a handler or change the scene set-up to see where input then goes.
class InputTest : public EngineTest {
protected:
    // A node at z with a listener that records every event under `name`.
    Node* listening(std::string const& name, int z, bool claims, bool swallows, Node* parent = nullptr) {
        auto* node = make<Node>();
        (parent ? parent : scene)->addChild(node, z);
        auto* listener = TouchListener::create();
        listener->swallowTouches = swallows;
        // The name is captured by value because the callback runs long after this function has
        // returned.
        listener->onBegan = [this, name, claims](Touch const& t) {
            events.push_back(name + ".began");
            where = t.location;
            // This answer is the claim: after false the listener gets no moved, ended or cancelled
            // event for this touch.
            return claims;
        };
        listener->onMoved = [this, name](Touch const&) { events.push_back(name + ".moved"); };
        listener->onEnded = [this, name](Touch const& t) {
            events.push_back(name + ".ended");
            where = t.location;
        };
        listener->onCancelled = [this, name](Touch const&) { events.push_back(name + ".cancelled"); };
        node->addTouchListener(listener);
        return node;
    }
    // A press must be followed by its release, so that the touch is over before a test taps again.
    void tap(Vec2 screen = {10, 10}) {
        director().handlePress(screen, PointerButton::Primary);
        director().handleTouchEnded(screen);
    }

    std::vector<std::string> events;
    Vec2 where;
};

using Events = std::vector<std::string>;

} // namespace

TEST_F(InputTest, FrontMostIsAskedFirstAndASwallowingClaimStopsTheTouch) {
    // This listener would claim too, so its absence from the events shows that it was never asked.
    listening("back", 0, true, true);
    listening("front", 10, true, true);
    tap();
    EXPECT_EQ(events, (Events{"front.began", "front.ended"}));
}

TEST_F(InputTest, AListenerThatDeclinesPassesTheTouchOn) {
    listening("back", 0, true, true);
    // Swallowing is switched on here, but without a claim it has no effect. The front listener
    // also gets no ended event.
    listening("front", 10, false, true);
    tap();
    EXPECT_EQ(events, (Events{"front.began", "back.began", "back.ended"}));
}

TEST_F(InputTest, NonSwallowingClaimsShareTheTouch) {
    listening("back", 0, true, false);
    listening("front", 10, true, false);
    director().handlePress({10, 10}, PointerButton::Primary);
    // Each later phase goes to both claimants, again front first, until the cancel ends the touch.
    director().handleTouchMoved({20, 10});
    director().handleTouchCancelled({20, 10});
    EXPECT_EQ(events, (Events{"front.began", "back.began", "front.moved", "back.moved", "front.cancelled",
                              "back.cancelled"}));
}

TEST_F(InputTest, DrawOrderDecidesAcrossBranches) {
    // A child drawn behind its parent (negative z) comes after the parent; a high-z branch comes first.
    Node* bar = listening("bar", 3000, true, false);
    listening("barBack", -1, true, false, bar);
    listening("barButton", 0, true, false, bar);
    // Order is settled between the scene's children first: the bar's whole branch at 3000 comes
    // before the machine at 2000, even its child at -1.
    listening("machine", 2000, true, false);
    director().handlePress({10, 10}, PointerButton::Primary);
    EXPECT_EQ(events, (Events{"barButton.began", "bar.began", "barBack.began", "machine.began"}));
}

TEST_F(InputTest, HiddenAndOffStageListenersAreSkipped) {
    Node* hiddenParent = make<Node>();
    scene->addChild(hiddenParent, 5);
    listening("hiddenChild", 0, true, true, hiddenParent);
    // The child itself stays visible; its hidden parent is enough to take it out of the routing.
    hiddenParent->setVisible(false);
    // The reference keeps the node alive after removal, so it is skipped for being off the stage
    // and not because it is gone. At z 20 it would otherwise swallow the tap.
    RefPtr<Node> offStage = listening("offStage", 20, true, true);
    offStage->removeFromParent(false);
    listening("shown", 0, true, true);
    tap();
    EXPECT_EQ(events, (Events{"shown.began", "shown.ended"}));
}

TEST_F(InputTest, ScreenPointsArriveAsWorldPoints) {
    director().setFrameSize({1136, 640});
    Node* node = listening("n", 0, true, true);
    node->setPosition(100, 40);
    // Screen y counts down from the top and world y up from the bottom: 640 - 590 = 50, while x
    // stays 110. Seen from the node at (100, 40) that is (10, 10).
    director().handlePress({110, 590}, PointerButton::Primary); // 50 px above the bottom edge
    EXPECT_EQ(where, Vec2(110, 50));
    Touch t;
    t.location = where;
    EXPECT_EQ(node->convertTouchToNodeSpace(t), Vec2(10, 10));
    director().handleTouchEnded({130, 640});
    EXPECT_EQ(where, Vec2(130, 0));
}

TEST_F(InputTest, TouchKnowsWhereItStarted) {
    auto* node = addNode();
    auto* listener = TouchListener::create();
    Touch ended;
    listener->onBegan = [](Touch const&) { return true; };
    listener->onEnded = [&](Touch const& t) { ended = t; };
    node->addTouchListener(listener);
    // The frame is 640 high by default, so the screen heights 100, 150 and 300 become 540, 490 and
    // 340. The start survives the move, while the previous location is that of the last event
    // before the release.
    director().handlePress({500, 100}, PointerButton::Primary);
    director().handleTouchMoved({500, 150});
    director().handleTouchEnded({505, 300});
    EXPECT_EQ(ended.startLocation, Vec2(500, 540));
    EXPECT_EQ(ended.previousLocation, Vec2(500, 490));
    EXPECT_EQ(ended.location, Vec2(505, 340));
}

TEST_F(InputTest, HandlerMayRemoveItsOwnNode) {
    Node* node = addNode();
    // The weak reference does not keep the node alive, so it can show afterwards that the node was
    // destroyed.
    WeakRef<Node> weak(node);
    auto* listener = TouchListener::create();
    listener->swallowTouches = true;
    // Without this claim the release would not reach the handler that removes the node.
    listener->onBegan = [](Touch const&) { return true; };
    listener->onEnded = [node](Touch const&) {
        node->removeFromParent();
        node->setVisible(false); // still alive until the handler returns
    };
    node->addTouchListener(listener);
    step(0); // only the scene holds the node now
    tap();
    EXPECT_FALSE(weak);
    tap(); // the listener went with its node
    SUCCEED();
}

TEST_F(InputTest, BeganRemovingALaterListenersNodeSkipsIt) {
    Node* back = listening("back", 0, true, false);
    Node* front = addNode();
    front->setLocalZOrder(10);
    auto* listener = TouchListener::create();
    listener->onBegan = [back](Touch const&) {
        // The node is removed while the press is still being routed. The front listener then
        // declines, so the touch would reach the removed node if the router kept to the list it
        // began with.
        back->removeFromParent();
        return false;
    };
    front->addTouchListener(listener);
    tap();
    EXPECT_TRUE(events.empty());
}

TEST_F(InputTest, DisabledListenerIsSkipped) {
    listening("back", 0, true, true);
    Node* front = addNode();
    front->setLocalZOrder(10);
    auto* disabled = TouchListener::create();
    // Enabled, this listener would claim and swallow the tap, and the one behind it would record
    // nothing.
    disabled->enabled = false;
    disabled->swallowTouches = true;
    disabled->onBegan = [this](Touch const&) {
        events.push_back("disabled");
        return true;
    };
    front->addTouchListener(disabled);
    tap();
    EXPECT_EQ(events, (Events{"back.began", "back.ended"}));
}

TEST_F(InputTest, KeysReachRunningListenersFrontFirst) {
    std::vector<std::string> keys;
    auto addKeys = [&](std::string const& name, int z) {
        auto* node = make<Node>();
        scene->addChild(node, z);
        auto* listener = KeyListener::create();
        // Keys are not claimed: each release goes to both listeners on the stage. Only releases
        // are recorded, so the press of Back leaves no entry.
        listener->onReleased = [&keys, name](KeyCode k) {
            keys.push_back(name + (k == KeyCode::Back ? ".back" : ".other"));
        };
        node->addKeyListener(listener);
        return node;
    };
    addKeys("menu", 0);
    addKeys("popup", 10);
    RefPtr<Node> gone = addKeys("gone", 20);
    gone->removeFromParent(false);
    director().handleKeyPressed(KeyCode::Back);
    director().handleKeyReleased(KeyCode::Back);
    director().handleKeyReleased(KeyCode::Space);
    EXPECT_EQ(keys, (std::vector<std::string>{"popup.back", "menu.back", "popup.other", "menu.other"}));
}

// Both buttons and the keys take one route: to a notification node while it
// takes input (even over a fade), to the scene otherwise, to nobody in a fade.
TEST_F(InputTest, PressesOfEitherButtonAndKeysShareOneRoute) {
    struct Case {
        char const* what;
        bool notification;
        bool notificationTakesInput;
        bool fading;
        Events expected;
    };
    Case const cases[] = {
        {"the scene alone", false, false, false, {"scene.press", "scene.secondary", "scene.key"}},
        {"a notification that takes no input", true, false, false, {"scene.press", "scene.secondary", "scene.key"}},
        {"a modal notification", true, true, false, {"note.press", "note.secondary", "note.key"}},
        {"a fade", false, false, true, {}},
        {"a modal notification over a fade", true, true, true, {"note.press", "note.secondary", "note.key"}},
    };
    auto recorder = [this](std::string const& name) {
        auto* node = make<Node>();
        auto* touch = TouchListener::create();
        touch->onBegan = [this, name](Touch const&) {
            events.push_back(name + ".press");
            return true;
        };
        // A secondary press arrives here as one complete click, with no release to follow.
        touch->onSecondaryClick = [this, name](Touch const&) {
            events.push_back(name + ".secondary");
            return true;
        };
        node->addTouchListener(touch);
        auto* keys = KeyListener::create();
        keys->onPressed = [this, name](KeyCode) { events.push_back(name + ".key"); };
        node->addKeyListener(keys);
        return node;
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset drops the notification node and any fade left by the previous case, and the
        // old scene with them.
        director().reset();
        scene = Scene::create();
        director().runWithScene(scene);
        scene->addChild(recorder("scene"));
        if (c.notification) director().setNotificationNode(recorder("note"));
        director().setNotificationNodeTakesInput(c.notificationTakesInput);
        if (c.fading) {
            auto* incoming = Scene::create(); // on the stage during the fade, and listening too
            // Both scenes record under the same name, so input that slips through to either one
            // during the fade breaks the empty expectation.
            incoming->addChild(recorder("scene"));
            director().replaceScene(incoming, FadeTransition{1.0f});
            // One frame of a one-second fade keeps the transition under way while the input is
            // sent.
            step(1.0f / 60);
            ASSERT_TRUE(director().isInTransition());
        }
        events.clear();
        director().handlePress({10, 10}, PointerButton::Primary);
        // Ends the primary touch before the secondary press; the recorder has no ended handler, so
        // this adds no entry.
        director().handleTouchEnded({10, 10});
        director().handlePress({10, 10}, PointerButton::Secondary);
        director().handleKeyPressed(KeyCode::Enter);
        EXPECT_EQ(events, c.expected);
    }
}
