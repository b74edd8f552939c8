// Menus of tappable items.
//
// A MenuItemSprite shows a normal image, and while pressed a selected image,
// and while disabled a disabled image (either may be absent: the normal one
// shows instead). Any node can be an image: a sprite, a button node, a colour
// layer. The item's content size is its normal image's.
//
// A Menu is a node (origin at its position, no size of its own) whose one touch
// listener claims a touch that begins on one of its enabled, visible items,
// front-most first, and swallows it; the item under the finger is selected
// while the touch moves, and the one under it at the end is activated (its
// callback runs). A touch that begins outside every item passes through.
//
// The mouse pointer over an enabled, visible item lights it up (the engine's
// hover look) and shows the hand cursor; an item that is not a button (a
// modal backdrop: setPointerButton(false)) covers what is under it instead.
// Every item is a button for the keyboard focus (KeyboardFocus.h) while it and
// its menu are enabled: Enter or Space going down select it (its pressed
// look) and coming up activate it, as a tap does. A full-screen item that only
// catches taps (a backdrop) is marked with setTakesFocus(false).
#pragma once

#include <functional>
#include <vector>

#include "engine/base/EventDispatcher.h"
#include "engine/base/KeyboardFocus.h"
#include "engine/base/Node.h"

namespace eng {

class MenuItem : public Node, public FocusTarget {
public:
    using Callback = std::function<void(MenuItem* sender)>;

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }

    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    // Runs the callback of an enabled item.
    virtual void activate();
    // False for an item that takes taps without being a button (a backdrop): the mouse over it
    // lights nothing up and shows the arrow, and nothing behind it is reachable.
    void setPointerButton(bool button) { pointerButton_ = button; }
    bool isPointerButton() const { return pointerButton_; }

    // The keyboard focus: an enabled item with a callback in an enabled menu, unless it is marked as no button.
    void setTakesFocus(bool takes) { takesFocus_ = takes; }
    bool acceptsFocus() const override;
    void focusPressBegan() override { selected(); }
    void focusPressEnded() override;
    void focusPressCancelled() override { unselected(); }

    MenuItem();

protected:
    ~MenuItem() override = default;

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
    bool pointerButton_ = true;
    bool takesFocus_ = true;
};

class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Callback callback);
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback) {
        return create(normal, selected, nullptr, std::move(callback));
    }
    static MenuItemSprite* create(Node* normal, Callback callback) {
        return create(normal, nullptr, nullptr, std::move(callback));
    }

    Node* normalImage() const { return normal_; }
    Node* selectedImage() const { return selected_; }
    Node* disabledImage() const { return disabled_; }

    void setEnabled(bool enabled) override;
    void selected() override;
    void unselected() override;

    MenuItemSprite(Node* normal, Node* selected, Node* disabled);

protected:
    ~MenuItemSprite() override = default;

private:
    void addImage(Node* image);
    void showImages();

    Node* normal_;   // children of the item
    Node* selected_;
    Node* disabled_;
};

class Menu : public Node {
public:
    static Menu* create(std::vector<MenuItem*> const& items = {});
    template <class... Items>
    static Menu* createWithItems(Items*... items) {
        return create(std::vector<MenuItem*>{items...});
    }

    void addItem(MenuItem* item) { addChild(item); }
    // Lines the items up centred on the menu's origin, `padding` apart.
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5); }
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsVertically() { alignItemsVerticallyWithPadding(5); }
    void alignItemsVerticallyWithPadding(float padding);

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    explicit Menu(std::vector<MenuItem*> const& items);

protected:
    ~Menu() override = default;

private:
    MenuItem* itemAt(Vec2 location) const;
    PointerAnswer pointerAt(Vec2 location) const;
    bool onTouchBegan(Touch const& touch);
    void onTouchMoved(Touch const& touch);
    void onTouchEnded(Touch const& touch);
    void onTouchCancelled(Touch const& touch);

    bool enabled_ = true;
    RefPtr<MenuItem> tracked_; // the item under the finger, while a touch is claimed
};

} // namespace eng
