// Toggle sprite: images, visual state and its own touch handling.
#include "widgets/buttons/NodedSprite.h"

#include "app/startup/Dim.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/sdl/Sprite.h"

// Shows one of two images and turns touches and focus presses into calls of clickCallback.
// create() stores both images before initialize() runs, because that is where they are added and
// measured. The touch and pointer callbacks share isInside(), and toggling visualEnabled_ swaps
// the images and changes the answers given to pointer and focus.
NodedSprite* NodedSprite::create(eng::Sprite* enabledSprite, eng::Sprite* disabledSprite, bool withTouch) {
    auto* node = eng::make<NodedSprite>();
    node->enabledSprite_ = enabledSprite;
    node->disabledSprite_ = disabledSprite;
    node->initialize(withTouch);
    return node;
}

void NodedSprite::initialize(bool withTouch) {
    if (enabledSprite_ != nullptr) {
        addChild(enabledSprite_);
        // The node's size comes from the enabled image. The disabled one is centred in that same
        // area, so this block has to run first.
        setContentSize(enabledSprite_->contentSize());
        enabledSprite_->setPosition(Dim::getSpriteCenter(this));
    }
    if (disabledSprite_ != nullptr) {
        addChild(disabledSprite_);
        disabledSprite_->setPosition(Dim::getSpriteCenter(this));
        disabledSprite_->setVisible(false);
    }
    visualEnabled_ = true;
    withTouch_ = withTouch;
    if (!withTouch) {
        return;
    }
    auto* listener = eng::TouchListener::create();
    listener->swallowTouches = true;
    listener->onBegan = [this](eng::Touch const& touch) {
        return isVisible() && opacity() != 0 && isInside(convertTouchToNodeSpace(touch));
    };
    listener->onEnded = [this](eng::Touch const& touch) {
        // The position is tested again on release, so sliding off the button cancels the tap.
        if (isInside(convertTouchToNodeSpace(touch))) {
            onSpriteClick();
        }
    };
    listener->onPointer = [this](eng::Vec2 location) -> eng::PointerAnswer {
        // A disabled-looking one is no button for the pointer (the wheel passes it to the box it sits in).
        if (!visualEnabled_ || !isVisible() || opacity() == 0 || !isInside(convertToNodeSpace(location))) {
            return {};
        }
        return {eng::PointerHit::Button, this};
    };
    addTouchListener(listener);
}

// Expects a point already in node space, where the node's rectangle starts at (0, 0).
bool NodedSprite::isInside(eng::Vec2 localPoint) const {
    eng::Size const size = contentSize();
    return eng::Rect(0, 0, size.width, size.height).containsPoint(localPoint);
}

bool NodedSprite::acceptsFocus() const {
    return withTouch_ && clickCallback && opacity() != 0 && (visualEnabled_ || focusWhenOff);
}

void NodedSprite::onSpriteClick() {
    if (clickCallback) {
        clickCallback();
    }
}

void NodedSprite::toggleVisualEnabledState() {
    visualEnabled_ = !visualEnabled_;
    // The flag is flipped before this call, so onPointer answers with the new state when it is
    // asked again.
    if (isRunning() && hasListeners()) {
        eng::Director::instance().eventDispatcher().notePointerChange(); // lit up only while it looks enabled
    }
    // Without a disabled image the enabled one stays visible in both states.
    if (disabledSprite_ != nullptr) {
        if (enabledSprite_ != nullptr) {
            enabledSprite_->setVisible(visualEnabled_);
        }
        disabledSprite_->setVisible(!visualEnabled_);
    }
}

void NodedSprite::setVisualEnabledState(bool enabled) {
    // Bars set the state on every refresh, and an unchanged value must not toggle it.
    if (enabled != visualEnabled_) {
        toggleVisualEnabledState();
    }
}
