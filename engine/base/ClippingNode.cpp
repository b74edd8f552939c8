// The clipping node: children drawn inside the stencil's world rectangle.
#include "engine/base/ClippingNode.h"

#include "engine/base/Renderer.h"

namespace eng {

void ClippingNode::setStencil(Node* stencil) {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    stencil_ = stencil;
    if (stencil_ && isRunning()) stencil_->onEnter();
}

Rect ClippingNode::clipRect() const {
    if (!stencil_) return Rect();
    Size s = stencil_->contentSize();
    AffineTransform m = nodeToWorldTransform() * stencil_->nodeToParentTransform();
    return m.applyToRect(Rect(0, 0, s.width, s.height));
}

// The stencil follows the clipping node on and off the stage, so its actions run too.
void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencil_) stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (stencil_) stencil_->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(Renderer& renderer, AffineTransform const& parentTransform, uint8_t parentOpacity,
                         Color3B parentColor) {
    if (!isVisible()) return;
    DrawState state = childState(parentTransform, parentOpacity, parentColor);
    if (!stencil_) {
        // Nothing to show through: a clipping node without a stencil draws nothing.
        return;
    }
    Size s = stencil_->contentSize();
    renderer.pushClip((state.transform * stencil_->nodeToParentTransform()).applyToRect(Rect(0, 0, s.width, s.height)));
    visitChildren(renderer, state, true);
    draw(renderer, state);
    visitChildren(renderer, state, false);
    renderer.popClip();
}

} // namespace eng
