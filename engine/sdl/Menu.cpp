// Menu items and the menu's touch handling.
#include "engine/sdl/Menu.h"

#include "engine/base/Director.h"

namespace eng {

MenuItem::MenuItem() { setAnchorPoint({0.5f, 0.5f}); }

void MenuItem::setEnabled(bool enabled) {
    // Compared before the new value is stored, so setting the same value again reports nothing.
    // The enabled state decides what pointerAt() finds, hence the note to the dispatcher.
    if (enabled != enabled_ && isRunning()) Director::instance().eventDispatcher().notePointerChange();
    enabled_ = enabled;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItem> const keepAlive(this); // the callback may remove the item
    // Runs a copy, so a callback that calls setCallback() on this item does not destroy the
    // function being executed.
    Callback const callback = callback_;
    callback(this);
}

bool MenuItem::acceptsFocus() const {
    if (!takesFocus_ || !enabled_ || !callback_) return false; // an item with no callback is a decoration
    // Only the direct parent is asked; an item whose parent is not a Menu depends on its own state
    // alone.
    auto const* menu = dynamic_cast<Menu const*>(parent());
    return menu == nullptr || menu->isEnabled();
}

void MenuItem::focusPressEnded() {
    RefPtr<MenuItem> const keepAlive(this);
    // The pressed look goes before the callback runs, as in Menu::onTouchEnded().
    unselected();
    activate();
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    MenuItemSprite* item = make<MenuItemSprite>(normal, selected, disabled);
    item->setCallback(std::move(callback));
    return item;
}

MenuItemSprite::MenuItemSprite(Node* normal, Node* selected, Node* disabled)
    : normal_(normal), selected_(selected), disabled_(disabled) {
    addImage(normal_);
    addImage(selected_);
    addImage(disabled_);
    if (normal_) setContentSize(normal_->contentSize());
    showImages();
}

// Overwrites the anchor and position the image came with. A null image adds no child, which is how
// an absent look is represented.
void MenuItemSprite::addImage(Node* image) {
    if (!image) return;
    // Images fill the item from its bottom-left corner.
    image->setAnchorPoint({0, 0});
    image->setPosition(0, 0);
    addChild(image);
}

// Disabled wins over pressed, and a state without an image of its own falls back to the normal
// one: a pressed item with no selected image keeps showing normal_.
void MenuItemSprite::showImages() {
    bool const pressed = isSelected() && selected_;
    bool const off = !isEnabled() && disabled_;
    if (normal_) normal_->setVisible(!pressed && !off);
    if (selected_) selected_->setVisible(pressed && !off);
    if (disabled_) disabled_->setVisible(off);
}

void MenuItemSprite::setEnabled(bool enabled) {
    // The base call comes first because showImages() reads the state it stores; selected() and
    // unselected() keep the same order.
    MenuItem::setEnabled(enabled);
    showImages();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    showImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    showImages();
}

Menu* Menu::create(std::vector<MenuItem*> const& items) { return make<Menu>(items); }

Menu::Menu(std::vector<MenuItem*> const& items) {
    for (MenuItem* item : items)
        if (item) addChild(item);
    TouchListener* listener = TouchListener::create();
    listener->swallowTouches = true;
    // The callbacks hold a bare pointer to the menu, so they must not be called after it is gone.
    listener->onBegan = [this](Touch const& t) { return onTouchBegan(t); };
    listener->onMoved = [this](Touch const& t) { onTouchMoved(t); };
    listener->onEnded = [this](Touch const& t) { onTouchEnded(t); };
    listener->onCancelled = [this](Touch const& t) { onTouchCancelled(t); };
    listener->onPointer = [this](Vec2 location) { return pointerAt(location); };
    addTouchListener(listener);
}

void Menu::setEnabled(bool enabled) {
    if (enabled != enabled_ && isRunning()) Director::instance().eventDispatcher().notePointerChange();
    enabled_ = enabled;
}

// Positions are item centres, which relies on the centred anchor set by MenuItem's constructor.
// Widths 40 and 60 with padding 10 total 110, so x starts at -55 and the centres land at -35 and
// 25. Hidden children take up room too.
void Menu::alignItemsHorizontallyWithPadding(float padding) {
    float total = 0;
    int count = 0;
    for (Node* child : children()) {
        total += child->contentSize().width * child->scaleX();
        ++count;
    }
    // Padding lies between items only, so n items have n - 1 gaps and an empty menu has none.
    total += padding * float(count > 0 ? count - 1 : 0);
    float x = -total / 2;
    for (Node* child : children()) {
        float const w = child->contentSize().width * child->scaleX();
        child->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    float total = 0;
    int count = 0;
    for (Node* child : children()) {
        total += child->contentSize().height * child->scaleY();
        ++count;
    }
    total += padding * float(count > 0 ? count - 1 : 0);
    // Starts at the top edge and works down, as y points up: heights 20 and 30 with padding 10
    // give centres at 20 and -15.
    float y = total / 2;
    for (Node* child : children()) {
        float const h = child->contentSize().height * child->scaleY();
        child->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

MenuItem* Menu::itemAt(Vec2 location) const {
    // Children are sorted back to front; the front-most item wins.
    for (auto it = children().rbegin(); it != children().rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        // A hidden or disabled item does not end the search, so an item behind it can still be
        // hit.
        if (item && item->isVisible() && item->isEnabled() && item->hitTest(location)) return item;
    }
    return nullptr;
}

PointerAnswer Menu::pointerAt(Vec2 location) const {
    // The item a tap there would press, as the touch finds it.
    MenuItem* item = enabled_ ? itemAt(location) : nullptr;
    if (!item) return {};
    if (!item->isPointerButton()) return {PointerHit::Cover, nullptr};
    return {PointerHit::Button, item};
}

bool Menu::onTouchBegan(Touch const& touch) {
    // While an item is tracked, a further touch is refused and cannot take over the selection.
    if (!enabled_ || tracked_) return false;
    tracked_ = itemAt(touch.location);
    if (!tracked_) return false;
    tracked_->selected();
    return true;
}

// Moves the selection with the finger: sliding onto another item selects that one, and sliding off
// leaves none selected, so a release there activates nothing.
void Menu::onTouchMoved(Touch const& touch) {
    MenuItem* now = itemAt(touch.location);
    if (now == tracked_.get()) return;
    if (tracked_) tracked_->unselected();
    tracked_ = now;
    if (tracked_) tracked_->selected();
}

void Menu::onTouchEnded(Touch const& touch) {
    // The place of release decides, even if no move was reported for it.
    onTouchMoved(touch);
    // The item is taken out of the menu's state before its callback runs. The local reference
    // keeps it alive, and no member of the menu is touched after activate().
    RefPtr<MenuItem> const item = std::move(tracked_);
    tracked_ = nullptr;
    if (!item) return;
    item->unselected();
    item->activate();
}

void Menu::onTouchCancelled(Touch const&) {
    if (tracked_) tracked_->unselected();
    tracked_ = nullptr;
}

} // namespace eng
