// The node tree: every visible (and many invisible) thing of the game.
//
// A node has a transform (position of its anchor point in the parent, anchor
// point as a fraction of its content size, scale x/y, rotation in degrees
// clockwise), a visibility flag, a tint colour and an opacity that cascade to
// its children, a z-order and an integer tag. Children are kept sorted by
// z-order; equal z-orders keep the order in which they were added. Drawing
// order is: children with negative z, the node itself, the other children.
//
// Running state: a node is running while it is in the tree of the scene on the
// stage. Only running nodes step their actions and scheduled callbacks; a node
// that leaves the stage keeps them paused until it enters again. Removing a
// node with cleanup (the default) stops its actions and callbacks for good.
//
// Lifetime: a parent retains its children. Create nodes with eng::make<T>(),
// or a class's own create() that uses it; a node nobody retains is released
// at the end of the frame. Actions, scheduled callbacks and touch handlers
// keep their node alive while they run, so a node may remove itself from any
// of them. Hold a WeakRef<Node> to refer to a node that may go away.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Action;
class Renderer;
struct Touch;
class TouchListener;
class KeyListener;

// What a node draws with: its world transform and its final colour.
struct DrawState {
    AffineTransform transform;
    Color4B color; // displayed tint in rgb, displayed opacity in a
};

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    Node();

    // --- Tree ---
    void addChild(Node* child);
    void addChild(Node* child, int zOrder);
    void addChild(Node* child, int zOrder, int tag);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    // The first child with this tag, or null (always null for kInvalidTag, the tag of untagged nodes).
    Node* getChildByTag(int tag) const;
    std::vector<Node*> const& children() const { return children_; }
    Node* parent() const { return parent_; }
    void reorderChild(Node* child, int zOrder);

    void setLocalZOrder(int zOrder);
    int localZOrder() const { return zOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }

    // --- Geometry ---
    void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 position() const { return position_; }
    void setPositionX(float x) { setPosition(x, position_.y); }
    void setPositionY(float y) { setPosition(position_.x, y); }
    void setAnchorPoint(Vec2 anchor);
    Vec2 anchorPoint() const { return anchor_; }
    // The anchor point in the node's own space (anchor × content size).
    Vec2 anchorPointInPoints() const;
    virtual void setContentSize(Size size);
    Size contentSize() const { return contentSize_; }
    void setScale(float scale) { setScale(scale, scale); }
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX) { setScale(scaleX, scaleY_); }
    void setScaleY(float scaleY) { setScale(scaleX_, scaleY); }
    // The x scale; for a uniformly scaled node, its scale.
    float scale() const { return scaleX_; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // Degrees, positive clockwise on screen.
    void setRotation(float degrees);
    float rotation() const { return rotation_; }

    // The node's own space to its parent's space.
    AffineTransform const& nodeToParentTransform() const;
    // The node's own space to world (the scene's root) space.
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    Vec2 convertTouchToNodeSpace(Touch const& touch) const;
    // The content rectangle's bounds in the parent's space.
    Rect boundingBox() const;
    // Whether a world point lies inside the content rectangle (edges included).
    bool hitTest(Vec2 worldPoint) const;

    // --- Looks ---
    void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    // A scale about the content's centre that changes only how the node and its subtree are drawn:
    // hit tests, bounding boxes and positions keep the node's own geometry (a button's hover look).
    void setLookScale(float scale) { lookScale_ = scale; }
    float lookScale() const { return lookScale_; }
    // Light over the node's own drawing: its subtree is drawn once more, additively, at this opacity
    // (0, the default: not at all). The hover look's brightening.
    void setLookGlow(uint8_t opacity) { lookGlow_ = opacity; }
    uint8_t lookGlow() const { return lookGlow_; }
    virtual void setColor(Color3B color) { color_ = color; }
    Color3B color() const { return color_; }
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t opacity() const { return opacity_; }
    // Opacity cascades to children by default; colour does not.
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    // The opacity and tint after the ancestors' cascades.
    uint8_t displayedOpacity() const;
    Color3B displayedColor() const;

    // --- Running state ---
    bool isRunning() const { return running_; }
    // Subclasses that override these call the base first.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops every action and scheduled callback of this node and its children.
    virtual void cleanup();

    // --- Actions ---
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t numberOfRunningActions() const;

    // --- Scheduled callbacks (keys are unique per node; rescheduling a key replaces it) ---
    using TimerCallback = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = 0xffffffffu;
    // Calls `callback` every `interval` seconds (every frame for 0), 1 + `repeat` times,
    // the first time after `delay` seconds when it is above 0, else after one interval.
    void schedule(TimerCallback callback, float interval, std::string const& key);
    void schedule(TimerCallback callback, float interval, unsigned repeat, float delay, std::string const& key);
    void scheduleOnce(TimerCallback callback, float delay, std::string const& key);
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    void unschedule(std::string const& key);
    void unscheduleAllCallbacks();
    bool isScheduled(std::string const& key) const;
    virtual void update(float dt);

    // --- Input (see EventDispatcher.h) ---
    void addTouchListener(TouchListener* listener);
    void addKeyListener(KeyListener* listener);
    // Drops every listener attached to this node.
    void removeAllListeners();
    // Some listener was attached to this node (tools that look for what takes input).
    bool hasListeners() const { return hasListeners_; }

    // --- Drawing ---
    // Draws the node and its subtree: skips invisible nodes, composes the
    // transforms and cascades colour and opacity.
    virtual void visit(Renderer& renderer, AffineTransform const& parentTransform, uint8_t parentOpacity,
                       Color3B parentColor);
    // Draws this node alone. The base draws nothing.
    virtual void draw(Renderer& renderer, DrawState const& state);

protected:
    ~Node() override;

    // For subclasses with their own visit: the state passed down to children.
    DrawState childState(AffineTransform const& parentTransform, uint8_t parentOpacity, Color3B parentColor) const;
    void visitChildren(Renderer& renderer, DrawState const& state, bool negativeZ);

private:
    friend class ActionManager;
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, bool cleanup);
    void stepActions(float dt);
    void markTransformDirty() { transformDirty_ = true; }
    AffineTransform lookTransform() const;

    Node* parent_ = nullptr;
    std::vector<Node*> children_; // retained, sorted by (z, arrival)
    int zOrder_ = 0;
    uint64_t arrival_ = 0;
    int tag_ = kInvalidTag;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    mutable AffineTransform localTransform_;
    mutable bool transformDirty_ = true;

    bool visible_ = true;
    float lookScale_ = 1.0f;
    uint8_t lookGlow_ = 0;
    Color3B color_;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = true;
    bool cascadeColor_ = false;

    bool running_ = false;
    bool transitionFinished_ = false;
    bool hasListeners_ = false;

    std::vector<RefPtr<Action>> actions_; // slots emptied while stepping are compacted afterwards
    bool steppingActions_ = false;
    bool trackedForActions_ = false;
    size_t actionSlot_ = 0;
};

} // namespace eng
