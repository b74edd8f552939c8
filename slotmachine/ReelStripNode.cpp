// Drawing only the cells of a reel strip that can be seen.
#include "slotmachine/ReelStripNode.h"

ReelStripNode* ReelStripNode::create(float bandLow, float bandHigh) {
    return eng::make<ReelStripNode>(bandLow, bandHigh);
}

bool ReelStripNode::isInBand(float childY) const {
    float const y = position().y + childY;
    return y >= bandLow_ && y <= bandHigh_;
}

void ReelStripNode::visit(eng::Renderer& renderer, eng::AffineTransform const& parentTransform, uint8_t parentOpacity,
                          eng::Color3B parentColor) {
    if (!isVisible()) {
        return;
    }
    eng::DrawState const state = childState(parentTransform, parentOpacity, parentColor);
    uint8_t const opacity = isCascadeOpacityEnabled() ? state.color.a : 255;
    eng::Color3B const color =
        isCascadeColorEnabled() ? eng::Color3B{state.color.r, state.color.g, state.color.b} : eng::Color3B::WHITE;
    // The strip draws nothing itself and its children are sorted by z, so one pass keeps the order.
    for (eng::Node* child : children()) {
        if (isInBand(child->position().y)) {
            child->visit(renderer, state.transform, opacity, color);
        }
    }
}
