// Escape (and Enter or Space) to the front-most popup.
#include "scenes/framework/BackKey.h"

#include <utility>
#include <vector>

#include "engine/base/Node.h"
#include "engine/base/Ref.h"

namespace {

// Children are kept in drawing order: the last drawn is the front-most.
template <class Visit>
bool frontToBack(eng::Node const* parent, Visit&& visit) {
    if (parent == nullptr) {
        return false;
    }
    std::vector<eng::Node*> const children = parent->children(); // a handler may remove its node
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        eng::Node* child = *it;
        if (!child->isVisible()) {
            continue;
        }
        if (auto* target = dynamic_cast<BackKeyTarget*>(child)) {
            eng::RefPtr<eng::Node> const keepAlive(child); // its handler may remove it
            if (visit(target)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

namespace BackKey {

BackKeyTarget* frontTarget(eng::Node const* parent) {
    BackKeyTarget* found = nullptr;
    frontToBack(parent, [&](BackKeyTarget* target) {
        found = target;
        return true;
    });
    return found;
}

bool sendToPopups(eng::Node const* parent) {
    return frontToBack(parent, [](BackKeyTarget* target) { return target->onBackKey(); });
}

bool sendConfirmToFrontPopup(eng::Node const* parent) {
    BackKeyTarget* const front = frontTarget(parent); // the front-most popup only
    eng::RefPtr<eng::Node> const keepAlive(dynamic_cast<eng::Node*>(front)); // its handler may remove it
    return front != nullptr && front->onConfirmKey();
}

void HeldKey::pressed(eng::Node const* parent) {
    auto* front = dynamic_cast<eng::Node*>(frontTarget(parent));
    down_ = true;
    onPopup_ = front != nullptr;
    pressedOn_ = eng::WeakRef<eng::Node>(front);
}

bool HeldKey::releasedOnItsFront(eng::Node const* parent) {
    bool const down = std::exchange(down_, false);
    eng::Node const* const pressedOn = pressedOn_.get();
    pressedOn_.reset();
    if (!down) {
        return false;
    }
    auto const* front = dynamic_cast<eng::Node const*>(frontTarget(parent));
    // A popup gone since the press is not the nothing that is in front now.
    return onPopup_ ? pressedOn != nullptr && front == pressedOn : front == nullptr;
}

bool ConfirmKey::released(eng::Node const* parent) {
    return key_.releasedOnItsFront(parent) && sendConfirmToFrontPopup(parent);
}

bool isModalPopupShown(eng::Node const* parent) {
    return frontToBack(parent, [](BackKeyTarget* target) { return target->isModalPopup(); });
}

bool isModalPopupShownBelow(eng::Node const* parent, int zOrder) {
    return frontToBack(parent, [zOrder](BackKeyTarget* target) {
        auto const* node = dynamic_cast<eng::Node const*>(target);
        return target->isModalPopup() && node != nullptr && node->localZOrder() < zOrder;
    });
}

} // namespace BackKey
